// Test helpers that put chosen matrices into the working state.
#include "tests/support/test_pass.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>

namespace plimbench::testing {

void setUpPassWith(const Matrix& matrix) {
  const auto order = static_cast<std::int32_t>(matrix.size());
  setUpPass(order);
  for (std::int32_t i = 0; i < order; ++i) {
    for (std::int32_t j = 0; j < order; ++j) {
      pass.rows[i][j] = matrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
  }
}

Matrix currentMatrix() {
  Matrix matrix;
  // Each row is copied from a pointer range, so the result stays usable after the pass is
  // released.
  for (std::int32_t i = 0; i < pass.size; ++i) matrix.emplace_back(pass.rows[i], pass.rows[i] + pass.size);
  return matrix;
}

// The mask is a pointer to member, so the caller names the one its solver uses and the same check
// serves different solvers.
std::int32_t solveInFreshPass(const Matrix& matrix, std::int32_t (*solver)(std::int32_t),
                              unsigned char* PLIM_pass::*mask) {
  setUpPassWith(matrix);
  const std::int32_t determinant = solver(0);
  const unsigned char* columns = pass.*mask;
  // EXPECT rather than ASSERT: a failed check must not return early and skip releasePass. Both
  // checks read the pass, so they come before its release.
  EXPECT_TRUE(std::all_of(columns, columns + pass.size, [](unsigned char b) { return b == 1; }))
      << "free-column mask not restored";
  EXPECT_EQ(currentMatrix(), matrix) << "matrix changed";
  releasePass();
  return determinant;
}

Matrix randomMatrix(int order, unsigned seed) {
  std::mt19937 engine(seed);
  // The standard fixes the engine's sequence but not the distribution's algorithm, so one seed may
  // give different matrices under different standard libraries.
  std::uniform_int_distribution<std::int32_t> entry(1, 9);
  Matrix matrix(static_cast<std::size_t>(order), std::vector<std::int32_t>(static_cast<std::size_t>(order)));
  for (auto& row : matrix) {
    for (auto& value : row) value = entry(engine);
  }
  return matrix;
}

}  // namespace plimbench::testing
