// The PLIM method: cofactor expansion that caches every minor in the memo tree.
#pragma once

#include <cstdint>

namespace plimbench {

// Determinant, modulo 2^32, of the minor made of rows `depth` to size - 1 and the columns free
// in the working state's `memoColumns`. Each distinct minor is expanded once per pass; later
// arrivals take its value from the tree under `memoRoot`.
// Requires size >= 2 and exactly size - depth free columns. `memoColumns` is restored before
// it returns; the tree keeps every value computed. Memory exhaustion raises std::bad_alloc.
std::int32_t memoMinor(std::int32_t depth);

}  // namespace plimbench
