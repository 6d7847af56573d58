// The stop rule of --runs auto: how precise the medians of the runs so far are, and what ends a
// recording by the rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/model/result.hpp"

namespace plimbench::results {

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

}  // namespace plimbench::results
