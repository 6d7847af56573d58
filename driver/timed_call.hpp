// A timed solver run and its table cell: the measurement both columns share.
#pragma once

#include <cstdint>

namespace plimbench {

namespace platform {
class PLIM_console;
}

using PLIM_solver = std::int32_t (*)(std::int32_t depth);

// Reads the clock into the working state's `startStamp`, runs `solver` from row 0 and discards
// its determinant, reads the clock into `endStamp`; nothing else happens between the readings.
// Then writes the elapsed milliseconds right-aligned in nine places. Returns whether the method
// stays on: false once the clock's whole seconds advanced past `timeLimit` during the run.
bool measureRun(platform::PLIM_console& console, PLIM_solver solver);

}  // namespace plimbench
