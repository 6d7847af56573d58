// Facts of a Linux machine from the texts of its kernel's files.
#include "platform/machine_files.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace plimbench::platform {
namespace {

// Gives a view into the caller's text, so it lasts no longer than that text does. Blank or empty
// input returns early, because substr at npos would throw.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The file's text, trimmed; nullopt when it cannot be read or holds nothing.
std::optional<std::string> fileText(PLIM_fileReader read, const char* path, std::span<char> buffer) {
  const std::string_view text = trimmed(read(path, 0, buffer));
  if (text.empty()) return std::nullopt;
  // The copy owns its characters, so a caller may read the next file into the same buffer and keep
  // this result.
  return std::string(text);
}

// The whole text must be decimal digits: "", "-1", "+5", "12 " and a figure past 64 bits all give
// nullopt. Callers trim first where blanks may surround the figure.
std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Compares whole words between spaces, so "hypervisor" is not found inside a longer word. A space
// is the one separator known here; tabs are not split on.
bool hasWord(std::string_view words, std::string_view word) {
  while (!words.empty()) {
    const std::size_t start = words.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    words.remove_prefix(start);
    const std::size_t end = std::min(words.find(' '), words.size());
    if (words.substr(0, end) == word) return true;
    words.remove_prefix(end);
  }
  return false;
}

// Hands each range of a CPU list ("0-3,6,8-9") to `visit` as its first and last CPU; false when
// the list is malformed or `visit` refuses a range.
template <typename Visit>
bool forEachCpuRange(std::string_view text, Visit visit) {
  text = trimmed(text);
  if (text.empty()) return false;
  while (!text.empty()) {
    // For "0-3,6" the first pass finds the comma at 3 and takes "0-3" as 0 to 3; the second takes
    // "6", which has no dash and so is its own last CPU.
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view range = text.substr(0, comma);
    const std::size_t dash = range.find('-');
    const auto first = number(range.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : number(range.substr(dash + 1));
    // `visit` runs after the range has proved well formed, but ranges before a malformed one have
    // been handed over by then. A caller that collects them must drop its result when this returns
    // false.
    if (!first || !last || *last < *first || !visit(*first, *last)) return false;
    text.remove_prefix(comma);
    if (!text.empty()) {
      text.remove_prefix(1);
      // A comma must be followed by another range: "0-3," fails here, and "0,,1" fails above,
      // where the empty range is no number.
      if (text.empty()) return false;
    }
  }
  return true;
}

// The whole number after "key:" on a line of a /proc/self/status text, as text.
std::optional<std::string_view> statusField(std::string_view status, std::string_view key) {
  while (!status.empty()) {
    const std::size_t end = std::min(status.find('\n'), status.size());
    const std::string_view line = status.substr(0, end);
    // A last line without a newline has end equal to the size; the min keeps remove_prefix from
    // going past the end, which would be undefined.
    status.remove_prefix(std::min(end + 1, status.size()));
    // The colon must follow the key directly, so asking for "Cpus_allowed" does not match the
    // "Cpus_allowed_list:" line.
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ':') {
      return trimmed(line.substr(key.size() + 1));
    }
  }
  return std::nullopt;
}

// A signed whole number alone on its line, as cpu.cfs_quota_us writes -1.
std::optional<std::int64_t> signedNumber(std::string_view text) {
  text = trimmed(text);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An absent value means no limit, so the other one wins; the result is absent when neither side
// sets a limit.
std::optional<double> least(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The quota of one v1 level, from its two files' texts.
std::optional<double> cfsQuota(std::string_view quotaText, std::string_view periodText) {
  const auto quota = signedNumber(quotaText);
  const auto period = signedNumber(periodText);
  // A quota of -1 means unlimited and gives nullopt, as an unreadable file does. 150000 over a
  // period of 100000 gives 1.5 CPUs.
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return static_cast<double>(*quota) / static_cast<double>(*period);
}

// The cgroup path of the line of /proc/self/cgroup that names `controller` (v1), or the "0::"
// line (v2, `controller` empty); only whole lines count, and only absolute paths that do not climb.
std::optional<std::string> cgroupPathOf(std::string_view cgroups, std::string_view controller) {
  while (!cgroups.empty()) {
    const std::size_t end = cgroups.find('\n');
    // Unlike the other line loops, this one gives up on a last line without a newline: a text cut
    // off at the buffer's end could hold half a path, which would name another cgroup.
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = cgroups.substr(0, end);
    cgroups.remove_prefix(end + 1);
    const std::size_t firstColon = line.find(':');
    if (firstColon == std::string_view::npos) continue;
    // From "4:cpu,cpuacct:/user" this drops "4:", and the next colon parts "cpu,cpuacct" from
    // "/user". Later colons stay in the path.
    line.remove_prefix(firstColon + 1);
    const std::size_t secondColon = line.find(':');
    if (secondColon == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(0, secondColon);
    const std::string_view path = line.substr(secondColon + 1);
    // The v2 line has an empty controller field, so an empty `controller` asks for just that. For
    // v1 the names between commas are compared whole, so "cpu" matches neither "cpuset" nor
    // "cpuacct".
    bool named = controller.empty() ? controllers.empty() : false;
    for (std::string_view rest = controllers; !controller.empty() && !rest.empty();) {
      const std::size_t comma = std::min(rest.find(','), rest.size());
      if (rest.substr(0, comma) == controller) named = true;
      rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    if (!named) continue;
    // The path is later joined to a mount point to build file names, so one with "/.." could lead
    // out of the cgroup tree. A refused path ends the search; later lines are not tried.
    if (!path.starts_with('/') || path.find("/..") != std::string_view::npos) return std::nullopt;
    return std::string(path);
  }
  return std::nullopt;
}

// The mount point of the cgroup2 hierarchy in a mountinfo text, where its root is "/"; the
// usual place when the text does not say.
std::string cgroup2MountPoint(std::string_view mountinfo) {
  while (!mountinfo.empty()) {
    const std::size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
    const std::string_view line = mountinfo.substr(0, end);
    mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
    // The count of optional fields before " - " varies, so the filesystem type is looked for after
    // the separator and the first five fields are counted from the front. In "30 23 0:26 /
    // /sys/fs/cgroup rw - cgroup2 cgroup2 rw", field[3] is "/" and field[4] is the mount point.
    const std::size_t separator = line.find(" - ");
    if (separator == std::string_view::npos || !line.substr(separator + 3).starts_with("cgroup2 ")) continue;
    // ID, parent ID, device, root, mount point.
    std::string_view fields = line.substr(0, separator);
    std::array<std::string_view, 5> field{};
    for (std::string_view& each : field) {
      // On a line with fewer than five fields the rest stay empty, so the root test below fails
      // and the line is passed over.
      const std::size_t space = std::min(fields.find(' '), fields.size());
      each = fields.substr(0, space);
      fields.remove_prefix(std::min(space + 1, fields.size()));
    }
    // A mount point with a blank or another escape is passed over rather than decoded.
    if (field[3] == "/" && field[4].find('\\') == std::string_view::npos) return std::string(field[4]);
  }
  return "/sys/fs/cgroup";
}

// Each level of a cgroup path from the process's own up to the root: "/a/b", "/a", "".
std::vector<std::string> levelsUp(std::string path) {
  std::vector<std::string> levels;
  while (!path.empty() && path != "/") {
    levels.push_back(path);
    // Needs a path that starts with '/', as cgroupPathOf ensures: without a slash rfind gives npos
    // and erase throws.
    path.erase(path.rfind('/'));
  }
  // The empty level is the mount point itself, so its own files are read too; for the path "/" it
  // is the single level.
  levels.emplace_back();
  return levels;
}

}  // namespace

// Sums the first eight columns of the line for all CPUs together. The counters grow from boot on,
// so one result says little alone; stealShare takes the difference of two.
std::optional<PLIM_cpuTimes> parseCpuTimes(std::string_view procStat) {
  const std::size_t end = procStat.find('\n');
  // The newline proves that the line was read whole, since a number cut short would still parse.
  // The space in "cpu " tells the summary line from "cpu0".
  if (end == std::string_view::npos || !procStat.starts_with("cpu ")) return std::nullopt;
  std::string_view line = procStat.substr(4, end - 4);
  PLIM_cpuTimes times;
  // user nice system idle iowait irq softirq steal, then guest and guest_nice, which user and
  // nice hold already.
  for (int column = 0; column < 8; ++column) {
    // Columns may be parted by several spaces, as after "cpu" itself. A line with fewer than eight
    // columns gives nullopt rather than a partial total.
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    line.remove_prefix(start);
    const std::size_t space = std::min(line.find(' '), line.size());
    const auto ticks = number(line.substr(0, space));
    // Tested before the addition, because an unsigned sum would wrap silently.
    if (!ticks || *ticks > UINT64_MAX - times.total) return std::nullopt;
    times.total += *ticks;
    // Steal is counted in the total as well, so stealShare divides a part by its whole.
    if (column == 7) times.steal = *ticks;
    line.remove_prefix(space);
  }
  return times;
}

std::optional<PLIM_cpuTimes> cpuTimesFromFiles(PLIM_fileReader read) {
  // The "cpu" line comes first, and is some 100 bytes.
  std::array<char, 512> buffer{};
  return parseCpuTimes(read("/proc/stat", 0, buffer));
}

// The share of CPU time stolen between two readings: totals of 1000 and 1200 with steal of 10 and
// 20 give 10 / 200 = 0.05.
std::optional<double> stealShare(const PLIM_cpuTimes& before, const PLIM_cpuTimes& after) {
  // Counters that went backwards have no meaningful difference, and the unsigned subtraction below
  // would wrap to a huge one. Equal totals are answered separately to avoid 0 / 0.
  if (after.total < before.total || after.steal < before.steal) return std::nullopt;
  if (after.total == before.total) return 0.0;
  return static_cast<double>(after.steal - before.steal) / static_cast<double>(after.total - before.total);
}

// "150000 100000" gives 1.5 CPUs. In "max 100000" the first word is no number, so an unlimited
// group gives nullopt, which least() takes as no limit.
std::optional<double> parseCpuMax(std::string_view text) {
  text = trimmed(text);
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const auto quota = number(text.substr(0, space));
  const auto period = number(text.substr(space + 1));
  if (!quota || !period || *quota == 0 || *period == 0) return std::nullopt;
  return static_cast<double>(*quota) / static_cast<double>(*period);
}

// Takes the tightest limit found at any level, because a parent's quota binds its children: 4 CPUs
// at "/a/b" and 1.5 at "/a" give 1.5. Both hierarchies are tried, since a machine may mount v1 and
// v2 side by side.
std::optional<double> cpuQuotaFromFiles(PLIM_fileReader read) {
  std::vector<char> storage(64 * 1024);
  const std::span<char> buffer{storage};
  // Copied out of the buffer, because mountinfo is read into the same buffer below while this text
  // is still needed for the v1 lookup.
  const std::string cgroups{read("/proc/self/cgroup", 0, buffer)};
  std::array<char, 128> value{};
  std::array<char, 128> period{};
  std::optional<double> quota;
  if (const auto path = cgroupPathOf(cgroups, "")) {
    const std::string point = cgroup2MountPoint(read("/proc/self/mountinfo", 0, buffer));
    for (const std::string& level : levelsUp(*path)) {
      quota = least(quota, parseCpuMax(read((point + level + "/cpu.max").c_str(), 0, value)));
    }
  }
  if (const auto path = cgroupPathOf(cgroups, "cpu")) {
    // The v1 controller's usual mount points; in a container the process's level is the mount's
    // root, so that is tried too.
    for (const char* point : {"/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpu"}) {
      std::vector<std::string> levels = levelsUp(*path);
      for (const std::string& level : levels) {
        const std::string folder = point + level;
        // The two texts are needed at the same time, so each has an array of its own.
        quota = least(quota, cfsQuota(read((folder + "/cpu.cfs_quota_us").c_str(), 0, value),
                                      read((folder + "/cpu.cfs_period_us").c_str(), 0, period)));
      }
    }
  }
  return quota;
}

// A quota of 1.5 on 8 CPUs gives 2, 0.5 gives 1, and 12 leaves the 8 as they are. No quota leaves
// the count alone.
std::uint32_t cpusWithinQuota(std::uint32_t cpus, std::optional<double> quota) {
  if (!quota || *quota <= 0) return cpus;
  // The small subtraction keeps a rounding error just above a whole number from adding a CPU:
  // 2.0000000001 gives 2, not 3.
  const double whole = std::ceil(*quota - 1e-9);
  // Compared as doubles before the cast, since converting a double too large for 32 bits is
  // undefined.
  if (whole >= static_cast<double>(cpus)) return cpus;
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(whole));
}

// "32K" gives 32 * 1024 = 32768 bytes; a figure without a suffix is taken as bytes. Zero, and a
// product that would not fit in 64 bits, give nullopt.
std::optional<std::uint64_t> parseCacheSize(std::string_view text) {
  text = trimmed(text);
  std::uint64_t unit = 1;
  if (text.ends_with('K')) unit = 1024;
  if (text.ends_with('M')) unit = 1024 * 1024;
  if (text.ends_with('G')) unit = 1024 * 1024 * 1024;
  if (unit != 1) text.remove_suffix(1);
  const auto figure = number(text);
  if (!figure || *figure == 0 || *figure > UINT64_MAX / unit) return std::nullopt;
  return *figure * unit;
}

// In "always [madvise] never" the brackets stand at 7 and 15, so the 7 characters from 8 on are
// returned. The view points into `text`, so it must be copied before that storage is reused.
std::optional<std::string_view> bracketedWord(std::string_view text) {
  const std::size_t open = text.find('[');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = text.find(']', open);
  if (close == std::string_view::npos || close == open + 1) return std::nullopt;
  return text.substr(open + 1, close - open - 1);
}

std::optional<std::uint32_t> countCpuList(std::string_view text) {
  std::uint64_t count = 0;
  const bool valid = forEachCpuRange(text, [&count](std::uint64_t first, std::uint64_t last) {
    // "0-3,6,8-9" adds 4, 1 and 2 to make 7. Refusing a count above UINT32_MAX keeps the cast
    // below lossless.
    count += last - first + 1;
    return count <= UINT32_MAX;
  });
  if (!valid) return std::nullopt;
  return static_cast<std::uint32_t>(count);
}

std::vector<std::uint32_t> parseCpuList(std::string_view text) {
  std::vector<std::uint32_t> cpus;
  // A CPU number past this is none a machine has: the list is taken as malformed.
  constexpr std::uint64_t cpuLimit = 1U << 20U;
  const bool valid = forEachCpuRange(text, [&cpus](std::uint64_t first, std::uint64_t last) {
    // The limit is tested before the loop, so a range such as 0-4000000000 does not fill memory.
    // The second test keeps the list strictly ascending and free of duplicates: "4,2" and "0-3,3"
    // are refused.
    if (last >= cpuLimit || (!cpus.empty() && first <= cpus.back())) return false;
    for (std::uint64_t cpu = first; cpu <= last; ++cpu) cpus.push_back(static_cast<std::uint32_t>(cpu));
    return true;
  });
  // Ranges before the bad one have been added by now; clearing them makes a malformed list give an
  // empty result, not a partial one.
  if (!valid) cpus.clear();
  return cpus;
}

// The first line with the key wins, which in /proc/cpuinfo is the first processor's. Keys are
// compared whole after trimming the padding before the colon, so "cpu" does not match "cpu MHz".
// /proc/meminfo has the same line shape and is read with this too.
std::optional<std::string_view> cpuinfoField(std::string_view cpuinfo, std::string_view key) {
  while (!cpuinfo.empty()) {
    const std::size_t end = std::min(cpuinfo.find('\n'), cpuinfo.size());
    const std::string_view line = cpuinfo.substr(0, end);
    cpuinfo.remove_prefix(std::min(end + 1, cpuinfo.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != key) continue;
    return trimmed(line.substr(colon + 1));
  }
  return std::nullopt;
}

std::optional<std::string> osReleaseName(std::string_view osRelease) {
  constexpr std::string_view key = "PRETTY_NAME=";
  while (!osRelease.empty()) {
    const std::size_t end = std::min(osRelease.find('\n'), osRelease.size());
    std::string_view line = osRelease.substr(0, end);
    osRelease.remove_prefix(std::min(end + 1, osRelease.size()));
    if (!line.starts_with(key)) continue;
    line = trimmed(line.substr(key.size()));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front()) {
      line = line.substr(1, line.size() - 2);
    }
    // Shell quoting: a backslash keeps the character after it.
    std::string name;
    for (std::size_t at = 0; at < line.size(); ++at) {
      // A backslash at the very end has nothing to keep, so it stays in the name itself.
      if (line[at] == '\\' && at + 1 < line.size()) ++at;
      name.push_back(line[at]);
    }
    // An empty name counts as absent, which lets machineFactsFromFiles go on to the second
    // os-release file.
    if (name.empty()) return std::nullopt;
    return name;
  }
  return std::nullopt;
}

// Looks for the names anywhere in the text and with their exact case, so "VMware, Inc." matches.
bool namesVirtualMachine(std::string_view vendorOrProduct) {
  static constexpr std::array<std::string_view, 13> names{
      "QEMU",       "KVM",     "VMware",       "VirtualBox",  "innotek",     "Xen",  "Bochs",
      "Parallels", "Virtual Machine", "Google Compute Engine", "OpenStack", "BHYVE", "Standard PC ("};
  for (const std::string_view name : names) {
    if (vendorOrProduct.find(name) != std::string_view::npos) return true;
  }
  return false;
}

namespace {

std::optional<std::uint64_t> numberIn(PLIM_fileReader read, const char* path, std::span<char> buffer) {
  const auto text = fileText(read, path, buffer);
  return text ? number(*text) : std::nullopt;
}

// What sets the speed of a run apart from the machine's own: boost, frequency, isolated CPUs,
// randomisation and mitigations.
void readSpeedSettings(PLIM_fileReader read, std::span<char> buffer, PLIM_machineFacts& facts) {
  // acpi-cpufreq and amd-pstate have a boost switch, for all CPUs or per policy; intel_pstate
  // says it the other way round.
  for (const char* path : {"/sys/devices/system/cpu/cpufreq/boost", "/sys/devices/system/cpu/cpu0/cpufreq/boost"}) {
    // A value above 1 is neither on nor off, so the next switch is tried; the first that answers 0
    // or 1 decides.
    if (const auto value = numberIn(read, path, buffer); value && *value <= 1) {
      facts.boost = *value == 1;
      break;
    }
  }
  if (!facts.boost) {
    if (const auto value = numberIn(read, "/sys/devices/system/cpu/intel_pstate/no_turbo", buffer); value && *value <= 1) {
      facts.boost = *value == 0;
    }
  }
  facts.cpuKhz = cpuFrequencyFromFiles(read);
  facts.cpuMinKhz = numberIn(read, "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_min_freq", buffer);
  facts.cpuMaxKhz = numberIn(read, "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", buffer);

  // Kernels that can isolate CPUs write the list, empty for none; a kernel without nohz_full
  // has no such CPUs and no file. Both are known only where the CPU folder can be read at all.
  if (!trimmed(read("/sys/devices/system/cpu/online", 0, buffer)).empty()) {
    for (auto [path, fact] : {std::pair{"/sys/devices/system/cpu/isolated", &facts.isolatedCpus},
                              std::pair{"/sys/devices/system/cpu/nohz_full", &facts.nohzFullCpus}}) {
      // An empty string says that there are no such CPUs, while an absent fact says that it is not
      // known, so a missing file becomes "" here. A text of "(null)" counts as an empty list too.
      const std::string text = fileText(read, path, buffer).value_or("");
      *fact = text == "(null)" ? "" : text;
    }
  }

  if (const auto aslr = numberIn(read, "/proc/sys/kernel/randomize_va_space", buffer); aslr && *aslr <= 2) {
    facts.aslr = *aslr == 0 ? "off" : *aslr == 1 ? "partial" : "full";
  }

  std::vector<std::pair<std::string_view, std::string>> states;
  for (const std::string_view name : vulnerabilityNames) {
    const std::string path = "/sys/devices/system/cpu/vulnerabilities/" + std::string(name);
    // A file that cannot be read is left out of the states, so it does not appear in the summary,
    // not even as unknown.
    if (auto text = fileText(read, path.c_str(), buffer)) states.emplace_back(name, std::move(*text));
  }
  facts.mitigations = mitigationsSummary(states);
}

}  // namespace

// The order here is the order within the summary's lists, and a name missing here is not looked
// up. The vector is built during start-up, so code that runs in another file's static initialisers
// must not rely on it.
const std::vector<std::string_view> vulnerabilityNames{
    "gather_data_sampling", "ghostwrite", "indirect_target_selection", "itlb_multihit", "l1tf", "mds", "meltdown",
    "mmio_stale_data", "old_microcode", "reg_file_data_sampling", "retbleed", "spec_rstack_overflow",
    "spec_store_bypass", "spectre_v1", "spectre_v2", "srbds", "tsa", "tsx_async_abort", "vmscape"};

// For meltdown "Not affected", spectre_v1 "Mitigation: ..." and tsa "Vulnerable" the line is
// "mitigated: spectre_v1; vulnerable: tsa; 1 not affected". Empty groups are left out, and no
// states at all give nullopt.
std::optional<std::string> mitigationsSummary(const std::vector<std::pair<std::string_view, std::string>>& states) {
  if (states.empty()) return std::nullopt;
  std::string mitigated;
  std::string vulnerable;
  std::string unknown;
  std::size_t unaffected = 0;
  for (const auto& [name, text] : states) {
    // Matched by how the text begins, since details may follow, as in "Mitigation: PTI". A text
    // with another beginning is listed as unknown.
    std::string* list = text.starts_with("Not affected")   ? nullptr
                        : text.starts_with("Mitigation")   ? &mitigated
                        : text.starts_with("Vulnerable")   ? &vulnerable
                                                           : &unknown;
    if (list == nullptr) {
      ++unaffected;
      continue;
    }
    *list += (list->empty() ? "" : ", ") + std::string(name);
  }
  std::string summary;
  for (const auto& [word, list] : {std::pair{"mitigated: ", &mitigated}, std::pair{"vulnerable: ", &vulnerable},
                                   std::pair{"unknown: ", &unknown}}) {
    if (!list->empty()) summary += (summary.empty() ? "" : "; ") + std::string(word) + *list;
  }
  if (unaffected > 0) summary += (summary.empty() ? "" : "; ") + std::to_string(unaffected) + " not affected";
  return summary;
}

// The cpufreq file gives kHz directly and comes first; the "cpu MHz" line is the fallback, where
// "2400.125" becomes 2400125 kHz.
std::optional<std::uint64_t> cpuFrequencyFromFiles(PLIM_fileReader read) {
  std::vector<char> storage(16 * 1024);
  const std::span<char> buffer{storage};
  if (const auto khz = numberIn(read, "/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", buffer)) return khz;
  const auto mhz = cpuinfoField(read("/proc/cpuinfo", 0, buffer), "cpu MHz");
  if (!mhz) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(mhz->data(), mhz->data() + mhz->size(), value);
  // Written as !(value > 0) so that a parsed NaN is refused too. The upper bound shuts out
  // infinity and keeps llround within range.
  if (error != std::errc{} || end != mhz->data() + mhz->size() || !(value > 0) || value > 1e7) return std::nullopt;
  return static_cast<std::uint64_t>(std::llround(value * 1000));
}

PLIM_machineFacts machineFactsFromFiles(PLIM_fileReader read) {
  PLIM_machineFacts facts;
  std::vector<char> storage(64 * 1024);
  const std::span<char> buffer{storage};

  facts.hostName = fileText(read, "/proc/sys/kernel/hostname", buffer);

  // The first processor's block is enough: the model and the flags are the same for all.
  std::optional<bool> hypervisorFlag;
  // A view that lasts until the buffer is filled again: the lookups of the model and the flags
  // must stay before the next read.
  const std::string_view cpuinfo = read("/proc/cpuinfo", 0, buffer);
  // The keys differ between architectures and are tried in this order; an empty value does not end
  // the search.
  for (const std::string_view key : {"model name", "Processor", "cpu model", "cpu"}) {
    if (const auto model = cpuinfoField(cpuinfo, key); model && !model->empty()) {
      facts.cpuModel = std::string(*model);
      break;
    }
  }
  // Without a flags line the answer stays absent, not false, so that the checks further down can
  // still settle it.
  if (const auto flags = cpuinfoField(cpuinfo, "flags")) hypervisorFlag = hasWord(*flags, "hypervisor");

  facts.logicalCpus = countCpuList(read("/sys/devices/system/cpu/online", 0, buffer));

  if (const auto total = cpuinfoField(read("/proc/meminfo", 0, buffer), "MemTotal")) {
    if (total->ends_with(" kB")) {
      // "16384 kB" loses its last three characters and gives 16384 * 1024 = 16777216 bytes. The
      // bound keeps the product from wrapping.
      if (const auto kib = number(total->substr(0, total->size() - 3)); kib && *kib <= UINT64_MAX / 1024) {
        facts.memoryBytes = *kib * 1024;
      }
    }
  }

  facts.operatingSystem = osReleaseName(read("/etc/os-release", 0, buffer));
  if (!facts.operatingSystem) facts.operatingSystem = osReleaseName(read("/usr/lib/os-release", 0, buffer));
  const std::optional<std::string> type = fileText(read, "/proc/sys/kernel/ostype", buffer);
  const std::optional<std::string> release = fileText(read, "/proc/sys/kernel/osrelease", buffer);
  if (release) facts.kernel = type.value_or("Linux") + " " + *release;

  if (const auto mode = bracketedWord(read("/sys/kernel/mm/transparent_hugepage/enabled", 0, buffer))) {
    facts.hugePageMode = std::string(*mode);
  }
  facts.governor = fileText(read, "/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", buffer);
  readSpeedSettings(read, buffer, facts);

  // The flag says it on x86; elsewhere the firmware's names or Xen's own file may.
  std::optional<bool> virtualMachine = hypervisorFlag;
  for (const char* path : {"/sys/class/dmi/id/sys_vendor", "/sys/class/dmi/id/product_name"}) {
    if (const auto name = fileText(read, path, buffer)) {
      // A name can turn the answer to true but not back to false. Where there was no flag, a
      // readable name that matches nothing makes it false, so it stays absent just when no source
      // could be read.
      virtualMachine = virtualMachine.value_or(false) || namesVirtualMachine(*name);
    }
  }
  if (fileText(read, "/sys/hypervisor/type", buffer)) virtualMachine = true;
  facts.virtualMachine = virtualMachine;

  if (const auto smt = fileText(read, "/sys/devices/system/cpu/smt/active", buffer)) {
    if (*smt == "1" || *smt == "0") facts.smt = *smt == "1";
  }
  // index0 to index3 on most machines: L1 data, L1 instructions, L2, L3.
  for (int index = 0; index < 16; ++index) {
    const std::string folder = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/";
    const auto level = fileText(read, (folder + "level").c_str(), buffer);
    const auto type = fileText(read, (folder + "type").c_str(), buffer);
    // An index without a level or type is skipped without ending the loop. Instruction caches are
    // passed over because they share level 1 with the data cache and would overwrite its size.
    if (!level || !type || *type == "Instruction") continue;
    const auto size = parseCacheSize(read((folder + "size").c_str(), 0, buffer));
    if (*level == "1") facts.l1dCacheBytes = size;
    if (*level == "2") facts.l2CacheBytes = size;
    if (*level == "3") facts.l3CacheBytes = size;
  }

  // Must come before usableCpus, which is lowered to this quota: an allowed list of "0-7" with a
  // quota of 1.5 gives 2.
  facts.cpuQuota = cpuQuotaFromFiles(read);
  if (const auto allowed = statusField(read("/proc/self/status", 0, buffer), "Cpus_allowed_list")) {
    if (const auto cpus = countCpuList(*allowed)) facts.usableCpus = cpusWithinQuota(*cpus, facts.cpuQuota);
  }
  return facts;
}

std::optional<double> loadAverageFromFiles(PLIM_fileReader read) {
  std::array<char, 256> buffer{};
  const std::string_view text = trimmed(read("/proc/loadavg", 0, buffer));
  // The first figure is the one-minute average: "0.52 0.58 0.59 1/389 1234" gives "0.52". Without
  // a space the whole text is taken, and an unreadable file leaves it empty, which is refused
  // below.
  const std::string_view first = text.substr(0, text.find(' '));
  double load = 0;
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), load);
  if (first.empty() || error != std::errc{} || end != first.data() + first.size() || load < 0) return std::nullopt;
  return load;
}

}  // namespace plimbench::platform
