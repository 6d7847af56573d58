// Medians, ratios and their bootstrap intervals over whole runs.
#include "results/statistics/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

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
// times among them, all runs' places in one row. The median of drawn runs is then found by
// counting places, without sorting times again: the bootstrap's inner loop, which allocates
// nothing.
struct Ranked {
  std::vector<std::int64_t> sorted;
  std::vector<std::uint32_t> places;  // run r's are places[starts[r]] up to places[starts[r + 1]]
  std::vector<std::size_t> starts;    // one more than the runs
  // Every run has one time, and there are fewer than 16: the counts of a draw fit the four-bit
  // lanes of one word (see medianOfDrawn).
  bool packable = false;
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
  result.starts.assign(runs.size() + 1, 0);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    result.starts[r + 1] = result.starts[r] + runs[r].size();
  }
  result.places.resize(times.size());
  std::vector<std::size_t> next(result.starts.begin(), result.starts.end() - 1);
  for (std::size_t place = 0; place < times.size(); ++place) {
    result.sorted.push_back(times[place].first);
    result.places[next[times[place].second.first]++] = static_cast<std::uint32_t>(place);
  }
  result.packable = runs.size() < 16 &&
                    std::all_of(runs.begin(), runs.end(), [](const RunTimes& run) { return run.size() == 1; });
  return result;
}

// How many of the 16 four-bit lanes of `lanes` hold at most `most` (below 16): each lane spread
// to a byte of its own, where adding 127 - most sets the byte's top bit exactly where the lane
// holds more, without a carry into the next byte.
std::size_t lanesUpTo(std::uint64_t lanes, std::uint64_t most) {
  constexpr std::uint64_t low = 0x0F0F0F0F0F0F0F0FU;
  constexpr std::uint64_t tops = 0x8080808080808080U;
  constexpr std::uint64_t ones = 0x0101010101010101U;
  const std::uint64_t add = (127 - most) * ones;
  const std::uint64_t above = ((((lanes & low) + add) & tops) >> 7U) + (((((lanes >> 4U) & low) + add) & tops) >> 7U);
  return 16 - static_cast<std::size_t>((above * ones) >> 56U);
}

// The median of the times of the `drawn` runs; NaN where none of them has a time. `counts` is
// room for one count per time of the side.
double medianOfDrawn(const Ranked& side, std::span<const std::size_t> drawn, std::vector<std::uint32_t>& counts) {
  if (side.packable && drawn.size() == side.starts.size() - 1) {
    // Lane p of `packed` counts the draws of place p; multiplied by 0x1111..., lane p holds the
    // draws at places 0 to p, which never carries over, as there are at most 15 draws in all. The
    // lanes past the last place hold every draw, more than either position, and count for none.
    std::uint64_t packed = 0;
    for (const std::size_t run : drawn) {
      packed += std::uint64_t{1} << (4U * side.places[run]);
    }
    const std::uint64_t seenUpTo = packed * 0x1111111111111111U;
    const std::uint64_t lower = (drawn.size() - 1) / 2;
    const std::uint64_t upper = drawn.size() / 2;
    const std::size_t lowPlace = lanesUpTo(seenUpTo, lower);
    const std::size_t highPlace = lanesUpTo(seenUpTo, upper);
    return (static_cast<double>(side.sorted[lowPlace]) + static_cast<double>(side.sorted[highPlace])) / 2;
  }
  counts.assign(side.sorted.size(), 0);
  std::size_t total = 0;
  for (const std::size_t run : drawn) {
    const std::size_t end = side.starts[run + 1];
    for (std::size_t at = side.starts[run]; at < end; ++at) {
      ++counts[side.places[at]];
    }
    total += end - side.starts[run];
  }
  if (total == 0) {
    return std::nan("");
  }
  // The times at positions (total - 1) / 2 and total / 2 of the drawn times, sorted: each is the
  // time at the place where the drawn count first passes that position. Counted without a branch,
  // since the draws are random and a branch on them would be mispredicted half the time.
  const std::size_t lower = (total - 1) / 2;
  const std::size_t upper = total / 2;
  std::size_t seen = 0;
  std::size_t lowPlace = 0;
  std::size_t highPlace = 0;
  for (const std::uint32_t count : counts) {
    seen += count;
    lowPlace += seen <= lower ? 1U : 0U;
    highPlace += seen <= upper ? 1U : 0U;
  }
  return (static_cast<double>(side.sorted[lowPlace]) + static_cast<double>(side.sorted[highPlace])) / 2;
}

