// Tests of the memory room: the parsing of the kernel's files and the least-of rule, over fixture
// texts. The real files of this machine are read in tests/linux/memory_room_now_test.cpp.
#include "platform/memory_room.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_ceiling.hpp"
#include "tests/support/fixture_files.hpp"

namespace {

// Every operator new of this test binary, counted, so that a test can see that an evaluation takes
// nothing from the heap.
std::uint64_t allocations = 0;

// Shared by both forms of operator new below, so that single objects and arrays end up in the same
// counter.
void* countedAllocate(std::size_t bytes) {
  // malloc may return null for zero bytes, while operator new has to return a real pointer. Asking
  // for one byte instead leaves null with one meaning, failure.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  // Counted only after success; a failed request has thrown by now and leaves the counter as it
  // was.
  ++allocations;
  return block;
}

}  // namespace

// Replacements of the global operators have to stand outside any namespace. They take effect for
// the whole program, so allocations made inside the standard library, such as a growing string or
// vector, are counted as well.
void* operator new(std::size_t bytes) {
  return countedAllocate(bytes);
}
void* operator new[](std::size_t bytes) {
  return countedAllocate(bytes);
}
// Has to be replaced together with operator new: the blocks come from malloc, so they have to go
// back through free.
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
// The compiler may call this form where it knows the size of the object. free needs no size, so
// the argument is ignored.
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

namespace plimbench::platform {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30U;
// The expected result where nothing limits the memory or the figure cannot be used. It differs
// from 0, which means that there is a limit and no room is left.
constexpr std::optional<std::uint64_t> limitless = std::nullopt;
constexpr std::optional<std::string_view> none = std::nullopt;

using testing::FixtureFile;
using testing::readFixtureFile;

// --- Fixture files --------------------------------------------------------------------------------

// 24 GiB available: 21 GiB of room after the margin fixed at a start with as much available,
// more than any cgroup below leaves.
constexpr std::string_view meminfo24GiB =
    "MemTotal:       24683612 kB\n"
    "MemFree:        23644108 kB\n"
    "MemAvailable:   25165824 kB\n";
// 25165824 kB divided by 1048576 is 24 GiB; an eighth of it, 3 GiB, is above the floor of 256 MiB
// and so becomes the margin.
constexpr std::uint64_t margin24GiB = 3 * GiB;
// 24 GiB less the margin of 3 GiB. A scenario that expects this value shows that no cgroup limit
// was applied.
constexpr std::uint64_t machine24GiB = 21 * GiB;

// This machine's layout: v1 controllers, the memory controller in a cgroup of its own, and an
// empty v2 hierarchy beside them.
constexpr std::string_view hybridCgroups =
    "9:name=systemd:/\n4:memory:/process_api/job\n3:cpuset:/\n1:cpu:/\n0::/\n";
// The fields used are the fourth, the root of the mount within its hierarchy, the fifth, the mount
// point, and after the lone dash the type and the options. The v1 controllers share the type
// cgroup, so only the last options tell the memory mount from cpu or systemd.
constexpr std::string_view hybridMounts =
    "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
    "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "40 31 0:37 / /sys/fs/cgroup/systemd rw,relatime - cgroup cgroup rw,name=systemd\n"
    "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// This is 2^63 - 4096, the largest signed 64-bit figure rounded down to a page of 4 KiB. The v1
// files show it where no limit is set, so it must not be taken for a real one.
constexpr std::string_view v1Unlimited = "9223372036854771712\n";
constexpr std::string_view v1StatUnlimited =
    "cache 122880\nrss 1683456\ninactive_file 28672\n"
    "hierarchical_memory_limit 9223372036854771712\ntotal_inactive_file 28672\n";

// A v2 host: the process in a session below a user slice.
constexpr std::string_view sessionCgroups = "0::/user.slice/user-1000.slice/session-3.scope\n";
// The fields shared:2 and shared:4 are optional and stand before the dash, so the type cannot be
// found by counting fields from the start of the line. The option memory_recursiveprot begins like
// the name of the v1 controller but is another word.
constexpr std::string_view hostV2Mounts =
    "22 1 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n"
    "26 22 0:23 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";

// A container with its own cgroup namespace, on v2.
constexpr std::string_view namespaceRoot = "0::/\n";
// The type is cgroup2 although the source is named cgroup; the version has to be taken from the
// type.
constexpr std::string_view containerV2Mounts =
    "1290 1281 0:27 / /sys/fs/cgroup ro,nosuid,nodev,noexec,relatime - cgroup2 cgroup "
    "rw,nsdelegate,memory_recursiveprot\n";

// A container sharing the host's cgroup namespace, on v1: the mount shows its own cgroup only.
constexpr std::string_view dockerV1Cgroups =
    "12:cpu,cpuacct:/docker/4f1c\n11:memory:/docker/4f1c\n";
// The root of each mount is the process's own cgroup path. The limit files therefore lie directly
// at the mount point, and adding /docker/4f1c to it once more would lead to a path that does not
// exist here.
constexpr std::string_view dockerV1Mounts =
    "600 590 0:40 /docker/4f1c /sys/fs/cgroup/cpu,cpuacct ro,nosuid,nodev,noexec,relatime "
    "master:15 - cgroup cgroup rw,cpu,cpuacct\n"
    "601 590 0:41 /docker/4f1c /sys/fs/cgroup/memory ro,nosuid,nodev,noexec,relatime "
    "master:16 - cgroup cgroup rw,memory\n";

// --- Parsing -------------------------------------------------------------------------------------

TEST(MemoryRoom, FindsTheCgroupPathOfTheProcess) {
  struct Case {
    const char* name;
    std::string_view procSelfCgroup;
    // Both results come from the same text, since a hybrid system lists a v1 and a v2 path side by
    // side.
    std::optional<std::string_view> v2;
    std::optional<std::string_view> v1Memory;
  };
  // A line is an id, a list of controllers and a path, split at the first two colons only, so
  // "4:memory:/a:b" gives "/a:b". The v2 line has id 0 and an empty list. A controller has to
  // match as a whole word of the list. Paths that are not absolute or that lead upwards through
  // ".." are refused, because they name nothing below the mount. A last line without its line end
  // is skipped: "/docker/4f" looks valid but is the beginning of another path.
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
    // Both parsers run on each text, so a row also shows that neither takes the other's line.
    EXPECT_EQ(cgroupPathV2(c.procSelfCgroup), c.v2) << c.name;
    EXPECT_EQ(cgroupPathV1Memory(c.procSelfCgroup), c.v1Memory) << c.name;
  }
}

