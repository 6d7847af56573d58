// Test-only replacement of the global allocation operators that fails one chosen allocation.
#pragma once

#include <cstdint>

namespace plimbench::testing {

// Starts counting allocations (every form of the global operator new) from this call on; the
// `number`-th of them, counted from 1, fails as exhausted memory does: std::bad_alloc from the
// throwing forms, nullptr from the nothrow forms. 0 lets every allocation through. Allocations
// before the first call, static initialisation included, are neither counted nor failed.
void failAllocationNumber(std::uint64_t number);

// Allocations counted since the last call of failAllocationNumber.
std::uint64_t allocationsCounted();

}  // namespace plimbench::testing
