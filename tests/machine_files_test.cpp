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
constexpr std::string_view x86CpuinfoBareMetal =
    "processor\t: 0\n"
    "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
    "flags\t\t: fpu vme de pse tsc msr pae mce hypervisor_x2apic ht\n";
constexpr std::string_view armCpuinfo =
    "processor\t: 0\n"
    "BogoMIPS\t: 50.00\n"
    "Features\t: fp asimd evtstrm aes pmull sha1 sha2 crc32\n"
    "CPU implementer\t: 0x41\n"
    "CPU part\t: 0xd0c\n";
constexpr std::string_view meminfo =
    "MemTotal:       24683612 kB\n"
    "MemFree:        23644108 kB\n"
    "MemAvailable:   23165824 kB\n";
constexpr std::string_view debianRelease =
    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n";

struct MachineCase {
  const char* name;
  std::vector<FixtureFile> files;
  PLIM_machineFacts expected;
};

PLIM_machineFacts facts(std::optional<std::string> host, std::optional<std::string> cpu,
                        std::optional<std::uint32_t> cpus, std::optional<std::uint64_t> memory,
                        std::optional<std::string> os, std::optional<std::string> kernel,
                        std::optional<std::string> hugePages, std::optional<std::string> governor,
                        std::optional<bool> virtualMachine) {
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

const std::vector<MachineCase>& machineCases() {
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

TEST(MachineFactsFromFiles, ReadsEachKindOfMachine) {
  for (const MachineCase& machine : machineCases()) {
    SCOPED_TRACE(machine.name);
    serveFixtureFiles(machine.files);
    const PLIM_machineFacts got = machineFactsFromFiles(readFixtureFile);
    const PLIM_machineFacts& want = machine.expected;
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
  serveFixtureFiles({});
}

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
    EXPECT_EQ(loadAverageFromFiles(readFixtureFile), entry.load);
  }
  serveFixtureFiles({});
}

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

TEST(BracketedWord, TakesTheChosenWordOnly) {
  EXPECT_EQ(bracketedWord("always [madvise] never\n"), "madvise");
  EXPECT_EQ(bracketedWord("[always] madvise never"), "always");
  EXPECT_EQ(bracketedWord("always madvise never"), std::nullopt);
  EXPECT_EQ(bracketedWord("always [] never"), std::nullopt);
  EXPECT_EQ(bracketedWord("always [madvise"), std::nullopt);
}

TEST(OsReleaseName, UnquotesThePrettyName) {
  EXPECT_EQ(osReleaseName("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(osReleaseName("NAME=x\nPRETTY_NAME=Alpine\n"), "Alpine");
  EXPECT_EQ(osReleaseName("PRETTY_NAME='Fedora Linux 39'"), "Fedora Linux 39");
  EXPECT_EQ(osReleaseName("PRETTY_NAME=\"Say \\\"hi\\\"\"\n"), "Say \"hi\"");
  EXPECT_EQ(osReleaseName("NAME=Debian\n"), std::nullopt);
  EXPECT_EQ(osReleaseName("PRETTY_NAME=\"\"\n"), std::nullopt);
}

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
