// The pool against the room left now, served through the memory checks' fixture files: a slab on
// huge pages asks for all it maps, the room to move it onto a huge page included.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "platform/huge_pages.hpp"
#include "platform/memory_ceiling.hpp"
#include "solvers/plim_pool.hpp"
#include "solvers/plim_tree.hpp"
#include "tests/support/linux/served_files.hpp"

namespace plimbench {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20U;
constexpr std::size_t slab = 32 * MiB;

// Whether the pool's first slab could be had with room for exactly `room` bytes, a container's
// limit being the only one: 1 GiB less its margin of 128 MiB less what it uses.
bool slabTaken(PLIM_slabPages pages, std::uint64_t room) {
  const std::string use = std::to_string(1024 * MiB - 128 * MiB - room) + "\n";
  const testing::FixtureFile files[] = {
      {"/proc/self/cgroup", "0::/\n"},
      {"/proc/self/mountinfo", "30 20 0:27 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
      {"/sys/fs/cgroup/memory.max", "1073741824\n"},
      {"/sys/fs/cgroup/memory.current", use},
  };
  PLIM_pool pool(sizeof(PLIM_tree), alignof(PLIM_tree), slab, pages);
  const testing::ServedFiles served(files);
  EXPECT_EQ(platform::memoryRoomNow(), room);
  try {
    void* const block = pool.allocate();
    pool.deallocate(block);
    return true;
  } catch (const std::bad_alloc&) {
    EXPECT_EQ(pool.counts().slabsTaken, 0U);
    return false;
  }
}

TEST(PlimPoolRoom, AHugePageSlabNeedsRoomForItsAlignmentToo) {
  const std::optional<std::size_t> page = platform::hugePageBytes();
  if (!page || *page > slab) GTEST_SKIP() << "no huge pages of at most a slab's size here";
  struct Case {
    const char* name;
    PLIM_slabPages pages;
    std::uint64_t room;
    bool taken;
  };
  const Case cases[] = {
      {"ordinary pages, room for the slab exactly", PLIM_slabPages::ordinary, slab, true},
      {"huge pages, room for the slab but not for moving it", PLIM_slabPages::huge, slab, false},
      {"huge pages, room for the slab and a huge page more", PLIM_slabPages::huge, slab + *page, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(slabTaken(c.pages, c.room), c.taken) << c.name;
  }
}

}  // namespace
}  // namespace plimbench
