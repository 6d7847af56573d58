// A machine's history: its dated recordings in order, each one's geometric mean against the
// first and each cell's median with its interval, the steps in each method's series with the
// facts that changed there, and whether the newest recording is clearly slower than the one
// before.
//
// A step is found by segmenting the series of the recordings' levels (each one's geometric mean
// of its medians over the orders every recording has, 100 ms or more): the stretch of recordings
// whose mean level differs most from the rest's against the spread of the levels within each
// (a pooled t statistic), a split in two where the stretch reaches an end and a level that comes
// and goes where it does not, kept where a t test finds it at stepLevel divided by the stretches
// tried; then each part is searched again the same way. It judges a step by how much whole
// recordings vary from one to the next, which resampling the runs within a recording cannot see
// (another day, another boot, other neighbours), so that identical recordings show a step in
// about one series in a hundred or fewer. A step is said only where the interval of its ratio
// (the runs after over the runs before, resampled whole, as the comparison does) leaves out 1 and
// the medians are at least resolutionMs apart.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "results/comparison/comparison.hpp"

namespace plimbench::results {

// The chance of a false step in a series of identical recordings that the search allows.
inline constexpr double stepLevel = 0.01;

struct Step {
  std::size_t at = 0;  // the first recording of the new level
  Ratio ratio;         // the recordings from `at` on over those before, over the method's orders
  // What changed at `at` against the recording before, "the kernel went from 6.1 to 6.18".
  std::vector<std::string> changes;
  // "slower by 1.09x (1.06..1.12) from 2027-01-12, where the kernel went from 6.1 to 6.18".
  std::string sentence;
};

struct MethodHistory {
  Method method = Method::plim;
  std::vector<std::int32_t> orders;  // of the levels and geometric means; empty: none to be had
  std::vector<double> levels;        // by recording: its geometric mean of medians, in ms
  std::vector<Step> steps;
};

struct History {
  // The recordings in the order of recorded_at, each named by it, the first the base, every cell
  // with its medians' intervals; its means are each recording's against the first.
  Comparison comparison;
  std::vector<std::string> dates;  // by recording: the day of recorded_at, "2027-01-12"
  std::vector<MethodHistory> methods;  // PLIM before Laplace, those measured
};

// The history of `recordings`: refused (Refused) where one has no recorded_at, where there are
// fewer than two, or, unless `mixedMachines`, where they are not of one machine (their names,
// CPUs, architectures, logical CPUs or memory differ), naming the facts that differ; with it, a
// note says so. Warnings of facts that change the times apart from the machine's speed, as the
// comparison gives them, name the recordings by date.
History historyOf(std::vector<NamedResult> recordings, bool mixedMachines);

// Each recording's level for `method` over `orders`: the geometric mean of its medians, in ms;
// absent where a recording has no time at one of them.
std::optional<std::vector<double>> levelsOf(const std::vector<NamedResult>& recordings, Method method,
                                            const std::vector<std::int32_t>& orders);

// The recordings where a new level starts in `levels` (ms, above 0), ascending, by the
// segmentation above (without the interval of runs, which needs the runs).
std::vector<std::size_t> stepsIn(std::span<const double> levels);

// Where the newest recording is clearly slower than the one before by more than `percent` for a
// method (the lower end of the interval of their ratio above 1 + percent / 100): that method's
// sentence, "PLIM: slower by 1.10x (1.08..1.12) from 2027-01-12, where no recorded fact changed";
// nothing otherwise.
std::vector<std::string> slowerThan(const History& history, double percent);

}  // namespace plimbench::results
