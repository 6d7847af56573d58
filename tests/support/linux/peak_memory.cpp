// The peak memory of the process on Linux: VmHWM of /proc/self/status, reset through
// /proc/self/clear_refs.
#include "tests/support/peak_memory.hpp"

#include <fstream>
#include <string>
#include <string_view>

namespace plimbench::measures {

std::optional<std::int64_t> peakResidentKiB() {
  constexpr std::string_view key = "VmHWM:";
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(key)) return std::stoll(line.substr(key.size()));
  }
  return std::nullopt;
}

bool resetPeakResident() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  // 5 resets the peak and nothing else (Linux 4.0 and later).
  clearRefs << "5\n";
  clearRefs.flush();
  return clearRefs.good();
}

}  // namespace plimbench::measures