void draw(std::size_t runs, Random& random, std::vector<std::size_t>& drawn) {
  drawn.resize(runs);
  for (std::size_t& run : drawn) {
    run = random.below(runs);
  }
}

// The `rank`-th smallest of `values` (from 1) by `before`, kept in a heap of `rank` values: for
// values in random order few enter it, so this reads each value about once and moves nothing.
template <typename Before>
double nthOf(std::span<const double> values, std::size_t rank, Before before, std::vector<double>& heap) {
  heap.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank));
  std::make_heap(heap.begin(), heap.end(), before);
  for (std::size_t i = rank; i < values.size(); ++i) {
    if (before(values[i], heap.front())) {
      std::pop_heap(heap.begin(), heap.end(), before);
      heap.back() = values[i];
      std::push_heap(heap.begin(), heap.end(), before);
    }
  }
  return heap.front();
}

// The percentile interval of `resampled`, absent where a ratio in it is not a positive number.
std::optional<Interval> percentileInterval(std::span<const double> resampled) {
  if (resampled.size() != resampleCount ||
      !std::all_of(resampled.begin(), resampled.end(), [](double r) { return std::isfinite(r) && r > 0; })) {
    return std::nullopt;
  }
  // The 250th and the 9751st of the sorted ratios (the 250th from the top), without sorting them.
  std::vector<double> heap;
  heap.reserve(tail);
  const double low = nthOf(resampled, tail, std::less<>(), heap);
  const double high = nthOf(resampled, tail, std::greater<>(), heap);
  return Interval{low, high};
}

// The continued fraction of the regularised incomplete beta function I_x(a, b), by the modified
// Lentz method; converges quickly for x < (a + 1) / (a + b + 2).
double betaFraction(double a, double b, double x) {
  constexpr double tiny = 1e-300;
  constexpr double precision = 1e-15;
  double c = 1;
  double d = 1 - (a + b) * x / (a + 1);
  d = 1 / (std::fabs(d) < tiny ? tiny : d);
  double fraction = d;
  for (int m = 1; m <= 300; ++m) {
    const double md = m;
    const double even = md * (b - md) * x / ((a + 2 * md - 1) * (a + 2 * md));
    d = 1 + even * d;
    d = 1 / (std::fabs(d) < tiny ? tiny : d);
    c = 1 + even / c;
    c = std::fabs(c) < tiny ? tiny : c;
    fraction *= d * c;
    const double odd = -(a + md) * (a + b + md) * x / ((a + 2 * md) * (a + 2 * md + 1));
    d = 1 + odd * d;
    d = 1 / (std::fabs(d) < tiny ? tiny : d);
    c = 1 + odd / c;
    c = std::fabs(c) < tiny ? tiny : c;
    const double step = d * c;
    fraction *= step;
    if (std::fabs(step - 1) < precision) break;
  }
  return fraction;
}

