// The label that begins every line of the timing table.
#pragma once

#include <cstdint>

namespace plimbench {

namespace platform {
class PLIM_console;
}

// The order, "x", the order, each in at least two places, then " | ": " 9x 9 | ", "22x22 | ";
// from order 100 on the label widens ("100x100 | ") and the rest of the line moves right.
void writeLabel(platform::PLIM_console& console, std::int32_t order);

}  // namespace plimbench
