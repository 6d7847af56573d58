// The memory room on the machine that runs the tests: Linux's own files, read as the program
// reads them before every slab.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/memory_ceiling.hpp"

namespace plimbench::platform {
namespace {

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

}  // namespace
}  // namespace plimbench::platform
