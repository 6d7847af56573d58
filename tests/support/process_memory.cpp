// Test helpers that look at and limit the memory of the test process itself.
#include "tests/support/process_memory.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "platform/memory_ceiling.hpp"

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

AddressSpaceLimit::AddressSpaceLimit(std::uint64_t extraBytes) {
  ::getrlimit(RLIMIT_AS, &previous_);
  rlimit limited = previous_;
  limited.rlim_cur = static_cast<rlim_t>(platform::memoryInUse().addressSpace + extraBytes);
  EXPECT_EQ(::setrlimit(RLIMIT_AS, &limited), 0) << "address-space limit not set";
}

AddressSpaceLimit::~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &previous_); }

}  // namespace plimbench::testing
