// Tests of the memo tree's allocation layer: the pool on its own, and the tree's memory over
// whole passes.
#include "solvers/plim_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "driver/working_state.hpp"
#include "platform/address_sanitizer.hpp"
#include "solvers/memo_minor.hpp"
#include "solvers/plim_tree.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/memory_limit.hpp"
#include "tests/support/test_pass.hpp"
#include "tests/support/tree_census.hpp"

namespace plimbench {
namespace {

// The sanitizer runtime reports exhaustion instead of raising std::bad_alloc and works only
// without an address-space limit.
#define SKIP_UNDER_ADDRESS_SANITIZER() \
  if (platform::addressSanitizer) GTEST_SKIP() << "needs the allocator's own behaviour at exhaustion"

#define SKIP_UNLESS_MEMORY_LIMITS_ACT()   \
  if (!testing::MemoryLimit::limitsAct()) \
  GTEST_SKIP() << "no memory limit acts on a program run by this emulator"

struct BlockKind {
  const char* name;
  std::size_t size;
  std::size_t align;
};

constexpr BlockKind blockKinds[] = {
    {"value cell", sizeof(std::int32_t), alignof(std::int32_t)},
    {"tree node", sizeof(PLIM_tree), alignof(PLIM_tree)},
    {"16 bytes on 16", 16, 16},
    {"12 bytes on 4", 12, 4},
    {"single byte", 1, 1},
};

// Small and a multiple of no block size, so that slabs run out often and end in a gap.
constexpr std::size_t smallSlab = 1000;
constexpr std::size_t largeSlab = std::size_t{32} << 20;

std::size_t blocksPerSlab(const BlockKind& kind, std::size_t slabBytes) {
  // Each slab begins with one pointer that links it to the previous one.
  const std::size_t firstBlock = (sizeof(void*) + kind.align - 1) / kind.align * kind.align;
  return (slabBytes - firstBlock) / kind.size;
}

TEST(PlimPool, BlocksAreAlignedDistinctAndFillTheirSlabs) {
  constexpr std::size_t count = 3000;
  for (const BlockKind& kind : blockKinds) {
    SCOPED_TRACE(kind.name);
    PLIM_pool pool(kind.size, kind.align, smallSlab);
    std::vector<unsigned char*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
      auto* const block = static_cast<unsigned char*>(pool.allocate());
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % kind.align, 0U) << "block " << i;
      std::memset(block, static_cast<int>(i % 251), kind.size);
      blocks.push_back(block);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const auto fill = static_cast<unsigned char>(i % 251);
      ASSERT_TRUE(std::all_of(blocks[i], blocks[i] + kind.size, [fill](unsigned char b) { return b == fill; }))
          << "block " << i << " was overwritten";
    }
    std::sort(blocks.begin(), blocks.end(), std::less<>());
    for (std::size_t i = 1; i < count; ++i) {
      const auto gap = reinterpret_cast<std::uintptr_t>(blocks[i]) - reinterpret_cast<std::uintptr_t>(blocks[i - 1]);
      ASSERT_GE(gap, kind.size) << "blocks overlap at " << static_cast<void*>(blocks[i]);
    }
    const std::size_t perSlab = blocksPerSlab(kind, smallSlab);
    EXPECT_EQ(pool.counts().blocksHandedOut, count);
    EXPECT_EQ(pool.counts().slabsTaken, (count + perSlab - 1) / perSlab) << "slabs not filled";
    for (unsigned char* block : blocks) pool.deallocate(block);
  }
}

