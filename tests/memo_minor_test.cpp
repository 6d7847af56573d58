// Tests of the PLIM method: the exact shape of its expansion and its cache. Its determinants are
// tested with the Laplace method's, in determinant_test.cpp.
#include "solvers/memo_minor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/working_state.hpp"
#include "solvers/plim_tree.hpp"
#include "solvers/solver_counters.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/exact_determinant.hpp"
#include "tests/support/expansion_counts.hpp"
#include "tests/support/test_pass.hpp"
#include "tests/support/tree_census.hpp"

namespace plimbench {
namespace {

using testing::Matrix;

std::uint64_t pow2(int exponent) { return std::uint64_t{1} << static_cast<unsigned>(exponent); }

TEST(MemoMinor, ExpansionHasTheExactShapeForEveryOrder) {
  for (int order = 2; order <= 12; ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    const auto n = static_cast<std::uint64_t>(order);
    testing::setUpPassWith(testing::randomMatrix(order, 77U));
    solverCounters = {};
    const testing::AllocationScope scope;
    const std::int32_t determinant = memoMinor(0);
    const testing::AllocationCounts allocations = scope.counts();

    const testing::TreeCensus census = testing::takeCensus(pass.memoRoot, pass.size);
    EXPECT_EQ(solverCounters.memoCalls, measures::memoCalls(n));
    EXPECT_EQ(census.leavesWithValue, measures::memoLeaves(n));
    EXPECT_EQ(census.valuesAboveLeaves, 0U);
    EXPECT_EQ(census.nodes, measures::memoNodes(n));
    std::vector<std::uint64_t> levels;
    for (int level = 0; level <= order - 2; ++level) levels.push_back(pow2(level));
    levels.push_back(pow2(order - 1) - 1);  // all but the mask with a single free column
    levels.push_back(measures::memoLeaves(n));
    EXPECT_EQ(census.nodesAtLevel, levels);
    unsigned char allFree[12];
    std::fill_n(allFree, order, static_cast<unsigned char>(1));
    const std::int32_t* whole = findNode(pass.memoRoot, allFree);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(*whole, determinant) << "the all-free leaf holds the whole determinant";
    EXPECT_EQ(allocations.allocations, measures::memoAllocations(n));
    EXPECT_EQ(allocations.releases, 0U);

    const testing::AllocationScope release;
    releasePass();
    EXPECT_EQ(release.counts().releases, allocations.allocations + 4 + n)
        << "tree, masks, row table and rows all given back";
  }
}

TEST(MemoMinor, CachedZeroIsReturnedWithoutExpandingAgain) {
  // Order 4: the first minor the expansion meets, columns 1 to 3 free from row 1, is preset to
  // 0. Its three sub-minors are then never reached through it; the other paths still meet them.
  const Matrix matrix = {{2, 3, 5, 7}, {1, 4, 2, 8}, {3, 1, 9, 2}, {6, 5, 1, 4}};
  testing::setUpPassWith(matrix);
  unsigned char presetMask[] = {0, 1, 1, 1};
  ASSERT_EQ(findNode(pass.memoRoot, presetMask), nullptr);
  pass.lastNode->value = makeValueCell(0);

  solverCounters = {};
  const std::int32_t determinant = memoMinor(0);

  Matrix withoutFirstCofactor = matrix;
  withoutFirstCofactor[0][0] = 0;  // the preset minor's cofactor counts as 0
  EXPECT_EQ(determinant, testing::exactDeterminantMod32(withoutFirstCofactor));
  EXPECT_EQ(solverCounters.memoCalls, 17U - 3U);
  EXPECT_EQ(*findNode(pass.memoRoot, presetMask), 0) << "cached zero was overwritten";
  releasePass();
}

}  // namespace
}  // namespace plimbench
