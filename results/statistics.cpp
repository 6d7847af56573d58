// Medians, ratios and their bootstrap intervals.
#include "results/statistics.hpp"

#include <algorithm>
#include <cmath>

namespace plimbench::results {
namespace {

constexpr std::uint64_t seed = 0x706c696d62656e63U;  // "plimbenc"
// The resampled ratios below the 2.5th percentile and above the 97.5th.
constexpr std::size_t tail = resampleCount / 40;

double medianInPlace(std::vector<std::int64_t>& times) {
  const std::size_t middle = times.size() / 2;
  std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle), times.end());
  const auto upper = static_cast<double>(times[middle]);
  if (times.size() % 2 != 0) {
    return upper;
  }
  const auto lower = static_cast<double>(*std::max_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle)));
  return (lower + upper) / 2;
}

double resampledMedian(std::span<const std::int64_t> times, PLIM_random& random, std::vector<std::int64_t>& sample) {
  sample.clear();
  for (std::size_t i = 0; i < times.size(); ++i) {
    sample.push_back(times[random.below(times.size())]);
  }
  return medianInPlace(sample);
}

// The percentile interval of `resampled`, absent where a ratio in it is not a positive number.
std::optional<PLIM_interval> percentileInterval(std::vector<double> resampled) {
  if (resampled.size() != resampleCount ||
      !std::all_of(resampled.begin(), resampled.end(), [](double r) { return std::isfinite(r) && r > 0; })) {
    return std::nullopt;
  }
  std::sort(resampled.begin(), resampled.end());
  return PLIM_interval{resampled[tail - 1], resampled[resampleCount - tail]};
}

}  // namespace

std::uint64_t PLIM_random::next() {
  state_ += 0x9e3779b97f4a7c15U;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9U;
  z = (z ^ (z >> 27U)) * 0x94d049bb133111ebU;
  return z ^ (z >> 31U);
}

std::size_t PLIM_random::below(std::size_t count) {
  // The top 32 bits scaled to the count: no modulo bias worth the name for counts of runs.
  return static_cast<std::size_t>(((next() >> 32U) * static_cast<std::uint64_t>(count)) >> 32U);
}

double median(std::span<const std::int64_t> times) {
  std::vector<std::int64_t> copy(times.begin(), times.end());
  return medianInPlace(copy);
}

PLIM_summary summarise(std::span<const std::int64_t> times) {
  const auto [least, most] = std::minmax_element(times.begin(), times.end());
  return PLIM_summary{times.size(), median(times), *least, *most};
}

std::optional<PLIM_ratio> ratioOfMedians(std::span<const std::int64_t> base, std::span<const std::int64_t> other,
                                         std::uint64_t stream) {
  if (base.empty() || other.empty()) {
    return std::nullopt;
  }
  const double baseMedian = median(base);
  const double otherMedian = median(other);
  if (baseMedian <= 0 || otherMedian <= 0) {
    return std::nullopt;
  }
  PLIM_ratio ratio{otherMedian / baseMedian, std::nullopt, {}};
  if (base.size() < 2 || other.size() < 2) {
    return ratio;
  }
  PLIM_random random(seed ^ (stream * 0x9e3779b97f4a7c15U));
  std::vector<std::int64_t> sample;
  ratio.resampled.reserve(resampleCount);
  for (std::size_t i = 0; i < resampleCount; ++i) {
    const double resampledBase = resampledMedian(base, random, sample);
    const double resampledOther = resampledMedian(other, random, sample);
    ratio.resampled.push_back(resampledBase > 0 ? resampledOther / resampledBase : -1.0);
  }
  ratio.interval = percentileInterval(ratio.resampled);
  if (!ratio.interval) {
    ratio.resampled.clear();
  }
  return ratio;
}

PLIM_ratio geometricMean(std::span<const PLIM_ratio> ratios) {
  double logSum = 0;
  bool resampled = true;
  for (const PLIM_ratio& ratio : ratios) {
    logSum += std::log(ratio.value);
    resampled = resampled && ratio.interval.has_value();
  }
  const auto count = static_cast<double>(ratios.size());
  PLIM_ratio mean{std::exp(logSum / count), std::nullopt, {}};
  if (!resampled) {
    return mean;
  }
  mean.resampled.reserve(resampleCount);
  for (std::size_t i = 0; i < resampleCount; ++i) {
    double resampledSum = 0;
    for (const PLIM_ratio& ratio : ratios) {
      resampledSum += std::log(ratio.resampled[i]);
    }
    mean.resampled.push_back(std::exp(resampledSum / count));
  }
  mean.interval = percentileInterval(mean.resampled);
  return mean;
}

std::optional<PLIM_interval> medianInterval(std::span<const std::int64_t> times, std::uint64_t stream) {
  if (times.size() < 2) return std::nullopt;
  // A seed of its own, apart from those of the ratios, so that a change there leaves this alone.
  PLIM_random random(0x6d656469616eU ^ (stream * 0x9e3779b97f4a7c15U));  // "median"
  std::vector<std::int64_t> sample(times.size());
  std::vector<double> medians;
  medians.reserve(resampleCount);
  for (std::size_t i = 0; i < resampleCount; ++i) {
    for (std::int64_t& time : sample) time = times[random.below(times.size())];
    medians.push_back(median(sample));
  }
  std::sort(medians.begin(), medians.end());
  constexpr std::size_t outside = resampleCount / 40;  // 2.5% below the interval and 2.5% above
  return PLIM_interval{medians[outside - 1], medians[resampleCount - outside]};
}

}  // namespace plimbench::results
