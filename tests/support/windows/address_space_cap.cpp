// A cap on the address space of a test process, on Windows: there is no such limit to set. A
// job's memory limit would come closest, but the tests of the memory limits put the process in a
// job of their own and lift its limit again.
#include "tests/support/address_space_cap.hpp"

namespace plimbench::testing {

bool capAddressSpace(std::uint64_t bytes) {
  static_cast<void>(bytes);
  return true;
}

}  // namespace plimbench::testing
