// Medians, ratios and their bootstrap intervals over whole runs.
#include "results/statistics.hpp"

#include <algorithm>
#include <cmath>

namespace plimbench::results {
namespace {

// Every ratio starts from pooled medians, and the bootstrap then draws whole runs with
// replacement, takes the median of each draw and keeps the ratio. Exactly resampleCount positive
// ratios are needed before percentileInterval gives bounds, so -1.0 serves as a mark that cancels
// the interval but leaves the ratio itself. The two bootstraps differ in their draws:
// ratioOfRunMedians draws each side's runs for a single cell, while geometricMean applies one draw
// of a machine's runs to all its orders. Random numbers depend only on this seed, the stream and
// the sequence of calls, so reordering draws changes the intervals.
constexpr std::uint64_t seed = 0x706c696d62656e63U;  // "plimbenc"
// The resampled ratios below the 2.5th percentile and above the 97.5th.
constexpr std::size_t tail = resampleCount / 40;
// A geometric mean's resample draws a machine's runs again where none of the drawn reaches an
// order; with at least minimumRuns runs reaching each, this is seldom, and never endless.
constexpr int redraws = 1000;

// Reorders `times`, which must not be empty. For {4, 1, 3, 2}, middle is 2 and nth_element puts 3
// there.
double medianInPlace(std::vector<std::int64_t>& times) {
  const std::size_t middle = times.size() / 2;
  std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle), times.end());
  const auto upper = static_cast<double>(times[middle]);
  if (times.size() % 2 != 0) {
    return upper;
  }
  // nth_element leaves nothing larger than the upper middle before it, so the largest of that
  // front part is the lower middle: 2 in the example, giving 2.5.
  const auto lower = static_cast<double>(*std::max_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle)));
  return (lower + upper) / 2;
}

std::vector<std::int64_t> flattened(std::span<const PLIM_run_times> runs) {
  std::vector<std::int64_t> times;
  for (const PLIM_run_times& run : runs) {
    times.insert(times.end(), run.begin(), run.end());
  }
  return times;
}

// The median of as many runs drawn from `runs` as it holds, each with all its times.
double resampledMedian(std::span<const PLIM_run_times> runs, PLIM_random& random, std::vector<std::int64_t>& sample) {
  sample.clear();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const PLIM_run_times& run = runs[random.below(runs.size())];
    sample.insert(sample.end(), run.begin(), run.end());
  }
  return medianInPlace(sample);
}

// The percentile interval of `resampled`, absent where a ratio in it is not a positive number.
std::optional<PLIM_interval> percentileInterval(std::vector<double> resampled) {
  // The vector is taken by value because the selection below reorders it, while the caller's
  // ratios stay in drawn order.
  if (resampled.size() != resampleCount ||
      !std::all_of(resampled.begin(), resampled.end(), [](double r) { return std::isfinite(r) && r > 0; })) {
    return std::nullopt;
  }
  // The 250th and the 9751st of the sorted ratios, without sorting them all.
  const auto low = resampled.begin() + static_cast<std::ptrdiff_t>(tail - 1);
  std::nth_element(resampled.begin(), low, resampled.end());
  const auto high = resampled.begin() + static_cast<std::ptrdiff_t>(resampleCount - tail);
  // The first selection left nothing smaller than *low behind it, so searching from low + 1 still
  // finds the right rank and cannot move *low.
  std::nth_element(low + 1, high, resampled.end());
  return PLIM_interval{*low, *high};
}

// The multiplier is odd, so different streams give different seeds modulo 2^64; stream 0 gives the
// plain seed.
std::uint64_t seedOf(std::uint64_t stream) { return seed ^ (stream * 0x9e3779b97f4a7c15U); }

std::vector<PLIM_run_times> singles(std::span<const std::int64_t> times) {
  std::vector<PLIM_run_times> runs;
  runs.reserve(times.size());
  for (const std::int64_t time : times) {
    runs.push_back({time});
  }
  return runs;
}

