// Facts of a Linux machine worked out from the texts of its kernel's files, read through a
// reader so that tests can serve fixture texts; portable, so that the same tests run for every
// target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.hpp"
#include "platform/memory_room.hpp"

namespace plimbench::platform {

// Every fact that Linux's files give: the host name, the CPU model and the hypervisor flag from
// /proc/cpuinfo, the online CPUs, MemTotal, os-release's PRETTY_NAME, the kernel's type and
// release, the transparent huge page mode, the first CPU's governor, boost switch, frequency and
// its range, the isolated and nohz_full CPUs, the randomisation of address spaces, the
// vulnerabilities' summary, and whether DMI or /sys/hypervisor names a virtual machine; whether SMT is active, the first CPU's L1 data, L2
// and L3 caches, the cgroup's CPU quota, and the usable CPUs: /proc/self/status's
// Cpus_allowed_list lowered to the quota. The architecture and the page size, which no file
// gives, are left absent.
PLIM_machineFacts machineFactsFromFiles(PLIM_fileReader read);

// The first CPU's frequency now in kHz: cpufreq's scaling_cur_freq, or else the first "cpu MHz"
// of /proc/cpuinfo; nullopt where neither says.
std::optional<std::uint64_t> cpuFrequencyFromFiles(PLIM_fileReader read);

// The files of /sys/devices/system/cpu/vulnerabilities that kernels write, by name.
extern const std::vector<std::string_view> vulnerabilityNames;

// The vulnerabilities' states in one line, each (name, text of its file): the mitigated and the
// vulnerable by name, those not affected counted ("mitigated: spectre_v1; vulnerable: tsa; 14 not
// affected"); nullopt for none.
std::optional<std::string> mitigationsSummary(const std::vector<std::pair<std::string_view, std::string>>& states);

// The machine's processor time so far, from the "cpu" line of /proc/stat, in the kernel's ticks:
// all of it (user, nice, system, idle, iowait, irq, softirq, steal; guest time is counted in user
// and nice already) and what the host took (steal).
struct PLIM_cpuTimes {
  std::uint64_t total = 0;
  std::uint64_t steal = 0;
};

// Nullopt when the line is missing, malformed or too short to hold steal (Linux before 2.6.11).
std::optional<PLIM_cpuTimes> parseCpuTimes(std::string_view procStat);
std::optional<PLIM_cpuTimes> cpuTimesFromFiles(PLIM_fileReader read);

// The share of the time between two readings that was stolen; 0 when no tick passed, nullopt
// when a counter went back.
std::optional<double> stealShare(const PLIM_cpuTimes& before, const PLIM_cpuTimes& after);

// The CPU quota of the process's cgroup, in CPUs: the least over its level and those above it of
// v2's cpu.max ("150000 100000" is 1.5; "max" none), or v1's cpu.cfs_quota_us over
// cpu.cfs_period_us (-1: none); nullopt when no level sets one.
std::optional<double> cpuQuotaFromFiles(PLIM_fileReader read);

// A cgroup v2 cpu.max text in CPUs; nullopt for "max" or anything malformed.
std::optional<double> parseCpuMax(std::string_view text);

// CPUs that a quota leaves of `cpus`: the quota rounded up, never more than `cpus` nor less
// than one.
std::uint32_t cpusWithinQuota(std::uint32_t cpus, std::optional<double> quota);

// The CPUs of a CPU list ("0-2,5" gives 0, 1, 2, 5) in order; empty when malformed.
std::vector<std::uint32_t> parseCpuList(std::string_view text);

// A cache's size as sysfs writes it ("32K", "1024K", "8M") in bytes; nullopt when malformed.
std::optional<std::uint64_t> parseCacheSize(std::string_view text);

// The first figure of /proc/loadavg.
std::optional<double> loadAverageFromFiles(PLIM_fileReader read);

// The word in brackets of a sysfs choice ("always [madvise] never" gives "madvise").
std::optional<std::string_view> bracketedWord(std::string_view text);

// The number of CPUs in a CPU list ("0-3,6,8-9" gives 7); nullopt when malformed.
std::optional<std::uint32_t> countCpuList(std::string_view text);

// The value of the first "key : value" line of a /proc/cpuinfo text with this key.
std::optional<std::string_view> cpuinfoField(std::string_view cpuinfo, std::string_view key);

// A PRETTY_NAME of an os-release text, its quotes removed.
std::optional<std::string> osReleaseName(std::string_view osRelease);

// Whether a firmware's vendor or product name ("QEMU", "VMware, Inc.", "Virtual Machine") is
// that of a virtual machine.
bool namesVirtualMachine(std::string_view vendorOrProduct);

}  // namespace plimbench::platform