// A mount shows the cgroup if its version matches and its root is the cgroup's path or a parent of
// it, compared by whole path components: /docker/4f1c does not cover /docker/4f1c0. Where several
// mounts qualify, the one with the root nearest the top is wanted, because limits of parents can
// be read only at levels that the mount shows.
TEST(MemoryRoom, FindsTheMountThatShowsTheCgroup) {
  struct Case {
    const char* name;
    std::string_view mountinfo;
    PLIM_cgroupVersion version;
    std::string_view cgroupPath;
    std::optional<std::string_view> root;  // nullopt: no mount found
    // Compared only where a mount is expected; rows without one leave it empty.
    std::string_view point;
    // Room for the unescaped root and mount point together. Most rows take this default, and the
    // last two set it to test the boundary.
    std::size_t bufferSize = 8192;
  };
  constexpr auto v1 = PLIM_cgroupVersion::v1;
  constexpr auto v2 = PLIM_cgroupVersion::v2;
  // The kernel writes blanks and similar characters in mountinfo as a backslash with three octal
  // digits, so \040 is a blank, \011 a tab and \134 a backslash; \9b and \04 are not complete
  // escapes and stay as they are. Fields have to be split before they are unescaped, or a blank
  // within a path would end it. The last row needs 1 byte for "/" and 22 for
  // "/sys/fs/cgroup/unified", exactly 23, so no terminator is stored. With 16 bytes the result is
  // no mount rather than a shortened path.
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
      {"an escaped blank that ends the mount point",
       "50 31 0:40 / /run/cgroup\\040 rw - cgroup2 cgroup2 rw\n", v2, "/", "/", "/run/cgroup "},
      {"an escaped blank that ends the mount root",
       "50 31 0:40 /my\\040 /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", v2, "/my /a", "/my ",
       "/sys/fs/cgroup"},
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
    // An ASSERT, because the lines below dereference both values; a mismatch ends the whole test,
    // later rows included.
    ASSERT_EQ(mount.has_value(), c.root.has_value()) << c.name;
    // A row that expects no mount is done here, both sides being empty.
    if (!mount) continue;
    EXPECT_EQ(mount->root, *c.root) << c.name;
    EXPECT_EQ(mount->point, c.point) << c.name;
  }
}

