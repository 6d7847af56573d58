// The check before a pass, against room served through the memory checks' fixture files: a pass
// that does not fit is refused before anything of it is allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "build_settings.hpp"
#include "driver/working_state.hpp"
#include "solvers/plim_tree.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/expansion_counts.hpp"
#include "tests/support/linux/served_files.hpp"

namespace plimbench {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
constexpr std::int32_t order = 10;

// Set-up of a pass of order 10: a matrix of 400 bytes, a row table and two masks.
constexpr std::uint64_t matrixBytes = order * order * sizeof(std::int32_t);
constexpr std::uint64_t setUpBytes = matrixBytes + order * sizeof(std::int32_t*) + 2 * order;
// The memo tree on the platform allocator: 32 bytes for every node and every value.
constexpr std::uint64_t platformTree = 32 * (measures::memoNodes(order) + measures::memoLeaves(order));

// Whether setUpPass refused the pass with room for exactly `room` bytes, a container's limit
// being the only one: 1 GiB less its margin of 128 MiB less what it uses. Fails the test if a
// refused pass allocated anything.
bool refused(std::uint64_t room) {
  const std::string use = std::to_string(1024 * MiB - 128 * MiB - room) + "\n";
  const testing::FixtureFile files[] = {
      {"/proc/self/cgroup", "0::/\n"},
      {"/proc/self/mountinfo", "30 20 0:27 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
      {"/sys/fs/cgroup/memory.max", "1073741824\n"},
      {"/sys/fs/cgroup/memory.current", use},
  };
  const testing::ServedFiles served(files);
  const testing::AllocationScope scope;
  try {
    setUpPass(order);
  } catch (const std::bad_alloc&) {
    EXPECT_EQ(scope.counts().allocations, 0U) << "a refused pass allocated";
    return true;
  }
  releasePass();
  return false;
}

TEST(PassCheck, RefusesAPassThatDoesNotFitBeforeAllocatingAnything) {
  // A node kept alive holds a slab of the tree's allocation layer open, so that the pass's root
  // would come from it without a check of its own: only the pass check can refuse.
  const auto keeper = std::make_unique<PLIM_tree>();
  struct Case {
    const char* name;
    bool memoEnabled;
    std::uint64_t room;
    bool refusedWithPool;
    bool refusedWithPlatformAllocator;
  };
  const Case cases[] = {
      {"room below the matrix's own size", true, matrixBytes - 1, true, true},
      {"room for the set-up, not for the memo tree", true, setUpBytes, false, true},
      {"room for the set-up less one byte", true, setUpBytes - 1, true, true},
      {"room for the whole pass", true, setUpBytes + platformTree, false, false},
      {"room for the whole pass less one byte", true, setUpBytes + platformTree - 1, false, true},
      {"PLIM off: room for the set-up", false, setUpBytes, false, false},
  };
  for (const Case& c : cases) {
    state.memoEnabled = c.memoEnabled;
    const bool expected = settings::poolAllocator ? c.refusedWithPool : c.refusedWithPlatformAllocator;
    EXPECT_EQ(refused(c.room), expected) << c.name;
  }
  state.memoEnabled = settings::memoEnabled;
}

}  // namespace
}  // namespace plimbench
