// A comparison of machines: per order and method each machine's summary and each other
// machine's ratio to the base with what can be said of it, the geometric means of those ratios,
// each machine's runs (which count, which failed and why, what they took of the machine) and
// facts, and what differs between the inputs' builds and settings.
//
// Every decision lives here, made once: which runs count, whether a cell has an interval, what
// makes a difference clear, the verdict and the rankings (its answer). The formats and the chart
// only write out what they find.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/model/result.hpp"
#include "results/model/fact_table.hpp"
#include "results/model/times.hpp"
#include "results/model/wording.hpp"
#include "results/comparison/answer.hpp"
#include "results/comparison/copies.hpp"
#include "results/statistics/statistics.hpp"

namespace plimbench::results {

// Why a machine's cell shows no ratio, or a ratio without an interval.
enum class Gap {
  none,          // a ratio with its interval (or the base, which has no ratio)
  noTime,        // this machine has no time here
  baseNoTime,    // the base has no time here
  zeroMedian,    // a median of 0 ms or less: no ratio
  tooFewRuns,    // fewer than minimumRuns runs on a side: a ratio without an interval
  zeroResample,  // a resampled median of 0 ms or less: a ratio without an interval
};

// What can be said of a machine's cell, or of a geometric mean.
struct Verdict {
  std::size_t runs = 0;  // runs that count with a time here (each with its copies)
  Gap gap = Gap::none;
  std::size_t fewerRuns = 0;  // for tooFewRuns: the runs of the side with fewer
  // For tooFewRuns: which side has fewerRuns runs (FewerSide::both where they have as many).
  enum class FewerSide { both, base, other } fewerSide = FewerSide::both;
  // The interval excludes 1 and the medians are at least resolutionMs apart.
  bool clear = false;
  // Its median or the base's is under shortMs: too short to compare to 1%, and left out of the
  // geometric mean.
  bool tooShort = false;
};

// The reason in words where there is one, "" otherwise: "3 runs: too few for an interval",
// "0 ms: no ratio", ...
std::string gapText(const Verdict& verdict);

// One order and method: index i of `summaries`, `ratios` and `verdicts` is the i-th machine.
struct ComparedCell {
  std::int32_t order = 0;
  Method method = Method::plim;
  std::vector<std::optional<Summary>> summaries;  // absent where the machine has no time
  std::vector<std::optional<Ratio>> ratios;       // absent for the base, and where no ratio can be stated
  std::vector<Verdict> verdicts;
  // The 95% interval of each machine's median, where it was asked for (addMedianIntervals) and
  // can be had; empty where it was not asked for.
  std::vector<std::optional<Interval>> medianIntervals;
};

// Why machine m's median in `cell` has no interval, where intervals were asked for and it has a
// time there but no interval: "3 runs: too few for an interval", "0 ms among the runs: no
// interval"; "" otherwise.
std::string medianGapText(const ComparedCell& cell, std::size_t m);

// Whether fewer of the machine's runs have a time in the cell (verdict.runs) than it has runs
// (those that failed, or did not reach the order).
bool fewerRuns(const Verdict& verdict, std::size_t runs);

// "3 of 5" where fewerRuns, "" otherwise.
std::string countText(const Verdict& verdict, std::size_t runs);

struct MeanRatio {
  std::size_t machine = 0;
  Method method = Method::plim;
  std::vector<std::int32_t> orders;  // the method's orders of the mean, the same for every machine
  Ratio ratio;
  Verdict verdict;
};

// A copy that failed, and why; its run does not count.
struct FailedRun {
  std::size_t run = 0;  // from 1, as plimbench-record numbers runs
  std::int32_t copy = 0;
  std::string reason;   // failureText: "ended by signal 11 (SIGSEGV)", ...
};

// The medians over the runs that count of what they took of the machine.
struct ResourceMedians {
  std::size_t runs = 0;  // runs (copies) with resource figures
  double wallSeconds = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  double peakResidentBytes = 0;
  double minorFaults = 0;
  double majorFaults = 0;
  double voluntarySwitches = 0;
  double involuntarySwitches = 0;
  std::optional<double> stealShare;
  // The medians of each run's processor time over its wall time, and of its system time over
  // its processor time: the shares a reader asks for first.
  double cpuShare = 0;
  double systemShare = 0;
};

// "96% on a CPU, 11% of it in the system, steal 0%".
std::string resourceText(const ResourceMedians& resources);

struct MachineRuns {
  std::size_t runs = 0;     // the result's runs: the n of "k of n"
  std::size_t counted = 0;  // of those, the ones that count (counts(Run))
  std::int32_t copies = 1;  // each run's copies
  std::vector<FailedRun> failed;  // every copy that failed, by run
  // Absent where no run that counts has resource figures (files of version 1, saved runs).
  std::optional<ResourceMedians> resources;
};

// "5 runs", "1 run", "5 runs of 2 copies", with ", 2 failed" where runs do not count.
std::string runsText(const MachineRuns& runs);

// The runs that do not count and why, empty where all count: "2 of 5 runs failed and do not
// count: run 2 ended by signal 11 (SIGSEGV); run 4, copy 2 ran over its time limit ...".
std::string failedRunsText(const MachineRuns& runs);

// A fact of the machines, side by side: its value for each machine, "-" where not recorded.
struct MachineFact {
  std::string fact;  // as a reader names it: "CPU", "logical CPUs", ...
  std::string key;   // as a program names it: "cpu", "logical_cpus", ...
  std::vector<std::string> values;  // as a reader takes them in: "24.0 GiB"
  // As a program takes them in: whole bytes, "true", a plain number; absent where not recorded.
  std::vector<std::optional<std::string>> exact;
  bool numeric = false;  // the exact values are numbers (or true and false where boolean)
  bool boolean = false;
  bool differs = false;  // two recorded values differ, or one is recorded and another is not
  std::size_t place = 0;  // its place in the one fixed order of facts, for columns that stay put
};

// A fact of the inputs' recordings, builds or settings side by side: its value for each machine,
// "-" where not recorded.
struct Difference {
  std::string fact;
  std::vector<std::string> values;
  // By factDiffers, as a machine's fact (the file is never said to: it always does).
  bool differs = true;
};

// Copies at once, per order and method: each machine's throughput, and each other machine's over
// the base's with what can be said of it, by the same rules as a ratio of times (its verdict: the
// runs each side has there, an interval only from minimumRuns runs a side, too short under
// shortMs of the slowest copies' median, clear only resolutionMs apart).
struct ComparedThroughput {
  std::int32_t order = 0;
  Method method = Method::plim;
  std::vector<std::optional<Throughput>> throughputs;  // by machine; absent where it has none here
  std::vector<std::optional<Ratio>> ratios;            // absent for the base, and where none can be stated
  std::vector<Verdict> verdicts;
  // The median time of one of the machine's copies over one of the base's.
  std::vector<std::optional<double>> copySlowdowns;
};

struct Comparison {
  std::vector<NamedResult> machines;  // the base first
  std::vector<MachineRuns> runs;      // by machine
  std::vector<ComparedCell> cells;    // by order, PLIM before Laplace, where any machine has a time
  std::vector<MeanRatio> means;       // by machine, then method
  // By order, PLIM before Laplace; the formats show it where a machine ran several copies at once
  // (copiesAtOnce).
  std::vector<ComparedThroughput> throughput;
  std::vector<MachineFact> facts;     // the differing first
  std::vector<Difference> differences;  // the facts of the builds and settings that differ
  // Every fact of the recordings, builds and settings: the file, the recorder, whether it was
  // interrupted, the build's and settings' facts, how the runs were counted.
  std::vector<Difference> builds;
  std::vector<std::string> notes;     // about the inputs and what the figures can say
  std::vector<std::string> warnings;  // the inputs' own, each after its machine's name
  // What it opens with, decided once for every format.
  Answer answer;
};

// Whether a machine of the comparison ran several copies at once.
bool copiesAtOnce(const Comparison& comparison);

// Gives every cell the 95% interval of each machine's median (runMedianInterval over its runs that
// count): a machine shown on its own, or a series of one machine's recordings.
void addMedianIntervals(Comparison& comparison);

// What a comparison is asked for besides its inputs.
struct Choices {
  std::size_t base = 0;  // the input the others are compared to
  // The reader named the base: rankings are to it rather than to each method's fastest.
  bool rankToBase = false;
  // Each cell gets its medians' intervals (addMedianIntervals), as a machine alone always does.
  bool medianIntervals = false;
};

// Compares `machines` (at least one) to the base of `choices`, which goes first, and decides its
// answer; one machine alone gets its medians' intervals (addMedianIntervals). The resampled ratios are dropped once the means are made. Names are made distinct (the
// file, and where that is not enough the input's place, after a repeated name; "(no name)" for an
// empty one), with a note.
Comparison compareMachines(std::vector<NamedResult> machines, const Choices& choices = {});

}  // namespace plimbench::results
