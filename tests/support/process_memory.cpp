// Test helpers that look at and limit the memory of the test process itself.
#include "tests/support/process_memory.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "platform/memory_ceiling.hpp"
#include "tests/support/peak_memory.hpp"

namespace plimbench::testing {

std::int64_t peakResidentKiB() {
  const std::optional<std::int64_t> kib = measures::peakResidentKiB();
  if (!kib) ADD_FAILURE() << "the system does not tell the peak resident memory";
  return kib.value_or(-1);
}

void resetPeakResident() {
  EXPECT_TRUE(measures::resetPeakResident()) << "the system refused to start a new peak";
}

AddressSpaceLimit::AddressSpaceLimit(std::uint64_t extraBytes) {
  ::getrlimit(RLIMIT_AS, &previous_);
  rlimit limited = previous_;
  limited.rlim_cur = static_cast<rlim_t>(platform::memoryInUse().addressSpace + extraBytes);
  EXPECT_EQ(::setrlimit(RLIMIT_AS, &limited), 0) << "address-space limit not set";
}

AddressSpaceLimit::~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &previous_); }

}  // namespace plimbench::testing
