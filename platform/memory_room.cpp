// Memory the process may still take.
#include "platform/memory_room.hpp"

#include "platform/kernel_text.hpp"
#include "platform/memory_ceiling.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

namespace plimbench::platform {
namespace {

// Longest file path the reader is asked for; Linux's own PATH_MAX.
constexpr std::size_t pathCapacity = 4096;
// The decoded root and mount point of one cgroup mount.
constexpr std::size_t mountCapacity = 2 * pathCapacity;
// /proc/self/cgroup lists a dozen v1 hierarchies at most, each with a path of some 100 bytes.
constexpr std::size_t cgroupListCapacity = 8192;
// One piece of /proc/self/mountinfo: the whole file on most machines; hosts with many containers
// or snaps have more, read a piece at a time. A line longer than this (it would need mount points
// of several KiB) is passed over.
constexpr std::size_t mountinfoCapacity = 65536;
// v2's memory.stat is the longer, some 1.5 KiB on recent kernels.
constexpr std::size_t statCapacity = 8192;
constexpr std::size_t valueCapacity = 64;
constexpr std::size_t meminfoCapacity = 4096;

// Figures from here up limit nothing; see parseLimitValue.
constexpr std::uint64_t unlimitedFrom = std::uint64_t{1} << 62U;

// Room for the kernel's own memory charged to a small cgroup (page tables, stacks, the files the
// process maps) beside the eighth of a larger one.
constexpr std::uint64_t minimumCgroupMargin = std::uint64_t{16} << 20U;

// `a - b`, or 0 where that would wrap.
std::uint64_t lessOrZero(std::uint64_t a, std::uint64_t b) {
  return a > b ? a - b : 0U;
}

std::optional<std::uint64_t> least(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// Hands every whole line of the file at `path` to `visit`, reading it through `buffer` one
// piece after the other, so that a file of any length is read without the heap. A line longer
// than the buffer is passed over, and so is a last line without a line end.
template <typename Visit>
void forEachLine(PLIM_fileReader read, const char* path, std::span<char> buffer, Visit visit) {
  std::uint64_t offset = 0;
  // Whether the piece begins inside a line too long for the buffer.
  bool passingOver = false;
  for (;;) {
    const std::string_view piece = read(path, offset, buffer);
    PLIM_lines lines(piece);
    while (const std::optional<std::string_view> line = lines.next()) {
      if (!passingOver) visit(*line);
      passingOver = false;
    }
    // A piece shorter than the buffer ends the file.
    if (piece.size() < buffer.size()) return;
    const std::size_t taken = piece.size() - lines.rest().size();
    if (taken == 0) passingOver = true;
    // The line cut off at the end of the piece begins the next one.
    offset += taken == 0 ? piece.size() : taken;
  }
}

bool listHas(std::string_view commaList, std::string_view item) {
  while (!commaList.empty()) {
    if (takeUntil(commaList, ',') == item) return true;
  }
  return false;
}

// The text of a one-figure file. Its line end is optional: such a file is far shorter than any
// buffer, so it is never cut.
std::string_view figureText(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> asLimit(std::optional<std::uint64_t> figure) {
  if (!figure || *figure >= unlimitedFrom) return std::nullopt;
  return figure;
}

// A path the process can reach under a mount: absolute, and not climbing out with "..".
std::optional<std::string_view> reachablePath(std::string_view path) {
  if (!path.starts_with('/')) return std::nullopt;
  std::string_view rest = path.substr(1);
  while (!rest.empty()) {
    if (takeUntil(rest, '/') == "..") return std::nullopt;
  }
  return path;
}

bool isOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

// Undoes mountinfo's escapes: a backslash and three octal digits stand for one byte. Anything
// else, a NUL byte among it, is kept as written. Nullopt when `out` is too small.
std::optional<std::string_view> decodeInto(std::string_view escaped, std::span<char> out) {
  std::size_t filled = 0;
  for (std::size_t at = 0; at < escaped.size(); ++at) {
    if (filled == out.size()) return std::nullopt;
    char c = escaped[at];
    if (c == '\\' && at + 3 < escaped.size() && isOctalDigit(escaped[at + 1]) &&
        isOctalDigit(escaped[at + 2]) && isOctalDigit(escaped[at + 3])) {
      const int code =
          (escaped[at + 1] - '0') * 64 + (escaped[at + 2] - '0') * 8 + (escaped[at + 3] - '0');
      if (code > 0 && code < 256) {
        c = static_cast<char>(static_cast<unsigned char>(code));
        at += 3;
      }
    }
    out[filled++] = c;
  }
  return std::string_view{out.data(), filled};
}

// Whether the cgroup at `root` is `path` or one of its ancestors.
bool isAtOrAbove(std::string_view root, std::string_view path) {
  if (root == "/") return true;
  if (!path.starts_with(root)) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

// The fields of a mountinfo line that tell a cgroup mount, still escaped.
struct MountFields {
  std::string_view root;
  std::string_view point;
  std::string_view type;
  std::string_view superOptions;
};

// Nullopt for a line without the separator and the three fields after it.
std::optional<MountFields> mountFields(std::string_view line) {
  MountFields fields;
  // ID, parent ID, device, root, mount point, mount options, then optional fields up to "-".
  for (int field = 0; field < 6; ++field) {
    if (line.empty()) return std::nullopt;
    const std::string_view value = takeUntil(line, ' ');
    if (field == 3) fields.root = value;
    if (field == 4) fields.point = value;
  }
  for (;;) {
    if (line.empty()) return std::nullopt;
    if (takeUntil(line, ' ') == "-") break;
  }
  fields.type = takeUntil(line, ' ');
  static_cast<void>(takeUntil(line, ' '));  // the source
  fields.superOptions = takeUntil(line, ' ');
  if (fields.type.empty() || fields.superOptions.empty()) return std::nullopt;
  return fields;
}

bool showsHierarchy(const MountFields& fields, PLIM_cgroupVersion version) {
  if (version == PLIM_cgroupVersion::v2) return fields.type == "cgroup2";
  return fields.type == "cgroup" && listHas(fields.superOptions, "memory");
}

// The search of findCgroupMount, a line at a time, so that the lines may come from pieces of a
// file read one after the other: the best mount so far is kept decoded in the search's own buffer.
class MountSearch {
 public:
  MountSearch(PLIM_cgroupVersion version, std::string_view cgroupPath, std::span<char> buffer)
      : version_(version), cgroupPath_(cgroupPath), buffer_(buffer) {}

  void consider(std::string_view line) {
    const std::optional<MountFields> fields = mountFields(line);
    if (!fields || !showsHierarchy(*fields, version_)) return;
    std::array<char, pathCapacity> rootBuffer{};
    const std::optional<std::string_view> root = decodeInto(fields->root, rootBuffer);
    if (!root || !isAtOrAbove(*root, cgroupPath_)) return;
    if (bestRootSize_ && root->size() >= *bestRootSize_) return;
    bestRootSize_ = root->size();
    // A better mount that does not fit the buffer still wins over the ones before it.
    best_.reset();
    const std::optional<std::string_view> keptRoot = decodeInto(fields->root, buffer_);
    if (!keptRoot) return;
    const std::optional<std::string_view> point =
        decodeInto(fields->point, buffer_.subspan(keptRoot->size()));
    if (point) best_ = PLIM_cgroupMount{*keptRoot, *point};
  }

  const std::optional<PLIM_cgroupMount>& found() const { return best_; }

 private:
  PLIM_cgroupVersion version_;
  std::string_view cgroupPath_;
  std::span<char> buffer_;
  std::optional<std::size_t> bestRootSize_;
  std::optional<PLIM_cgroupMount> best_;
};

// Writes the parts one after the other and a NUL byte; nullptr when they do not fit.
const char* joinPath(std::span<char> out, std::initializer_list<std::string_view> parts) {
  std::size_t filled = 0;
  for (const std::string_view part : parts) {
    if (part.size() >= out.size() - filled) return nullptr;
    std::copy(part.begin(), part.end(), out.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += part.size();
  }
  if (filled == out.size()) return nullptr;
  out[filled] = '\0';
  return out.data();
}

// The files that tell a cgroup level's limits and use, per version.
struct ControllerFiles {
  std::string_view limit;
  // A second limit file, or none.
  std::string_view lowerLimit;
  // A limit in memory.stat, or none.
  std::string_view statLimit;
  std::string_view use;
  // The memory.stat key of page cache that the kernel drops before an allocation fails.
  std::string_view inactiveFile;
};

// memory.high throttles rather than fails, but a run held far past it only crawls.
constexpr ControllerFiles v2Files{
    "memory.max", "memory.high", {}, "memory.current", "inactive_file"};
// The hierarchical limit binds by a parent that the mount may not show; the total_ key counts
// the subtree, as usage_in_bytes does.
constexpr ControllerFiles v1Files{"memory.limit_in_bytes",
                                  {},
                                  "hierarchical_memory_limit",
                                  "memory.usage_in_bytes",
                                  "total_inactive_file"};

// One cgroup level's directory: the mount point, then the cgroup path below the mount's root.
struct Level {
  std::string_view point;
  std::string_view below;
};

std::string_view readLevelFile(PLIM_fileReader read, Level level, std::string_view name,
                               std::span<char> buffer) {
  std::array<char, pathCapacity> path{};
  const char* const joined = joinPath(path, {level.point, level.below, "/", name});
  if (joined == nullptr) return {};
  return read(joined, 0, buffer);
}

std::optional<std::uint64_t> readLimitFile(PLIM_fileReader read, Level level,
                                           std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::array<char, valueCapacity> buffer{};
  return parseLimitValue(readLevelFile(read, level, name, buffer));
}

std::optional<std::uint64_t> levelRoom(PLIM_fileReader read, const ControllerFiles& files,
                                       Level level) {
  std::optional<std::uint64_t> limit =
      least(readLimitFile(read, level, files.limit), readLimitFile(read, level, files.lowerLimit));
  // Levels without a limit of their own are the common case; they read no more.
  if (!limit && files.statLimit.empty()) return std::nullopt;
  std::array<char, statCapacity> statBuffer{};
  const std::string_view stat = readLevelFile(read, level, "memory.stat", statBuffer);
  if (!files.statLimit.empty()) limit = least(limit, asLimit(statField(stat, files.statLimit)));
  if (!limit) return std::nullopt;
  std::array<char, valueCapacity> useBuffer{};
  // An unknown use or page cache leaves the limit binding as if nothing were charged or dropped.
  const std::uint64_t use =
      wholeNumber(figureText(readLevelFile(read, level, files.use, useBuffer))).value_or(0U);
  const std::uint64_t inactive = statField(stat, files.inactiveFile).value_or(0U);
  return cgroupRoom(*limit, use, inactive);
}

// The least room over the levels from the process's cgroup up to the mount's root: a parent's
// limit binds the whole subtree, with what its other children use counted in. (Under v1 with
// use_hierarchy off, which kernels since 5.11 no longer offer, it does not; counting it there
// errs on the safe side.)
std::optional<std::uint64_t> hierarchyRoom(PLIM_fileReader read, PLIM_cgroupVersion version,
                                           const PLIM_cgroupMount& mount,
                                           std::string_view cgroupPath) {
  const ControllerFiles& files = version == PLIM_cgroupVersion::v2 ? v2Files : v1Files;
  std::string_view below = mount.root == "/" ? cgroupPath : cgroupPath.substr(mount.root.size());
  if (below == "/") below = {};
  std::optional<std::uint64_t> room;
  for (;;) {
    room = least(room, levelRoom(read, files, {mount.point, below}));
    if (below.empty()) return room;
    below = below.substr(0, below.rfind('/'));
  }
}

}  // namespace

std::uint64_t cgroupMargin(std::uint64_t limit) {
  return std::max(limit / 8U, minimumCgroupMargin);
}

std::uint64_t cgroupRoom(std::uint64_t limit, std::uint64_t use, std::uint64_t inactiveFile) {
  const std::uint64_t charged = lessOrZero(use, inactiveFile);
  return lessOrZero(lessOrZero(limit, charged), cgroupMargin(limit));
}

std::uint64_t machineRoom(std::uint64_t available, std::uint64_t margin) {
  return lessOrZero(available, margin);
}

std::optional<std::string_view> cgroupPathV2(std::string_view procSelfCgroup) {
  PLIM_lines lines(procSelfCgroup);
  while (const std::optional<std::string_view> line = lines.next()) {
    if (line->starts_with("0::")) return reachablePath(line->substr(3));
  }
  return std::nullopt;
}

std::optional<std::string_view> cgroupPathV1Memory(std::string_view procSelfCgroup) {
  PLIM_lines lines(procSelfCgroup);
  while (std::optional<std::string_view> line = lines.next()) {
    // Hierarchy ID, controllers, path; the path may hold colons of its own.
    if (line->find(':') == std::string_view::npos) continue;
    static_cast<void>(takeUntil(*line, ':'));
    if (line->find(':') == std::string_view::npos) continue;
    if (listHas(takeUntil(*line, ':'), "memory")) return reachablePath(*line);
  }
  return std::nullopt;
}

std::optional<PLIM_cgroupMount> findCgroupMount(std::string_view mountinfo,
                                                PLIM_cgroupVersion version,
                                                std::string_view cgroupPath,
                                                std::span<char> buffer) {
  MountSearch search(version, cgroupPath, buffer);
  PLIM_lines lines(mountinfo);
  while (const std::optional<std::string_view> line = lines.next()) search.consider(*line);
  return search.found();
}

std::optional<std::uint64_t> parseLimitValue(std::string_view text) {
  text = figureText(text);
  if (text == "max") return std::nullopt;
  return asLimit(wholeNumber(text));
}

std::optional<std::uint64_t> statField(std::string_view memoryStat, std::string_view key) {
  PLIM_lines lines(memoryStat);
  while (const std::optional<std::string_view> line = lines.next()) {
    if (line->size() <= key.size() || !line->starts_with(key) || (*line)[key.size()] != ' ')
      continue;
    return wholeNumber(line->substr(key.size() + 1));
  }
  return std::nullopt;
}

std::optional<std::uint64_t> memoryRoom(PLIM_fileReader read, std::uint64_t machineMargin) {
  std::optional<std::uint64_t> room;
  {
    std::array<char, meminfoCapacity> buffer{};
    if (const auto available = parseMemAvailable(read("/proc/meminfo", 0, buffer)))
      room = machineRoom(*available, machineMargin);
  }

  std::array<char, cgroupListCapacity> cgroupBuffer{};
  const std::string_view cgroups = read("/proc/self/cgroup", 0, cgroupBuffer);
  constexpr PLIM_cgroupVersion versions[] = {PLIM_cgroupVersion::v2, PLIM_cgroupVersion::v1};
  const std::array<std::optional<std::string_view>, 2> paths{cgroupPathV2(cgroups),
                                                             cgroupPathV1Memory(cgroups)};
  if (!paths[0] && !paths[1]) return room;

  std::array<std::array<char, mountCapacity>, 2> mountBuffers{};
  std::array<MountSearch, 2> searches{MountSearch(versions[0], paths[0].value_or(""), mountBuffers[0]),
                                      MountSearch(versions[1], paths[1].value_or(""), mountBuffers[1])};
  {
    // Its own scope, so that the largest buffer is gone before the walk takes stack of its own.
    std::array<char, mountinfoCapacity> buffer{};
    forEachLine(read, "/proc/self/mountinfo", buffer, [&](std::string_view line) {
      for (std::size_t i = 0; i < searches.size(); ++i) {
        if (paths[i]) searches[i].consider(line);
      }
    });
  }
  for (std::size_t i = 0; i < searches.size(); ++i) {
    if (!searches[i].found()) continue;
    room = least(room, hierarchyRoom(read, versions[i], *searches[i].found(), *paths[i]));
  }
  return room;
}

}  // namespace plimbench::platform
