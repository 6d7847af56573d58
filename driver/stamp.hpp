// Wall-clock stamps around a timed solver call, and the limit rule that reads them.
#pragma once

#include <cstdint>

namespace plimbench {

// One wall-clock reading; seconds * 1000 + millis is the reading in milliseconds.
struct Stamp {
  std::int32_t seconds = 0;  // whole seconds since the epoch, wrapped into 32 bits
  std::uint16_t millis = 0;  // 0 to 999, within that second
};

// Reads the platform wall clock once.
Stamp readStamp();

// Milliseconds from `start` to `end`, modulo 2^32: exact for any span shorter than about 24.8
// days although the products overflow 32 bits for present-day clocks. Negative when the clock
// was set back.
std::int32_t elapsedMillis(const Stamp& start, const Stamp& end);

// True when the clock's whole seconds advanced by more than `limitSeconds` from `start` to
// `end`: only second boundaries count, milliseconds play no part.
bool exceedsLimit(const Stamp& start, const Stamp& end, std::int32_t limitSeconds);

}  // namespace plimbench
