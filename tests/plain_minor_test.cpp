// Tests of the Laplace method: its determinants, the exact shape of its expansion, and that it
// agrees with the PLIM method.
#include "solvers/plain_minor.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/working_state.hpp"
#include "solvers/memo_minor.hpp"
#include "solvers/plim_tree.hpp"
#include "solvers/solver_counters.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/exact_determinant.hpp"
#include "tests/support/expansion_counts.hpp"
#include "tests/support/known_matrices.hpp"
#include "tests/support/test_pass.hpp"

namespace plimbench {
namespace {

using testing::Matrix;

std::int32_t solvePlain(const Matrix& matrix) {
  return testing::solveInFreshPass(matrix, plainMinor, &PLIM_pass::plainColumns);
}

std::int32_t solveMemo(const Matrix& matrix) {
  return testing::solveInFreshPass(matrix, memoMinor, &PLIM_pass::memoColumns);
}

TEST(PlainMinor, KnownDeterminants) {
  for (const testing::KnownMatrix& c : testing::knownMatrices()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(solvePlain(c.matrix), c.determinant);
  }
}

TEST(PlainMinor, AgreesWithThePlimMethodAndTheExactDeterminant) {
  for (int order = 2; order <= 10; ++order) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE("order " + std::to_string(order) + ", seed " + std::to_string(seed));
      const Matrix matrix = testing::randomMatrix(order, seed * 7919U + static_cast<unsigned>(order));
      const std::int32_t plain = solvePlain(matrix);
      EXPECT_EQ(plain, testing::exactDeterminantMod32(matrix));
      EXPECT_EQ(plain, solveMemo(matrix));
    }
  }
}

TEST(PlainMinor, ExpansionHasTheExactShapeAndAllocatesNothing) {
  struct Case {
    int order;
    std::uint64_t calls;
    std::uint64_t baseCases;
  };
  constexpr auto fromFormula = [](int order) {
    const auto n = static_cast<std::uint64_t>(order);
    return Case{order, measures::plainCalls(n), measures::plainBaseCases(n)};
  };
  // Orders 4 and 8 keep their counts worked out by hand: a formula fitted to a faulty solver
  // would pass the other orders but not these.
  const Case cases[] = {
      fromFormula(2), fromFormula(3), {4, 17, 12},       fromFormula(5),
      fromFormula(6), fromFormula(7), {8, 28961, 20160}, fromFormula(9),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("order " + std::to_string(c.order));
    testing::setUpPassWith(testing::randomMatrix(c.order, 5U));
    solverCounters = {};
    const testing::AllocationScope scope;
    plainMinor(0);
    EXPECT_EQ(scope.counts().allocations, 0U);
    EXPECT_EQ(solverCounters.plainCalls, c.calls);
    EXPECT_EQ(solverCounters.plainBaseCases, c.baseCases);
    EXPECT_EQ(solverCounters.memoCalls, 0U);
    EXPECT_EQ(pass.memoRoot->zero, nullptr) << "the memo tree is not the Laplace method's";
    EXPECT_EQ(pass.memoRoot->one, nullptr);
    releasePass();
  }
}

}  // namespace
}  // namespace plimbench
