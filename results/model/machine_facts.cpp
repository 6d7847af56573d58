// The machine a result is recorded on.
#include "results/model/machine_facts.hpp"

#include <array>
#include <cstdio>

namespace plimbench::results {

// A given name wins over the host name, and "unnamed" is used only when both are missing.
Machine machineFromFacts(const platform::PLIM_machineFacts& facts, const std::string& name) {
  Machine machine;
  // Assigns just the base part, so all platform facts are copied in one step while the name and
  // the loads keep their initial values.
  static_cast<platform::PLIM_machineFacts&>(machine) = facts;
  machine.name = !name.empty() ? name : facts.hostName.value_or("unnamed");
  return machine;
}

Machine thisMachine(const std::string& name) {
  Machine machine = machineFromFacts(platform::machineFacts(), name);
  machine.loadBefore = platform::loadAverage();
  return machine;
}

std::vector<std::string> machineWarnings(const Machine& machine) {
  std::vector<std::string> warnings;
  // Skipped when the load or the CPU count is unknown or the count is 0. With 8 CPUs the limit is
  // 0.1 * 8 = 0.8: a load of 1.2 warns, 0.5 does not.
  if (machine.loadBefore && machine.logicalCpus && *machine.logicalCpus > 0 &&
      *machine.loadBefore > busyLoadPerCpu * *machine.logicalCpus) {
    // snprintf stays within the 160 bytes, ending NUL included, and would cut a longer sentence.
    std::array<char, 160> text{};
    std::snprintf(text.data(), text.size(),
                  "the machine was busy at the start: load %.2f on %u CPUs, above %.1f per CPU; other programs "
                  "took time from the runs",
                  *machine.loadBefore, static_cast<unsigned>(*machine.logicalCpus), busyLoadPerCpu);
    warnings.emplace_back(text.data());
  }
  if (machine.governor && *machine.governor != "performance") {
    warnings.push_back("the CPU frequency governor is '" + *machine.governor +
                       "', not 'performance': the clock speed may change during the runs");
  }
  // An unknown fact is taken as not virtual.
  if (machine.virtualMachine.value_or(false)) {
    warnings.emplace_back("the machine is virtual: other guests of its host may take time from the runs");
  }
  return warnings;
}

}  // namespace plimbench::results
