// Tests of the per-pass working state: what a set-up provides and what a release gives back.
#include "driver/working_state.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "solvers/plim_tree.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/scripted_clock.hpp"

namespace plimbench {
namespace {

std::vector<std::int32_t> entriesRowByRow() {
  std::vector<std::int32_t> entries;
  for (std::int32_t i = 0; i < pass.size; ++i) entries.insert(entries.end(), pass.rows[i], pass.rows[i] + pass.size);
  return entries;
}

TEST(WorkingState, SetUpProvidesAFreshPassAndReleaseGivesItAllBack) {
  testing::ScriptedClock clock({{1765650000, 0}});
  const testing::AllocationScope setUp;
  setUpPass(7);
  const std::uint64_t allocations = setUp.counts().allocations;

  EXPECT_EQ(clock.reads(), 1U) << "the seed is the only clock reading";
  EXPECT_EQ(pass.size, 7);
  for (std::int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(pass.memoColumns[i], 1) << "column " << i;
    EXPECT_EQ(pass.plainColumns[i], 1) << "column " << i;
  }
  const std::vector<std::int32_t> entries = entriesRowByRow();
  for (std::int32_t entry : entries) {
    EXPECT_GE(entry, 1);
    EXPECT_LE(entry, 9);
  }
  // The seed is the clock's whole seconds; entries are 1 + draw mod 9, drawn row by row.
  const std::vector<std::int32_t> firstDraws = {5, 3, 3, 5, 7, 1};
  EXPECT_EQ(std::vector<std::int32_t>(entries.begin(), entries.begin() + 6), firstDraws);
  ASSERT_NE(pass.memoRoot, nullptr);
  EXPECT_EQ(pass.memoRoot->zero, nullptr);
  EXPECT_EQ(pass.memoRoot->one, nullptr);
  EXPECT_EQ(pass.memoRoot->value, nullptr);
  EXPECT_EQ(allocations, 4U + 7U) << "root, two masks, row table and 7 rows";

  const testing::AllocationScope release;
  releasePass();  // the tree is the root alone, as in a pass where the PLIM method is off
  EXPECT_EQ(release.counts().releases, allocations);
  EXPECT_EQ(pass.memoRoot, nullptr);
  EXPECT_EQ(pass.rows, nullptr);
}

TEST(WorkingState, PassesSeededInTheSameSecondShareTheirFirstEntries) {
  testing::ScriptedClock clock({{1765650000, 10}, {1765650000, 990}});
  setUpPass(22);
  const std::vector<std::int32_t> order22 = entriesRowByRow();
  releasePass();
  setUpPass(23);
  const std::vector<std::int32_t> order23 = entriesRowByRow();
  releasePass();
  ASSERT_EQ(order22.size(), 484U);
  EXPECT_EQ(std::vector<std::int32_t>(order23.begin(), order23.begin() + 484), order22);
}

}  // namespace
}  // namespace plimbench
