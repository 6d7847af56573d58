// Tests of the memory room: the parsing of the kernel's files, over fixture texts.
#include "platform/memory_room.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace plimbench::platform {
namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30U;
constexpr std::optional<std::uint64_t> limitless = std::nullopt;
constexpr std::optional<std::string_view> none = std::nullopt;

// This machine's layout: v1 controllers, the memory controller in a cgroup of its own, and an
// empty v2 hierarchy beside them.
constexpr std::string_view hybridCgroups =
    "9:name=systemd:/\n4:memory:/process_api/job\n3:cpuset:/\n1:cpu:/\n0::/\n";
constexpr std::string_view hybridMounts =
    "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
    "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "40 31 0:37 / /sys/fs/cgroup/systemd rw,relatime - cgroup cgroup rw,name=systemd\n"
    "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// A v2 host: the process in a session below a user slice.
constexpr std::string_view sessionCgroups = "0::/user.slice/user-1000.slice/session-3.scope\n";
constexpr std::string_view hostV2Mounts =
    "22 1 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n"
    "26 22 0:23 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";

// A container with its own cgroup namespace, on v2.
constexpr std::string_view namespaceRoot = "0::/\n";
constexpr std::string_view containerV2Mounts =
    "1290 1281 0:27 / /sys/fs/cgroup ro,nosuid,nodev,noexec,relatime - cgroup2 cgroup "
    "rw,nsdelegate,"
    "memory_recursiveprot\n";

// A container sharing the host's cgroup namespace, on v1: the mount shows its own cgroup only.
constexpr std::string_view dockerV1Cgroups =
    "12:cpu,cpuacct:/docker/4f1c\n11:memory:/docker/4f1c\n";
constexpr std::string_view dockerV1Mounts =
    "600 590 0:40 /docker/4f1c /sys/fs/cgroup/cpu,cpuacct ro,nosuid,nodev,noexec,relatime "
    "master:15 - "
    "cgroup cgroup rw,cpu,cpuacct\n"
    "601 590 0:41 /docker/4f1c /sys/fs/cgroup/memory ro,nosuid,nodev,noexec,relatime master:16 - "
    "cgroup cgroup rw,memory\n";

// --- Parsing ---------------------------------------------------------------------------------

TEST(MemoryRoom, FindsTheCgroupPathOfTheProcess) {
  struct Case {
    const char* name;
    std::string_view procSelfCgroup;
    std::optional<std::string_view> v2;
    std::optional<std::string_view> v1Memory;
  };
  const Case cases[] = {
      {"hybrid: v1 memory controller, empty v2 hierarchy", hybridCgroups, "/", "/process_api/job"},
      {"v2 only", sessionCgroups, "/user.slice/user-1000.slice/session-3.scope", none},
      {"v2 namespace root", namespaceRoot, "/", none},
      {"memory in a list of controllers", dockerV1Cgroups, none, "/docker/4f1c"},
      {"v1 without the memory controller", "3:cpuset:/\n2:cpu,cpuacct:/a\n1:name=systemd:/a\n",
       none, none},
      {"controller names that only begin alike", "4:memoryx:/a\n5:name=memory:/b\n", none, none},
      {"a colon in the path", "4:memory:/a:b\n0::/c:d\n", "/c:d", "/a:b"},
      {"blanks in the path, as the kernel writes them", "0::/my slice/a b\n", "/my slice/a b",
       none},
      {"outside the cgroup namespace", "4:memory:/../../x\n0::/../sibling\n", none, none},
      {"a relative path", "4:memory:a\n0::a\n", none, none},
      {"an empty path", "4:memory:\n0::\n", none, none},
      {"the last line cut short", "0::/\n4:memory:/docker/4f", "/", none},
      {"garbage", "hello\nworld:\n\n:::\n", none, none},
      {"empty (file not readable)", "", none, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cgroupPathV2(c.procSelfCgroup), c.v2) << c.name;
    EXPECT_EQ(cgroupPathV1Memory(c.procSelfCgroup), c.v1Memory) << c.name;
  }
}