// A limit file holds a single value, so the whole text has to be a number with at most one line
// end after it. Everything else, the word max included, means no limit. That differs from 0, which
// is a limit that leaves nothing.
TEST(MemoryRoom, ReadsLimitFigures) {
  struct Case {
    const char* name;
    std::string_view text;
    std::optional<std::uint64_t> limit;
  };
  // Figures from 2^62 on count as no limit. One threshold covers the v1 figures for every page
  // size listed, as 2^63 less 4, 16 or 64 KiB all lie above it, and it is tested on both sides:
  // 4611686018427387903 is still a limit, one more is not. Unlike in the files of several lines, a
  // missing line end is accepted here.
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

// A key has to begin its line and be followed by exactly one blank, digits and the line end. If a
// key occurs twice, the first line counts.
TEST(MemoryRoom, ReadsStatFields) {
  struct Case {
    const char* name;
    std::string_view stat;
    std::string_view key;
    std::optional<std::uint64_t> value;
  };
  // inactive_file and total_inactive_file have different values here, so that a search which
  // matched the end of the longer key would return a visibly wrong figure.
  constexpr std::string_view v1Stat =
      "cache 122880\ninactive_file 28672\nhierarchical_memory_limit "
      "2147483648\ntotal_inactive_file 94208\n";
  // The row cut short would otherwise report a limit of 1073 bytes where the full figure may have
  // been about a million times larger, and the room would wrongly drop to 0.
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

// --- The rule ------------------------------------------------------------------------------------

TEST(MemoryRoom, KeepsTheMarginOfEachLimitAndNeverWraps) {
  // The room is the limit less the charged use less the margin. The charged use is use less
  // inactiveFile, and the margin is the larger of an eighth of the limit and 16 MiB. Each
  // subtraction stops at 0, since with unsigned figures a wrap would turn an exhausted cgroup into
  // one with almost endless room.
  struct Case {
    const char* name;
    std::uint64_t limit;
    std::uint64_t use;
    // Page cache that the kernel can reclaim under pressure, which is why it is taken off the use.
    std::uint64_t inactiveFile;
    std::uint64_t room;
  };
  // For 2 GiB with 900 MiB used and 400 MiB inactive, 500 MiB are charged and 256 MiB kept back,
  // which leaves 1292 MiB. For 1 GiB with 900 MiB used only 124 MiB are free, less than the margin
  // of 128 MiB, so the room is 0. The two floors meet at 128 MiB, whose eighth is just 16 MiB.
  const Case cases[] = {
      {"an eighth of a large limit", 4 * GiB, 1 * GiB, 0, 4 * GiB - 1 * GiB - 512 * MiB},
      {"an eighth of a smaller limit", 1 * GiB, 300 * MiB, 100 * MiB, 1 * GiB - 200 * MiB - 128 * MiB},
      {"a small container: an eighth of 128 MiB", 128 * MiB, 20 * MiB, 0, 128 * MiB - 20 * MiB - 16 * MiB},
      {"a very small container: at least 16 MiB", 64 * MiB, 20 * MiB, 0, 64 * MiB - 20 * MiB - 16 * MiB},
      {"inactive page cache is not charged", 2 * GiB, 900 * MiB, 400 * MiB,
       2 * GiB - 500 * MiB - 256 * MiB},
      {"use below inactive_file charges nothing", 2 * GiB, 100 * MiB, 300 * MiB,
       2 * GiB - 256 * MiB},
      {"use past the limit", 1 * GiB, 2 * GiB, 0, 0},
      {"use within the margin of the limit", 1 * GiB, 900 * MiB, 0, 0},
      {"a limit below the margin", 12 * MiB, 0, 0, 0},
      {"the largest figures", UINT64_MAX, UINT64_MAX, 0, 0},
      {"largest inactive_file", 2 * GiB, 1 * GiB, UINT64_MAX, 2 * GiB - 256 * MiB},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cgroupRoom(c.limit, c.use, c.inactiveFile), c.room) << c.name;
  }
}

// safetyMargin is taken once from what was available at the start, and machineRoom subtracts it
// from what is available now. Were it worked out anew from the current figure, it would shrink as
// the run takes memory: at 12 GiB it would be 1.5 GiB and leave 10.5 GiB instead of 9, and the
// last 3 GiB would still seem usable in part.
TEST(MemoryRoom, TheMachineKeepsTheMarginFixedAtStart) {
  struct Case {
    const char* name;
    std::uint64_t availableAtStart;
    std::uint64_t availableNow;
    std::uint64_t room;
  };
  const Case cases[] = {
      {"an eighth of what was available at start", 24 * GiB, 24 * GiB, 21 * GiB},
      {"the run has taken half: the margin stays 3 GiB", 24 * GiB, 12 * GiB, 9 * GiB},
      {"the run has taken nearly all: nothing below the margin", 24 * GiB, 3 * GiB, 0},
      {"at least 256 MiB", 1 * GiB, 1 * GiB, 768 * MiB},
      {"less available now than the margin", 1 * GiB, 200 * MiB, 0},
  };
  for (const Case& c : cases) {
    // The margin comes from the first figure of the row and the availability from the second;
    // swapping them would change the expected rooms wherever the two differ.
    EXPECT_EQ(machineRoom(c.availableNow, safetyMargin(c.availableAtStart)), c.room) << c.name;
  }
}

// One made-up system: the files it has and the room that memoryRoom should find in them. A path
// that is not listed stands for a file that cannot be read.
struct Scenario {
  const char* name;
  std::vector<FixtureFile> files;
  // nullopt where no source gives a limit, and 0 where a limit exists but is used up.
  std::optional<std::uint64_t> room;
  // Stands for the margin fixed at the start of a run. It is a value of its own because it does
  // not follow from the meminfo served, which gives the availability now.
  std::uint64_t machineMargin = margin24GiB;
};

// `count` lines of tmpfs mounts, as a host with many containers has.
std::string tmpfsMounts(int count) {
  std::string text;
  for (int id = 100; id < 100 + count; ++id) {
    text += std::to_string(id) + " 22 0:" + std::to_string(id) + " / /var/lib/kubelet/pods/" +
            std::to_string(id) + "/volumes/tmp rw,nosuid,nodev,relatime - tmpfs tmpfs rw\n";
  }
  return text;
}

// The cgroup2 line of the namespace root, and the size of the piece mountinfo is read in.
constexpr std::string_view cgroup2Line = "1290 1281 0:27 / /sys/fs/cgroup rw - cgroup2 cgroup rw\n";
// The three texts below are laid out around this boundary. They test it only as long as the value
// equals the size that the reader really uses, so the two have to change together.
constexpr std::size_t mountinfoPiece = 65536;

// 760 lines of 95 bytes make 72200 bytes, so the cgroup2 line begins after the first 65536 and is
// found only if reading goes on.
const std::string& mountsBeyondTheFirstPiece() {
  // Static, so the text is built once and a view of it stays valid for as long as a scenario may
  // hold one.
  static const std::string text = tmpfsMounts(760) + std::string(cgroup2Line);
  return text;
}

const std::string& mountLineAcrossPieces() {
  // One more tmpfs line, its mount point as long as it takes for the cgroup2 line to begin 20
  // bytes before the first piece ends.
  static const std::string text = [] {
    // 650 lines take 61750 bytes, which leaves less than one piece to be filled by the line that
    // follows.
    std::string before = tmpfsMounts(650);
    const std::string head = "9 22 0:9 / /";
    const std::string tail = " rw - tmpfs tmpfs rw\n";
    // With 12 bytes of head and 21 of tail this gives 65536 - 20 - 61750 - 12 - 21 = 3733. The
    // type is unsigned, so the tmpfs lines must stay short enough for the difference not to fall
    // below zero.
    const std::size_t pointSize = mountinfoPiece - 20 - before.size() - head.size() - tail.size();
    // The first piece then ends after "1290 1281 0:27 / /sy", in the middle of the mount point.
    // The reader has to join this beginning with the rest from the next piece, as neither part is
    // a usable line alone.
    return before + head + std::string(pointSize, 'p') + tail + std::string(cgroup2Line);
  }();
  return text;
}

// The mount point alone exceeds a piece by more than 100 bytes, so the first piece holds no line
// end at all. The reader has to get past this line and pick up again at the next one, without
// giving up or waiting for a whole line to fit.
const std::string& mountLineLongerThanAPiece() {
  static const std::string text = "50 22 0:50 / /" + std::string(mountinfoPiece + 100, 'd') +
                                  " rw - tmpfs tmpfs rw\n" + std::string(cgroup2Line);
  return text;
}

// A v2 container limited to 1 GiB with nothing used, which leaves 1 GiB - 128 MiB = 896 MiB. That
// result appears only if the cgroup2 mount is found in the given text; if it is missed, the 21 GiB
// of the machine come out instead.
std::vector<FixtureFile> containerWithMounts(std::string_view mountinfo) {
  return {{"/proc/meminfo", meminfo24GiB},
          {"/proc/self/cgroup", "0::/\n"},
          {"/proc/self/mountinfo", mountinfo},
          {"/sys/fs/cgroup/memory.max", "1073741824\n"},
          {"/sys/fs/cgroup/memory.current", "0\n"}};
}

// Each hierarchy is followed from the process's cgroup up to the mount point, and each level is
// judged by its own limit and its own use. A parent can therefore bind although the child has the
// higher limit: 3 GiB with 1 GiB used leave 1664 MiB, while the child's 4 GiB with 100 MiB used
// leave 3484 MiB. The files with a limit of 1 lie above the mount point and must not be read; they
// would bring the room down to 0.
std::vector<Scenario> scenarios() {
  // A source that cannot be read drops out instead of counting as 0, and an unknown use counts as
  // nothing used, so a 1 GiB limit still gives 896 MiB. On v2 the lower of memory.max and
  // memory.high applies. On v1 hierarchical_memory_limit also brings in a parent that the mount
  // hides: 2 GiB from there, with 300 MiB used and 100 MiB of it inactive, leave 1592 MiB although
  // the visible limit is 4 GiB.
  return {
      {"no file readable", {}, limitless},
      {"the machine alone", {{"/proc/meminfo", meminfo24GiB}}, machine24GiB},
      {"meminfo without MemAvailable, no cgroup",
       {{"/proc/meminfo", "MemTotal:       24683612 kB\nMemFree:        23644108 kB\n"}},
       limitless},
      {"this machine's layout: v1 unlimited at every level, empty v2",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", hybridCgroups},
        {"/proc/self/mountinfo", hybridMounts},
        {"/sys/fs/cgroup/memory/process_api/job/memory.limit_in_bytes", v1Unlimited},
        {"/sys/fs/cgroup/memory/process_api/job/memory.usage_in_bytes", "2654208\n"},
        {"/sys/fs/cgroup/memory/process_api/job/memory.stat", v1StatUnlimited},
        {"/sys/fs/cgroup/memory/process_api/memory.limit_in_bytes", v1Unlimited},
        {"/sys/fs/cgroup/memory/memory.limit_in_bytes", v1Unlimited},
        {"/sys/fs/cgroup/unified/memory.pressure", "some avg10=0.00\n"}},
       machine24GiB},
      {"v1, a limit on the process's cgroup",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", hybridCgroups},
        {"/proc/self/mountinfo", hybridMounts},
        {"/sys/fs/cgroup/memory/process_api/job/memory.limit_in_bytes", "2147483648\n"},
        {"/sys/fs/cgroup/memory/process_api/job/memory.usage_in_bytes", "524288000\n"},
        {"/sys/fs/cgroup/memory/process_api/job/memory.stat", "total_inactive_file 104857600\n"}},
       2 * GiB - 400 * MiB - 256 * MiB},
      {"v1, a parent's lower limit and its own use",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", hybridCgroups},
        {"/proc/self/mountinfo", hybridMounts},
        {"/sys/fs/cgroup/memory/process_api/job/memory.limit_in_bytes", "4294967296\n"},
        {"/sys/fs/cgroup/memory/process_api/job/memory.usage_in_bytes", "104857600\n"},
        {"/sys/fs/cgroup/memory/process_api/memory.limit_in_bytes", "3221225472\n"},
        {"/sys/fs/cgroup/memory/process_api/memory.usage_in_bytes", "1073741824\n"}},
       3 * GiB - 1 * GiB - 384 * MiB},
      {"v1 mount root that is not /: a hidden parent's limit in memory.stat",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", dockerV1Cgroups},
        {"/proc/self/mountinfo", dockerV1Mounts},
        {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "4294967296\n"},
        {"/sys/fs/cgroup/memory/memory.usage_in_bytes", "314572800\n"},
        {"/sys/fs/cgroup/memory/memory.stat",
         "hierarchical_memory_limit 2147483648\ninactive_file 0\ntotal_inactive_file 104857600\n"},
        {"/sys/fs/memory.limit_in_bytes", "1\n"}},
       2 * GiB - 200 * MiB - 256 * MiB},
      {"v1, a memory.stat limit cut short is no limit",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", dockerV1Cgroups},
        {"/proc/self/mountinfo", dockerV1Mounts},
        {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "4294967296\n"},
        {"/sys/fs/cgroup/memory/memory.usage_in_bytes", "0\n"},
        {"/sys/fs/cgroup/memory/memory.stat",
         "total_inactive_file 0\nhierarchical_memory_limit 2147"}},
       4 * GiB - 512 * MiB},
      {"v1, no memory controller in the process's list",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", "3:cpuset:/\n1:cpu:/\n"},
        {"/proc/self/mountinfo", hybridMounts},
        {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "1073741824\n"}},
       machine24GiB},
      {"v2 namespace root: the files at the mount point are the container's",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", containerV2Mounts},
        {"/sys/fs/cgroup/memory.max", "2147483648\n"},
        {"/sys/fs/cgroup/memory.high", "max\n"},
        {"/sys/fs/cgroup/memory.current", "524288000\n"},
        {"/sys/fs/cgroup/memory.stat", "anon 419430400\nfile 104857600\ninactive_file 104857600\n"},
        {"/sys/fs/memory.max", "1\n"}},
       2 * GiB - 400 * MiB - 256 * MiB},
      {"v2, memory.high below memory.max",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", containerV2Mounts},
        {"/sys/fs/cgroup/memory.max", "4294967296\n"},
        {"/sys/fs/cgroup/memory.high", "3221225472\n"},
        {"/sys/fs/cgroup/memory.current", "0\n"}},
       3 * GiB - 384 * MiB},
      {"v2, nested: a parent's lower limit binds",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", sessionCgroups},
        {"/proc/self/mountinfo", hostV2Mounts},
        {"/sys/fs/cgroup/user.slice/user-1000.slice/session-3.scope/memory.max", "max\n"},
        {"/sys/fs/cgroup/user.slice/user-1000.slice/session-3.scope/memory.high", "max\n"},
        {"/sys/fs/cgroup/user.slice/user-1000.slice/session-3.scope/memory.current", "104857600\n"},
        {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.max", "1073741824\n"},
        {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.current", "314572800\n"},
        {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.stat", "inactive_file 0\n"},
        {"/sys/fs/cgroup/user.slice/memory.max", "8589934592\n"},
        {"/sys/fs/cgroup/user.slice/memory.current", "314572800\n"}},
       1 * GiB - 300 * MiB - 128 * MiB},
      {"v2, nested: the root's limit binds through unlimited levels",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", sessionCgroups},
        {"/proc/self/mountinfo", hostV2Mounts},
        {"/sys/fs/cgroup/user.slice/user-1000.slice/session-3.scope/memory.max", "max\n"},
        {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.max", "max\n"},
        {"/sys/fs/cgroup/user.slice/memory.max", "max\n"},
        {"/sys/fs/cgroup/memory.max", "2147483648\n"},
        {"/sys/fs/cgroup/memory.current", "1073741824\n"}},
       1 * GiB - 256 * MiB},
      {"v2, use below inactive_file",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", containerV2Mounts},
        {"/sys/fs/cgroup/memory.max", "2147483648\n"},
        {"/sys/fs/cgroup/memory.current", "104857600\n"},
        {"/sys/fs/cgroup/memory.stat", "inactive_file 314572800\n"}},
       2 * GiB - 256 * MiB},
      {"v2, use past the limit",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", containerV2Mounts},
        {"/sys/fs/cgroup/memory.max", "1073741824\n"},
        {"/sys/fs/cgroup/memory.current", "2147483648\n"}},
       0U},
      {"v2, a limit with unknown use",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", containerV2Mounts},
        {"/sys/fs/cgroup/memory.max", "1073741824\n"},
        {"/sys/fs/cgroup/memory.current", "a lot\n"}},
       896 * MiB},
      {"v2, garbage limit files",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", containerV2Mounts},
        {"/sys/fs/cgroup/memory.max", "\x01\x02zz"},
        {"/sys/fs/cgroup/memory.high", "-5\n"},
        {"/sys/fs/cgroup/memory.current", "0\n"}},
       machine24GiB},
      {"v2, outside the cgroup namespace",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", "0::/../other\n"},
        {"/proc/self/mountinfo", containerV2Mounts},
        {"/sys/fs/cgroup/memory.max", "1073741824\n"},
        {"/sys/fs/other/memory.max", "1073741824\n"}},
       machine24GiB},
      {"v2 limit without meminfo",
       {{"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", containerV2Mounts},
        {"/sys/fs/cgroup/memory.max", "2147483648\n"},
        {"/sys/fs/cgroup/memory.current", "0\n"}},
       2 * GiB - 256 * MiB},
      {"v2 with an escaped blank in the mount point",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", "50 31 0:40 / /run/my\\040cgroup rw - cgroup2 cgroup2 rw\n"},
        {"/run/my cgroup/memory.max", "2147483648\n"},
        {"/run/my cgroup/memory.current", "0\n"}},
       2 * GiB - 256 * MiB},
      {"the machine below every cgroup",
       {{"/proc/meminfo", "MemAvailable:     524288 kB\n"},
        {"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", containerV2Mounts},
        {"/sys/fs/cgroup/memory.max", "2147483648\n"},
        {"/sys/fs/cgroup/memory.current", "0\n"}},
       256 * MiB, 256 * MiB},
      {"the machine's margin fixed at a start with 24 GiB, 12 GiB available now",
       {{"/proc/meminfo", "MemAvailable:   12582912 kB\n"}},
       9 * GiB},
      {"a cgroup2 mount beyond the first piece of mountinfo",
       containerWithMounts(mountsBeyondTheFirstPiece()), 1 * GiB - 128 * MiB},
      {"a cgroup2 mount line across two pieces of mountinfo",
       containerWithMounts(mountLineAcrossPieces()), 1 * GiB - 128 * MiB},
      {"a cgroup2 mount after a line longer than a piece",
       containerWithMounts(mountLineLongerThanAPiece()), 1 * GiB - 128 * MiB},
      {"an escaped blank that ends the mount point",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", namespaceRoot},
        {"/proc/self/mountinfo", "50 31 0:40 / /run/cgroup\\040 rw - cgroup2 cgroup2 rw\n"},
        {"/run/cgroup /memory.max", "2147483648\n"},
        {"/run/cgroup /memory.current", "0\n"}},
       2 * GiB - 256 * MiB},
      {"hybrid: the lower of a v1 and a v2 limit",
       {{"/proc/meminfo", meminfo24GiB},
        {"/proc/self/cgroup", "4:memory:/job\n0::/job\n"},
        {"/proc/self/mountinfo", hybridMounts},
        {"/sys/fs/cgroup/memory/job/memory.limit_in_bytes", "4294967296\n"},
        {"/sys/fs/cgroup/memory/job/memory.usage_in_bytes", "0\n"},
        {"/sys/fs/cgroup/unified/job/memory.max", "3221225472\n"},
        {"/sys/fs/cgroup/unified/job/memory.current", "0\n"}},
       3 * GiB - 384 * MiB},
  };
}

