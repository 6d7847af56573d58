// Memory the process may still take.
#include "platform/memory_room.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <system_error>

namespace plimbench::platform {
namespace {

// Figures from here up limit nothing; see parseLimitValue.
constexpr std::uint64_t unlimitedFrom = std::uint64_t{1} << 62U;

// Successive lines of a text. A last line without a line end is never given out: the reader's
// buffer may have cut it short, and a cut figure reads as a smaller one.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : rest_(text) {}

  std::optional<std::string_view> next() {
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return line;
  }

 private:
  std::string_view rest_;
};

// The part of `text` before the first `separator`, which `text` then loses with the separator;
// all of `text` when there is none.
std::string_view takeUntil(std::string_view& text, char separator) {
  const std::size_t end = std::min(text.find(separator), text.size());
  const std::string_view taken = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return taken;
}

bool listHas(std::string_view commaList, std::string_view item) {
  while (!commaList.empty()) {
    if (takeUntil(commaList, ',') == item) return true;
  }
  return false;
}

// Digits only, all of `text`: from_chars alone would accept a number followed by anything.
std::optional<std::uint64_t> wholeNumber(std::string_view text) {
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return value;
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

}  // namespace

std::optional<std::string_view> cgroupPathV2(std::string_view procSelfCgroup) {
  LineCursor lines(procSelfCgroup);
  while (const std::optional<std::string_view> line = lines.next()) {
    if (line->starts_with("0::")) return reachablePath(line->substr(3));
  }
  return std::nullopt;
}

std::optional<std::string_view> cgroupPathV1Memory(std::string_view procSelfCgroup) {
  LineCursor lines(procSelfCgroup);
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
  std::optional<MountFields> best;
  std::size_t bestRootSize = 0;
  LineCursor lines(mountinfo);
  while (const std::optional<std::string_view> line = lines.next()) {
    const std::optional<MountFields> fields = mountFields(*line);
    if (!fields || !showsHierarchy(*fields, version)) continue;
    const std::optional<std::string_view> root = decodeInto(fields->root, buffer);
    if (!root || !isAtOrAbove(*root, cgroupPath)) continue;
    if (best && root->size() >= bestRootSize) continue;
    best = fields;
    bestRootSize = root->size();
  }
  if (!best) return std::nullopt;
  const std::optional<std::string_view> root = decodeInto(best->root, buffer);
  if (!root) return std::nullopt;
  const std::optional<std::string_view> point =
      decodeInto(best->point, buffer.subspan(root->size()));
  if (!point) return std::nullopt;
  return PLIM_cgroupMount{*root, *point};
}

std::optional<std::uint64_t> parseLimitValue(std::string_view text) {
  text = figureText(text);
  if (text == "max") return std::nullopt;
  return asLimit(wholeNumber(text));
}

std::optional<std::uint64_t> statField(std::string_view memoryStat, std::string_view key) {
  LineCursor lines(memoryStat);
  while (const std::optional<std::string_view> line = lines.next()) {
    if (line->size() <= key.size() || !line->starts_with(key) || (*line)[key.size()] != ' ')
      continue;
    return wholeNumber(line->substr(key.size() + 1));
  }
  return std::nullopt;
}

}  // namespace plimbench::platform
