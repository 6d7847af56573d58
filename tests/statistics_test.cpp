// Tests of the statistics against values worked out by hand: medians of odd and even counts,
// ratios whose interval holds 1 and does not, and the geometric mean over orders.
#include "results/statistics/statistics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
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
    const Summary summary = summarise(c.times);
    EXPECT_EQ(summary.count, c.times.size()) << c.name;
    EXPECT_DOUBLE_EQ(summary.median, c.median) << c.name;
    EXPECT_EQ(summary.least, c.least) << c.name;
    EXPECT_EQ(summary.most, c.most) << c.name;
  }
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

// On many distinct times the interval's ends are exactly the 250th and the 9751st of the sorted
// resampled ratios, and the same runs give the same resamples on every call.
TEST(Statistics, TheIntervalIsThePercentilesOfItsResamples) {
  Times base;
  Times other;
  // An even count of irregular times: each resampled median is the mean of two of many.
  Random random(5);
  for (int i = 0; i < 200; ++i) {
    base.push_back(1000000 + static_cast<std::int64_t>(random.below(1000000)));
    other.push_back(1000000 + static_cast<std::int64_t>(random.below(1000000)));
  }
  const auto ratio = ratioOfMedians(base, other, 3);
  ASSERT_TRUE(ratio && ratio->interval);
  ASSERT_EQ(ratio->resampled.size(), resampleCount);
  std::vector<double> sorted = ratio->resampled;
  std::sort(sorted.begin(), sorted.end());
  // Neighbours differ, so that an index one off gives another end.
  ASSERT_NE(sorted[249], sorted[250]);
  ASSERT_NE(sorted[248], sorted[249]);
  ASSERT_NE(sorted[9749], sorted[9750]);
  ASSERT_NE(sorted[9750], sorted[9751]);
  EXPECT_EQ(ratio->interval->low, sorted[249]);
  EXPECT_EQ(ratio->interval->high, sorted[9750]);
  EXPECT_EQ(ratioOfMedians(base, other, 3)->resampled, ratio->resampled);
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
      {"one run says nothing of its spread", {100}, {150, 160, 170, 180, 190}, true, false},
      {"two runs: too few for an interval", {100, 101}, {150, 160}, true, false},
      {"four runs a side: too few", {100, 101, 102, 103}, {150, 160, 170, 180}, true, false},
      {"five runs a side", {100, 101, 102, 103, 104}, {150, 160, 170, 180, 190}, true, true},
      // The base's resampled median is 0 in some of the resamples.
      {"a resampled median of 0 ms", {0, 0, 100, 100, 100}, {100, 100, 100, 100, 100}, true, false},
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
  EXPECT_EQ(first->resampled, again->resampled);
  // The interval these runs give with the library's seed, on every platform.
  EXPECT_DOUBLE_EQ(first->interval->low, 93.0 / 120.0);
  EXPECT_DOUBLE_EQ(first->interval->high, 99.0 / 100.0);
  EXPECT_NE(first->resampled, ratioOfMedians(base, other, 8)->resampled);
  // splitmix64's first number from seed 0: the generator is the same on every platform.
  EXPECT_EQ(Random(0).next(), 0xe220a8397b1dcdafU);
}

// Each run of the base has a copy of 100 ms and one of 300 ms: drawn whole, every resample holds
// as many of each and has a median of 200 ms; copies drawn apart would spread it.
TEST(Statistics, ARunIsResampledWithAllItsCopies) {
  const std::vector<RunTimes> base(5, RunTimes{100, 300});
  const std::vector<RunTimes> other(5, RunTimes{400});
  const auto ratio = ratioOfRunMedians(base, other, 1);
  ASSERT_TRUE(ratio && ratio->interval);
  EXPECT_DOUBLE_EQ(ratio->value, 2.0);
  EXPECT_DOUBLE_EQ(ratio->interval->low, 2.0);
  EXPECT_DOUBLE_EQ(ratio->interval->high, 2.0);
  // Runs are what an interval needs: three runs of two copies are too few.
  EXPECT_FALSE(ratioOfRunMedians(std::vector<RunTimes>(3, RunTimes{100, 300}), other, 1)->interval);
}

