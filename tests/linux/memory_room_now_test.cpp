// The memory room on the machine that runs the tests: Linux's own files, read as the program
// reads them before every slab.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <span>
#include <string>

#include "platform/memory_ceiling.hpp"
#include "tests/support/linux/served_files.hpp"

namespace plimbench::platform {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;

TEST(MemoryRoomNow, IsAPlausibleFigureOnThisMachine) {
  const std::optional<std::uint64_t> room = memoryRoomNow();
  std::ifstream meminfo("/proc/meminfo");
  std::stringstream text;
  text << meminfo.rdbuf();
  const std::optional<std::uint64_t> available = parseMemAvailable(text.str());
  ASSERT_TRUE(available.has_value()) << "this test needs a kernel that gives MemAvailable";
  ASSERT_TRUE(room.has_value()) << "MemAvailable alone sets a limit";
  EXPECT_GT(*room, 0U);
  EXPECT_LE(*room, *available);
  EXPECT_TRUE(memoryAllows(0));
  EXPECT_FALSE(memoryAllows(*available + 1)) << "more than the machine has is never allowed";
  RecordProperty("room_bytes", std::to_string(*room));
}

TEST(MemoryRoomNow, AllowsABlockThatFitsTheRoomExactly) {
  // A container's limit alone, with no machine figure: 1 GiB less 100 MiB in use less its
  // eighth leaves 796 MiB.
  const testing::FixtureFile files[] = {
      {"/proc/self/cgroup", "0::/\n"},
      {"/proc/self/mountinfo", "30 20 0:27 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
      {"/sys/fs/cgroup/memory.max", "1073741824\n"},
      {"/sys/fs/cgroup/memory.current", "104857600\n"},
  };
  constexpr std::uint64_t room = 796 * MiB;
  struct Case {
    const char* name;
    std::uint64_t bytes;
    bool allowed;
  };
  const Case cases[] = {
      {"room = bytes + 1", room - 1, true},
      {"room = bytes", room, true},
      {"room = bytes - 1", room + 1, false},
  };
  const testing::ServedFiles served(files);
  ASSERT_EQ(memoryRoomNow(), room);
  for (const Case& c : cases) {
    EXPECT_EQ(memoryAllows(c.bytes), c.allowed) << c.name;
  }
}

TEST(MemoryRoomNow, AllowsAnythingWhereNothingLimits) {
  const testing::ServedFiles served({});
  EXPECT_EQ(memoryRoomNow(), std::nullopt);
  EXPECT_TRUE(memoryAllows(UINT64_MAX));
}

}  // namespace
}  // namespace plimbench::platform
