// Tests of the facts side by side: when a fact of the machines, or of the builds and settings,
// differs between machines.
#include "results/comparison/facts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace plimbench::results {
namespace {

struct Case {
  const char* name;
  std::vector<std::optional<std::string>> values;  // by machine, absent where not recorded
  bool differs;
};

// Both kinds of fact follow one rule: a value recorded beside one that was not differs, since
// nothing says the two are the same.
const Case cases[] = {
    {"recorded on one side only", {"a", std::nullopt}, true},
    {"recorded on the other side only", {std::nullopt, "a"}, true},
    {"two values differing", {"a", "b"}, true},
    {"both the same", {"a", "a"}, false},
    {"none recorded", {std::nullopt, std::nullopt}, false},
    {"the same beside one not recorded", {"a", "a", std::nullopt}, true},
};

NamedResult machineWithCpu(const std::optional<std::string>& cpu) {
  NamedResult machine;
  machine.result.machine.cpuModel = cpu;
  return machine;
}

// A build with the compiler `compiler`; no build at all where it is absent, as for a saved run.
NamedResult machineWithCompiler(const std::optional<std::string>& compiler) {
  NamedResult machine;
  if (compiler) {
    machine.result.build = Build{};
    machine.result.build->compiler = *compiler;
  }
  return machine;
}

TEST(Facts, AFactOfTheMachinesDiffersByTheOneRule) {
  for (const Case& c : cases) {
    std::vector<NamedResult> machines;
    for (const auto& value : c.values) machines.push_back(machineWithCpu(value));
    const std::vector<MachineFact> facts = factsOf(machines);
    const auto cpu = std::find_if(facts.begin(), facts.end(), [](const MachineFact& f) { return f.key == "cpu"; });
    ASSERT_NE(cpu, facts.end()) << c.name;
    EXPECT_EQ(cpu->differs, c.differs) << c.name;
  }
}

TEST(Facts, AFactOfTheBuildsDiffersByTheOneRuleAndIsListedWhereItDoes) {
  for (const Case& c : cases) {
    std::vector<NamedResult> machines;
    for (const auto& value : c.values) machines.push_back(machineWithCompiler(value));
    std::vector<Difference> differences;
    const std::vector<Difference> builds = buildsOf(machines, differences);
    const auto named = [](const Difference& d) { return d.fact == "compiler"; };
    const auto compiler = std::find_if(builds.begin(), builds.end(), named);
    ASSERT_NE(compiler, builds.end()) << c.name;
    EXPECT_EQ(compiler->differs, c.differs) << c.name;
    EXPECT_EQ(std::any_of(differences.begin(), differences.end(), named), c.differs) << c.name;
  }
}

}  // namespace
}  // namespace plimbench::results
