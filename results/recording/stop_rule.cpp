// The stop rule of --runs auto.
#include "results/recording/stop_rule.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>

#include "results/model/times.hpp"
#include "results/model/wording.hpp"
#include "results/statistics/statistics.hpp"

namespace plimbench::results {

std::optional<Imprecision> leastPrecise(const std::vector<Run>& runs) {
  std::vector<Run> counting;
  std::copy_if(runs.begin(), runs.end(), std::back_inserter(counting), [](const Run& run) { return counts(run); });
  if (counting.size() < 2) return std::nullopt;
  std::optional<Imprecision> worst;
  std::set<std::int32_t> unjudged;
  bool judged = false;
  for (const auto& [key, times] : timesOf(counting)) {
    // Only what every counting run reached: a run that stopped early says nothing of the rest.
    if (times.size() != counting.size()) continue;
    const double middle = median(times);
    if (middle < shortMs) {
      unjudged.insert(key.first);
      continue;
    }
    const auto stream = static_cast<std::uint64_t>(key.first) * 2 + (key.second == Method::plim ? 0U : 1U);
    const std::optional<Interval> interval = medianInterval(times, stream);
    if (!interval) return std::nullopt;
    const double share = std::max(middle - interval->low, interval->high - middle) / middle;
    if (!worst || share > worst->share) worst = Imprecision{share, key.first, {}};
    judged = true;
  }
  // No order every run reached is no sign of precision.
  if (!judged && unjudged.empty()) return Imprecision{std::numeric_limits<double>::infinity(), 0, {}};
  if (!worst) worst = Imprecision{};
  // An order judged for one method is judged; the other's short median does not undo that.
  worst->unjudged.assign(unjudged.begin(), unjudged.end());
  return worst;
}

std::string unjudgedText(const std::vector<std::int32_t>& orders) {
  if (orders.empty()) return "";
  return ordersWords(orders) + " not judged: " + (orders.size() == 1 ? "a median" : "medians") + " under " +
         milliseconds(shortMs) + " ms, too short to time that precisely in whole milliseconds";
}

std::optional<std::string> autoRunsEnd(const RunsRule& rule, std::int32_t rounds, std::int64_t elapsedMs,
                                       const std::vector<std::optional<Imprecision>>& programs) {
  const bool precise = std::all_of(programs.begin(), programs.end(), [&](const std::optional<Imprecision>& worst) {
    return worst && worst->share <= rule.precision;
  });
  if (rounds >= autoFirstRuns && precise) return "precise";
  if (rounds >= rule.maxRuns) return "runs";
  if (elapsedMs >= rule.maxTimeMs) return "time";
  return std::nullopt;
}

}  // namespace plimbench::results
