// Recording a result: the program run several times with the same answer, each run's table
// read, how each ended, and the warnings that the machine and the runs call for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.hpp"
#include "results/model/result.hpp"

namespace plimbench::results {

// One program of a recording, with the first order its build measures.
struct RecordedProgram {
  std::string path;
  std::int32_t firstOrder = 0;
  // --huge-pages for this program: as built (true) or switched off (false); absent when not
  // chosen. Its result's settings carry it.
  std::optional<bool> hugePages;
  // The methods its build measures ("plim", "laplace"), as its build facts list them.
  std::vector<std::string> methods;
};

// A recording: every program run with the same settings, in turns, round by round. With
// settings.runsRule set, settings.runs is ignored and the rule decides how many rounds to make.
struct RecordingPlan {
  std::vector<RecordedProgram> programs;
  Settings settings;
  // With several copies, copy i is pinned to cpus[i]; copies beyond the list run where the
  // system puts them. One copy alone is never pinned, as a single run always was.
  std::vector<std::uint32_t> cpus;
};

// The run under way: the program (its index in the plan), the round (from 1) and the order the
// program is measuring in it, once known.
struct RunUnderWay {
  std::size_t program = 0;
  std::int32_t round = 0;
  std::optional<std::int32_t> order;
};
using Progress = std::function<void(const RunUnderWay&)>;

// What the program is given on its standard input: the answer, its Enter, and the one more
// Enter that the closing wait takes.
std::string programInput(std::int32_t answer);

// How a run ended, from its status: 0 normally; 3, the program's out-of-memory end, at the cap
// when one was set and out of memory when not; anything else, or a signal, a failure.
Ending runEnding(int exitStatus, bool endedBySignal, bool capped);

// The order that a run whose standard output so far is `console` is measuring: the one after
// its last finished line; nullopt before the first line (the first order is under way then) and
// for output that the saved-run reader refuses.
std::optional<std::int32_t> orderUnderWay(std::string_view console);

// A duration: a whole number with a unit ms, s, m or h ("90s", "10m"); nullopt for anything else,
// for 0 and for durations beyond a year. In milliseconds.
std::optional<std::int64_t> parseDuration(std::string_view text);

// A precision as a percentage ("2%", "0.5%"): the share it stands for, more than 0 and less
// than 1; nullopt for anything else.
std::optional<double> parsePrecision(std::string_view text);

// About how much memory a PLIM pass of `order` takes at its peak, in bytes: 211 MiB at order 22
// (the peak that bench/plimbench_pass_memory measures for the tree's own allocation layer, the
// default build: 24 bytes a node and 4 a cached value, with 2^(n+1) nodes and 2^n values), twice
// that for each further order and half for each order less, but never below the two 64 KiB slabs
// (one of nodes, one of values) that every pass maps first and the program's memory ceiling
// counts whole. The platform allocator's build needs nearly twice as much; this is a floor, for
// telling a cap or a number of copies that cannot work, not a promise that more will.
std::uint64_t memoryNeedEstimate(std::int32_t order);

// `name` as part of a file name: characters other than letters, digits, '.', '_' and '-' become
// '_' (so that it names no folder), and an empty name is "_".
std::string safeFileName(std::string_view name);

// The file name a result is written to by default: `name`-`date`.json, where characters other
// than letters, digits, '.', '_' and '-' in the name become '_', with -2, -3 and so on before
// .json while `taken` says the name is taken.
std::string defaultResultName(std::string_view name, std::string_view date,
                              const std::function<bool(const std::string&)>& taken);

// The warnings of the runs, one sentence each, each saying what to do about it:
// - every copy that failed or was ended, with its failure (failureText), and every one that ran
//   out of memory without a cap;
// - every order and method whose times spread (maximum less minimum) by more than spreadLimit of
//   their median; not below spreadFloorMs of median nor below the 2 ms that whole milliseconds
//   can make of a difference;
// - from the resources of each copy of a run that counts and took at least resourceFloorSeconds
//   (starting a program weighs too much in shorter ones): a copy that waited for a CPU (its wall
//   time more than waitLimit above its user and system time), steal above stealLimit of the
//   machine's time (once a run, whatever its copies), and system time above systemLimit of the
//   copy, with what the page faults tell of it;
// - a first run much slower than the later ones at some order: beyond the slowest of them by more
//   than their own spread (most less least), and by more than spreadLimit over their median;
//   with at least firstRunOthers later runs, and not for medians under spreadFloorMs.
// With copies, a copy is named with its run ("run 2, copy 1") and a run is timed by its slowest
// copy.
//
// A cause found in several runs (or orders) is said once, with the runs it concerns and the range
// of its figures: "runs 3 to 5 waited for a CPU: 32% to 72% more wall time than CPU time; ...".
inline constexpr double spreadLimit = 0.05;
inline constexpr double spreadFloorMs = 100;
inline constexpr double resourceFloorSeconds = 1.0;
inline constexpr double waitLimit = 0.10;
inline constexpr double stealLimit = 0.02;
inline constexpr double systemLimit = 0.10;
inline constexpr std::size_t firstRunOthers = 4;
std::vector<std::string> runWarnings(const std::vector<Run>& runs);

// One cause found in one run (or at one order), before the runs of one cause are put together.
struct RunFinding {
  std::string kind;   // the cause: "wait", "steal", "spread", "system-small", ...
  std::size_t run = 0;  // from 1; 0 for a finding of an order
  std::string label;  // "run 3", "run 2, copy 1", or "22 PLIM" for an order
  double figure = 0;  // the share it is measured by: 0.32 for 32% more wall time
  std::string alone;  // the warning where it is the only one of its cause
};

// One warning per cause, in the order the causes were first found: a cause of one finding as
// that finding says it alone, of several with their runs ("runs 3 to 5", consecutive runs
// joined) and the least and most of their figures.
std::vector<std::string> groupedWarnings(const std::vector<RunFinding>& findings);

// The programs of round `round` (from 0) in the order they run: the rows of a balanced Latin
// square, so that each program is as often first (when a machine's slower phase is likeliest to
// fall on a round's start) as any other, and each follows each other as often as any other
// (what one leaves in the caches and the memory meets the next), over `count` rounds where the
// count is even and over 2 × `count` where it is odd, which no fewer rounds can balance.
std::vector<std::size_t> roundOrder(std::int32_t round, std::size_t count);

// How far the least precise median of `runs` is from its 95% interval's far end, as a share of
// the median, over every order and method that every counting run reached and whose median is
// shortMs or more; nullopt when no run counts or an interval cannot be had (a single run). A
// shorter median is not judged: one step of the whole-millisecond clock is more than 1% of it, so
// no number of runs makes it precise. Where no order can be judged, the share is 0.
struct Imprecision {
  double share = 0;
  std::int32_t order = 0;
  std::vector<std::int32_t> unjudged;  // the orders left out as too short, ascending
};
std::optional<Imprecision> leastPrecise(const std::vector<Run>& runs);

// "orders 18 to 21 not judged: medians under 100 ms, too short to time that precisely in whole
// milliseconds"; "" for none.
std::string unjudgedText(const std::vector<std::int32_t>& orders);

// --runs auto: the first rounds made before the precision is looked at.
inline constexpr std::int32_t autoFirstRuns = 5;

// What ends a recording by `rule` after `rounds` rounds, `elapsedMs` after its start, where
// `programs` holds each program's least precise median: "precise" where every one is within the
// rule's precision (a share equal to it is within), "runs" or "time"; nullopt while it goes on.
// Precision counts only after autoFirstRuns rounds; the limits count from the first.
std::optional<std::string> autoRunsEnd(const RunsRule& rule, std::int32_t rounds, std::int64_t elapsedMs,
                                       const std::vector<std::optional<Imprecision>>& programs);

// Why a copy failed, in words, as the recording keeps it: a start error, or what failureText
// says of its ending (with the time limit's length), with the last line the program wrote to
// standard error where it wrote one.
std::string failureReason(const Copy& copy, std::string_view standardError,
                          std::optional<std::int64_t> timeoutMs, std::string_view startError = {});

// The warning for a memory cap below what a program's first order needs ("the first order, 22,
// needs about 211 MiB; the cap is 64 MiB"); nullopt where the cap is not below it.
std::optional<std::string> capBelowFirstOrder(std::uint64_t capBytes, std::int32_t firstOrder);

// Why a written recording ends with status 1, one sentence each: every run that failed or ran
// over its time limit, and a recording without a single time (with the cap that explains it,
// where one was set). Empty for a recording that succeeded, and for one without runs (stopped
// before its first run finished: see anythingToWrite).
std::vector<std::string> recordingFailures(const Result& result, std::int32_t firstOrder);

// What one run of `program` starts: a request per copy, each with the answer as its input, the
// memory cap, the timeout, and its copy's CPU where there are several; no progress.
std::vector<platform::PLIM_processRequest> runRequests(const RecordingPlan& plan, std::size_t program);

// Runs the programs as planned and gives one result per program, in the plan's order, with its
// runs, settings (the runs made, and the end of an automatic count) and the warnings of its
// runs; the caller adds the machine, the build and the facts of the recording. A stop request
// (platform::stopRequested) ends the run under way, which is not kept, and marks every result
// interrupted. `progress` is told of every run as it starts and of every order as it begins.
//
// A copy ends as its process did (runEnding), except that one that ended normally without a
// table, or one whose table holds a time below 0 ms (the clock went back), failed; so did one
// whose table is not of its program's build (another first order, a method the build lacks),
// and that table is not kept.
std::vector<Result> recordInTurns(const RecordingPlan& plan, const Progress& progress);

// Whether a recorded result holds anything to write: a recording stopped before its first run
// finished has no run, and a result file of no runs is no result.
bool anythingToWrite(const Result& result);

}  // namespace plimbench::results
