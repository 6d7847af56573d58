// Tests that hold for both expansions alike: the determinants of known and of random matrices,
// against an exact reference and against each other.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "driver/working_state.hpp"
#include "solvers/memo_minor.hpp"
#include "solvers/plain_minor.hpp"
#include "tests/support/exact_determinant.hpp"
#include "tests/support/known_matrices.hpp"
#include "tests/support/test_pass.hpp"

namespace plimbench {
namespace {

using testing::Matrix;

struct Solver {
  const char* name;
  std::int32_t (*minor)(std::int32_t depth);
  unsigned char* PLIM_pass::*columns;
  // Random matrices go up to this order: the Laplace method's calls grow as n!, so it stops
  // sooner than the PLIM method's, which grow as n·2^n.
  int largestRandomOrder;
};

// Names the solver in failure messages, instead of its bytes.
void PrintTo(const Solver& solver, std::ostream* out) { *out << solver.name; }

const Solver solvers[] = {
    {"memoMinor", memoMinor, &PLIM_pass::memoColumns, 12},
    {"plainMinor", plainMinor, &PLIM_pass::plainColumns, 10},
};

std::int32_t solveWith(const Solver& solver, const Matrix& matrix) {
  return testing::solveInFreshPass(matrix, solver.minor, solver.columns);
}

class Determinant : public ::testing::TestWithParam<Solver> {};

TEST_P(Determinant, OfKnownMatrices) {
  for (const testing::KnownMatrix& c : testing::knownMatrices()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testing::exactDeterminantMod32(c.matrix), c.determinant) << "reference disagrees";
    EXPECT_EQ(solveWith(GetParam(), c.matrix), c.determinant);
  }
}

TEST_P(Determinant, OfRandomMatricesIsTheExactOne) {
  for (int order = 2; order <= GetParam().largestRandomOrder; ++order) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE("order " + std::to_string(order) + ", seed " + std::to_string(seed));
      const Matrix matrix =
          testing::randomMatrix(order, seed * 1000U + static_cast<unsigned>(order));
      EXPECT_EQ(solveWith(GetParam(), matrix), testing::exactDeterminantMod32(matrix));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothSolvers, Determinant, ::testing::ValuesIn(solvers),
                         [](const ::testing::TestParamInfo<Solver>& info) {
                           return std::string(info.param.name);
                         });

// Matrices of their own, so that each method also meets matrices the reference never saw.
TEST(CrossCheck, PlainAgreesWithMemoOnRandomMatrices) {
  const Solver& memo = solvers[0];
  const Solver& plain = solvers[1];
  for (int order = 2; order <= plain.largestRandomOrder; ++order) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE("order " + std::to_string(order) + ", seed " + std::to_string(seed));
      const Matrix matrix =
          testing::randomMatrix(order, seed * 7919U + static_cast<unsigned>(order));
      EXPECT_EQ(solveWith(plain, matrix), solveWith(memo, matrix));
    }
  }
}

}  // namespace
}  // namespace plimbench
