// An independent determinant for checking the solvers: Bareiss elimination in 128 bits.
#include "tests/support/exact_determinant.hpp"

#include <cstddef>
#include <utility>

namespace plimbench::testing {
namespace {

__extension__ using Wide = __int128;

}  // namespace

std::int32_t exactDeterminantMod32(const Matrix& matrix) {
  const std::size_t n = matrix.size();
  std::vector<std::vector<Wide>> m(n, std::vector<Wide>(n));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) m[i][j] = matrix[i][j];
  }
  Wide sign = 1;
  Wide previousPivot = 1;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (m[k][k] == 0) {
      std::size_t swap = k + 1;
      while (swap < n && m[swap][k] == 0) ++swap;
      if (swap == n) return 0;
      std::swap(m[k], m[swap]);
      sign = -sign;
    }
    for (std::size_t i = k + 1; i < n; ++i) {
      for (std::size_t j = k + 1; j < n; ++j) {
        // Bareiss: the division is exact.
        m[i][j] = (m[i][j] * m[k][k] - m[i][k] * m[k][j]) / previousPivot;
      }
    }
    previousPivot = m[k][k];
  }
  const Wide exact = sign * m[n - 1][n - 1];
  // Conversion to an unsigned type reduces modulo 2^32 for every value.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(exact));
}

}  // namespace plimbench::testing
