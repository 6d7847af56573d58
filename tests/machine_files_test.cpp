// Tests of the machine facts that Linux's files give, over fixture texts served by path: whole
// machines of several kinds, and the small parsers each on its own edge cases. Portable, so they
// run for every target.
#include "platform/machine_files.hpp"

#include "tests/support/fixture_files.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plimbench::platform {
namespace {

using plimbench::testing::FixtureFile;
using plimbench::testing::readFixtureFile;
using plimbench::testing::serveFixtureFiles;

// In the KVM case the flag `hypervisor` stands as a word of its own and alone makes the machine
// virtual, since no DMI file is served there. The speed case with no cpufreq frequency file takes
// its figure from the `cpu MHz` line: 2450.000 MHz has to come out as 2450000 kHz.
constexpr std::string_view x86Cpuinfo =
    "processor\t: 0\n"
    "vendor_id\t: AuthenticAMD\n"
    "cpu family\t: 25\n"
    "model name\t: AMD EPYC 7B13\n"
    "cpu MHz\t\t: 2450.000\n"
    "flags\t\t: fpu vme de pse tsc msr hypervisor lahf_lm\n"
    "\n"
    "processor\t: 1\n"
    "model name\t: AMD EPYC 7B13\n";
// The flag `hypervisor_x2apic` begins with the word that marks a guest but is a different word.
// The workstation case expects `virtualMachine` to be false, so a plain substring search over the
// flags would fail it.
constexpr std::string_view x86CpuinfoBareMetal =
    "processor\t: 0\n"
    "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
    "flags\t\t: fpu vme de pse tsc msr pae mce hypervisor_x2apic ht\n";
// With neither a model name nor a `flags` line, the CPU model has to stay absent, and the answer
// about a virtual machine has to come from the DMI files instead.
constexpr std::string_view armCpuinfo =
    "processor\t: 0\n"
    "BogoMIPS\t: 50.00\n"
    "Features\t: fp asimd evtstrm aes pmull sha1 sha2 crc32\n"
    "CPU implementer\t: 0x41\n"
    "CPU part\t: 0xd0c\n";
// The expected figure is the first line's, 24683612 kB taken as units of 1024 bytes. The other two
// lines carry different numbers, so a parser that picked the wrong line would be noticed.
constexpr std::string_view meminfo =
    "MemTotal:       24683612 kB\n"
    "MemFree:        23644108 kB\n"
    "MemAvailable:   23165824 kB\n";
// `NAME=` is also the tail of `PRETTY_NAME=`, and both keys are here with different values, so the
// key has to be matched as a whole from the start of its line.
constexpr std::string_view debianRelease =
    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n";

// One whole machine: the complete set of files it shows, and the facts to be read from them. A
// path left out of `files` counts as unreadable, which is how a case says that a kernel lacks it.
struct MachineCase {
  const char* name;
  std::vector<FixtureFile> files;
  PLIM_machineFacts expected;
};

// Six of the nine parameters are optional strings, so two of them swapped would still compile;
// keep the order when adding a case. `std::nullopt` means that the fact must be absent, not that
// it goes unchecked.
PLIM_machineFacts facts(std::optional<std::string> host, std::optional<std::string> cpu,
                        std::optional<std::uint32_t> cpus, std::optional<std::uint64_t> memory,
                        std::optional<std::string> os, std::optional<std::string> kernel,
                        std::optional<std::string> hugePages, std::optional<std::string> governor,
                        std::optional<bool> virtualMachine) {
  // Fields not set here, such as the boost state or the caches, keep their defaults. The test that
  // uses these cases does not compare them; the speed and CPU tests below do.
  PLIM_machineFacts result;
  result.hostName = std::move(host);
  result.cpuModel = std::move(cpu);
  result.logicalCpus = cpus;
  result.memoryBytes = memory;
  result.operatingSystem = std::move(os);
  result.kernel = std::move(kernel);
  result.hugePageMode = std::move(hugePages);
  result.governor = std::move(governor);
  result.virtualMachine = virtualMachine;
  return result;
}

// Built on the first call and kept until the program ends, so the returned reference, and the
// references the test takes into it, stay valid.
const std::vector<MachineCase>& machineCases() {
  // The online list gives the CPU count, ranges inclusive: `0-5,8-11` is 6 + 4 = 10. The
  // workstation serves no `ostype`, yet its kernel still reads `Linux` before the release.
  // `Microsoft Corporation` proves nothing by itself; the product name `Virtual Machine` decides.
  // Where neither CPU flags nor DMI nor Xen's file speak, `virtualMachine` is absent rather than
  // false. A host name of a bare newline is absent too, not empty.
  static const std::vector<MachineCase> cases{
      {"KVM guest: hypervisor flag, no DMI, no cpufreq",
       {{"/proc/sys/kernel/hostname", "builder\n"},
        {"/proc/cpuinfo", x86Cpuinfo},
        {"/sys/devices/system/cpu/online", "0-1\n"},
        {"/proc/meminfo", meminfo},
        {"/etc/os-release", debianRelease},
        {"/proc/sys/kernel/ostype", "Linux\n"},
        {"/proc/sys/kernel/osrelease", "6.1.0-18-amd64\n"},
        {"/sys/kernel/mm/transparent_hugepage/enabled", "always [madvise] never\n"}},
       facts("builder", "AMD EPYC 7B13", 2, std::uint64_t{24683612} * 1024, "Debian GNU/Linux 12 (bookworm)",
             "Linux 6.1.0-18-amd64", "madvise", std::nullopt, true)},
      {"workstation: no hypervisor word, governor, os-release in /usr/lib",
       {{"/proc/sys/kernel/hostname", "desk"},
        {"/proc/cpuinfo", x86CpuinfoBareMetal},
        {"/sys/devices/system/cpu/online", "0-5,8-11\n"},
        {"/usr/lib/os-release", "NAME=Fedora\nPRETTY_NAME='Fedora Linux 39'\n"},
        {"/proc/sys/kernel/osrelease", "6.5.6-300.fc39.x86_64\n"},
        {"/sys/kernel/mm/transparent_hugepage/enabled", "[always] madvise never\n"},
        {"/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "powersave\n"},
        {"/sys/class/dmi/id/sys_vendor", "Dell Inc.\n"},
        {"/sys/class/dmi/id/product_name", "Precision 3630 Tower\n"}},
       facts("desk", "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 10, std::nullopt, "Fedora Linux 39",
             "Linux 6.5.6-300.fc39.x86_64", "always", "powersave", false)},
      {"arm64 guest: no model name, named by DMI",
       {{"/proc/cpuinfo", armCpuinfo},
        {"/sys/devices/system/cpu/online", "0\n"},
        {"/sys/kernel/mm/transparent_hugepage/enabled", "always madvise [never]\n"},
        {"/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "performance\n"},
        {"/sys/class/dmi/id/sys_vendor", "QEMU\n"}},
       facts(std::nullopt, std::nullopt, 1, std::nullopt, std::nullopt, std::nullopt, "never", "performance", true)},
      {"Hyper-V by its product name, Xen by its own file",
       {{"/sys/class/dmi/id/sys_vendor", "Microsoft Corporation\n"},
        {"/sys/class/dmi/id/product_name", "Virtual Machine\n"}},
       facts(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
             std::nullopt, true)},
      {"Xen by /sys/hypervisor/type", {{"/sys/hypervisor/type", "xen\n"}},
       facts(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
             std::nullopt, true)},
      {"nothing readable: every fact absent", {},
       facts(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
             std::nullopt, std::nullopt)},
      {"malformed files: absent, not guessed",
       {{"/sys/devices/system/cpu/online", "0-\n"},
        {"/proc/meminfo", "MemTotal: lots kB\n"},
        {"/sys/kernel/mm/transparent_hugepage/enabled", "always madvise never\n"},
        {"/proc/sys/kernel/hostname", "\n"},
        {"/etc/os-release", "NAME=Something\n"}},
       facts(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
             std::nullopt, std::nullopt)},
  };
  return cases;
}

// The reader is a plain function handed to `machineFactsFromFiles`, so the files reach it through
// a shared set that `serveFixtureFiles` fills. Each round therefore has to serve its files before
// it reads, and serving replaces the former set: the case with no files depends on that.
TEST(MachineFactsFromFiles, ReadsEachKindOfMachine) {
  for (const MachineCase& machine : machineCases()) {
    // Adds the case's name to any failure until the end of this round; without it a failed
    // comparison would not say which machine it came from.
    SCOPED_TRACE(machine.name);
    serveFixtureFiles(machine.files);
    const PLIM_machineFacts got = machineFactsFromFiles(readFixtureFile);
    const PLIM_machineFacts& want = machine.expected;
    // An absent optional equals only another absent one, so a guessed value fails where none is
    // expected. `EXPECT_EQ` carries on after a failure, which shows the other wrong facts of the
    // same machine in one run.
    EXPECT_EQ(got.hostName, want.hostName);
    EXPECT_EQ(got.cpuModel, want.cpuModel);
    EXPECT_EQ(got.logicalCpus, want.logicalCpus);
    EXPECT_EQ(got.memoryBytes, want.memoryBytes);
    EXPECT_EQ(got.operatingSystem, want.operatingSystem);
    EXPECT_EQ(got.kernel, want.kernel);
    EXPECT_EQ(got.hugePageMode, want.hugePageMode);
    EXPECT_EQ(got.governor, want.governor);
    EXPECT_EQ(got.virtualMachine, want.virtualMachine);
    // No file gives these; the system's own calls do.
    EXPECT_EQ(got.architecture, std::nullopt);
    EXPECT_EQ(got.pageSize, std::nullopt);
  }
  // The served set outlives the test, so it is emptied here; a later test in the same process
  // would otherwise read the last machine's files.
  serveFixtureFiles({});
}

// Boost, frequency, isolated CPUs, randomisation and mitigations: each as the kernel's files say
// it, absent where none does, never guessed from a malformed text.
TEST(MachineFactsFromFiles, ReadsWhatSetsARunsSpeedApartFromTheMachine) {
  // Absent and empty differ here. The first three cases serve the online list and expect an empty
  // string where the isolated or `nohz_full` list is missing or `(null)`: no such CPUs. The last
  // two serve no online list and expect both to be absent: not known.
  struct Case {
    const char* name;
    std::vector<FixtureFile> files;
    // `no_turbo` says the opposite of `boost`: a 1 there means false here. Values other than 0 and
    // 1, such as `on` or `2`, leave the fact absent.
    std::optional<bool> boost;
    // In kHz, as cpufreq's files give them. The bounds have no substitute in `/proc/cpuinfo`, so
    // the second case expects a current frequency but neither a minimum nor a maximum.
    std::optional<std::uint64_t> khz, minKhz, maxKhz;
    // `randomize_va_space` maps 0 to `off`, 1 to `partial` and 2 to `full`; 3 is absent. The
    // mitigation text groups the vulnerabilities by the names of their files, leaves out empty
    // groups, and gives just a count for those that do not affect the CPU.
    std::optional<std::string> isolated, nohzFull, aslr, mitigations;
  };
  // In the first case five vulnerability files make four groups: two mitigated, one vulnerable,
  // one unknown, and meltdown, which is counted but not named. The semicolon and the second colon
  // inside the text for `spectre_v2` must not disturb the grouping.
  const Case cases[] = {
      {"acpi-cpufreq: boost on, cpufreq's frequencies, isolated CPUs, no nohz_full file",
       {{"/sys/devices/system/cpu/online", "0-7\n"},
        {"/sys/devices/system/cpu/cpufreq/boost", "1\n"},
        {"/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "2200000\n"},
        {"/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_min_freq", "400000\n"},
        {"/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4700000\n"},
        {"/sys/devices/system/cpu/isolated", "2-3\n"},
        {"/proc/sys/kernel/randomize_va_space", "2\n"},
        {"/sys/devices/system/cpu/vulnerabilities/meltdown", "Not affected\n"},
        {"/sys/devices/system/cpu/vulnerabilities/spectre_v1", "Mitigation: usercopy/swapgs barriers\n"},
        {"/sys/devices/system/cpu/vulnerabilities/spectre_v2", "Mitigation: Retpolines; STIBP: disabled\n"},
        {"/sys/devices/system/cpu/vulnerabilities/spec_store_bypass", "Vulnerable\n"},
        {"/sys/devices/system/cpu/vulnerabilities/mds", "Unknown: Dependent on hypervisor status\n"}},
       true, 2200000, 400000, 4700000, "2-3", "", "full",
       "mitigated: spectre_v1, spectre_v2; vulnerable: spec_store_bypass; unknown: mds; 1 not affected"},
      {"intel_pstate with turbo off, a per-policy switch left alone; cpuinfo's MHz; nohz_full",
       {{"/sys/devices/system/cpu/online", "0-3\n"},
        {"/sys/devices/system/cpu/intel_pstate/no_turbo", "1\n"},
        {"/proc/cpuinfo", x86Cpuinfo},
        {"/sys/devices/system/cpu/nohz_full", "1-3\n"},
        {"/proc/sys/kernel/randomize_va_space", "0\n"},
        {"/sys/devices/system/cpu/vulnerabilities/meltdown", "Mitigation: PTI\n"}},
       false, 2450000, std::nullopt, std::nullopt, "", "1-3", "off", "mitigated: meltdown"},
      {"a per-policy boost switch, nohz_full of (null), all not affected",
       {{"/sys/devices/system/cpu/online", "0\n"},
        {"/sys/devices/system/cpu/cpu0/cpufreq/boost", "0\n"},
        {"/sys/devices/system/cpu/nohz_full", "(null)\n"},
        {"/proc/sys/kernel/randomize_va_space", "1\n"},
        {"/sys/devices/system/cpu/vulnerabilities/l1tf", "Not affected\n"},
        {"/sys/devices/system/cpu/vulnerabilities/mds", "Not affected\n"}},
       false, std::nullopt, std::nullopt, std::nullopt, "", "", "partial", "2 not affected"},
      {"malformed: no boost, frequency or randomisation",
       {{"/sys/devices/system/cpu/cpufreq/boost", "on\n"},
        {"/sys/devices/system/cpu/intel_pstate/no_turbo", "2\n"},
        {"/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "fast\n"},
        {"/proc/cpuinfo", "cpu MHz\t\t: -5\n"},
        {"/proc/sys/kernel/randomize_va_space", "3\n"}},
       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"nothing readable: every one absent", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serveFixtureFiles(c.files);
    const PLIM_machineFacts got = machineFactsFromFiles(readFixtureFile);
    EXPECT_EQ(got.boost, c.boost);
    EXPECT_EQ(got.cpuKhz, c.khz);
    EXPECT_EQ(got.cpuMinKhz, c.minKhz);
    EXPECT_EQ(got.cpuMaxKhz, c.maxKhz);
    EXPECT_EQ(got.isolatedCpus, c.isolated);
    EXPECT_EQ(got.nohzFullCpus, c.nohzFull);
    EXPECT_EQ(got.aslr, c.aslr);
    EXPECT_EQ(got.mitigations, c.mitigations);
    // The frequency can also be read on its own. Over the same files it has to agree with the full
    // facts, the fallback to `/proc/cpuinfo` and the malformed texts included.
    EXPECT_EQ(cpuFrequencyFromFiles(readFixtureFile), c.khz);
  }
  serveFixtureFiles({});
}

// The line starts with three averages, and the first is the one wanted. An idle machine's 0.00 is
// a real figure and must stay distinct from an absent one; a negative figure is refused.
TEST(LoadAverageFromFiles, TakesTheFirstFigure) {
  struct Case {
    std::string_view text;
    std::optional<double> load;
  };
  const Case cases[] = {
      {"0.42 0.30 0.25 1/190 13171\n", 0.42}, {"7.82 3.78 1.52 12/190 13171\n", 7.82}, {"0.00 0.00 0.00 1/1 1", 0.0},
      {"", std::nullopt},                     {"busy 1 2\n", std::nullopt},            {"-1.0 0 0\n", std::nullopt},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::string(entry.text));
    const std::vector<FixtureFile> files{{"/proc/loadavg", entry.text}};
    serveFixtureFiles(files);
    // The doubles are compared exactly, so parsing `0.42` has to round to the same value as the
    // literal in the table.
    EXPECT_EQ(loadAverageFromFiles(readFixtureFile), entry.load);
  }
  serveFixtureFiles({});
}

// Ranges include both ends: `0-3,6,8-9` is 4 + 1 + 2 = 7, and `2-2` is one CPU. A fault anywhere
// voids the whole text: `0,` gives no count, not a count of 1.
TEST(CountCpuList, CountsRangesAndSingles) {
  struct Case {
    std::string_view text;
    std::optional<std::uint32_t> count;
  };
  const Case cases[] = {
      {"0\n", 1}, {"0-1\n", 2}, {"0-3,6,8-9\n", 7}, {"2-2", 1},       {"", std::nullopt},
      {"3-1", std::nullopt},    {"0-\n", std::nullopt}, {"0,\n", std::nullopt}, {",0", std::nullopt}, {"a-b", std::nullopt},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(countCpuList(entry.text), entry.count) << "'" << entry.text << "'";
  }
}

// The CPUs the process may use, the cgroup's quota over them, SMT and the caches of the first CPU.
struct CpuCase {
  const char* name;
  std::vector<FixtureFile> files;
  // The affinity's count, lowered to the quota when that is tighter. A quota with a fraction is
  // rounded up, so half a CPU still leaves one.
  std::optional<std::uint32_t> usableCpus;
  // In CPUs, the quota divided by its period; absent where nothing limits the process.
  std::optional<double> cpuQuota;
  // `notsupported` leaves this absent, while a 0 in the same file makes it false.
  std::optional<bool> smt;
  // The data cache only. The first case also has a level 1 instruction cache of 64K, which must
  // not be taken for the 32K expected here.
  std::optional<std::uint64_t> l1d;
  std::optional<std::uint64_t> l2;
  std::optional<std::uint64_t> l3;
};

// The first line is another kind of mount, so the right one has to be found by the type after the
// dash. Its mount point goes before the path from `/proc/self/cgroup`: `/sys/fs/cgroup` and
// `/user.slice/job` lead to the first case's `cpu.max`.
constexpr std::string_view cgroup2Mount =
    "24 30 0:22 / /sys/kernel/security rw,nosuid - securityfs securityfs rw\n"
    "25 30 0:23 / /sys/fs/cgroup rw,nosuid,nodev - cgroup2 cgroup2 rw,nsdelegate\n";
constexpr std::uint64_t KiB = 1024;

const std::vector<CpuCase>& cpuCases() {
  // The tightest level wins: 4 CPUs at `/a/b` under 1 CPU at `/a` gives 1. A quota of 2.5 rounds
  // up to 3, but the affinity `2-3` holds it at 2. The v1 quota of -1 means none. In that same
  // case cache index 0 has no type and is passed over, and index 1 is missing, yet index 2 must
  // still be found. A path that climbs out must not fall back to the mount's own `cpu.max`.
  static const std::vector<CpuCase> cases{
      {"cgroup v2 quota of 1.5 CPUs at the process's level, none above; caches of a desktop",
       {{"/proc/self/cgroup", "0::/user.slice/job\n"},
        {"/proc/self/mountinfo", cgroup2Mount},
        {"/sys/fs/cgroup/user.slice/job/cpu.max", "150000 100000\n"},
        {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"},
        {"/proc/self/status", "Name:\tplimbench\nCpus_allowed:\tff\nCpus_allowed_list:\t0-7\n"},
        {"/sys/devices/system/cpu/smt/active", "1\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index0/level", "1\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index0/type", "Data\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index0/size", "32K\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index1/level", "1\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index1/type", "Instruction\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index1/size", "64K\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index2/level", "2\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index2/type", "Unified\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index2/size", "512K\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index3/level", "3\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index3/type", "Unified\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index3/size", "32768K\n"}},
       2, 1.5, true, 32 * KiB, 512 * KiB, 32768 * KiB},
      {"cgroup v2: a level above is tighter than the process's own",
       {{"/proc/self/cgroup", "0::/a/b\n"},
        {"/proc/self/mountinfo", cgroup2Mount},
        {"/sys/fs/cgroup/a/b/cpu.max", "400000 100000\n"},
        {"/sys/fs/cgroup/a/cpu.max", "100000 100000\n"},
        {"/proc/self/status", "Cpus_allowed_list:\t0-3\n"}},
       1, 1.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"cgroup v2 mounted elsewhere, half a CPU: one usable",
       {{"/proc/self/cgroup", "0::/\n"},
        {"/proc/self/mountinfo", "30 1 0:26 / /run/cg2 rw - cgroup2 none rw\n"},
        {"/run/cg2/cpu.max", "50000 100000\n"},
        {"/proc/self/status", "Cpus_allowed_list:\t0-3\n"}},
       1, 0.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"cgroup v1 cpu controller: 2.5 CPUs, more than the affinity's 2; SMT off",
       {{"/proc/self/cgroup", "5:memory:/docker/abc\n4:cpu,cpuacct:/docker/abc\n0::/\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "250000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"},
        {"/proc/self/status", "Cpus_allowed_list:\t2-3\n"},
        {"/sys/devices/system/cpu/smt/active", "0\n"}},
       2, 2.5, false, std::nullopt, std::nullopt, std::nullopt},
      {"cgroup v1 without a quota (-1); SMT not supported; a cache without its type",
       {{"/proc/self/cgroup", "1:cpu:/\n"},
        {"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"},
        {"/proc/self/status", "Cpus_allowed_list:\t0,2,4\n"},
        {"/sys/devices/system/cpu/smt/active", "notsupported\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index0/level", "1\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index0/size", "32K\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index2/level", "2\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index2/type", "Unified\n"},
        {"/sys/devices/system/cpu/cpu0/cache/index2/size", "1M\n"}},
       3, std::nullopt, std::nullopt, std::nullopt, 1024 * KiB, std::nullopt},
      {"a cgroup path that climbs out of the namespace: no quota read",
       {{"/proc/self/cgroup", "0::/../../elsewhere\n"},
        {"/proc/self/mountinfo", cgroup2Mount},
        {"/sys/fs/cgroup/cpu.max", "100000 100000\n"},
        {"/proc/self/status", "Cpus_allowed_list:\t0-1\n"}},
       2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"nothing readable", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  return cases;
}

// The affinity comes from the served `/proc/self/status`, not from the process running the test,
// so the expected counts do not depend on the machine underneath.
TEST(MachineFactsFromFiles, ReadsTheUsableCpusTheirQuotaAndTheCaches) {
  for (const CpuCase& machine : cpuCases()) {
    SCOPED_TRACE(machine.name);
    serveFixtureFiles(machine.files);
    const PLIM_machineFacts got = machineFactsFromFiles(readFixtureFile);
    EXPECT_EQ(got.usableCpus, machine.usableCpus);
    // Exact comparison holds because the quotas used, 0.5, 1.0, 1.5 and 2.5, have exact binary
    // values.
    EXPECT_EQ(got.cpuQuota, machine.cpuQuota);
    EXPECT_EQ(got.smt, machine.smt);
    EXPECT_EQ(got.l1dCacheBytes, machine.l1d);
    EXPECT_EQ(got.l2CacheBytes, machine.l2);
    EXPECT_EQ(got.l3CacheBytes, machine.l3);
  }
  serveFixtureFiles({});
}

// The total adds the first eight columns and steal is the eighth: 100 + 2 + 30 + 4000 + 5 + 6 + 7
// + 80 = 4230. Adding the last two as well would count guest time twice.
TEST(CpuTimes, TakeTheCpuLineAndItsStealColumn) {
  struct Case {
    const char* name;
    std::string_view text;
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> steal;
  };
  // A line without its newline is refused even with eight figures in it, since the last one might
  // be only the first digits of a longer number.
  const Case cases[] = {
      {"ten columns: guest time is in user and nice already",
       "cpu  100 2 30 4000 5 6 7 80 50 1\ncpu0 50 1 15 2000 2 3 3 40 25 0\n", 4230, 80},
      {"eight columns", "cpu  1 1 1 1 1 1 1 9\n", 16, 9},
      {"seven columns: no steal counted", "cpu  1 1 1 1 1 1 1\n", std::nullopt, std::nullopt},
      {"a CPU's line first", "cpu0 1 1 1 1 1 1 1 1\n", std::nullopt, std::nullopt},
      {"cut short before its line end", "cpu  1 1 1 1 1 1 1 1", std::nullopt, std::nullopt},
      {"a word among the figures", "cpu  1 1 1 x 1 1 1 1\n", std::nullopt, std::nullopt},
      {"empty", "", std::nullopt, std::nullopt},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const std::optional<PLIM_cpuTimes> times = parseCpuTimes(entry.text);
    // A mismatch ends the test here, so the lines below never look into an empty result. When both
    // sides are absent as expected, the `continue` moves on to the next case.
    ASSERT_EQ(times.has_value(), entry.total.has_value());
    if (!times) continue;
    EXPECT_EQ(times->total, entry.total);
    EXPECT_EQ(times->steal, entry.steal);
  }
  // The idle column counts towards the total: 10 + 10 + 70 + 10 = 100, of which 10 are steal. The
  // `intr` line after it has to be left out.
  const std::vector<FixtureFile> files{{"/proc/stat", "cpu  10 0 10 70 0 0 0 10 0 0\nintr 1\n"}};
  serveFixtureFiles(files);
  const std::optional<PLIM_cpuTimes> fromFile = cpuTimesFromFiles(readFixtureFile);
  // Emptied before the assertions, because a failed `ASSERT_TRUE` returns at once and would leave
  // the files served.
  serveFixtureFiles({});
  ASSERT_TRUE(fromFile.has_value());
  EXPECT_EQ(fromFile->total, 100U);
  EXPECT_EQ(fromFile->steal, 10U);
}

// The growth of steal over the growth of the total: from 1000/10 to 1200/15 is 5 / 200 = 0.025.
// Equal totals give 0.0 instead of a division by zero. If either counter runs backwards there is
// no share, rather than a negative or a huge one.
TEST(StealShare, IsTheStolenPartOfTheTimeBetweenTwoReadings) {
  struct Case {
    PLIM_cpuTimes before;
    PLIM_cpuTimes after;
    std::optional<double> share;
  };
  const Case cases[] = {
      {{1000, 10}, {1200, 15}, 0.025},
      {{1000, 10}, {1400, 10}, 0.0},
      {{1000, 10}, {1100, 110}, 1.0},
      {{1000, 10}, {1000, 10}, 0.0},  // no tick passed
      {{1000, 10}, {900, 10}, std::nullopt},
      {{1000, 10}, {1100, 5}, std::nullopt},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(stealShare(entry.before, entry.after), entry.share)
        << entry.before.total << "/" << entry.before.steal << " to " << entry.after.total << "/" << entry.after.steal;
  }
}

TEST(CpuFigures, ParseQuotasListsAndCacheSizes) {
  // The text is a quota and a period: 150000 / 100000 = 1.5. `max` means no quota and gives the
  // same absent result as a malformed text. A zero period is refused, as it cannot be divided by.
  EXPECT_EQ(parseCpuMax("150000 100000\n"), 1.5);
  EXPECT_EQ(parseCpuMax("max 100000\n"), std::nullopt);
  EXPECT_EQ(parseCpuMax("0 100000\n"), std::nullopt);
  EXPECT_EQ(parseCpuMax("100000\n"), std::nullopt);
  EXPECT_EQ(parseCpuMax("100000 0\n"), std::nullopt);

  // Rounded up, at least 1 and at most the CPUs given: 1.5 allows 2, 0.25 allows 1, and 3.0 over
  // two CPUs stays at 2. Without a quota the count passes unchanged.
  EXPECT_EQ(cpusWithinQuota(8, 1.5), 2U);
  EXPECT_EQ(cpusWithinQuota(8, 2.0), 2U);
  EXPECT_EQ(cpusWithinQuota(8, 0.25), 1U);
  EXPECT_EQ(cpusWithinQuota(2, 3.0), 2U);
  EXPECT_EQ(cpusWithinQuota(8, std::nullopt), 8U);

  // Unlike `countCpuList`, this has no absent result: a malformed text gives an empty list, as an
  // empty text does. The numbers must also ascend, so `3,1` is refused whole instead of being
  // sorted.
  EXPECT_EQ(parseCpuList("0-2,5\n"), (std::vector<std::uint32_t>{0, 1, 2, 5}));
  EXPECT_EQ(parseCpuList("7"), (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(parseCpuList("3,1"), std::vector<std::uint32_t>{});
  EXPECT_EQ(parseCpuList("0-"), std::vector<std::uint32_t>{});
  EXPECT_EQ(parseCpuList(""), std::vector<std::uint32_t>{});

  struct Size {
    std::string_view text;
    std::optional<std::uint64_t> bytes;
  };
  // The suffixes are powers of 1024, and a bare number is in bytes. A size of zero is refused like
  // a malformed one, so a cache is never reported with no bytes.
  const Size sizes[] = {{"32K\n", 32 * KiB}, {"8M", 8 * KiB * KiB}, {"1G", KiB * KiB * KiB}, {"4096", 4096},
                        {"K", std::nullopt},  {"", std::nullopt},    {"0K", std::nullopt},    {"12Q", std::nullopt},
                        {"-1K", std::nullopt}};
  for (const Size& size : sizes) EXPECT_EQ(parseCacheSize(size.text), size.bytes) << size.text;
}

// The kernel lists the possible modes and puts the active one in brackets. No brackets, empty
// brackets or a bracket left open give no word, so the mode is absent rather than the first or the
// longest guess.
TEST(BracketedWord, TakesTheChosenWordOnly) {
  EXPECT_EQ(bracketedWord("always [madvise] never\n"), "madvise");
  EXPECT_EQ(bracketedWord("[always] madvise never"), "always");
  EXPECT_EQ(bracketedWord("always madvise never"), std::nullopt);
  EXPECT_EQ(bracketedWord("always [] never"), std::nullopt);
  EXPECT_EQ(bracketedWord("always [madvise"), std::nullopt);
}

// Double and single quotes are both removed, and an unquoted value is taken as it is. Inside
// double quotes a backslash before a quote is dropped as well, so the escaped `hi` comes out in
// plain quotes. There is no fallback to `NAME`, and an empty pretty name counts as absent.
TEST(OsReleaseName, UnquotesThePrettyName) {
  EXPECT_EQ(osReleaseName("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(osReleaseName("NAME=x\nPRETTY_NAME=Alpine\n"), "Alpine");
  EXPECT_EQ(osReleaseName("PRETTY_NAME='Fedora Linux 39'"), "Fedora Linux 39");
  EXPECT_EQ(osReleaseName("PRETTY_NAME=\"Say \\\"hi\\\"\"\n"), "Say \"hi\"");
  EXPECT_EQ(osReleaseName("NAME=Debian\n"), std::nullopt);
  EXPECT_EQ(osReleaseName("PRETTY_NAME=\"\"\n"), std::nullopt);
}

// The names are those found in DMI vendor and product fields. `Microsoft Corporation` must not
// match, since it also stands on physical machines, whereas the product name `Virtual Machine`
// does. An empty name is no hypervisor's.
TEST(NamesVirtualMachine, KnowsTheCommonHypervisorsOnly) {
  for (const std::string_view name : {"QEMU", "VMware, Inc.", "innotek GmbH", "Xen", "Virtual Machine", "KVM",
                                      "Google Compute Engine", "Standard PC (i440FX + PIIX, 1996)"}) {
    EXPECT_TRUE(namesVirtualMachine(name)) << name;
  }
  for (const std::string_view name : {"Dell Inc.", "LENOVO", "Microsoft Corporation", "Precision 3630 Tower", ""}) {
    EXPECT_FALSE(namesVirtualMachine(name)) << name;
  }
}

}  // namespace
}  // namespace plimbench::platform
