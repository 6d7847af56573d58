// Test helpers that look at the memory of the test process itself, through Linux's /proc.
#pragma once

#include <cstdint>

namespace plimbench::testing {

// VmHWM (peak resident memory) of /proc/self/status, in KiB.
std::int64_t peakResidentKiB();

// Starts a new peak: VmHWM drops to the resident memory of this moment.
void resetPeakResident();

}  // namespace plimbench::testing
