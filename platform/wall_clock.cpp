// Wall clock of the benchmark.
#include "platform/wall_clock.hpp"

#include <time.h>

namespace plimbench::platform {
namespace {

PLIM_reading systemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {static_cast<std::int64_t>(now.tv_sec), static_cast<std::int32_t>(now.tv_nsec / 1'000'000)};
}

PLIM_clock currentSource = systemClock;

}  // namespace

PLIM_reading readWallClock() { return currentSource(); }

void setWallClockSource(PLIM_clock source) {
  currentSource = source != nullptr ? source : systemClock;
}

}  // namespace plimbench::platform
