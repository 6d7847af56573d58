// Test helpers that look at the memory of the test process itself.
#include "tests/support/process_memory.hpp"

#include <gtest/gtest.h>

#include <optional>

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

}  // namespace plimbench::testing