double incompleteBeta(double a, double b, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
  return x < (a + 1) / (a + b + 2) ? front * betaFraction(a, b, x) / a : 1 - front * betaFraction(b, a, 1 - x) / b;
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

// Both sides' medians over all their runs' times, base first; absent where a side has no time or
// a median of 0 ms or less, which gives no ratio.
std::optional<std::pair<double, double>> positiveMedians(const std::vector<RunTimes>& base,
                                                         const std::vector<RunTimes>& other) {
  if (base.empty() || other.empty()) {
    return std::nullopt;
  }
  const double baseMedian = median(flattened(base));
  const double otherMedian = median(flattened(other));
  if (baseMedian <= 0 || otherMedian <= 0) {
    return std::nullopt;
  }
  return std::pair{baseMedian, otherMedian};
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

// What a resample draws with: the generator, and room for the runs drawn and their counts that
// every resample reuses.
struct Draws {
  Random random;
  std::vector<std::size_t> drawn;
  std::vector<std::uint32_t> counts;
};

// One resample of a machine for a geometric mean: as many whole runs drawn as it has, and each
// order's median over the drawn runs that reach it, into `medians`. Where no drawn run reaches an
// order, the runs are drawn again; false where that goes on and on.
bool drawMedians(const std::vector<Ranked>& byOrder, std::size_t runs, Draws& draws, std::vector<double>& medians) {
  for (int attempt = 0; attempt < redraws; ++attempt) {
    draw(runs, draws.random, draws.drawn);
    medians.clear();
    for (const Ranked& order : byOrder) {
      const double median = medianOfDrawn(order, draws.drawn, draws.counts);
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

// The bootstrap of `ratio`: resampleCount resampled ratios, each what `resample` draws with the
// generator of `stream`, and their percentile interval. `resample` gives nullopt where a resample
// cannot be had, which leaves the ratio without an interval.
template <typename Resample>
void bootstrap(Ratio& ratio, std::uint64_t stream, Resample resample) {
  Draws draws{Random(seedOf(stream)), {}, {}};
  ratio.resampled.reserve(resampleCount);
  for (std::size_t i = 0; i < resampleCount; ++i) {
    const std::optional<double> resampled = resample(draws);
    if (!resampled) {
      return;
    }
    ratio.resampled.push_back(*resampled);
  }
  ratio.interval = percentileInterval(ratio.resampled);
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
  const auto medians = positiveMedians(baseRuns, otherRuns);
  if (!medians) {
    return std::nullopt;
  }
  Ratio ratio{medians->second / medians->first, std::nullopt, {}};
  if (baseRuns.size() < minimumRuns || otherRuns.size() < minimumRuns) {
    return ratio;
  }
  const Ranked baseRanked = ranked(baseRuns);
  const Ranked otherRanked = ranked(otherRuns);
  bootstrap(ratio, stream, [&](Draws& draws) -> std::optional<double> {
    draw(baseRuns.size(), draws.random, draws.drawn);
    const double resampledBase = medianOfDrawn(baseRanked, draws.drawn, draws.counts);
    draw(otherRuns.size(), draws.random, draws.drawn);
    const double resampledOther = medianOfDrawn(otherRanked, draws.drawn, draws.counts);
    return resampledBase > 0 ? resampledOther / resampledBase : -1.0;
  });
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
    const auto medians = positiveMedians(baseRuns, otherRuns);
    if (!medians) {
      return std::nullopt;
    }
    logSum += std::log(medians->second / medians->first);
    interval = interval && baseRuns.size() >= minimumRuns && otherRuns.size() >= minimumRuns;
  }
  const auto count = static_cast<double>(orders);
  Ratio mean{std::exp(logSum / count), std::nullopt, {}};
  if (!interval) {
    return mean;
  }
  const std::vector<Ranked> baseByOrder = rankedByOrder(base, orders);
  const std::vector<Ranked> otherByOrder = rankedByOrder(other, orders);
  std::vector<double> baseMedians;
  std::vector<double> otherMedians;
  bootstrap(mean, stream, [&](Draws& draws) -> std::optional<double> {
    if (!drawMedians(baseByOrder, base.size(), draws, baseMedians) ||
        !drawMedians(otherByOrder, other.size(), draws, otherMedians)) {
      return std::nullopt;
    }
    double resampledSum = 0;
    bool positive = true;
    for (std::size_t order = 0; order < orders; ++order) {
      positive = positive && baseMedians[order] > 0 && otherMedians[order] > 0;
      resampledSum += positive ? std::log(otherMedians[order] / baseMedians[order]) : 0;
    }
    return positive ? std::exp(resampledSum / count) : -1.0;
  });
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
    medians.push_back(medianInPlace(sample));
  }
  std::sort(medians.begin(), medians.end());
  constexpr std::size_t outside = resampleCount / 40;  // 2.5% below the interval and 2.5% above
  return Interval{medians[outside - 1], medians[resampleCount - outside]};
}

double twoSidedTChance(double t, double df) {
  if (!std::isfinite(t)) return std::isnan(t) ? 1 : 0;
  return incompleteBeta(df / 2, 0.5, df / (df + t * t));
}

std::optional<Interval> runMedianInterval(std::span<const RunTimes> runs, std::uint64_t stream) {
  const std::vector<RunTimes> kept = withTimes(runs);
  if (kept.size() < minimumRuns) return std::nullopt;
  const Ranked side = ranked(kept);
  Ratio median;
  // A seed apart from the ratios' own, so that the interval of a median and that of a ratio of
  // the same cell are not drawn from the same numbers.
  bootstrap(median, stream ^ 0x6d656469616e0000U, [&](Draws& draws) -> std::optional<double> {
    draw(kept.size(), draws.random, draws.drawn);
    return medianOfDrawn(side, draws.drawn, draws.counts);
  });
  return median.interval;
}

}  // namespace plimbench::results
