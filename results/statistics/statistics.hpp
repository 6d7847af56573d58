// The statistics of a comparison: each cell's median and spread over the runs of one machine,
// the ratio of two machines' medians with a 95% interval from a percentile bootstrap over whole
// runs, and the geometric mean of the ratios over orders with an interval of the same kind.
//
// The bootstrap resamples each machine's runs with replacement (10000 times), a run with all its
// copies and, for the geometric mean, with all its orders at once: a run slowed as a whole is
// slow at every order, and the interval must widen with it. The 2.5th and 97.5th percentiles of
// the resampled ratios (the 250th and 9751st of the 10000, sorted) are the interval. The random
// numbers come from the library's own generator with a fixed seed, so the same runs give the
// same interval on every platform and compiler.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace plimbench::results {

inline constexpr std::size_t resampleCount = 10000;
// Runs on each side that an interval needs: with fewer, a percentile bootstrap of medians holds
// the true ratio far less often than it claims (about 66% of the time with 2 runs, 90% with 3).
inline constexpr std::size_t minimumRuns = 5;
// Below this many runs on a side an interval is honest but wide.
inline constexpr std::size_t comfortableRuns = 9;
// Times are whole milliseconds: medians closer than this may differ by the clock's steps alone.
inline constexpr double resolutionMs = 2;
// Medians under this are too short to compare to 1%: one step of the clock is more.
inline constexpr double shortMs = 100;

// A cell's times over the runs of one machine. Holds at least one time.
struct Summary {
  std::size_t count = 0;
  double median = 0;  // the mean of the two middle times for an even count
  std::int64_t least = 0;
  std::int64_t most = 0;
};

struct Interval {
  double low = 0;
  double high = 0;
  // The interval holds a ratio of 1.
  bool holdsOne() const { return low <= 1.0 && 1.0 <= high; }
};

struct Ratio {
  double value = 0;
  // Absent where a side has fewer than minimumRuns runs or a resampled median is 0 ms or less.
  std::optional<Interval> interval;
  // The resampled ratios behind the interval, in the order they were drawn.
  std::vector<double> resampled;
};

// One run's times in one cell: one per copy of the program, empty where the run did not reach
// that order.
using RunTimes = std::vector<std::int64_t>;

// The median of `times`, which holds at least one.
double median(std::span<const std::int64_t> times);

Summary summarise(std::span<const std::int64_t> times);

// Other's median over base's, absent where either has no time or a median of 0 ms or less. Each
// time is a run of its own. `stream` tells apart the cells of one comparison: each gets random
// numbers of its own.
std::optional<Ratio> ratioOfMedians(std::span<const std::int64_t> base, std::span<const std::int64_t> other,
                                         std::uint64_t stream);

// The same for runs of several copies each: the medians over all the copies' times, the
// bootstrap drawing whole runs. Runs without a time here are left out before drawing.
std::optional<Ratio> ratioOfRunMedians(std::span<const RunTimes> base, std::span<const RunTimes> other,
                                            std::uint64_t stream);

// A clear difference: an interval that excludes 1, and medians at least resolutionMs apart.
bool clearDifference(const Ratio& ratio, double baseMedian, double otherMedian);

// One machine's runs over the orders of a geometric mean: [run][order] is that run's times at the
// order-th order of the set, one per copy, empty where the run did not reach it.
using RunsByOrder = std::vector<std::vector<RunTimes>>;

// The geometric mean over the orders of other's median over base's. Each resample draws as many
// whole runs of each machine as it has, and takes at each order the drawn runs that reach it.
// No interval where an order has fewer than minimumRuns runs with a time on a side, or where a
// resampled median is 0 ms or less. Absent where an order has no time on a side or a median of
// 0 ms or less, and for no orders.
std::optional<Ratio> geometricMean(const RunsByOrder& base, const RunsByOrder& other,
                                        std::uint64_t stream);

// The library's generator (splitmix64): the same numbers from the same seed everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A number from 0 to count - 1; count is at least 1.
  std::size_t below(std::size_t count);

 private:
  std::uint64_t state_;
};

// The 95% interval of the median of `times`, in their unit: the 2.5th and 97.5th percentiles of
// the medians of resampleCount resamples with replacement, drawn from the library's generator for
// `stream`. Absent for fewer than two times.
std::optional<Interval> medianInterval(std::span<const std::int64_t> times, std::uint64_t stream);

// The chance that Student's t with `df` degrees of freedom (above 0) lies at least |t| from 0 on
// either side: the two-sided p-value of a t test.
double twoSidedTChance(double t, double df);

// The 95% interval of the median over all the times of `runs`, drawing whole runs as a ratio's
// bootstrap does, from the library's generator for `stream`. Runs without a time are left out
// first; absent with fewer than minimumRuns runs left, or where a resampled median is 0 ms.
std::optional<Interval> runMedianInterval(std::span<const RunTimes> runs, std::uint64_t stream);

}  // namespace plimbench::results
