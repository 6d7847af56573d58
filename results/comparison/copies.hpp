// Several copies of the program at once: what they did together once a recording is done (the
// throughput of the machine, and how much each copy slowed against one copy alone).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/model/result.hpp"
#include "results/model/times.hpp"
#include "results/statistics/statistics.hpp"

namespace plimbench::results {

// --- What they did together -----------------------------------------------------------------
//
// A run of K copies holds them all, started at once. At each order and method, a run that counts
// (counts(Run)) gives a throughput where every one of its K copies has a time there: a copy that
// ended at its memory end before that order did not keep K copies busy up to it.
//
// Throughput is in passes per hour: K × 3600000 over the median, over the runs that count, of
// each run's slowest copy at that order. The slowest, because the machine has done K passes of
// the order only once the last of them is done (as a rate run counts the time to the last copy);
// the median over runs, as every other figure of a comparison. A run's copies drift apart order
// by order, so the passes of one order overlap less than fully, and a copy that ends first leaves
// the others' last order less crowded: compare the time of a copy there with the orders before.

inline constexpr double millisecondsPerHour = 3600000.0;

struct Throughput {
  std::int32_t order = 0;
  Method method = Method::plim;
  std::int32_t copies = 1;
  // The time of each run that counts at this order: its slowest copy's, in the order of the runs.
  std::vector<std::int64_t> slowest;
  // Every copy of those runs.
  Summary copyTime;
  // Absent where the median of the slowest copies is 0 ms.
  std::optional<double> passesPerHour;
  // The least and the most passes per hour of the runs; absent where one of them took 0 ms.
  std::optional<std::pair<double, double>> passesRange;
};

// Per order and method, by order, PLIM before Laplace: where at least one run counts.
std::vector<Throughput> throughputOf(const Result& result);

// Another recording's copies against a base's at one order and method: the same build on the
// same machine with 1 copy and with K gives the scaling of the machine.
struct Scaling {
  std::int32_t order = 0;
  Method method = Method::plim;
  std::int32_t baseCopies = 1;
  std::int32_t otherCopies = 1;
  // The median time of one of the other's copies over the base's: how much each copy slowed.
  // Absent where the base's median is 0 ms.
  std::optional<double> copySlowdown;
  // The other's throughput over the base's, with its 95% interval from the same resampling of
  // runs as a ratio of times: a run's slowest copy is its one value, so a run is resampled with
  // all its copies together. Absent where the ratio of the slowest copies' medians is.
  std::optional<Ratio> throughput;
};

// At every order and method that both have a throughput at.
std::vector<Scaling> scalingOf(const Result& base, const Result& other);

// plimbench-record's lines against a baseline recording, one per order and method: "order 22,
// PLIM: 2 copies: each 1.31x the time of one alone; throughput 1.53x (95% interval 1.47..1.60)".
std::string scalingSummary(const Result& baseline, const Result& result);

// Whether any of `machines` ran more than one copy at once.
bool anyCopies(const std::vector<NamedResult>& machines);

}  // namespace plimbench::results
