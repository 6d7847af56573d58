// The peak memory of the process, as the tests check it and the pass probe reports it.
#pragma once

#include <cstdint>
#include <optional>

namespace plimbench::measures {

// The most physical memory the process has held at once so far (VmHWM on Linux), in KiB;
// nullopt when the system does not say.
std::optional<std::int64_t> peakResidentKiB();

// Starts a new peak at the physical memory held at this moment; false when the system refuses.
bool resetPeakResident();

}  // namespace plimbench::measures