std::vector<PLIM_run_times> withTimes(std::span<const PLIM_run_times> runs) {
  std::vector<PLIM_run_times> kept;
  std::copy_if(runs.begin(), runs.end(), std::back_inserter(kept), [](const PLIM_run_times& run) { return !run.empty(); });
  return kept;
}

// The runs of one machine at one order of a geometric mean: its times at that order by run.
std::vector<PLIM_run_times> atOrder(const PLIM_runs_by_order& runs, std::size_t order) {
  std::vector<PLIM_run_times> times;
  for (const auto& run : runs) {
    times.push_back(order < run.size() ? run[order] : PLIM_run_times{});
  }
  return times;
}

// One resample of a machine for a geometric mean: each order's median over the drawn runs that
// reach it, into `medians`; false where no drawn run reaches one of them.
bool resampledMedians(const PLIM_runs_by_order& runs, std::size_t orders, PLIM_random& random,
                      std::vector<std::size_t>& drawn, std::vector<std::int64_t>& sample, std::vector<double>& medians) {
  drawn.clear();
  // The draw is made once, before the loop over orders, so a run that is slow throughout affects
  // every order of the same resample together.
  for (std::size_t i = 0; i < runs.size(); ++i) {
    drawn.push_back(random.below(runs.size()));
  }
  medians.clear();
  for (std::size_t order = 0; order < orders; ++order) {
    sample.clear();
    for (const std::size_t run : drawn) {
      if (order < runs[run].size()) {
        sample.insert(sample.end(), runs[run][order].begin(), runs[run][order].end());
      }
    }
    if (sample.empty()) {
      // `medians` is then only partly filled and must not be read; the next attempt clears it.
      return false;
    }
    medians.push_back(medianInPlace(sample));
  }
  return true;
}

