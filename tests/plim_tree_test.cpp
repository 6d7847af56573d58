// Tests of the memo tree walk and of the tree's ownership of nodes and values.
#include "solvers/plim_tree.hpp"

#include <gtest/gtest.h>

#include "driver/working_state.hpp"
#include "tests/support/allocation_counter.hpp"

namespace plimbench {
namespace {

// A walk takes its depth from the shared pass.size, so that is set before any findNode call, and
// each mask below has four bytes to match.
class FindNode : public ::testing::Test {
 protected:
  void SetUp() override {
    pass.size = 4;
    root = new PLIM_tree;
  }
  void TearDown() override { delete root; }

  PLIM_tree* root = nullptr;
};

TEST_F(FindNode, WalksOneLevelPerColumnAndCreatesTheMissingPath) {
  unsigned char columnOneTaken[] = {1, 0, 1, 1};
  // Opened after SetUp has made the root, so the four allocations counted are the path's nodes
  // alone; a new leaf has no value cell, hence the null result.
  const testing::AllocationScope scope;
  EXPECT_EQ(findNode(root, columnOneTaken), nullptr);
  EXPECT_EQ(scope.counts().allocations, 4U);

  ASSERT_NE(root->one, nullptr);
  ASSERT_NE(root->one->zero, nullptr);
  ASSERT_NE(root->one->zero->one, nullptr);
  PLIM_tree* leaf = root->one->zero->one->one;
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(pass.lastNode, leaf);
  EXPECT_EQ(root->zero, nullptr);
  EXPECT_EQ(leaf->zero, nullptr);
  EXPECT_EQ(leaf->one, nullptr);
}

TEST_F(FindNode, SecondWalkCreatesNothingAndReturnsTheValueCell) {
  unsigned char mask[] = {0, 1, 0, 1};
  findNode(root, mask);
  PLIM_tree* leaf = pass.lastNode;
  leaf->value = makeValueCell(42);

  const testing::AllocationScope scope;
  // Cleared so that the check below proves the second walk set it, not the first.
  pass.lastNode = nullptr;
  const std::int32_t* cell = findNode(root, mask);
  EXPECT_EQ(scope.counts().allocations, 0U);
  EXPECT_EQ(pass.lastNode, leaf);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(*cell, 42);
}

TEST_F(FindNode, AnyNonZeroByteCountsAsFree) {
  unsigned char ones[] = {1, 1, 1, 1};
  unsigned char otherNonZero[] = {7, 255, 1, 2};
  findNode(root, ones);
  PLIM_tree* leaf = pass.lastNode;
  // All four bytes must take the one branch; a walk testing for equality with 1 would turn off at
  // the 7.
  findNode(root, otherNonZero);
  EXPECT_EQ(pass.lastNode, leaf);
}

TEST(PlimTree, DestroyingTheRootReleasesEveryNodeAndValue) {
  pass.size = 3;
  // Opened before the root is made, so that the root counts too.
  const testing::AllocationScope scope;
  auto* root = new PLIM_tree;
  unsigned char masks[][3] = {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1}};
  for (auto& mask : masks) {
    findNode(root, mask);
    // The leaf is new and findNode returned null, so the cell is attached through pass.lastNode
    // before the next walk moves it.
    pass.lastNode->value = makeValueCell(1);
  }
  delete root;
  const testing::AllocationCounts counts = scope.counts();
  // The root, 3 + 3 + 2 + 2 nodes on the four paths (later paths share their start), 4 values.
  EXPECT_EQ(counts.allocations, 15U);
  EXPECT_EQ(counts.live(), 0);
}

}  // namespace
}  // namespace plimbench