// The room is the smallest that the machine and the cgroup levels leave, and nullopt only if none
// of them gives a figure.
TEST(MemoryRoom, TakesTheLeastRoomOverAllSources) {
  // Checks the prepared texts before they are used. If the whole text is longer than a piece plus
  // the cgroup2 line at its end, that line begins beyond the first piece. Without this, a changed
  // tmpfs line could let the scenario pass without crossing the boundary.
  ASSERT_GT(mountsBeyondTheFirstPiece().size(), mountinfoPiece + cgroup2Line.size());
  ASSERT_EQ(mountLineAcrossPieces().find(cgroup2Line), mountinfoPiece - 20);
  for (const Scenario& s : scenarios()) {
    // memoryRoom is given only the reading function and not the files, so the files have to be set
    // before each call.
    testing::serveFixtureFiles(s.files);
    EXPECT_EQ(memoryRoom(readFixtureFile, s.machineMargin), s.room) << s.name;
  }
}

TEST(MemoryRoom, TakesNothingFromTheHeap) {
  // Both hierarchies, nested levels and every kind of file, so that each path of the evaluation is
  // taken.
  const std::vector<FixtureFile> files = {
      {"/proc/meminfo", meminfo24GiB},
      {"/proc/self/cgroup", "4:memory:/a/job\n0::/a/job\n"},
      {"/proc/self/mountinfo", hybridMounts},
      {"/sys/fs/cgroup/memory/a/job/memory.limit_in_bytes", "4294967296\n"},
      {"/sys/fs/cgroup/memory/a/job/memory.usage_in_bytes", "104857600\n"},
      {"/sys/fs/cgroup/memory/a/job/memory.stat",
       "hierarchical_memory_limit 3221225472\ntotal_inactive_file 0\n"},
      {"/sys/fs/cgroup/memory/a/memory.limit_in_bytes", "4294967296\n"},
      {"/sys/fs/cgroup/unified/a/job/memory.max", "3221225472\n"},
      {"/sys/fs/cgroup/unified/a/job/memory.high", "2147483648\n"},
      {"/sys/fs/cgroup/unified/a/job/memory.current", "104857600\n"},
      {"/sys/fs/cgroup/unified/a/job/memory.stat", "inactive_file 0\n"},
      {"/sys/fs/cgroup/unified/a/memory.max", "4294967296\n"},
  };
  // Set before the counter is read, so that preparing the files does not count as part of the
  // evaluation.
  testing::serveFixtureFiles(files);
  // The counter runs from the start of the program and is never reset, so only the difference
  // across the call has a meaning.
  const std::uint64_t before = allocations;
  // Nothing else stands between the two readings of the counter. The result is kept and compared
  // later, so that work done by the checks cannot be counted. The reading function runs inside
  // this stretch too and must not allocate either.
  const std::optional<std::uint64_t> room = memoryRoom(readFixtureFile, margin24GiB);
  EXPECT_EQ(allocations - before, 0U);
  // Shows that the files were really evaluated; a call that gave up early would take nothing from
  // the heap either. The v2 memory.high of 2 GiB binds with 2048 - 100 - 256 = 1692 MiB, while the
  // v1 limit of 3 GiB from memory.stat would leave 2588 MiB.
  EXPECT_EQ(room, 2 * GiB - 100 * MiB - 256 * MiB);
}

}  // namespace
}  // namespace plimbench::platform
