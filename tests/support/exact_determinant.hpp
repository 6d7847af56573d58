// An independent determinant for checking the solvers: exact fraction-free elimination.
#pragma once

#include <cstdint>
#include <vector>

namespace plimbench::testing {

using Matrix = std::vector<std::vector<std::int32_t>>;

// The exact determinant reduced modulo 2^32 into the signed 32-bit range. The elimination
// multiplies two minors, so each minor must stay within 63 bits: entries 1 to 9 are safe up to
// order 12.
std::int32_t exactDeterminantMod32(const Matrix& matrix);

}  // namespace plimbench::testing
