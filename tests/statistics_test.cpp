// Tests of the statistics against values worked out by hand: medians of odd and even counts,
// ratios whose interval holds 1 and does not, and the geometric mean over orders.
#include "results/statistics.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace plimbench::results {
namespace {

using Times = std::vector<std::int64_t>;

TEST(Statistics, MediansAndSpread) {
  struct Case {
    const char* name;
    Times times;
    double median;
    std::int64_t least;
    std::int64_t most;
  };
  const Case cases[] = {
      {"one run", {7}, 7, 7, 7},
      {"odd count, unsorted", {3, 1, 2}, 2, 1, 3},
      {"even count: the mean of the middle two", {4, 1, 3, 2}, 2.5, 1, 4},
      {"even count of two", {1358, 1361}, 1359.5, 1358, 1361},
      {"repeated middle", {5, 9, 5, 1, 5}, 5, 1, 9},
      {"a clock set back", {-3592864, 7136, 7200}, 7136, -3592864, 7200},
  };
  for (const Case& c : cases) {
    const PLIM_summary summary = summarise(c.times);
    EXPECT_EQ(summary.count, c.times.size()) << c.name;
    EXPECT_DOUBLE_EQ(summary.median, c.median) << c.name;
    EXPECT_EQ(summary.least, c.least) << c.name;
    EXPECT_EQ(summary.most, c.most) << c.name;
  }
}

// Base {90, 100, 110} and other {95, 100, 105}: a resampled median of three is the smallest time
// with probability 7/27 (two draws of it at least), so the ratio 95/110 turns up in 49/729 of the
// resamples (6.7%) and is the 2.5th percentile; 105/90 likewise the 97.5th. The medians are
// equal: no clear difference.
TEST(Statistics, AnIntervalThatHoldsOne) {
  const auto ratio = ratioOfMedians(Times{90, 100, 110}, Times{95, 100, 105}, 1);
  ASSERT_TRUE(ratio.has_value());
  EXPECT_DOUBLE_EQ(ratio->value, 1.0);
  ASSERT_TRUE(ratio->interval.has_value());
  EXPECT_DOUBLE_EQ(ratio->interval->low, 95.0 / 110.0);
  EXPECT_DOUBLE_EQ(ratio->interval->high, 105.0 / 90.0);
  EXPECT_TRUE(ratio->interval->holdsOne());
}

// Every resampled ratio lies between 200/104 and 204/100, so the interval does too, far from 1.
TEST(Statistics, AnIntervalThatDoesNotHoldOne) {
  const auto ratio = ratioOfMedians(Times{104, 100, 103, 101, 102}, Times{200, 204, 201, 203, 202}, 1);
  ASSERT_TRUE(ratio.has_value());
  EXPECT_DOUBLE_EQ(ratio->value, 202.0 / 102.0);
  ASSERT_TRUE(ratio->interval.has_value());
  EXPECT_GE(ratio->interval->low, 200.0 / 104.0);
  EXPECT_LT(ratio->interval->low, ratio->value);
  EXPECT_GT(ratio->interval->high, ratio->value);
  EXPECT_LE(ratio->interval->high, 204.0 / 100.0);
  EXPECT_FALSE(ratio->interval->holdsOne());
}

TEST(Statistics, RatiosThatCannotBeStated) {
  struct Case {
    const char* name;
    Times base;
    Times other;
    bool ratio;
    bool interval;
  };
  const Case cases[] = {
      {"base has no time", {}, {100}, false, false},
      {"base median 0 ms", {0, 0, 100}, {100, 100}, false, false},
      {"other median below 0 ms", {100, 100}, {-5, -5}, false, false},
      {"one run says nothing of its spread", {100}, {150, 160}, true, false},
      // The base's resampled median is 0 in 7/27 of the resamples.
      {"a resampled median of 0 ms", {0, 100, 100}, {100, 100}, true, false},
  };
  for (const Case& c : cases) {
    const auto ratio = ratioOfMedians(c.base, c.other, 1);
    EXPECT_EQ(ratio.has_value(), c.ratio) << c.name;
    EXPECT_EQ(ratio && ratio->interval.has_value(), c.interval) << c.name;
  }
}

TEST(Statistics, TheSameRunsGiveTheSameIntervalAndEachCellItsOwnNumbers) {
  const Times base{97, 100, 104, 99, 120};
  const Times other{90, 93, 91, 99, 95};
  const auto first = ratioOfMedians(base, other, 7);
  const auto again = ratioOfMedians(base, other, 7);
  ASSERT_TRUE(first && first->interval && again && again->interval);
  EXPECT_EQ(first->interval->low, again->interval->low);
  EXPECT_EQ(first->interval->high, again->interval->high);
  EXPECT_NE(first->resampled, ratioOfMedians(base, other, 8)->resampled);
  // splitmix64's first number from seed 0: the generator is the same on every platform.
  EXPECT_EQ(PLIM_random(0).next(), 0xe220a8397b1dcdafU);
}

TEST(Statistics, GeometricMeanOverOrders) {
  // Without spread every resample is the ratio itself: 2 and 1/2 give 1, 2 and 8 give 4.
  const auto runsOf = [](std::vector<Times> orders, std::size_t runs) {
    PLIM_runs_by_order byRun(runs);
    for (std::size_t r = 0; r < runs; ++r) {
      for (const Times& order : orders) {
        byRun[r].push_back(r < order.size() ? PLIM_run_times{order[r]} : PLIM_run_times{});
      }
    }
    return byRun;
  };
  const Times five100(5, 100), five200(5, 200), five400(5, 400), five10(5, 10), five80(5, 80);
  const auto even = geometricMean(runsOf({five100, five400}, 5), runsOf({five200, five200}, 5), 1);
  ASSERT_TRUE(even && even->interval);
  EXPECT_DOUBLE_EQ(even->value, 1.0);
  EXPECT_DOUBLE_EQ(even->interval->low, 1.0);
  EXPECT_DOUBLE_EQ(even->interval->high, 1.0);

  const auto faster = geometricMean(runsOf({five100, five10}, 5), runsOf({five200, five80}, 5), 1);
  ASSERT_TRUE(faster && faster->interval);
  EXPECT_DOUBLE_EQ(faster->value, 4.0);
  EXPECT_FALSE(faster->interval->holdsOne());

  const auto few = geometricMean(runsOf({five100}, 5), runsOf({Times{200, 200, 200}}, 3), 1);
  ASSERT_TRUE(few);
  EXPECT_DOUBLE_EQ(few->value, 2.0);
  EXPECT_FALSE(few->interval.has_value());
}

}  // namespace
}  // namespace plimbench::results
