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
  for (int order = 2; order <= 9; ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    const auto n = static_cast<std::uint64_t>(order);
    testing::setUpPassWith(testing::randomMatrix(order, 5U));
    solverCounters = {};
    const testing::AllocationScope scope;
    plainMinor(0);
    EXPECT_EQ(scope.counts().allocations, 0U);
    EXPECT_EQ(solverCounters.plainCalls, measures::plainCalls(n));
    EXPECT_EQ(solverCounters.plainBaseCases, measures::plainBaseCases(n));
    EXPECT_EQ(solverCounters.memoCalls, 0U);
    EXPECT_EQ(pass.memoRoot->zero, nullptr) << "the memo tree is not the Laplace method's";
    EXPECT_EQ(pass.memoRoot->one, nullptr);
    releasePass();
  }
}

TEST(PlainMinor, CallCountsOfTheReferenceOrders) {
  struct Case {
    int order;
    std::uint64_t calls;
    std::uint64_t baseCases;
  };
  for (const Case c : {Case{4, 17, 12}, Case{8, 28961, 20160}}) {
    testing::setUpPassWith(testing::randomMatrix(c.order, 11U));
    solverCounters = {};
    plainMinor(0);
    EXPECT_EQ(solverCounters.plainCalls, c.calls) << "order " << c.order;
    EXPECT_EQ(solverCounters.plainBaseCases, c.baseCases) << "order " << c.order;
    releasePass();
  }
}

}  // namespace
}  // namespace plimbench
