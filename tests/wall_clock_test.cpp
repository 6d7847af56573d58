// Tests of the platform's own wall clock against the standard library's system clock.
#include "platform/wall_clock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace plimbench::platform {
namespace {

std::int64_t systemClockMillis() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::floor<std::chrono::milliseconds>(sinceEpoch).count();
}

PLIM_reading scripted() {
  return {7, 7};
}

// Each reading falls between two readings of the system clock taken just before and just after
// it: whole seconds and milliseconds both come from that instant. The milliseconds are checked
// over many readings, since a fault may show in some digits only.
void expectBracketedBySystemClock(PLIM_clock read) {
  for (int i = 0; i < 10000; ++i) {
    const std::int64_t before = systemClockMillis();
    const PLIM_reading reading = read();
    const std::int64_t after = systemClockMillis();
    ASSERT_GE(reading.millis, 0) << "reading " << i;
    ASSERT_LE(reading.millis, 999) << "reading " << i;
    // Whole seconds first, which also keeps the sum below within 64 bits.
    ASSERT_GE(reading.seconds, before / 1000) << "reading " << i;
    ASSERT_LE(reading.seconds, after / 1000) << "reading " << i;
    const std::int64_t millis = reading.seconds * 1000 + reading.millis;
    ASSERT_LE(before, millis) << "reading " << i << ": " << reading.seconds << " s "
                              << reading.millis << " ms";
    ASSERT_LE(millis, after) << "reading " << i << ": " << reading.seconds << " s "
                             << reading.millis << " ms";
  }
}

TEST(WallClock, ReadingsAgreeWithTheSystemClock) {
  struct Case {
    const char* name;
    PLIM_clock read;
  };
  const Case cases[] = {
      {"systemWallClock", systemWallClock},
      {"readWallClock with no script", readWallClock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectBracketedBySystemClock(c.read);
  }
}

TEST(WallClock, NoSourcePutsTheSystemClockBack) {
  setWallClockSource(scripted);
  ASSERT_EQ(readWallClock().seconds, 7);
  setWallClockSource(nullptr);
  expectBracketedBySystemClock(readWallClock);
}

}  // namespace
}  // namespace plimbench::platform
