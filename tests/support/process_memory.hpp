// Test helpers that look at and limit the memory of the test process itself.
#pragma once

#include <cstdint>

#include <sys/resource.h>

namespace plimbench::testing {

// measures::peakResidentKiB, failing the current test when the system does not tell it (-1).
std::int64_t peakResidentKiB();

// measures::resetPeakResident, failing the current test when the system refuses.
void resetPeakResident();

// While alive, the process may map at most `extraBytes` more address space than it has mapped
// now, so the platform allocator fails as under a memory ceiling. Not for AddressSanitizer
// builds, whose runtime cannot work under such a limit.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::uint64_t extraBytes);
  ~AddressSpaceLimit();

  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

 private:
  rlimit previous_{};
};

}  // namespace plimbench::testing
