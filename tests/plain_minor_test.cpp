// Tests of the Laplace method: the exact shape of its expansion. Its determinants are tested
// with the PLIM method's, in determinant_test.cpp.
#include "solvers/plain_minor.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/working_state.hpp"
#include "solvers/plim_tree.hpp"
#include "solvers/solver_counters.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/expansion_counts.hpp"
#include "tests/support/test_pass.hpp"

namespace plimbench {
namespace {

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
