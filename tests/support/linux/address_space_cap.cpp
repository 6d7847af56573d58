// A cap on the address space of a test process, on Linux: the soft RLIMIT_AS, which counts every
// mapping the allocator makes.
#include "tests/support/address_space_cap.hpp"

#include <sys/resource.h>

#include "platform/address_sanitizer.hpp"

namespace plimbench::testing {

bool capAddressSpace(std::uint64_t bytes) {
  if constexpr (platform::addressSanitizer) return true;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0) return false;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= bytes) return true;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace plimbench::testing
