// Recording a result: the programs run in turns, several times with the same answer, each run's
// table read, how each ended, and why a recording failed. The stop rule, the warnings of the runs
// and the memory the programs need are units of their own beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.hpp"
#include "results/model/result.hpp"
#include "results/recording/memory_need.hpp"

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

// The run under way: the program (its index in the plan), the round (from 1) and how far it
// has come: its first order as it starts, then the last order it finished (`finished`). Whether
// it goes on to the next order shows only when that order's line comes or the run ends, so no
// order is named before it is known to run.
struct RunUnderWay {
  std::size_t program = 0;
  std::int32_t round = 0;
  std::optional<std::int32_t> order;
  bool finished = false;
};
using Progress = std::function<void(const RunUnderWay&)>;

// What the program is given on its standard input: the answer, its Enter, and the one more
// Enter that the closing wait takes.
std::string programInput(std::int32_t answer);

// How a run ended, from its status: 0 normally; 3, the program's out-of-memory end, at the cap
// when one was set and out of memory when not; anything else, or a signal, a failure.
Ending runEnding(int exitStatus, bool endedBySignal, bool capped);

// The last order that a run whose standard output so far is `console` finished: that of its
// last table line; nullopt before the first line and for output that the saved-run reader
// refuses.
std::optional<std::int32_t> lastFinishedOrder(std::string_view console);

// The programs of round `round` (from 0) in the order they run: the rows of a balanced Latin
// square, so that each program is as often first (when a machine's slower phase is likeliest to
// fall on a round's start) as any other, and each follows each other as often as any other
// (what one leaves in the caches and the memory meets the next), over `count` rounds where the
// count is even and over 2 × `count` where it is odd, which no fewer rounds can balance.
std::vector<std::size_t> roundOrder(std::int32_t round, std::size_t count);

// Why a copy failed, in words, as the recording keeps it: a start error, or what failureText
// says of its ending (with the time limit's length), with the last line the program wrote to
// standard error where it wrote one.
std::string failureReason(const Copy& copy, std::string_view standardError,
                          std::optional<std::int64_t> timeoutMs, std::string_view startError = {});

// Why a written recording ends with status 1, one sentence each: every run that failed or ran
// over its time limit, and a recording without a single time (where runs ended at their memory
// end, with the limit that explains it, of the cap and `limits`: see memoryEndReason). Empty for
// a recording that succeeded, and for one without runs (stopped before its first run finished:
// see anythingToWrite).
std::vector<std::string> recordingFailures(const Result& result, std::int32_t firstOrder, const MemoryLimits& limits = {});

// What one run of `program` starts: a request per copy, each with the answer as its input, the
// memory cap, the timeout, and its copy's CPU where there are several; no progress.
std::vector<platform::PLIM_processRequest> runRequests(const RecordingPlan& plan, std::size_t program);

// The copy that one process of a run was, as recordInTurns keeps it: its ending from how the
// process ended (see there), its table, resources and CPU, and why it failed.
Copy copyOfOutcome(const platform::PLIM_processOutcome& outcome, const Settings& settings,
                   const RecordedProgram& program);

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
// `names` are the programs' names in their results, in the plan's order, for the warnings that
// quote one program beside another ("program 2" where a name is missing).
std::vector<Result> recordInTurns(const RecordingPlan& plan, const Progress& progress,
                                  const std::vector<std::string>& names = {});

// Whether a recorded result holds anything to write: a recording stopped before its first run
// finished has no run, and a result file of no runs is no result.
bool anythingToWrite(const Result& result);

}  // namespace plimbench::results
