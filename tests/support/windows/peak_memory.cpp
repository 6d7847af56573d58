// The peak memory of the process on Windows: the peak working set. Windows starts no new peak on
// request.
#include "tests/support/peak_memory.hpp"

#include <windows.h>
// Needs the declarations of windows.h before it.
#include <psapi.h>

namespace plimbench::measures {

std::optional<std::int64_t> peakResidentKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(counters.PeakWorkingSetSize / 1024U);
}

bool resetPeakResident() { return false; }

}  // namespace plimbench::measures
