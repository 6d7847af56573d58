// A cap on the address space of a test process, so that a runaway allocation fails its test
// with std::bad_alloc instead of pressing the whole machine.
#pragma once

#include <cstdint>

namespace plimbench::testing {

// Lowers the soft address-space limit of the process to `bytes`, unless it is that low already;
// the hard limit stays, so a test may still lift the soft one for a while. Nothing to do under
// AddressSanitizer, whose runtime reserves terabytes of address space, nor on a system without
// such a limit. False only when the system refused the limit.
bool capAddressSpace(std::uint64_t bytes);

}  // namespace plimbench::testing
