// Whether copies fit against the room this machine's files tell, served as fixture texts: the
// same room, margins and limits as the program's own check before a pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/memory_ceiling.hpp"
#include "results/recording/memory_need.hpp"
#include "tests/support/linux/served_files.hpp"

namespace plimbench::results {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
constexpr std::uint64_t kiB = 1024;

// A cgroup v2 limit of 1 GiB at the root of the mount: its margin is an eighth, 128 MiB.
constexpr const char* cgroupList = "0::/\n";
constexpr const char* mounts = "30 20 0:27 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n";

TEST(CopiesFitNow, TheRoomOfTheMachineAndItsCgroupLessTheirMargins) {
  // 1 GiB less its margin of 128 MiB less the 96 MiB used: 800 MiB.
  const std::string used = std::to_string(96 * MiB) + "\n";
  // The machine's margin is fixed from what was available at the first check; served as much
  // and 250 MiB more, the machine leaves 250 MiB and a little (the figure is in whole KiB).
  const std::uint64_t available = (platform::machineMargin() + 250 * MiB + kiB - 1) / kiB * kiB;
  const std::string meminfo = "MemTotal: 99999999 kB\nMemAvailable: " + std::to_string(available / kiB) + " kB\n";
  const std::uint64_t machineLeaves = available - platform::machineMargin();

  const testing::FixtureFile cgroupOnly[] = {
      {"/proc/self/cgroup", cgroupList},
      {"/proc/self/mountinfo", mounts},
      {"/sys/fs/cgroup/memory.max", "1073741824\n"},
      {"/sys/fs/cgroup/memory.current", used},
  };
  const testing::FixtureFile machineBinds[] = {
      {"/proc/meminfo", meminfo},
      {"/proc/self/cgroup", cgroupList},
      {"/proc/self/mountinfo", mounts},
      {"/sys/fs/cgroup/memory.max", "1073741824\n"},
      {"/sys/fs/cgroup/memory.current", used},
  };
  struct Case {
    const char* name;
    std::span<const testing::FixtureFile> files;
    std::int32_t copies;
    std::uint64_t need;
    std::optional<std::uint64_t> room;
    bool fits;
  };
  const Case cases[] = {
      {"the cgroup's room taken exactly", cgroupOnly, 8, 100 * MiB, 800 * MiB, true},
      {"one copy more than the cgroup's room", cgroupOnly, 9, 100 * MiB, 800 * MiB, false},
      {"the machine leaves less than the cgroup", machineBinds, 2, 125 * MiB, machineLeaves, true},
      {"the machine's margin is kept for all copies, not one", machineBinds, 3, 100 * MiB, machineLeaves, false},
      {"nothing limits", {}, 64, 100 * MiB, std::nullopt, true},
  };
  for (const Case& c : cases) {
    const testing::ServedFiles served(c.files);
    const CopiesFit fit = copiesFitNow(c.copies, c.need);
    EXPECT_EQ(fit.room, c.room) << c.name;
    EXPECT_EQ(fit.fits(), c.fits) << c.name;
  }
}

}  // namespace
}  // namespace plimbench::results
