// The recorder's estimate of what is left.
#include "results/recording/progress.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace plimbench::results {

std::optional<TimeLeft> timeLeft(std::span<const std::int64_t> finishedRoundsMs, std::int64_t inRoundMs,
                                 std::int32_t rounds, std::optional<std::int64_t> maxTimeMs) {
  if (finishedRoundsMs.empty()) return std::nullopt;
  const auto finished = static_cast<std::int64_t>(finishedRoundsMs.size());
  const std::int64_t round =
      std::max<std::int64_t>(std::accumulate(finishedRoundsMs.begin(), finishedRoundsMs.end(), std::int64_t{0}) / finished, 1);
  const std::int64_t elapsed = std::accumulate(finishedRoundsMs.begin(), finishedRoundsMs.end(), std::int64_t{0}) + inRoundMs;
  // The round under way, if any: it may already have taken longer than the mean.
  const bool underWay = finished < rounds;
  const std::int64_t current = underWay ? std::max<std::int64_t>(round - inRoundMs, 0) : 0;
  std::int64_t later = std::max<std::int64_t>(rounds - finished - (underWay ? 1 : 0), 0);
  if (maxTimeMs) {
    // A round starts only while the time limit is not reached.
    const std::int64_t from = elapsed + current;
    const std::int64_t starting = from >= *maxTimeMs ? 0 : (*maxTimeMs - from + round - 1) / round;
    later = std::min(later, starting);
  }
  return TimeLeft{current + later * round, maxTimeMs.has_value()};
}

std::string clockText(std::int64_t ms) {
  const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
  char text[48];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  }
  return text;
}

}  // namespace plimbench::results
