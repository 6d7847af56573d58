// A comparison of machines: per order and method each machine's summary and each other
// machine's ratio to the base with what can be said of it, the geometric means of those ratios,
// each machine's runs (which count, which failed and why, what they took of the machine) and
// facts, and what differs between the inputs' builds and settings.
//
// Every decision lives here, made once: which runs count, whether a cell has an interval, what
// makes a difference clear. The formats and the chart only write out what they find.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/model/result.hpp"
#include "results/comparison/statistics.hpp"

namespace plimbench::results {

enum class Method { plim, laplace };
inline constexpr Method methods[] = {Method::plim, Method::laplace};

// As the table head names it: "PLIM", "Laplace".
std::string_view methodName(Method method);

// The cell of `row` for `method`, absent where the run did not measure it.
std::optional<std::int64_t> cellOf(const Row& row, Method method);

// A run's times count where it ended normally or at a memory end: the cap of its recording, or
// without one the program's own end when memory runs out (status 3), which comes after its last
// pass was printed whole. A run that failed (another status, a signal, no start) or was stopped
// at its time limit says nothing of the machine's speed.
bool runCounts(const Run& run);

using CellKey = std::pair<std::int32_t, Method>;

// Each order and method's times from the runs that count, grouped by run: index r of a cell is
// the r-th run's times, one per copy (the copies of a run are consecutive entries of `runs`, copy
// 0 first), empty where that run has no time there. Runs of which no copy counts are left out.
struct CountedTimes {
  std::size_t runs = 0;  // runs that count, each with its copies
  std::map<CellKey, std::vector<RunTimes>> cells;
};
CountedTimes countedTimes(const std::vector<Run>& runs);

// The same times, each cell's times of all runs and copies in a row.
std::map<CellKey, std::vector<std::int64_t>> timesOf(const std::vector<Run>& runs);

// The orders as a reader takes them in: "22", "22, 24", "10 to 14, 16".
std::string ordersText(const std::vector<std::int32_t>& orders);

// One machine of a comparison, as read from its input.
struct NamedResult {
  std::string name;    // after compareMachines: as shown, told apart from the other inputs' names
  std::string source;  // the path it was read from, "standard input" for -
  Result result;
};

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
};

// "3 of 5" where the machine's cell holds fewer times than it has runs (runs that failed or did
// not reach the order), "" otherwise.
std::string countText(const Summary& summary, std::size_t runs);

struct MeanRatio {
  std::size_t machine = 0;
  Method method = Method::plim;
  std::vector<std::int32_t> orders;  // the method's orders of the mean, the same for every machine
  Ratio ratio;
  Verdict verdict;
};

// A run that does not count, and why.
struct FailedRun {
  std::size_t run = 0;  // from 1, as plimbench-record numbers runs
  std::int32_t copy = 0;
  std::string reason;   // "ended by signal 11", "exit status 1: cannot start", ...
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
  std::size_t runs = 0;     // the result's runs, each copy one: the n of "k of n"
  std::size_t counted = 0;  // of those, the ones that count
  std::int32_t copies = 1;
  std::vector<FailedRun> failed;
  // Absent where no run that counts has resource figures (files of version 1, saved runs).
  std::optional<ResourceMedians> resources;
};

// "5 runs", "1 run", "0 runs", with ", 2 failed" where some did not count.
std::string runsText(const MachineRuns& runs);

// A fact of the machines, side by side: its value for each machine, "-" where not recorded.
struct MachineFact {
  std::string fact;  // as a reader names it: "CPU", "logical CPUs", ...
  std::string key;   // as a program names it: "cpu", "logical_cpus", ...
  std::vector<std::string> values;  // as a reader takes them in: "24.0 GiB"
  // As a program takes them in: whole bytes, "true", a plain number; absent where not recorded.
  std::vector<std::optional<std::string>> exact;
  bool numeric = false;  // the exact values are numbers (or true and false where boolean)
  bool boolean = false;
  bool differs = false;  // two recorded values differ
  std::size_t place = 0;  // its place in the one fixed order of facts, for columns that stay put
};

// A fact of the build or settings that is not the same for all inputs: its value for each
// machine, "-" where not recorded.
struct Difference {
  std::string fact;
  std::vector<std::string> values;
};

struct Comparison {
  std::vector<NamedResult> machines;  // the base first
  std::vector<MachineRuns> runs;      // by machine
  std::vector<ComparedCell> cells;    // by order, PLIM before Laplace, where any machine has a time
  std::vector<MeanRatio> means;       // by machine, then method
  std::vector<MachineFact> facts;     // the differing first
  std::vector<Difference> differences;
  std::vector<std::string> notes;     // about the inputs and what the figures can say
  std::vector<std::string> warnings;  // the inputs' own, each after its machine's name
  // The reader named the base: rankings are to it rather than to each method's fastest.
  bool rankToBase = false;
};

// Compares `machines` (the base first, at least one). The resampled ratios are dropped once the
// means are made. Names are made distinct (the file, and where that is not enough the input's
// place, after a repeated name; "(no name)" for an empty one), with a note.
Comparison compareMachines(std::vector<NamedResult> machines);

}  // namespace plimbench::results
