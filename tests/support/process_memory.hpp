// Test helpers that look at the memory of the test process itself.
#pragma once

#include <cstdint>

namespace plimbench::testing {

// measures::peakResidentKiB, failing the current test when the system does not tell it (-1).
std::int64_t peakResidentKiB();

// measures::resetPeakResident, failing the current test when the system refuses.
void resetPeakResident();

}  // namespace plimbench::testing
