// Tests of the recorder's estimate of the time left, and of how it shows durations.
#include "results/recording/progress.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace plimbench::results {
namespace {

// Expects the rest of the current round, the mean of the finished rounds less the time already
// spent and not below zero, plus one mean per round still to start. After 10000 and 12000, with
// 4000 spent in the third of five: 11000 - 4000 + 2 * 11000 = 29000.
TEST(TimeLeft, FromTheRoundsSoFar) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> finished;
    std::int64_t inRound;
    std::int32_t rounds;
    // When set, a further round counts only if it would start before this limit, and atMost is
    // expected. At 60000 a round, starts at 180000 and 240000 fit under 300000; 300001 admits a
    // third.
    std::optional<std::int64_t> maxTime;
    std::optional<std::int64_t> left;
    bool atMost;
  };
  const Case cases[] = {
      {"no round finished yet", {}, 5000, 5, std::nullopt, std::nullopt, false},
      {"two of five, the third begun", {10000, 12000}, 4000, 5, std::nullopt, 7000 + 2 * 11000, false},
      {"the round under way past the mean", {10000}, 15000, 3, std::nullopt, 10000, false},
      {"every round finished", {10000, 10000}, 0, 2, std::nullopt, 0, false},
      {"auto: the round limit first", {10000}, 0, 3, 600000, 10000 + 10000, true},
      {"auto: the time limit first", {60000, 60000}, 30000, 30, 300000, 30000 + 2 * 60000, true},
      {"auto: past the time limit", {400000}, 1000, 30, 300000, 399000, true},
      // Rounds start at 3:00, 4:00 and 5:00 of a limit of 5:10: three more, not 130 / 60 of one.
      {"auto: a round starts before the limit", {60000, 60000}, 30000, 30, 310000, 30000 + 3 * 60000, true},
      {"auto: a round would start at the limit", {60000, 60000}, 30000, 30, 300000, 30000 + 2 * 60000, true},
      {"auto: a round a millisecond before it", {60000, 60000}, 30000, 30, 300001, 30000 + 3 * 60000, true},
  };
  for (const Case& c : cases) {
    const auto left = timeLeft(c.finished, c.inRound, c.rounds, c.maxTime);
    ASSERT_EQ(left.has_value(), c.left.has_value()) << c.name;
    // Both are empty here, as ASSERT_EQ leaves the test on a mismatch.
    if (!left) continue;
    EXPECT_EQ(left->ms, *c.left) << c.name;
    EXPECT_EQ(left->atMost, c.atMost) << c.name;
  }
}

TEST(TimeLeft, ClockText) {
  // Part seconds are cut, not rounded (7999 gives 0:07), and a negative time shows as zero.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0:00"}, {7999, "0:07"}, {750000, "12:30"}, {3725000, "1:02:05"}, {-5, "0:00"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(clockText(ms), text) << ms;
}

}  // namespace
}  // namespace plimbench::results
