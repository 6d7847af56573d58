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
