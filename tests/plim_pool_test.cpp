// Tests of the memo tree's allocation layer: the pool on its own, and the tree's memory over
// whole passes.
#include "solvers/plim_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "build_settings.hpp"
#include "driver/working_state.hpp"
#include "platform/address_sanitizer.hpp"
#include "platform/huge_pages.hpp"
#include "solvers/memo_minor.hpp"
#include "solvers/plim_tree.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/huge_page_memory.hpp"
#include "tests/support/memory_limit.hpp"
#include "tests/support/test_pass.hpp"
#include "tests/support/tree_census.hpp"

namespace plimbench {
namespace {

#if defined(PLIMBENCH_ADDRESS_SANITIZER)
bool wholeBlockPoisoned(const void* block, std::size_t bytes) {
  const auto* const first = static_cast<const char*>(block);
  return std::all_of(first, first + bytes,
                     [](const char& byte) { return __asan_address_is_poisoned(&byte) != 0; });
}
bool nothingPoisoned(const void* block, std::size_t bytes) {
  return __asan_region_is_poisoned(const_cast<void*>(block), bytes) == nullptr;
}
#else
bool wholeBlockPoisoned(const void*, std::size_t) { return false; }
bool nothingPoisoned(const void*, std::size_t) { return true; }
#endif

// The sanitizer runtime reports exhaustion instead of raising std::bad_alloc and works only
// without an address-space limit.
#define SKIP_UNDER_ADDRESS_SANITIZER() \
  if (platform::addressSanitizer) GTEST_SKIP() << "needs the allocator's own behaviour at exhaustion"

#define SKIP_UNLESS_ADDRESS_SANITIZER() \
  if (!platform::addressSanitizer) GTEST_SKIP() << "needs AddressSanitizer (test-sanitize-pool)"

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
constexpr std::size_t MiB = std::size_t{1} << 20;
constexpr std::size_t largeSlab = 32 * MiB;

std::size_t roundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

// Under AddressSanitizer every block starts on a granule of its own.
std::size_t stride(const BlockKind& kind) { return roundUp(kind.size, platform::poisonGranule); }

std::size_t firstBlockOffset(const BlockKind& kind) {
  // Each slab begins with its link to the previous one, the address and size to give back, and
  // its own size and boundary.
  return roundUp(2 * sizeof(void*) + 3 * sizeof(std::size_t), std::max(kind.align, platform::poisonGranule));
}

std::size_t blocksPerSlab(const BlockKind& kind, std::size_t slabBytes) {
  return (slabBytes - firstBlockOffset(kind)) / stride(kind);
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
      const auto gap =
          reinterpret_cast<std::uintptr_t>(blocks[i]) - reinterpret_cast<std::uintptr_t>(blocks[i - 1]);
      ASSERT_GE(gap, stride(kind)) << "blocks overlap at " << static_cast<void*>(blocks[i]);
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

TEST(PlimPool, HugePageSlabsStartOnAHugePageAndSpanWholeOnes) {
  const std::optional<std::size_t> page = platform::hugePageBytes();
  struct Case {
    const char* name;
    PLIM_slabPages pages;
    std::size_t asked;
  };
  const Case cases[] = {
      {"huge pages, a slab of no whole number of them", PLIM_slabPages::huge, 3 * MiB + 1000},
      {"huge pages, a slab of the tree's size", PLIM_slabPages::huge, largeSlab},
      // Not larger than the slab, so still aligned and advised.
      {"huge pages, a slab of exactly one", PLIM_slabPages::huge, page.value_or(2 * MiB)},
      {"ordinary pages", PLIM_slabPages::ordinary, 3 * MiB + 1000},
  };
  const BlockKind& node = blockKinds[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Where the system has no huge pages, or ones larger than the slab, the slab stays as asked.
    const bool onHugePages = c.pages == PLIM_slabPages::huge && page && *page <= c.asked;
    const std::size_t alignment = onHugePages ? *page : 1;
    const std::size_t slabBytes = onHugePages ? roundUp(c.asked, *page) : c.asked;
    PLIM_pool pool(node.size, node.align, c.asked, c.pages);
    std::vector<void*> blocks;
    std::uintptr_t slabStart = 0;
    std::uint64_t blocksInSlab = 0;
    // Until a third slab is taken, so that two are seen full.
    while (pool.counts().slabsTaken < 3) {
      const std::uint64_t slabsBefore = pool.counts().slabsTaken;
      blocks.push_back(pool.allocate());
      const auto block = reinterpret_cast<std::uintptr_t>(blocks.back());
      if (pool.counts().slabsTaken != slabsBefore) {
        ASSERT_TRUE(slabsBefore == 0 || blocksInSlab == blocksPerSlab(node, slabBytes))
            << "slab " << slabsBefore << " held " << blocksInSlab << " blocks";
        slabStart = block - firstBlockOffset(node);
        blocksInSlab = 0;
        ASSERT_EQ(slabStart % alignment, 0U)
            << "slab " << slabsBefore + 1 << " is off its boundary";
      }
      ++blocksInSlab;
      ASSERT_LE(block + node.size, slabStart + slabBytes) << "a block beyond its slab";
    }
    EXPECT_EQ(pool.slabAlignment(), alignment);
    EXPECT_EQ(pool.slabBytes(), slabBytes);
    for (void* block : blocks) pool.deallocate(block);
    EXPECT_EQ(pool.counts().slabsReturned, 3U);
  }
}

TEST(PlimPool, SlabsDoubleUpToTheLargestAndStartSmallAgainInTheNextPass) {
  const std::optional<std::size_t> page = platform::hugePageBytes();
  struct Case {
    const char* name;
    PLIM_slabPages pages;
    PLIM_slabSizes sizes;
    std::size_t slabs;
  };
  const Case cases[] = {
      {"ordinary pages, from a size that is no power of two", PLIM_slabPages::ordinary, {1000, 9000}, 6},
      // From below a huge page to several: only the slabs of one or more lie on huge pages.
      {"huge pages", PLIM_slabPages::huge, {64 << 10, 8 * MiB}, 10},
  };
  const BlockKind& node = blockKinds[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PLIM_pool pool(node.size, node.align, c.sizes, c.pages);
    for (const char* pass : {"first pass", "second pass"}) {
      SCOPED_TRACE(pass);
      std::vector<void*> blocks;
      std::size_t asked = c.sizes.firstBytes;
      std::uintptr_t slabStart = 0;
      std::size_t slabBytes = 0;
      std::uint64_t blocksInSlab = 0;
      const std::uint64_t slabsBefore = pool.counts().slabsTaken;
      // Until one slab more than the case names, so that each of those is seen full.
      while (pool.counts().slabsTaken - slabsBefore <= c.slabs) {
        const std::uint64_t taken = pool.counts().slabsTaken;
        blocks.push_back(pool.allocate());
        const auto block = reinterpret_cast<std::uintptr_t>(blocks.back());
        if (pool.counts().slabsTaken != taken) {
          const std::uint64_t slab = taken - slabsBefore + 1;
          ASSERT_TRUE(slab == 1 || blocksInSlab == blocksPerSlab(node, slabBytes))
              << "slab " << slab - 1 << " held " << blocksInSlab << " blocks";
          // Where the system has no huge pages, or ones larger than the largest slab, every slab
          // stays as asked.
          const bool onHugePages =
              c.pages == PLIM_slabPages::huge && page && *page <= c.sizes.largestBytes && *page <= asked;
          const std::size_t alignment = onHugePages ? *page : 1;
          slabBytes = onHugePages ? roundUp(asked, *page) : asked;
          slabStart = block - firstBlockOffset(node);
          blocksInSlab = 0;
          ASSERT_EQ(pool.slabBytes(), slabBytes) << "slab " << slab;
          ASSERT_EQ(pool.slabAlignment(), alignment) << "slab " << slab;
          ASSERT_EQ(slabStart % alignment, 0U) << "slab " << slab << " is off its boundary";
          asked = std::min(asked * 2, c.sizes.largestBytes);
        }
        ++blocksInSlab;
        ASSERT_LE(block + node.size, slabStart + slabBytes) << "a block beyond its slab";
      }
      for (void* block : blocks) pool.deallocate(block);
    }
  }
}

// What the fake system charges for pages: the probe's two figures, and per huge page's worth of
// bytes provided later, by kind. Nothing is provided ahead; the blocks' first writes do that.
struct FakeCosts {
  PLIM_touchCosts probe;
  std::uint64_t hugePerPage;
  std::uint64_t smallPerPage;
};
FakeCosts fakeCosts{};
std::size_t fakePage = 0;
int fakeProbes = 0;

std::optional<PLIM_touchCosts> fakeProbe(std::byte*, std::byte*, std::size_t bytes) noexcept {
  ++fakeProbes;
  EXPECT_EQ(bytes, fakePage) << "a probe of other than one huge page";
  return fakeCosts.probe;
}

std::optional<std::uint64_t> fakeProvide(std::byte*, std::size_t bytes, bool huge) noexcept {
  return (huge ? fakeCosts.hugePerPage : fakeCosts.smallPerPage) * bytes / fakePage;
}

TEST(PlimPool, ChosenPagesFollowWhatTheyCostInEachPass) {
  const std::optional<std::size_t> page = platform::hugePageBytes();
  if (!page) GTEST_SKIP() << "this system has no huge pages to choose";
  fakePage = *page;
  const std::size_t P = *page;
  struct Case {
    const char* name;
    std::optional<bool> forced;
    FakeCosts costs;
    // The boundary of each of the first four slabs (one, two, four and eight huge pages).
    std::size_t alignment[4];
    std::optional<bool> chose;
    bool dropped;
  };
  const Case cases[] = {
      // A host that provides huge pages quickly: the probe chooses them and nothing later undoes it.
      {"huge pages cost less", std::nullopt, {{100, 1000}, 100, 1000}, {1, P, P, P}, true, false},
      // A virtual machine whose host backs every fresh 2 MiB slowly.
      {"huge pages cost more", std::nullopt, {{5000, 1000}, 5000, 1000}, {1, P, 1, 1}, false, false},
      {"a tie", std::nullopt, {{1000, 1000}, 1000, 1000}, {1, P, 1, 1}, false, false},
      // The probe met a page that was freed just before; the pages after it are fresh and dear.
      {"cheap at the probe, dear later", std::nullopt, {{100, 1000}, 5000, 1000}, {1, P, P, 1}, true, true},
      {"forced on", true, {{5000, 1000}, 5000, 1000}, {P, P, P, P}, std::nullopt, false},
      {"forced off", false, {{100, 1000}, 100, 1000}, {1, 1, 1, 1}, std::nullopt, false},
  };
  const BlockKind block{"a page's worth", 4096, 16};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakeCosts = c.costs;
    PLIM_hugePageChoice choice(PLIM_pageSystem{fakeProbe, fakeProvide});
    choice.force(c.forced);
    PLIM_pool pool(block.size, block.align, PLIM_slabSizes{P, 8 * P}, PLIM_slabPages::chosen, &choice);
    fakeProbes = 0;
    for (const char* pass : {"first pass", "second pass"}) {
      SCOPED_TRACE(pass);
      std::vector<void*> blocks;
      std::uint64_t slabsBefore = pool.counts().slabsTaken;
      std::size_t slab = 0;
      while (slab < 4) {
        blocks.push_back(pool.allocate());
        // Written, as the tree writes its nodes.
        std::memset(blocks.back(), 1, block.size);
        if (pool.counts().slabsTaken == slabsBefore) continue;
        slabsBefore = pool.counts().slabsTaken;
        ASSERT_EQ(pool.slabAlignment(), c.alignment[slab]) << "slab " << slab + 1;
        ++slab;
      }
      EXPECT_EQ(choice.chose(), c.chose);
      EXPECT_EQ(choice.droppedLater(), c.dropped);
      for (void* taken : blocks) pool.deallocate(taken);
    }
    // Each pass probes afresh, unless forced.
    EXPECT_EQ(fakeProbes, c.forced ? 0 : 2);
  }
}

TEST(PlimPool, RaisesBadAllocExactlyWhenTheMemoryLimitIsReached) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  SKIP_UNLESS_MEMORY_LIMITS_ACT();
  const BlockKind& node = blockKinds[1];
  for (const PLIM_slabPages pages : {PLIM_slabPages::ordinary, PLIM_slabPages::huge}) {
    SCOPED_TRACE(pages == PLIM_slabPages::huge ? "huge pages" : "ordinary pages");
    PLIM_pool pool(node.size, node.align, largeSlab, pages);
    std::uint64_t handedOut = 0;
    bool exhausted = false;
    {
      // Room for two slabs and a half, with what a slab maps beyond itself to start on a huge
      // page: the third slab cannot be had.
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

TEST(TreeMemory, ASmallPassRunsUnderASmallLimit) {
  SKIP_UNDER_ADDRESS_SANITIZER();
  SKIP_UNLESS_MEMORY_LIMITS_ACT();
  // Order 14 keeps some 0.8 MB of nodes and 64 KB of cells: slabs of 64 KiB doubling to 512 KiB
  // hold them, where slabs of the largest size alone would need 64 MiB.
  const testing::MemoryLimit limit(4U << 20);
  setUpPass(14);
  EXPECT_NO_THROW(static_cast<void>(memoMinor(0)));
  releasePass();
}

TEST(TreeMemory, APassOfOrder20WithHugePagesForcedLiesOnThem) {
  if (!settings::poolAllocator) GTEST_SKIP() << "the platform allocator's build advises nothing";
  if (!settings::hugePages) GTEST_SKIP() << "built with PLIMBENCH_HUGE_PAGES=OFF";
  if (PLIMBENCH_TEST_UNDER_EMULATOR) {
    GTEST_SKIP() << "under an emulator, whose own memory decides the pages";
  }
  const std::optional<std::string> mode = measures::transparentHugePageMode();
  if (!mode) {
    GTEST_SKIP() << "no /sys/kernel/mm/transparent_hugepage/enabled: no transparent huge pages";
  }
  if (*mode == "never") GTEST_SKIP() << "the system's transparent huge page mode is never";
  const std::optional<std::int64_t> before = measures::anonHugePagesKiB();
  if (!before) GTEST_SKIP() << "no AnonHugePages in /proc/self/smaps_rollup (Linux before 4.14)";

  // The program's own choice would depend on what this machine's pages cost today.
  treeHugePageChoice().force(true);
  setUpPass(20);
  static_cast<void>(memoMinor(0));
  const std::optional<std::int64_t> after = measures::anonHugePagesKiB();
  releasePass();
  treeHugePageChoice().force(std::nullopt);
  ASSERT_TRUE(after.has_value());
  EXPECT_GT(*after - *before, 0) << "no huge page in a pass of order 20 in mode " << *mode;
}

// Two leaves side by side under one parent, each with its value cell: neighbours in the node
// pool and in the cell pool alike.
class ReleasedBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    pass.size = 2;
    root = new PLIM_tree;
    unsigned char masks[2][2] = {{1, 0}, {1, 1}};
    for (std::size_t i = 0; i < 2; ++i) {
      findNode(root, masks[i]);
      leaves[i] = pass.lastNode;
      leaves[i]->value = makeValueCell(static_cast<std::int32_t>(i));
      cells[i] = leaves[i]->value;
    }
  }
  void TearDown() override { delete root; }

  void release(std::size_t i) {
    (i == 0 ? root->one->zero : root->one->one) = nullptr;
    delete leaves[i];
  }

  PLIM_tree* root = nullptr;
  PLIM_tree* leaves[2] = {};
  std::int32_t* cells[2] = {};
};

TEST_F(ReleasedBlocks, AreMarkedUnownedWhateverTheirNeighbourIs) {
  SKIP_UNLESS_ADDRESS_SANITIZER();
  struct Case {
    const char* name;
    std::size_t first;
  };
  const Case cases[] = {{"the earlier leaf released first", 0},
                        {"the later leaf released first", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.first != 0) {
      TearDown();
      SetUp();
    }
    const std::size_t other = 1 - c.first;
    release(c.first);
    EXPECT_TRUE(wholeBlockPoisoned(leaves[c.first], sizeof(PLIM_tree))) << "released node";
    EXPECT_TRUE(wholeBlockPoisoned(cells[c.first], sizeof(std::int32_t)))
        << "released cell beside a live one";
    EXPECT_TRUE(nothingPoisoned(leaves[other], sizeof(PLIM_tree))) << "live node";
    EXPECT_TRUE(nothingPoisoned(cells[other], sizeof(std::int32_t))) << "live cell";
    release(other);
    EXPECT_TRUE(wholeBlockPoisoned(cells[c.first], sizeof(std::int32_t))) << "both cells released";
    EXPECT_TRUE(wholeBlockPoisoned(cells[other], sizeof(std::int32_t))) << "both cells released";
  }
}

TEST_F(ReleasedBlocks, AReadOfAReleasedNodeIsReported) {
  SKIP_UNLESS_ADDRESS_SANITIZER();
  release(0);
  const volatile PLIM_tree* const released = leaves[0];
  EXPECT_DEATH(static_cast<void>(released->one),
               "AddressSanitizer: (use-after-poison|heap-use-after-free)");
}

}  // namespace
}  // namespace plimbench
