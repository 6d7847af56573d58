// Test helpers that put chosen matrices into the working state.
#include "tests/support/test_pass.hpp"

#include <cstddef>
#include <random>

#include "driver/working_state.hpp"

namespace plimbench::testing {

void setUpPassWith(const Matrix& matrix) {
  const auto order = static_cast<std::int32_t>(matrix.size());
  setUpPass(order);
  for (std::int32_t i = 0; i < order; ++i) {
    for (std::int32_t j = 0; j < order; ++j) {
      state.rows[i][j] = matrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
  }
}

Matrix currentMatrix() {
  Matrix matrix;
  for (std::int32_t i = 0; i < state.size; ++i) matrix.emplace_back(state.rows[i], state.rows[i] + state.size);
  return matrix;
}

Matrix randomMatrix(int order, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_int_distribution<std::int32_t> entry(1, 9);
  Matrix matrix(static_cast<std::size_t>(order), std::vector<std::int32_t>(static_cast<std::size_t>(order)));
  for (auto& row : matrix) {
    for (auto& value : row) value = entry(engine);
  }
  return matrix;
}

}  // namespace plimbench::testing
