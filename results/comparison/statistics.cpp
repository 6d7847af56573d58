// Medians, ratios and their bootstrap intervals over whole runs.
#include "results/comparison/statistics.hpp"

#include <algorithm>
#include <cmath>

namespace plimbench::results {
namespace {

constexpr std::uint64_t seed = 0x706c696d62656e63U;  // "plimbenc"
// The resampled ratios below the 2.5th percentile and above the 97.5th.
constexpr std::size_t tail = resampleCount / 40;
// A geometric mean's resample draws a machine's runs again where none of the drawn reaches an
// order; with at least minimumRuns runs reaching each, this is seldom, and never endless.
constexpr int redraws = 1000;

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

std::vector<std::int64_t> flattened(std::span<const RunTimes> runs) {
  std::vector<std::int64_t> times;
  for (const RunTimes& run : runs) {
    times.insert(times.end(), run.begin(), run.end());
  }
  return times;
}

// A side's runs made ready for resampling: its times sorted, and each run as the places of its
// times among them. The median of drawn runs is then found by counting places, without sorting
// times again: the bootstrap's inner loop.
struct Ranked {
  std::vector<std::int64_t> sorted;
  std::vector<std::vector<std::uint32_t>> places;  // by run; empty for a run without a time
};

Ranked ranked(std::span<const RunTimes> runs) {
  std::vector<std::pair<std::int64_t, std::pair<std::size_t, std::size_t>>> times;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t c = 0; c < runs[r].size(); ++c) {
      times.push_back({runs[r][c], {r, c}});
    }
  }
  std::sort(times.begin(), times.end());
  Ranked result;
  result.places.resize(runs.size());
  for (std::size_t place = 0; place < times.size(); ++place) {
    result.sorted.push_back(times[place].first);
    result.places[times[place].second.first].push_back(static_cast<std::uint32_t>(place));
  }
  return result;
}

// The median of the times of the `drawn` runs; NaN where none of them has a time.
double medianOfDrawn(const Ranked& side, std::span<const std::size_t> drawn, std::vector<std::uint32_t>& counts) {
  counts.assign(side.sorted.size(), 0);
  std::size_t total = 0;
  for (const std::size_t run : drawn) {
    for (const std::uint32_t place : side.places[run]) {
      ++counts[place];
    }
    total += side.places[run].size();
  }
  if (total == 0) {
    return std::nan("");
  }
  // The times at positions (total - 1) / 2 and total / 2 of the drawn times, sorted.
  const std::size_t lower = (total - 1) / 2;
  const std::size_t upper = total / 2;
  std::size_t seen = 0;
  std::optional<std::int64_t> low;
  for (std::size_t place = 0; place < counts.size(); ++place) {
    seen += counts[place];
    if (!low && seen > lower) {
      low = side.sorted[place];
    }
    if (seen > upper) {
      return (static_cast<double>(*low) + static_cast<double>(side.sorted[place])) / 2;
    }
  }
  return std::nan("");
}

void draw(std::size_t runs, Random& random, std::vector<std::size_t>& drawn) {
  drawn.clear();
  for (std::size_t i = 0; i < runs; ++i) {
    drawn.push_back(random.below(runs));
  }
}

// The percentile interval of `resampled`, absent where a ratio in it is not a positive number.
std::optional<Interval> percentileInterval(std::vector<double> resampled) {
  if (resampled.size() != resampleCount ||
      !std::all_of(resampled.begin(), resampled.end(), [](double r) { return std::isfinite(r) && r > 0; })) {
    return std::nullopt;
  }
  // The 250th and the 9751st of the sorted ratios, without sorting them all.
  const auto low = resampled.begin() + static_cast<std::ptrdiff_t>(tail - 1);
  std::nth_element(resampled.begin(), low, resampled.end());
  const auto high = resampled.begin() + static_cast<std::ptrdiff_t>(resampleCount - tail);
  std::nth_element(low + 1, high, resampled.end());
  return Interval{*low, *high};
}

std::uint64_t seedOf(std::uint64_t stream) { return seed ^ (stream * 0x9e3779b97f4a7c15U); }

