// Tests of the elapsed time and of the limit rule, both in wrapping 32-bit arithmetic.
#include "driver/stamp.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/support/scripted_clock.hpp"

namespace plimbench {
namespace {

constexpr std::int32_t maxSeconds = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t minSeconds = std::numeric_limits<std::int32_t>::min();

struct Case {
  const char* name;
  Stamp start;
  Stamp end;
  std::int32_t limit;
  std::int32_t elapsed;
  bool exceeds;
};

TEST(Stamp, ElapsedMillisAndLimitRule) {
  // The limit is compared with the difference of the whole seconds, not with the milliseconds:
  // 0.999 to 61.000 is 61 > 60 and exceeds, while 0.000 to 60.999 is 60 and does not, though it
  // lasts 999 - 1 = 998 ms longer. Across the rollover minSeconds - maxSeconds wraps to 1, so the
  // elapsed time is 1000 + 100 - 900 = 200 ms.
  const Case cases[] = {
      {"short run, present-day clock", {1765650000, 100}, {1765650000, 272}, 60, 172, false},
      {"0.999 to 61.000 crosses 61 boundaries", {0, 999}, {61, 0}, 60, 60001, true},
      {"0.000 to 60.999 crosses 60 boundaries", {0, 0}, {60, 999}, 60, 60999, false},
      {"limit 0, within one second", {1765650000, 1}, {1765650000, 998}, 0, 997, false},
      {"limit 0, across one boundary", {1765650000, 999}, {1765650001, 0}, 0, 1, true},
      {"negative limit, within one second", {500, 0}, {500, 0}, -180, 0, true},
      {"clock set back", {1765650000, 500}, {1765649999, 700}, 0, -800, false},
      {"across the 32-bit seconds rollover", {maxSeconds, 900}, {minSeconds, 100}, 0, 200, true},
      {"ten-digit time", {1000, 0}, {1501000, 5}, 1500000, 1500000005, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(elapsedMillis(c.start, c.end), c.elapsed);
    EXPECT_EQ(exceedsLimit(c.start, c.end, c.limit), c.exceeds);
  }
}

// The clock's 64-bit seconds are cut to 32 bits: 2^31, one past maxSeconds, becomes minSeconds,
// while 1765650000 still fits and stays as it is. The readings are used up in the order listed,
// one for each readStamp call.
TEST(Stamp, ReadingWrapsSecondsIntoThirtyTwoBits) {
  testing::ScriptedClock clock({{std::int64_t{1} << 31, 250}, {1765650000, 999}});
  const Stamp afterRollover = readStamp();
  EXPECT_EQ(afterRollover.seconds, minSeconds);
  EXPECT_EQ(afterRollover.millis, 250);
  const Stamp presentDay = readStamp();
  EXPECT_EQ(presentDay.seconds, 1765650000);
  EXPECT_EQ(presentDay.millis, 999);
}

}  // namespace
}  // namespace plimbench
