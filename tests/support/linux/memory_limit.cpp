// A limit on the memory of the test process: Linux's address-space limit.
#include "tests/support/memory_limit.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "platform/memory_ceiling.hpp"

namespace plimbench::testing {

MemoryLimit::MemoryLimit(std::uint64_t extraBytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  previous_ = limit.rlim_cur;
  limit.rlim_cur = static_cast<rlim_t>(platform::memoryInUse().addressSpace + extraBytes);
  EXPECT_EQ(::setrlimit(RLIMIT_AS, &limit), 0) << "address-space limit not set";
}

bool MemoryLimit::limitsAct() {
  // An emulator that accepts the limit without passing it on reads it back as it was before.
  rlimit before{};
  if (::getrlimit(RLIMIT_AS, &before) != 0) return false;
  rlimit probe = before;
  probe.rlim_cur = before.rlim_cur == RLIM_INFINITY ? before.rlim_max - 1 : before.rlim_cur - 1;
  if (::setrlimit(RLIMIT_AS, &probe) != 0) return false;
  rlimit readBack{};
  ::getrlimit(RLIMIT_AS, &readBack);
  ::setrlimit(RLIMIT_AS, &before);
  return readBack.rlim_cur == probe.rlim_cur;
}

MemoryLimit::~MemoryLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = static_cast<rlim_t>(previous_);
  ::setrlimit(RLIMIT_AS, &limit);
}

}  // namespace plimbench::testing
