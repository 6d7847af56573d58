// Test helpers that look at the memory of the test process itself, through Linux's /proc.
#include "tests/support/process_memory.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

namespace plimbench::testing {
namespace {

std::int64_t statusKiB(std::string_view key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(key)) return std::stoll(line.substr(key.size()));
  }
  ADD_FAILURE() << key << " missing from /proc/self/status";
  return -1;
}

}  // namespace

std::int64_t peakResidentKiB() { return statusKiB("VmHWM:"); }

void resetPeakResident() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5\n";
  clearRefs.flush();
  EXPECT_TRUE(clearRefs.good()) << "cannot reset the peak through /proc/self/clear_refs";
}

}  // namespace plimbench::testing
