// The Laplace column of the timing table.
#pragma once

namespace plimbench {

namespace platform {
class PLIM_console;
}

// While the Laplace method is on, times it and writes its milliseconds (nine places, nothing
// after them), then switches it off for later passes if the run went over the limit. Writes
// nothing once it is off.
void writeLaplaceCell(platform::PLIM_console& console);

}  // namespace plimbench