TEST(MemoryRoom, FindsTheMountThatShowsTheCgroup) {
  struct Case {
    const char* name;
    std::string_view mountinfo;
    PLIM_cgroupVersion version;
    std::string_view cgroupPath;
    std::optional<std::string_view> root;  // nullopt: no mount found
    std::string_view point;
    std::size_t bufferSize = 8192;
  };
  constexpr auto v1 = PLIM_cgroupVersion::v1;
  constexpr auto v2 = PLIM_cgroupVersion::v2;
  const Case cases[] = {
      {"hybrid, v1 memory", hybridMounts, v1, "/process_api/job", "/", "/sys/fs/cgroup/memory"},
      {"hybrid, v2", hybridMounts, v2, "/", "/", "/sys/fs/cgroup/unified"},
      {"v2 host with optional fields", hostV2Mounts, v2, "/user.slice", "/", "/sys/fs/cgroup"},
      {"v2 container, mounted from a source named cgroup", containerV2Mounts, v2, "/", "/",
       "/sys/fs/cgroup"},
      {"a v2 mount's memory options are no v1 memory controller", hostV2Mounts, v1, "/", none, ""},
      {"a v1 mount is no v2 hierarchy", dockerV1Mounts, v2, "/docker/4f1c", none, ""},
      {"v1 mount root that is not /", dockerV1Mounts, v1, "/docker/4f1c", "/docker/4f1c",
       "/sys/fs/cgroup/memory"},
      {"v1 mount root below the process's cgroup", dockerV1Mounts, v1, "/docker", none, ""},
      {"v1 mount root beside the process's cgroup", dockerV1Mounts, v1, "/docker/other", none, ""},
      {"v1 mount root that only begins like the path", dockerV1Mounts, v1, "/docker/4f1c0", none,
       ""},
      {"v1 memory among other controllers",
       "50 31 0:40 / /sys/fs/cgroup/cpu,memory rw - cgroup cgroup rw,cpu,memory,clone_children\n",
       v1, "/a", "/", "/sys/fs/cgroup/cpu,memory"},
      {"escaped blank, tab and backslash in the mount point",
       "50 31 0:40 / /run/my\\040cgroup\\011v2\\134x rw - cgroup2 cgroup2 rw\n", v2, "/", "/",
       "/run/my cgroup\tv2\\x"},
      {"escaped blank in the mount root",
       "50 31 0:40 /my\\040slice /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", v2, "/my slice/a",
       "/my slice", "/sys/fs/cgroup"},
      {"a backslash that starts no escape is kept",
       "50 31 0:40 / /run/a\\9b\\04 rw - cgroup2 cgroup2 rw\n", v2, "/", "/", "/run/a\\9b\\04"},
      {"of two mounts, the one that shows more levels",
       "60 31 0:40 /user.slice /mnt/users rw - cgroup2 cgroup2 rw\n"
       "61 31 0:40 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
       "62 31 0:40 /user.slice/user-1000.slice /mnt/me rw - cgroup2 cgroup2 rw\n",
       v2, "/user.slice/user-1000.slice/session-3.scope", "/", "/sys/fs/cgroup"},
      {"the last line cut short", "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2", v2,
       "/", none, ""},
      {"no separator before the type", "41 31 0:38 / /sys/fs/cgroup rw cgroup2 cgroup2 rw\n", v2,
       "/", none, ""},
      {"too few fields", "41 31 0:38 /\n- cgroup2 cgroup2 rw\n", v2, "/", none, ""},
      {"nothing after the separator", "41 31 0:38 / /sys/fs/cgroup rw -\n", v2, "/", none, ""},
      {"garbage", "\n\n - - - \nxyz\n", v2, "/", none, ""},
      {"empty (file not readable)", "", v1, "/", none, ""},
      {"buffer too small for root and mount point", hybridMounts, v2, "/", none, "", 16},
      {"buffer just large enough", hybridMounts, v2, "/", "/", "/sys/fs/cgroup/unified", 23},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(c.bufferSize);
    const std::optional<PLIM_cgroupMount> mount =
        findCgroupMount(c.mountinfo, c.version, c.cgroupPath, buffer);
    ASSERT_EQ(mount.has_value(), c.root.has_value()) << c.name;
    if (!mount) continue;
    EXPECT_EQ(mount->root, *c.root) << c.name;
    EXPECT_EQ(mount->point, c.point) << c.name;
  }
}

TEST(MemoryRoom, ReadsLimitFigures) {
  struct Case {
    const char* name;
    std::string_view text;
    std::optional<std::uint64_t> limit;
  };
  const Case cases[] = {
      {"bytes", "2147483648\n", 2 * GiB},
      {"without a line end", "2147483648", 2 * GiB},
      {"zero", "0\n", 0U},
      {"v2 max", "max\n", limitless},
      {"v1 unlimited, 4 KiB pages", "9223372036854771712\n", limitless},
      {"v1 unlimited, 16 KiB pages", "9223372036854759424\n", limitless},
      {"v1 unlimited, 64 KiB pages", "9223372036854710272\n", limitless},
      {"2^62 limits nothing", "4611686018427387904\n", limitless},
      {"just below 2^62 is a limit", "4611686018427387903\n", 4611686018427387903U},
      {"past 64 bits", "18446744073709551616\n", limitless},
      {"a word that begins like max", "maximum\n", limitless},
      {"negative", "-1\n", limitless},
      {"a unit", "2G\n", limitless},
      {"a blank after the figure", "1024 \n", limitless},
      {"a blank before the figure", " 1024\n", limitless},
      {"two line ends", "1024\n\n", limitless},
      {"empty (file not readable)", "", limitless},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseLimitValue(c.text), c.limit) << c.name;
  }
}

TEST(MemoryRoom, ReadsStatFields) {
  struct Case {
    const char* name;
    std::string_view stat;
    std::string_view key;
    std::optional<std::uint64_t> value;
  };
  constexpr std::string_view v1Stat =
      "cache 122880\ninactive_file 28672\nhierarchical_memory_limit "
      "2147483648\ntotal_inactive_file 94208\n";
  const Case cases[] = {
      {"v1 key", v1Stat, "total_inactive_file", 94208U},
      {"a key that ends another is not it", v1Stat, "inactive_file", 28672U},
      {"v1 limit", v1Stat, "hierarchical_memory_limit", 2 * GiB},
      {"a key that begins another is not it", "inactive_file_x 5\ninactive_file 7\n",
       "inactive_file", 7U},
      {"the first of two lines", "inactive_file 7\ninactive_file 9\n", "inactive_file", 7U},
      {"missing key", v1Stat, "active_file", std::nullopt},
      {"key without a value", "inactive_file\n", "inactive_file", std::nullopt},
      {"empty value", "inactive_file \n", "inactive_file", std::nullopt},
      {"not a number", "inactive_file lots\n", "inactive_file", std::nullopt},
      {"two blanks", "inactive_file  7\n", "inactive_file", std::nullopt},
      {"a last line cut short is not read", "cache 1\nhierarchical_memory_limit 1073",
       "hierarchical_memory_limit", std::nullopt},
      {"empty (file not readable)", "", "inactive_file", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statField(c.stat, c.key), c.value) << c.name;
  }
}

}  // namespace
}  // namespace plimbench::platform
