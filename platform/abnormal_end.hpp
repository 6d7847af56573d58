// How the program ends when an exception escapes: a fixed message and exit status 3.
#pragma once

namespace plimbench::platform {

// Replaces the runtime's terminate handler. The handler writes a line end, "Abnormal program
// termination" and a line end to standard error and ends the process at once with status 3,
// without flushing standard output and without running destructors.
void installAbnormalEnd();

}  // namespace plimbench::platform