TEST(PlimPool, SlabsGoBackWithTheLastBlockAndTheNextBlockStartsAfresh) {
  std::vector<void*> blocks;
  blocks.reserve(500);
  const testing::AllocationScope scope;
  PLIM_pool pool(sizeof(PLIM_tree), alignof(PLIM_tree), smallSlab);
  for (int i = 0; i < 500; ++i) blocks.push_back(pool.allocate());
  const std::uint64_t slabs = pool.counts().slabsTaken;
  ASSERT_GT(slabs, 1U);

  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) pool.deallocate(blocks[i]);
  EXPECT_EQ(pool.counts().slabsReturned, 0U) << "a slab went back while a block was still out";
  pool.deallocate(blocks.back());
  EXPECT_EQ(pool.counts().slabsReturned, slabs);
  EXPECT_EQ(pool.counts().blocksTakenBack, 500U);
  EXPECT_EQ(scope.counts().live(), 0) << "slabs not given back to the platform allocator";

  void* const again = pool.allocate();
  EXPECT_EQ(pool.counts().slabsTaken, slabs + 1);
  pool.deallocate(again);
  EXPECT_EQ(scope.counts().live(), 0);
}

TEST(PlimPool, ASlabThatCannotBeHadRaisesBadAllocAndChangesNothing) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  // Far more than any machine can map.
  PLIM_pool pool(sizeof(PLIM_tree), alignof(PLIM_tree), std::size_t{1} << 50);
  EXPECT_THROW(pool.allocate(), std::bad_alloc);
  EXPECT_EQ(pool.counts().blocksHandedOut, 0U);
  EXPECT_EQ(pool.counts().slabsTaken, 0U);
}

TEST(PlimPool, RaisesBadAllocExactlyWhenTheMemoryLimitIsReached) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  SKIP_UNLESS_MEMORY_LIMITS_ACT();
  const BlockKind node = blockKinds[1];
  PLIM_pool pool(node.size, node.align, largeSlab);
  std::uint64_t handedOut = 0;
  bool exhausted = false;
  {
    // Room for two slabs and a half: the third slab cannot be had.
    const testing::MemoryLimit limit(largeSlab * 5 / 2);
    try {
      while (handedOut < 4 * blocksPerSlab(node, largeSlab)) {
        // Written to, as the tree writes its nodes: Wine counts memory against a limit only
        // once it is touched.
        std::memset(pool.allocate(), 1, node.size);
        ++handedOut;
      }
    } catch (const std::bad_alloc&) {
      exhausted = true;
    }
  }
  ASSERT_TRUE(exhausted);
  EXPECT_EQ(handedOut, 2 * blocksPerSlab(node, largeSlab)) << "failed before the slabs were full";
  EXPECT_EQ(pool.counts().blocksHandedOut, handedOut);
  EXPECT_EQ(pool.counts().slabsTaken, 2U);

  // With room again, the pool goes on where it stopped.
  pool.allocate();
  EXPECT_EQ(pool.counts().slabsTaken, 3U);
}

TEST(TreeMemory, RunningOutOfMemoryMidPassLeavesATreeThatIsReleasedCompletely) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  SKIP_UNLESS_MEMORY_LIMITS_ACT();
  const testing::AllocationScope wholePass;
  setUpPass(20);
  testing::AllocationCounts made;
  {
    // A pass of order 20 needs about 56 MB of nodes and cells.
    const testing::MemoryLimit limit(40U << 20);
    const testing::AllocationScope solve;
    EXPECT_THROW(memoMinor(0), std::bad_alloc);
    made = solve.counts();
  }
  {
    // Scoped: the census's own storage must be gone before the count of live blocks below.
    const testing::TreeCensus census = testing::takeCensus(pass.memoRoot, pass.size);
    EXPECT_GT(made.allocations, 0U);
    EXPECT_EQ(made.releases, 0U);
    EXPECT_EQ(census.nodes - 1 + census.leavesWithValue, made.allocations)
        << "a node or cell was handed out but not linked into the tree";
  }
  releasePass();
  EXPECT_EQ(wholePass.counts().live(), 0) << "the release left blocks behind";
  EXPECT_EQ(treeBlockCounts().slabsReturned, treeBlockCounts().slabsTaken);
}

}  // namespace
}  // namespace plimbench
