// The statistics of a comparison: each cell's median and spread over the runs of one machine,
// and the ratio of two machines' medians with a 95% interval from a percentile bootstrap.
//
// The bootstrap resamples each machine's runs with replacement (10000 times), takes the ratio of
// the resampled medians each time, and reports the 2.5th and 97.5th percentiles of those ratios.
// Its random numbers come from the library's own generator with a fixed seed, so the same runs
// give the same interval on every platform and compiler.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace plimbench::results {

// A cell's times over the runs of one machine. Holds at least one time.
struct PLIM_summary {
  std::size_t count = 0;
  double median = 0;  // the mean of the two middle times for an even count
  std::int64_t least = 0;
  std::int64_t most = 0;
};

struct PLIM_interval {
  double low = 0;
  double high = 0;
  // No clear difference: the interval holds a ratio of 1.
  bool holdsOne() const { return low <= 1.0 && 1.0 <= high; }
};

struct PLIM_ratio {
  double value = 0;
  // Absent where either machine has a single run (which says nothing of its spread) or where a
  // resampled median is 0 ms or less.
  std::optional<PLIM_interval> interval;
  // The resampled ratios behind the interval, for the geometric mean over orders.
  std::vector<double> resampled;
};

inline constexpr std::size_t resampleCount = 10000;

// The median of `times`, which holds at least one.
double median(std::span<const std::int64_t> times);

PLIM_summary summarise(std::span<const std::int64_t> times);

// Other's median over base's, absent where either has no time or a median of 0 ms or less.
// `stream` tells apart the cells of one comparison: each gets random numbers of its own.
std::optional<PLIM_ratio> ratioOfMedians(std::span<const std::int64_t> base, std::span<const std::int64_t> other,
                                         std::uint64_t stream);

// The geometric mean of the ratios, with an interval from their resampled ratios (the same
// resample of every order at once) where every ratio has one. Needs at least one ratio.
PLIM_ratio geometricMean(std::span<const PLIM_ratio> ratios);

// The library's generator (splitmix64): the same numbers from the same seed everywhere.
class PLIM_random {
 public:
  explicit PLIM_random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A number from 0 to count - 1; count is at least 1.
  std::size_t below(std::size_t count);

 private:
  std::uint64_t state_;
};

// The 95% interval of the median of `times`, in their unit: the 2.5th and 97.5th percentiles of
// the medians of resampleCount resamples with replacement, drawn from the library's generator for
// `stream`. Absent for fewer than two times.
std::optional<PLIM_interval> medianInterval(std::span<const std::int64_t> times, std::uint64_t stream);

}  // namespace plimbench::results
