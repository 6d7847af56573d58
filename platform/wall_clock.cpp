// Wall clock of the benchmark.
#include "platform/wall_clock.hpp"

#include <chrono>

namespace plimbench::platform {
namespace {

PLIM_clock currentSource = systemWallClock;

}  // namespace

PLIM_reading systemWallClock() {
  // Since C++20 the system clock counts from 1970-01-01 UTC on every platform. Flooring keeps
  // the milliseconds within 0 to 999 for instants before 1970 as well.
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = std::chrono::floor<std::chrono::milliseconds>(sinceEpoch);
  const auto seconds = std::chrono::floor<std::chrono::seconds>(millis);
  return {static_cast<std::int64_t>(seconds.count()), static_cast<std::int32_t>((millis - seconds).count())};
}

PLIM_reading readWallClock() { return currentSource(); }

void setWallClockSource(PLIM_clock source) {
  currentSource = source != nullptr ? source : systemWallClock;
}

}  // namespace plimbench::platform
