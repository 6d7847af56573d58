// Wall clock of the benchmark: calendar time in whole seconds and milliseconds.
#pragma once

#include <cstdint>

namespace plimbench::platform {

// One reading: whole seconds since 1970-01-01 00:00 UTC and the milliseconds (0 to 999)
// within that second, both taken from the same instant. Not monotonic.
struct PLIM_reading {
  std::int64_t seconds = 0;
  std::int32_t millis = 0;
};

using PLIM_clock = PLIM_reading (*)();

// The platform's own clock, whatever source readWallClock is pointed at.
PLIM_reading systemWallClock();

// A reading of the current source: the platform's clock unless a test has replaced it.
PLIM_reading readWallClock();

// Points the clock at another source (tests script their readings this way); nullptr puts the
// system clock back.
void setWallClockSource(PLIM_clock source);

}  // namespace plimbench::platform
