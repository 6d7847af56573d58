// Tests of the figures the memory ceiling reads from Linux.
#include "platform/memory_ceiling.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <unistd.h>

namespace plimbench::platform {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;

TEST(MemoryCeiling, ReadsPlausibleFiguresFromThisMachine) {
  const auto physical = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                        static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::optional<std::uint64_t> available = availableMemory();
  ASSERT_TRUE(available.has_value());
  EXPECT_GT(*available, 0U);
  EXPECT_LE(*available, physical);

  const PLIM_usage inUse = memoryInUse();
  // A test binary maps at least a megabyte and holds part of it in memory.
  EXPECT_GT(inUse.addressSpace, 1 * MiB);
  EXPECT_GT(inUse.resident, 0U);
  EXPECT_LE(inUse.resident, inUse.addressSpace);
}

}  // namespace
}  // namespace plimbench::platform
