// Tests of the machine's facts as a recording keeps them: the warnings of load, governor and
// virtual machine, and the machine named by its host unless named.
#include "results/model/machine_facts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plimbench::results {
namespace {

// Checks how a machine's facts become a recorded Machine and which warnings that Machine earns.
// The first test fills a Machine by hand and compares the list from machineWarnings with the
// expected openings, by position, so the order of warnings counts too. The second goes through
// machineFromFacts, which picks the name and carries the facts over. Absent facts stay absent
// optionals and give no warning.
TEST(MachineWarnings, WarnOfLoadGovernorAndVirtualMachine) {
  struct Case {
    const char* name;
    std::optional<double> load;
    std::optional<std::uint32_t> cpus;
    std::optional<std::string> governor;
    std::optional<bool> virtualMachine;
    std::vector<std::string> starts;
  };
  // The load limit is a tenth per CPU and must be exceeded: on 4 CPUs it is 0.4, so 0.41 warns and
  // 0.4 does not. Without a CPU count there is no limit to compare with, so even 9.0 stays silent.
  const Case cases[] = {
      {"a quiet machine", 0.15, 2, "performance", false, {}},
      {"nothing known", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
      {"load just over a tenth per CPU", 0.41, 4, std::nullopt, std::nullopt, {"the machine was busy at the start: load 0.41 on 4 CPUs"}},
      {"load of exactly a tenth per CPU", 0.4, 4, std::nullopt, std::nullopt, {}},
      {"a tenth per CPU, where a tenth times the CPUs is not exact", 0.3, 3, std::nullopt, std::nullopt, {}},
      {"load without a count of CPUs", 9.0, std::nullopt, std::nullopt, std::nullopt, {}},
      {"another governor, a virtual machine", 0.0, 1, "powersave", true,
       {"the CPU frequency governor is 'powersave'", "the machine is virtual"}},
  };
  for (const Case& entry : cases) {
    Machine machine;
    machine.loadBefore = entry.load;
    machine.logicalCpus = entry.cpus;
    machine.governor = entry.governor;
    machine.virtualMachine = entry.virtualMachine;
    const std::vector<std::string> warnings = machineWarnings(machine);
    // Stops the test on a differing count, because the loop below indexes both vectors with one
    // index and would read past the end of the shorter.
    ASSERT_EQ(warnings.size(), entry.starts.size()) << entry.name;
    for (std::size_t index = 0; index < warnings.size(); ++index) {
      EXPECT_TRUE(warnings[index].starts_with(entry.starts[index])) << entry.name << ": " << warnings[index];
    }
  }
}

TEST(MachineFromFacts, NamesTheMachineByItsHostUnlessNamed) {
  platform::PLIM_machineFacts facts;
  facts.hostName = "builder";
  facts.cpuModel = "AMD EPYC";
  EXPECT_EQ(machineFromFacts(facts, "").name, "builder");
  EXPECT_EQ(machineFromFacts(facts, "alpha").name, "alpha");
  EXPECT_EQ(machineFromFacts(facts, "").cpuModel, "AMD EPYC");
  // With neither a host name nor a given name, a fixed word is used, so the recording still has a
  // name to show.
  EXPECT_EQ(machineFromFacts(platform::PLIM_machineFacts{}, "").name, "unnamed");

  // Every fact the platform gives is carried, the newer ones too.
  facts.usableCpus = 1;
  facts.cpuQuota = 0.5;
  facts.smt = true;
  facts.l1dCacheBytes = 32768;
  facts.l2CacheBytes = 1 << 20;
  facts.l3CacheBytes = 8 << 20;
  const Machine machine = machineFromFacts(facts, "");
  EXPECT_EQ(machine.usableCpus, 1U);
  EXPECT_EQ(machine.cpuQuota, 0.5);
  EXPECT_EQ(machine.smt, true);
  EXPECT_EQ(machine.l1dCacheBytes, 32768U);
  EXPECT_EQ(machine.l2CacheBytes, 1U << 20U);
  EXPECT_EQ(machine.l3CacheBytes, 8U << 20U);
}

}  // namespace
}  // namespace plimbench::results
