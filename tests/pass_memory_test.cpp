// Tests of what consecutive passes hold: a released pass gives its memory back, and a pass's
// peak is its own, not its own plus what earlier passes left behind.
#include "driver/working_state.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/memory_ceiling.hpp"
#include "solvers/memo_minor.hpp"
#include "solvers/plim_tree.hpp"
#include "tests/support/process_memory.hpp"

namespace plimbench {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;

struct PassMemory {
  std::int32_t order;
  std::uint64_t peakSpace;     // address space once the expansion is done
  std::uint64_t residentAfter;  // resident memory after the release
};

PassMemory runPass(std::int32_t order) {
  setUpPass(order);
  static_cast<void>(memoMinor(0));
  // Nothing is freed during an expansion, so its end is the pass's peak.
  const std::uint64_t peakSpace = platform::memoryInUse().addressSpace;
  releasePass();
  return {order, peakSpace, platform::memoryInUse().resident};
}

// Holds the memo tree's choice of pages at `huge` while it lives, then hands it back as it was.
class ForcedPages {
 public:
  explicit ForcedPages(bool huge) : before_(treeHugePageChoice().forced()) {
    treeHugePageChoice().force(huge);
  }
  ~ForcedPages() { treeHugePageChoice().force(before_); }

  ForcedPages(const ForcedPages&) = delete;
  ForcedPages& operator=(const ForcedPages&) = delete;

 private:
  std::optional<bool> before_;
};

TEST(PassMemory, ReleaseGivesMemoryBackAndPeaksDoNotAddUp) {
  // Left to itself the program chooses the slabs' pages afresh in every pass, from what a fresh
  // huge page costs the machine at that moment, and a slab on huge pages maps up to a huge page
  // more to start on one. Two passes that chose differently then differ by that room per slab,
  // as the machine's load decides, whatever they reuse; so each layout is compared with itself.
  // In a build whose slabs never go on huge pages, both cases lay them out alike.
  // Both cases count from what the process held before its first pass: the platform allocator
  // keeps its heap's extent after a release, for the next pass to reuse.
  const platform::PLIM_usage before = platform::memoryInUse();
  struct Case {
    const char* pages;
    bool huge;
  };
  const Case cases[] = {{"slabs on huge pages", true}, {"slabs on ordinary pages", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    const ForcedPages forced(c.huge);
    // Orders 16 to 18 hold about 3 to 25 MB at their peaks, depending on the allocator; the
    // last order runs twice.
    const PassMemory passes[] = {runPass(16), runPass(17), runPass(18), runPass(18)};

    for (const PassMemory& measured : passes) {
      EXPECT_LT(measured.residentAfter, before.resident + 2 * MiB)
          << "order " << measured.order << " kept its memory after the release";
    }
    // The address-space ceiling counts mappings, not resident pages: a pass that could not reuse
    // what the one before it released would take its whole size again.
    const std::uint64_t first = passes[2].peakSpace - before.addressSpace;
    const std::uint64_t again = passes[3].peakSpace - before.addressSpace;
    EXPECT_GT(first, 4 * MiB) << "the pass did not show in the address space";
    EXPECT_LE(again, first + MiB) << "a repeated pass of order 18 took more address space";
  }
}

TEST(PassMemory, ARepeatedPassTouchesNoMoreMemoryThanTheFirst) {
  runPass(18);  // the first pass in the process also sets up the heap around it
  testing::resetPeakResident();
  const std::int64_t before = testing::peakResidentKiB();
  runPass(18);
  const std::int64_t onePass = testing::peakResidentKiB();
  runPass(18);
  const std::int64_t twoPasses = testing::peakResidentKiB();
  // About 6 MB with the tree's allocation layer, 12 MB with the platform allocator.
  EXPECT_GT(onePass - before, 4 << 10) << "the pass did not show in the peak";
  // A second pass that did not reuse the memory would add its whole size again; the heap and
  // the stack around it may touch a page more or less from one pass to the next.
  EXPECT_LT(twoPasses - onePass, (onePass - before) / 100);
}

}  // namespace
}  // namespace plimbench
