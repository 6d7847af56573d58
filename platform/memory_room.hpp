// Memory the process may still take: the least room that the machine and every cgroup on the
// process's path leave it, worked out from the texts of the kernel's files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace plimbench::platform {

// Reads the file at `path` from byte `offset` on into `buffer` and returns the text read: all of
// the buffer unless the file ends first, empty when the file cannot be read or ends before
// `offset`. It must not touch the heap: the program passes a reader of the real files, tests one
// that serves fixture texts.
using PLIM_fileReader = std::string_view (*)(const char* path, std::uint64_t offset,
                                             std::span<char> buffer);

// The least room over /proc/meminfo's MemAvailable less `machineMargin` and every cgroup level
// from the process's own cgroup up to the root of the mount that shows it, cgroup v2 and the v1
// memory controller alike; nullopt when no source sets a limit. A file that is missing,
// unreadable or malformed sets no limit; a level whose limit is known but whose use is not
// counts its use as nothing. /proc/self/mountinfo is read a piece at a time, so a mount
// anywhere in it is seen. Uses no heap and about 100 KiB of stack.
std::optional<std::uint64_t> memoryRoom(PLIM_fileReader read, std::uint64_t machineMargin);

// Kept back from a memory limit (a cgroup level's, a Windows job's) for what the process does
// not count: an eighth of the limit, so that a small container keeps room in proportion, and at
// least 16 MiB.
std::uint64_t cgroupMargin(std::uint64_t limit);

// Room that a cgroup level (or a Windows job) leaves: `limit` less what is charged to it (`use`
// less `inactiveFile`, page cache the kernel drops before it fails an allocation) less
// cgroupMargin(limit); 0 when nothing is left.
std::uint64_t cgroupRoom(std::uint64_t limit, std::uint64_t use, std::uint64_t inactiveFile);

// Room that the machine leaves: `available` less `margin` (machineMargin(), fixed at start);
// 0 when nothing is left.
std::uint64_t machineRoom(std::uint64_t available, std::uint64_t margin);

enum class PLIM_cgroupVersion { v1, v2 };

// The process's cgroup path from the text of /proc/self/cgroup: the `0::` line's for v2, the
// line naming the `memory` controller for v1. Nullopt when there is no such line, the path does
// not begin with '/', or it climbs with ".." (a cgroup outside the process's cgroup namespace,
// whose files this process cannot see). Only lines ending in a line feed count, since a text cut
// off by a reader's buffer may end in part of a path.
std::optional<std::string_view> cgroupPathV2(std::string_view procSelfCgroup);
std::optional<std::string_view> cgroupPathV1Memory(std::string_view procSelfCgroup);

// Where a cgroup hierarchy is mounted: `point`, the directory that shows the cgroup `root` of the
// hierarchy. Both are decoded from mountinfo's octal escapes ("\040" for a space) and view the
// buffer passed to findCgroupMount.
struct PLIM_cgroupMount {
  std::string_view root;
  std::string_view point;
};

// The mount in a /proc/self/mountinfo text that shows the cgroup at `cgroupPath`: of type
// cgroup2 for v2, of type cgroup with `memory` among its super options for v1, and with a root
// at or above `cgroupPath`. When several qualify, the one with the shortest root, which shows
// the most levels above the process. Nullopt when none does or `buffer` is too small for the
// decoded root and mount point.
std::optional<PLIM_cgroupMount> findCgroupMount(std::string_view mountinfo,
                                                PLIM_cgroupVersion version,
                                                std::string_view cgroupPath,
                                                std::span<char> buffer);

// The figure of a limit file (memory.max, memory.high, memory.limit_in_bytes) in bytes; nullopt
// for "max", for 2^62 bytes or more, and for anything but a whole number alone on its line.
// v1 writes "unlimited" as the largest page-aligned 63-bit number: 9223372036854771712 with
// 4 KiB pages, 9223372036854710272 with 64 KiB pages. No 64-bit machine addresses 2^62 bytes,
// so a figure from there up limits nothing, whatever the page size; the v1 limit in memory.stat
// is read by the same rule.
std::optional<std::uint64_t> parseLimitValue(std::string_view text);

// The figure of the line `key value` in a memory.stat text; nullopt when the key is missing, the
// value is not a whole number, or the line has no line end (it may have been cut short).
std::optional<std::uint64_t> statField(std::string_view memoryStat, std::string_view key);

}  // namespace plimbench::platform
