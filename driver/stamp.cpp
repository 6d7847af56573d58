// Wall-clock stamps and the limit rule.
#include "driver/stamp.hpp"

#include "platform/wall_clock.hpp"
#include "solvers/wrap32.hpp"

namespace plimbench {
namespace {

std::int32_t inMillis(const Stamp& stamp) {
  return wrapAdd(wrapMul(stamp.seconds, 1000), stamp.millis);
}

}  // namespace

Stamp readStamp() {
  const platform::PLIM_reading reading = platform::readWallClock();
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(reading.seconds)),
          static_cast<std::uint16_t>(reading.millis)};
}

std::int32_t elapsedMillis(const Stamp& start, const Stamp& end) {
  return wrapSub(inMillis(end), inMillis(start));
}

bool exceedsLimit(const Stamp& start, const Stamp& end, std::int32_t limitSeconds) {
  // Wrapping keeps the difference right across the 32-bit seconds rollover.
  return wrapSub(end.seconds, start.seconds) > limitSeconds;
}

}  // namespace plimbench
