// Small matrices with known determinants.
#include "tests/support/known_matrices.hpp"

#include <limits>
#include <string>

namespace plimbench::testing {
namespace {

// Off-diagonal entries are zero, so the determinant is the product of `entries`, which lets a case
// pick its value: 2·3·5·7 = 210.
Matrix diagonal(const std::vector<std::int32_t>& entries) {
  Matrix matrix(entries.size(), std::vector<std::int32_t>(entries.size(), 0));
  for (std::size_t i = 0; i < entries.size(); ++i) matrix[i][i] = entries[i];
  return matrix;
}

// Takes the hand-written cases by value, appends the identities of orders 2 to 8, each with
// determinant 1, and hands the list on to knownMatrices.
std::vector<KnownMatrix> withIdentities(std::vector<KnownMatrix> cases) {
  for (std::size_t order = 2; order <= 8; ++order) {
    cases.push_back({"identity of order " + std::to_string(order),
                     diagonal(std::vector<std::int32_t>(order, 1)), 1});
  }
  return cases;
}

}  // namespace

const std::vector<KnownMatrix>& knownMatrices() {
  // Built once, at the first call, so the returned reference stays valid between tests. The
  // wrapping cases come from powers of two: 256^4 = 2^32 leaves 0, and 256^3·128 = 2^31 becomes
  // -2^31 in the signed range.
  static const std::vector<KnownMatrix> cases = withIdentities({
      {"worked example", {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, -3},
      {"order 2", {{3, 8}, {4, 6}}, -14},
      {"diagonal 2 3 5 7", diagonal({2, 3, 5, 7}), 210},
      {"even permutation", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, 1},
      {"odd permutation", {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, -1},
      {"two equal rows", {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}, {9, 1, 2, 3}}, 0},
      {"all entries equal", Matrix(5, std::vector<std::int32_t>(5, 7)), 0},
      {"2^32 wraps to 0", diagonal({256, 256, 256, 256}), 0},
      {"2^31 wraps to the minimum", diagonal({256, 256, 256, 128}),
       std::numeric_limits<std::int32_t>::min()},
  });
  return cases;
}

}  // namespace plimbench::testing