// A run that did not reach the order is no run of the cell: four runs with a time and one
// without are too few for an interval, in a cell and in a geometric mean alike.
TEST(Statistics, OnlyRunsWithATimeCountTowardAnInterval) {
  const std::vector<RunTimes> fiveTimed{{100}, {101}, {102}, {103}, {104}};
  const std::vector<RunTimes> fourTimed{{150}, {160}, {}, {170}, {180}};
  const std::vector<RunTimes> fourTimedOfSix{{150}, {160}, {}, {170}, {180}, {}};
  struct Case {
    const char* name;
    std::vector<RunTimes> base;
    std::vector<RunTimes> other;
    bool interval;
  };
  const Case cases[] = {
      {"five runs a side, all timed", fiveTimed, {{150}, {160}, {165}, {170}, {180}}, true},
      {"four timed of five", fiveTimed, fourTimed, false},
      {"four timed of six", fiveTimed, fourTimedOfSix, false},
      {"the base four timed of five", fourTimed, fiveTimed, false},
  };
  for (const Case& c : cases) {
    const auto ratio = ratioOfRunMedians(c.base, c.other, 1);
    ASSERT_TRUE(ratio) << c.name;
    EXPECT_EQ(ratio->interval.has_value(), c.interval) << c.name;
    // The same runs as one order of a geometric mean, beside an order every run reached.
    RunsByOrder base;
    RunsByOrder other;
    for (const RunTimes& run : c.base) base.push_back({RunTimes{1000}, run});
    for (const RunTimes& run : c.other) other.push_back({RunTimes{1000}, run});
    const auto mean = geometricMean(base, other, 1);
    ASSERT_TRUE(mean) << c.name;
    EXPECT_EQ(mean->interval.has_value(), c.interval) << c.name << ", geometric mean";
  }
}

// Runs of one time each, fewer than 16, take a shortcut to their resampled medians; the same
// runs with each time twice take the general way, and since doubling every time leaves every
// median as it is, both give the same resamples, for odd and even counts alike.
TEST(Statistics, TheShortcutForFewRunsGivesTheSameResamplesAsTheGeneralWay) {
  Random random(11);
  for (std::size_t count = 5; count <= 16; ++count) {
    Times base;
    Times other;
    for (std::size_t i = 0; i < count; ++i) {
      base.push_back(1000 + static_cast<std::int64_t>(random.below(500)));
      other.push_back(1000 + static_cast<std::int64_t>(random.below(500)));
    }
    std::vector<RunTimes> baseTwice;
    std::vector<RunTimes> otherTwice;
    for (std::size_t i = 0; i < count; ++i) {
      baseTwice.push_back({base[i], base[i]});
      otherTwice.push_back({other[i], other[i]});
    }
    const auto single = ratioOfMedians(base, other, count);
    const auto twice = ratioOfRunMedians(baseTwice, otherTwice, count);
    ASSERT_TRUE(single && single->interval && twice && twice->interval) << count << " runs";
    EXPECT_EQ(single->resampled, twice->resampled) << count << " runs";
  }
}

TEST(Statistics, ADifferenceIsClearBeyondTheClocksSteps) {
  Ratio ratio{1.01, Interval{1.01, 1.01}, {}};
  EXPECT_FALSE(clearDifference(ratio, 100, 101)) << "1 ms apart";
  EXPECT_TRUE(clearDifference(ratio, 200, 202)) << "2 ms apart";
  ratio.interval = Interval{0.99, 1.03};
  EXPECT_FALSE(clearDifference(ratio, 1000, 1010)) << "the interval holds 1";
  ratio.interval.reset();
  EXPECT_FALSE(clearDifference(ratio, 1000, 1500)) << "no interval";
}

