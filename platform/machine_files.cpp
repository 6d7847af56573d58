// Facts of a Linux machine from the texts of its kernel's files.
#include "platform/machine_files.hpp"

#include <array>
#include <charconv>
#include <vector>

namespace plimbench::platform {
namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The file's text, trimmed; nullopt when it cannot be read or holds nothing.
std::optional<std::string> fileText(PLIM_fileReader read, const char* path, std::span<char> buffer) {
  const std::string_view text = trimmed(read(path, 0, buffer));
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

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

}  // namespace

std::optional<std::string_view> bracketedWord(std::string_view text) {
  const std::size_t open = text.find('[');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = text.find(']', open);
  if (close == std::string_view::npos || close == open + 1) return std::nullopt;
  return text.substr(open + 1, close - open - 1);
}

std::optional<std::uint32_t> countCpuList(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  std::uint64_t count = 0;
  while (!text.empty()) {
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view range = text.substr(0, comma);
    const std::size_t dash = range.find('-');
    const auto first = number(range.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : number(range.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    count += *last - *first + 1;
    if (count > UINT32_MAX) return std::nullopt;
    text.remove_prefix(comma);
    if (!text.empty()) {
      text.remove_prefix(1);
      if (text.empty()) return std::nullopt;
    }
  }
  return static_cast<std::uint32_t>(count);
}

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
    if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front()) {
      line = line.substr(1, line.size() - 2);
    }
    // Shell quoting: a backslash keeps the character after it.
    std::string name;
    for (std::size_t at = 0; at < line.size(); ++at) {
      if (line[at] == '\\' && at + 1 < line.size()) ++at;
      name.push_back(line[at]);
    }
    if (name.empty()) return std::nullopt;
    return name;
  }
  return std::nullopt;
}

bool namesVirtualMachine(std::string_view vendorOrProduct) {
  static constexpr std::array<std::string_view, 13> names{
      "QEMU",       "KVM",     "VMware",       "VirtualBox",  "innotek",     "Xen",  "Bochs",
      "Parallels", "Virtual Machine", "Google Compute Engine", "OpenStack", "BHYVE", "Standard PC ("};
  for (const std::string_view name : names) {
    if (vendorOrProduct.find(name) != std::string_view::npos) return true;
  }
  return false;
}

PLIM_machineFacts machineFactsFromFiles(PLIM_fileReader read) {
  PLIM_machineFacts facts;
  std::vector<char> storage(64 * 1024);
  const std::span<char> buffer{storage};

  facts.hostName = fileText(read, "/proc/sys/kernel/hostname", buffer);

  // The first processor's block is enough: the model and the flags are the same for all.
  std::optional<bool> hypervisorFlag;
  const std::string_view cpuinfo = read("/proc/cpuinfo", 0, buffer);
  for (const std::string_view key : {"model name", "Processor", "cpu model", "cpu"}) {
    if (const auto model = cpuinfoField(cpuinfo, key); model && !model->empty()) {
      facts.cpuModel = std::string(*model);
      break;
    }
  }
  if (const auto flags = cpuinfoField(cpuinfo, "flags")) hypervisorFlag = hasWord(*flags, "hypervisor");

  facts.logicalCpus = countCpuList(read("/sys/devices/system/cpu/online", 0, buffer));

  if (const auto total = cpuinfoField(read("/proc/meminfo", 0, buffer), "MemTotal")) {
    if (total->ends_with(" kB")) {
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

  // The flag says it on x86; elsewhere the firmware's names or Xen's own file may.
  std::optional<bool> virtualMachine = hypervisorFlag;
  for (const char* path : {"/sys/class/dmi/id/sys_vendor", "/sys/class/dmi/id/product_name"}) {
    if (const auto name = fileText(read, path, buffer)) {
      virtualMachine = virtualMachine.value_or(false) || namesVirtualMachine(*name);
    }
  }
  if (fileText(read, "/sys/hypervisor/type", buffer)) virtualMachine = true;
  facts.virtualMachine = virtualMachine;
  return facts;
}

std::optional<double> loadAverageFromFiles(PLIM_fileReader read) {
  std::array<char, 256> buffer{};
  const std::string_view text = trimmed(read("/proc/loadavg", 0, buffer));
  const std::string_view first = text.substr(0, text.find(' '));
  double load = 0;
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), load);
  if (first.empty() || error != std::errc{} || end != first.data() + first.size() || load < 0) return std::nullopt;
  return load;
}

}  // namespace plimbench::platform
