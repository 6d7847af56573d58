// Tests of the stop rule of --runs auto: the least precise median of the runs so far and what
// ends a recording by the rule.
#include "results/recording/stop_rule.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/made_runs.hpp"
namespace plimbench::results {
namespace {

using made_runs::timed;

TEST(LeastPrecise, TheWidestMedianOverOrdersEveryCountingRunReached) {
  EXPECT_FALSE(leastPrecise({}));
  EXPECT_FALSE(leastPrecise({timed(1000)}));
  // A failed run counts for nothing, and order 23, which one run lacks, is not looked at.
  const auto stable = leastPrecise({timed(1000, Ending::normal, 2), timed(1000, Ending::normal, 2),
                                    timed(1000, Ending::memoryCap), timed(5, Ending::failed)});
  ASSERT_TRUE(stable);
  EXPECT_EQ(stable->share, 0);
  // Two runs of 1000 and 1100: the median's interval reaches 50 ms either side.
  const auto wide = leastPrecise({timed(1000), timed(1100)});
  ASSERT_TRUE(wide);
  EXPECT_NEAR(wide->share, 50.0 / 1050, 1e-9);
  EXPECT_EQ(wide->order, 22);
  // Medians under 100 ms are not judged, however they spread: whole milliseconds can never time
  // them to 2%. Order 22 (2 to 9 ms) is left out and named; order 23, twice that, is judged on
  // its own; with no order long enough nothing is imprecise.
  const auto shortFirst = leastPrecise({timed(60, Ending::normal, 2), timed(50, Ending::normal, 2), timed(40, Ending::normal, 2)});
  ASSERT_TRUE(shortFirst);
  EXPECT_EQ(shortFirst->order, 23);
  EXPECT_GT(shortFirst->share, 0.1);
  EXPECT_EQ(shortFirst->unjudged, std::vector<std::int32_t>{22});
  const auto allShort = leastPrecise({timed(2), timed(9), timed(0), timed(5)});
  ASSERT_TRUE(allShort);
  EXPECT_EQ(allShort->share, 0);
  EXPECT_EQ(allShort->unjudged, std::vector<std::int32_t>{22});
  // A median of exactly 100 ms is long enough to judge.
  const auto hundred = leastPrecise({timed(100), timed(100), timed(99)});
  ASSERT_TRUE(hundred);
  EXPECT_TRUE(hundred->unjudged.empty());
  EXPECT_EQ(hundred->order, 22);
  EXPECT_EQ(unjudgedText({}), "");
  EXPECT_EQ(unjudgedText({18, 19, 20, 21}),
            "orders 18 to 21 not judged: medians under 100 ms, too short to time that precisely in whole milliseconds");
  EXPECT_EQ(unjudgedText({10}),
            "order 10 not judged: a median under 100 ms, too short to time that precisely in whole milliseconds");
}

// A run of one copy with these PLIM times from order 22 on.
Run runOf(std::vector<std::int64_t> times) {
  Run made = timed(0, Ending::normal, 0);
  for (std::size_t at = 0; at < times.size(); ++at) {
    made.copies[0].table.push_back({22 + static_cast<std::int32_t>(at), times[at], std::nullopt});
  }
  return made;
}

// The share is the far end of the interval, on whichever side of the median that lies; orders
// that only some runs reached are not judged, and no order reached by every run is no precision.
TEST(LeastPrecise, TheFarEndOfTheIntervalOverWhatEveryRunReached) {
  struct Case {
    const char* name;
    std::vector<results::Run> runs;
    double share;
    std::int32_t order;
  };
  const Case cases[] = {
      // Three draws of 1200 in five come in 5.8% of the resamples, more than the 2.5% above the
      // interval, and none is below 1000: the interval is 1000..1200, all of it above the median.
      {"skewed upwards", {runOf({1000}), runOf({1000}), runOf({1000}), runOf({1000}), runOf({1200})}, 0.2, 22},
      {"skewed downwards", {runOf({1000}), runOf({1000}), runOf({1000}), runOf({1000}), runOf({800})}, 0.2, 22},
      // Order 23 spreads widely, but the third run did not reach it.
      {"an order some runs lack", {runOf({1000, 2000}), runOf({1000, 3000}), runOf({1000})}, 0, 22},
      {"no order every run reached", {runOf({1000}), runOf({}), runOf({1000})},
       std::numeric_limits<double>::infinity(), 0},
  };
  for (const Case& c : cases) {
    const std::optional<Imprecision> worst = leastPrecise(c.runs);
    ASSERT_TRUE(worst) << c.name;
    EXPECT_DOUBLE_EQ(worst->share, c.share) << c.name;
    EXPECT_EQ(worst->order, c.order) << c.name;
    // Runs like these never stop --runs auto as precise, however loose its precision, unless
    // they are.
    const RunsRule loose{0.1, 30, 600000, ""};
    EXPECT_EQ(autoRunsEnd(loose, autoFirstRuns, 1000, {worst}) == "precise", c.share <= 0.1) << c.name;
  }
}

// The stop decision as the recording loop makes it, from each program's least precise median: a
// share equal to the precision is within it, one just above is not, and every program must be.
TEST(AutoRunsEnd, PrecisionAfterTheFirstRunsAndTheLimitsAtAnyTime) {
  const RunsRule rule{0.02, 30, 600000, ""};
  const std::optional<Imprecision> atPrecision = Imprecision{0.02, 22, {}};
  const std::optional<Imprecision> justOver = Imprecision{std::nextafter(0.02, 1.0), 22, {}};
  const std::optional<Imprecision> none;
  using Programs = std::vector<std::optional<Imprecision>>;
  struct Case {
    std::int32_t rounds;
    std::int64_t elapsedMs;
    Programs programs;
    std::optional<std::string> end;
  };
  const Case cases[] = {
      {0, 0, {justOver}, std::nullopt},
      {4, 1000, {atPrecision}, std::nullopt},
      {5, 1000, {atPrecision}, "precise"},
      {5, 1000, {justOver}, std::nullopt},
      {5, 1000, {atPrecision, atPrecision}, "precise"},
      {5, 1000, {atPrecision, justOver}, std::nullopt},
      {5, 1000, {atPrecision, none}, std::nullopt},
      {5, 1000, {Imprecision{0, 0, {10}}}, "precise"},
      {29, 599999, {justOver}, std::nullopt},
      {30, 0, {justOver}, "runs"},
      {30, 0, {atPrecision}, "precise"},
      {12, 600000, {justOver}, "time"},
      {3, 600000, {atPrecision}, "time"},
  };
  for (const Case& entry : cases) {
    std::string programs;
    for (const auto& worst : entry.programs) programs += worst ? " " + std::to_string(worst->share) : " none";
    EXPECT_EQ(autoRunsEnd(rule, entry.rounds, entry.elapsedMs, entry.programs), entry.end)
        << entry.rounds << " rounds, " << entry.elapsedMs << " ms, shares" << programs;
  }
}

}  // namespace
}  // namespace plimbench::results
