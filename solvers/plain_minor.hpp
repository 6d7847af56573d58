// The Laplace method: plain recursive cofactor expansion, nothing remembered.
#pragma once

#include <cstdint>

namespace plimbench {

// Determinant, modulo 2^32, of the minor made of rows `depth` to size - 1 and the columns free
// in the working state's `plainColumns`. Every minor is expanded again each time it is met, so
// the work grows with size!; nothing is allocated.
// Requires size >= 2 and exactly size - depth free columns. `plainColumns` is restored before
// it returns.
std::int32_t plainMinor(std::int32_t depth);

}  // namespace plimbench