bool drawMedians(const PLIM_runs_by_order& runs, std::size_t orders, PLIM_random& random, std::vector<std::size_t>& drawn,
                 std::vector<std::int64_t>& sample, std::vector<double>& medians) {
  // Each attempt carries on with the same generator, so a retry draws afresh instead of repeating
  // the failed draw.
  for (int attempt = 0; attempt < redraws; ++attempt) {
    if (resampledMedians(runs, orders, random, drawn, sample, medians)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::uint64_t PLIM_random::next() {
  // Only this addition is carried to the next call; the mixing works on a copy. Unsigned
  // arithmetic wraps by definition, which the sequence relies on.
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
  // medianInPlace reorders its input, so it works on a copy.
  std::vector<std::int64_t> copy(times.begin(), times.end());
  return medianInPlace(copy);
}

PLIM_summary summarise(std::span<const std::int64_t> times) {
  const auto [least, most] = std::minmax_element(times.begin(), times.end());
  // Both iterators are dereferenced, so `times` must hold at least one time.
  return PLIM_summary{times.size(), median(times), *least, *most};
}

std::optional<PLIM_ratio> ratioOfMedians(std::span<const std::int64_t> base, std::span<const std::int64_t> other,
                                         std::uint64_t stream) {
  const std::vector<PLIM_run_times> baseRuns = singles(base);
  const std::vector<PLIM_run_times> otherRuns = singles(other);
  return ratioOfRunMedians(baseRuns, otherRuns, stream);
}

std::optional<PLIM_ratio> ratioOfRunMedians(std::span<const PLIM_run_times> base, std::span<const PLIM_run_times> other,
                                            std::uint64_t stream) {
  // Empty runs go first, so that minimumRuns counts only runs with times and no resample can come
  // out empty.
  const std::vector<PLIM_run_times> baseRuns = withTimes(base);
  const std::vector<PLIM_run_times> otherRuns = withTimes(other);
  if (baseRuns.empty() || otherRuns.empty()) {
    return std::nullopt;
  }
  // All times are pooled, so a run with more times weighs more in the median.
  const double baseMedian = median(flattened(baseRuns));
  const double otherMedian = median(flattened(otherRuns));
  if (baseMedian <= 0 || otherMedian <= 0) {
    return std::nullopt;
  }
  PLIM_ratio ratio{otherMedian / baseMedian, std::nullopt, {}};
  if (baseRuns.size() < minimumRuns || otherRuns.size() < minimumRuns) {
    return ratio;
  }
  PLIM_random random(seedOf(stream));
  std::vector<std::int64_t> sample;
  ratio.resampled.reserve(resampleCount);
  for (std::size_t i = 0; i < resampleCount; ++i) {
    // Base is drawn before other from one generator; swapping the two would change the interval
    // for the same stream.
    const double resampledBase = resampledMedian(baseRuns, random, sample);
    const double resampledOther = resampledMedian(otherRuns, random, sample);
    // A base median of 0 or less would make the division meaningless; -1.0 makes
    // percentileInterval refuse the whole set.
    ratio.resampled.push_back(resampledBase > 0 ? resampledOther / resampledBase : -1.0);
  }
  ratio.interval = percentileInterval(ratio.resampled);
  return ratio;
}

bool clearDifference(const PLIM_ratio& ratio, double baseMedian, double otherMedian) {
  // Both tests are needed: medians of 10 and 11 ms are only 1 ms apart, so they fail against a
  // resolution of 2 even if the interval excludes 1.
  return ratio.interval && !ratio.interval->holdsOne() && std::fabs(otherMedian - baseMedian) >= resolutionMs;
}

std::optional<PLIM_ratio> geometricMean(const PLIM_runs_by_order& base, const PLIM_runs_by_order& other,
                                        std::uint64_t stream) {
  std::size_t orders = 0;
  for (const auto* runs : {&base, &other}) {
    for (const auto& run : *runs) {
      // The longest run on either side sets the number of orders, so an order that only one side
      // reached makes the result absent below.
      orders = std::max(orders, run.size());
    }
  }
  if (orders == 0) {
    return std::nullopt;
  }
  double logSum = 0;
  bool interval = true;
  for (std::size_t order = 0; order < orders; ++order) {
    const std::vector<PLIM_run_times> baseRuns = withTimes(atOrder(base, order));
    const std::vector<PLIM_run_times> otherRuns = withTimes(atOrder(other, order));
    if (baseRuns.empty() || otherRuns.empty()) {
      return std::nullopt;
    }
    const double baseMedian = median(flattened(baseRuns));
    const double otherMedian = median(flattened(otherRuns));
    if (baseMedian <= 0 || otherMedian <= 0) {
      return std::nullopt;
    }
    // Summing logarithms weighs a ratio and its inverse equally: 2 and 0.5 sum to 0, giving a mean
    // of 1.
    logSum += std::log(otherMedian / baseMedian);
    // One order with too few runs rules out the interval for good, but the loop goes on, since the
    // mean still needs every order.
    interval = interval && baseRuns.size() >= minimumRuns && otherRuns.size() >= minimumRuns;
  }
  const auto count = static_cast<double>(orders);
  PLIM_ratio mean{std::exp(logSum / count), std::nullopt, {}};
  if (!interval) {
    return mean;
  }
  PLIM_random random(seedOf(stream));
  std::vector<std::size_t> drawn;
  std::vector<std::int64_t> sample;
  std::vector<double> baseMedians;
  std::vector<double> otherMedians;
  mean.resampled.reserve(resampleCount);
  for (std::size_t i = 0; i < resampleCount; ++i) {
    if (!drawMedians(base, orders, random, drawn, sample, baseMedians) ||
        !drawMedians(other, orders, random, drawn, sample, otherMedians)) {
      // The mean is still valid here; it has no interval, and `resampled` holds just the ratios
      // drawn so far.
      return mean;
    }
    double resampledSum = 0;
    bool positive = true;
    for (std::size_t order = 0; order < orders; ++order) {
      // Once an order fails, `positive` stays false, so no later logarithm is taken and the
      // resample is recorded as -1.0.
      positive = positive && baseMedians[order] > 0 && otherMedians[order] > 0;
      resampledSum += positive ? std::log(otherMedians[order] / baseMedians[order]) : 0;
    }
    mean.resampled.push_back(positive ? std::exp(resampledSum / count) : -1.0);
  }
  mean.interval = percentileInterval(mean.resampled);
  return mean;
}

}  // namespace plimbench::results
