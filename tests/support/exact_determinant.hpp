// An independent determinant for checking the solvers: exact fraction-free elimination.
#pragma once

#include <cstdint>
#include <vector>

namespace plimbench::testing {

using Matrix = std::vector<std::vector<std::int32_t>>;

// The exact determinant reduced modulo 2^32 into the signed 32-bit range. Exact for matrices
// whose minors stay within 127 bits, such as entries 1 to 9 up to order 20.
std::int32_t exactDeterminantMod32(const Matrix& matrix);

}  // namespace plimbench::testing
