// Small matrices with known determinants, shared by the tests of both solvers.
#pragma once

#include <string>
#include <vector>

#include "tests/support/exact_determinant.hpp"

namespace plimbench::testing {

struct KnownMatrix {
  std::string name;
  Matrix matrix;
  std::int32_t determinant;  // modulo 2^32, in the signed range
};

// The worked order-3 example, order 2, diagonal, identity and permutation matrices, equal rows,
// and the diagonal matrices whose determinants wrap to 0 and to -2^31.
const std::vector<KnownMatrix>& knownMatrices();

}  // namespace plimbench::testing