std::vector<RunTimes> singles(std::span<const std::int64_t> times) {
  std::vector<RunTimes> runs;
  runs.reserve(times.size());
  for (const std::int64_t time : times) {
    runs.push_back({time});
  }
  return runs;
}

std::vector<RunTimes> withTimes(std::span<const RunTimes> runs) {
  std::vector<RunTimes> kept;
  std::copy_if(runs.begin(), runs.end(), std::back_inserter(kept), [](const RunTimes& run) { return !run.empty(); });
  return kept;
}

// The runs of one machine at one order of a geometric mean: its times at that order by run.
std::vector<RunTimes> atOrder(const RunsByOrder& runs, std::size_t order) {
  std::vector<RunTimes> times;
  for (const auto& run : runs) {
    times.push_back(order < run.size() ? run[order] : RunTimes{});
  }
  return times;
}

// One machine's runs at each order of a geometric mean, made ready for resampling.
std::vector<Ranked> rankedByOrder(const RunsByOrder& runs, std::size_t orders) {
  std::vector<Ranked> byOrder;
  for (std::size_t order = 0; order < orders; ++order) {
    byOrder.push_back(ranked(atOrder(runs, order)));
  }
  return byOrder;
}

// One resample of a machine for a geometric mean: as many whole runs drawn as it has, and each
// order's median over the drawn runs that reach it, into `medians`. Where no drawn run reaches an
// order, the runs are drawn again; false where that goes on and on.
bool drawMedians(const std::vector<Ranked>& byOrder, std::size_t runs, Random& random,
                 std::vector<std::size_t>& drawn, std::vector<std::uint32_t>& counts, std::vector<double>& medians) {
  for (int attempt = 0; attempt < redraws; ++attempt) {
    draw(runs, random, drawn);
    medians.clear();
    for (const Ranked& order : byOrder) {
      const double median = medianOfDrawn(order, drawn, counts);
      if (std::isnan(median)) {
        break;
      }
      medians.push_back(median);
    }
    if (medians.size() == byOrder.size()) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::uint64_t Random::next() {
  state_ += 0x9e3779b97f4a7c15U;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9U;
  z = (z ^ (z >> 27U)) * 0x94d049bb133111ebU;
  return z ^ (z >> 31U);
}

std::size_t Random::below(std::size_t count) {
  // The top 32 bits scaled to the count: no modulo bias worth the name for counts of runs.
  return static_cast<std::size_t>(((next() >> 32U) * static_cast<std::uint64_t>(count)) >> 32U);
}

double median(std::span<const std::int64_t> times) {
  std::vector<std::int64_t> copy(times.begin(), times.end());
  return medianInPlace(copy);
}

Summary summarise(std::span<const std::int64_t> times) {
  const auto [least, most] = std::minmax_element(times.begin(), times.end());
  return Summary{times.size(), median(times), *least, *most};
}

std::optional<Ratio> ratioOfMedians(std::span<const std::int64_t> base, std::span<const std::int64_t> other,
                                         std::uint64_t stream) {
  const std::vector<RunTimes> baseRuns = singles(base);
  const std::vector<RunTimes> otherRuns = singles(other);
  return ratioOfRunMedians(baseRuns, otherRuns, stream);
}

std::optional<Ratio> ratioOfRunMedians(std::span<const RunTimes> base, std::span<const RunTimes> other,
                                            std::uint64_t stream) {
  const std::vector<RunTimes> baseRuns = withTimes(base);
  const std::vector<RunTimes> otherRuns = withTimes(other);
  if (baseRuns.empty() || otherRuns.empty()) {
    return std::nullopt;
  }
  const double baseMedian = median(flattened(baseRuns));
  const double otherMedian = median(flattened(otherRuns));
  if (baseMedian <= 0 || otherMedian <= 0) {
    return std::nullopt;
  }
  Ratio ratio{otherMedian / baseMedian, std::nullopt, {}};
  if (baseRuns.size() < minimumRuns || otherRuns.size() < minimumRuns) {
    return ratio;
  }
  Random random(seedOf(stream));
  const Ranked baseRanked = ranked(baseRuns);
  const Ranked otherRanked = ranked(otherRuns);
  std::vector<std::size_t> drawn;
  std::vector<std::uint32_t> counts;
  ratio.resampled.reserve(resampleCount);
  for (std::size_t i = 0; i < resampleCount; ++i) {
    draw(baseRuns.size(), random, drawn);
    const double resampledBase = medianOfDrawn(baseRanked, drawn, counts);
    draw(otherRuns.size(), random, drawn);
    const double resampledOther = medianOfDrawn(otherRanked, drawn, counts);
    ratio.resampled.push_back(resampledBase > 0 ? resampledOther / resampledBase : -1.0);
  }
  ratio.interval = percentileInterval(ratio.resampled);
  return ratio;
}

bool clearDifference(const Ratio& ratio, double baseMedian, double otherMedian) {
  return ratio.interval && !ratio.interval->holdsOne() && std::fabs(otherMedian - baseMedian) >= resolutionMs;
}

std::optional<Ratio> geometricMean(const RunsByOrder& base, const RunsByOrder& other,
                                        std::uint64_t stream) {
  std::size_t orders = 0;
  for (const auto* runs : {&base, &other}) {
    for (const auto& run : *runs) {
      orders = std::max(orders, run.size());
    }
  }
  if (orders == 0) {
    return std::nullopt;
  }
  double logSum = 0;
  bool interval = true;
  for (std::size_t order = 0; order < orders; ++order) {
    const std::vector<RunTimes> baseRuns = withTimes(atOrder(base, order));
    const std::vector<RunTimes> otherRuns = withTimes(atOrder(other, order));
    if (baseRuns.empty() || otherRuns.empty()) {
      return std::nullopt;
    }
    const double baseMedian = median(flattened(baseRuns));
    const double otherMedian = median(flattened(otherRuns));
    if (baseMedian <= 0 || otherMedian <= 0) {
      return std::nullopt;
    }
    logSum += std::log(otherMedian / baseMedian);
    interval = interval && baseRuns.size() >= minimumRuns && otherRuns.size() >= minimumRuns;
  }
  const auto count = static_cast<double>(orders);
  Ratio mean{std::exp(logSum / count), std::nullopt, {}};
  if (!interval) {
    return mean;
  }
  Random random(seedOf(stream));
  const std::vector<Ranked> baseByOrder = rankedByOrder(base, orders);
  const std::vector<Ranked> otherByOrder = rankedByOrder(other, orders);
  std::vector<std::size_t> drawn;
  std::vector<std::uint32_t> counts;
  std::vector<double> baseMedians;
  std::vector<double> otherMedians;
  mean.resampled.reserve(resampleCount);
  for (std::size_t i = 0; i < resampleCount; ++i) {
    if (!drawMedians(baseByOrder, base.size(), random, drawn, counts, baseMedians) ||
        !drawMedians(otherByOrder, other.size(), random, drawn, counts, otherMedians)) {
      return mean;
    }
    double resampledSum = 0;
    bool positive = true;
    for (std::size_t order = 0; order < orders; ++order) {
      positive = positive && baseMedians[order] > 0 && otherMedians[order] > 0;
      resampledSum += positive ? std::log(otherMedians[order] / baseMedians[order]) : 0;
    }
    mean.resampled.push_back(positive ? std::exp(resampledSum / count) : -1.0);
  }
  mean.interval = percentileInterval(mean.resampled);
  return mean;
}

std::optional<Interval> medianInterval(std::span<const std::int64_t> times, std::uint64_t stream) {
  if (times.size() < 2) return std::nullopt;
  // A seed of its own, apart from those of the ratios, so that a change there leaves this alone.
  Random random(0x6d656469616eU ^ (stream * 0x9e3779b97f4a7c15U));  // "median"
  std::vector<std::int64_t> sample(times.size());
  std::vector<double> medians;
  medians.reserve(resampleCount);
  for (std::size_t i = 0; i < resampleCount; ++i) {
    for (std::int64_t& time : sample) time = times[random.below(times.size())];
    medians.push_back(median(sample));
  }
  std::sort(medians.begin(), medians.end());
  constexpr std::size_t outside = resampleCount / 40;  // 2.5% below the interval and 2.5% above
  return Interval{medians[outside - 1], medians[resampleCount - outside]};
}

}  // namespace plimbench::results