TEST(Statistics, GeometricMeanOverOrders) {
  // Without spread every resample is the ratio itself: 2 and 1/2 give 1, 2 and 8 give 4.
  const auto runsOf = [](std::vector<Times> orders, std::size_t runs) {
    RunsByOrder byRun(runs);
    for (std::size_t r = 0; r < runs; ++r) {
      for (const Times& order : orders) {
        byRun[r].push_back(r < order.size() ? RunTimes{order[r]} : RunTimes{});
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

TEST(MedianInterval, ByHandAndAtItsLevel) {
  // Two times: resamples give 1, 1.5 or 2, so the interval spans both.
  const std::vector<std::int64_t> two{1, 2};
  const auto both = medianInterval(two, 0);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->low, 1);
  EXPECT_EQ(both->high, 2);
  const std::vector<std::int64_t> same{700, 700, 700, 700};
  const auto none = medianInterval(same, 3);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->low, 700);
  EXPECT_EQ(none->high, 700);
  const std::vector<std::int64_t> one{5};
  EXPECT_FALSE(medianInterval(one, 0));
  // Samples of 15 from a known spread (the median of 1000 + 0..999): the interval holds the true
  // median in about 95% of them. Fixed seeds, so the count is always the same.
  Random draw(12345);
  int held = 0;
  constexpr int samples = 200;
  for (int sample = 0; sample < samples; ++sample) {
    std::vector<std::int64_t> times;
    for (int i = 0; i < 15; ++i) times.push_back(1000 + static_cast<std::int64_t>(draw.below(1000)));
    const auto interval = medianInterval(times, static_cast<std::uint64_t>(sample));
    ASSERT_TRUE(interval);
    if (interval->low <= 1499.5 && 1499.5 <= interval->high) ++held;
  }
  EXPECT_GE(held, samples * 88 / 100);
  EXPECT_LE(held, samples * 99 / 100);
}

}  // namespace
}  // namespace plimbench::results

namespace plimbench::results {
namespace {

// Student's t against the tables' critical values: each two-sided 5% or 1% point gives that
// chance, and the chance falls as t grows.
TEST(TwoSidedTChance, MatchesTheTablesCriticalValues) {
  struct Case {
    double t;
    double df;
    double chance;
  };
  const Case cases[] = {{12.706, 1, 0.05}, {4.303, 2, 0.05}, {2.228, 10, 0.05}, {3.169, 10, 0.01},
                        {2.042, 30, 0.05}, {63.657, 1, 0.01}, {0, 10, 1.0},     {-2.228, 10, 0.05}};
  for (const Case& c : cases) {
    EXPECT_NEAR(twoSidedTChance(c.t, c.df), c.chance, 2e-4) << "t " << c.t << ", " << c.df << " degrees of freedom";
  }
  EXPECT_LT(twoSidedTChance(30, 10), 1e-10);
  EXPECT_EQ(twoSidedTChance(std::numeric_limits<double>::infinity(), 10), 0);
}

// Whole runs resampled: a run of two copies is drawn with both; too few runs give none.
TEST(RunMedianInterval, DrawsWholeRunsFromFiveOn) {
  const std::vector<RunTimes> four{{100}, {101}, {102}, {103}};
  EXPECT_FALSE(runMedianInterval(four, 1).has_value());
  const std::vector<RunTimes> five{{100}, {101}, {}, {102}, {103}, {104}};
  const auto interval = runMedianInterval(five, 1);
  ASSERT_TRUE(interval.has_value()) << "the run without a time is left out, five are left";
  EXPECT_GE(interval->low, 100);
  EXPECT_LE(interval->high, 104);
  EXPECT_LE(interval->low, 102);
  EXPECT_GE(interval->high, 102);
  EXPECT_EQ(runMedianInterval(five, 1)->low, interval->low) << "the same runs, the same interval";
}

}  // namespace
}  // namespace plimbench::results
