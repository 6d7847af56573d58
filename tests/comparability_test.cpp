// Tests of the warnings of facts that change a run's speed apart from the machine's: one line
// per fact that differs, naming it and each value with its inputs, none where a side does not
// record it.
#include "results/comparison/comparability.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace plimbench::results {
namespace {

// Every fact the cases vary is filled in before `set` runs, so a case states only its departure
// from a common baseline, and two inputs with an empty `set` must give no warning.
NamedResult input(const std::string& name, const std::function<void(Result&)>& set) {
  NamedResult named{name, name + ".json", {}};
  named.result.machine.governor = "performance";
  named.result.machine.boost = true;
  named.result.machine.mitigations = "mitigated: spectre_v2";
  named.result.machine.hugePageMode = "madvise";
  // The values are positional, so they must follow the order of Build's members; the third is the
  // build type that a case below overwrites.
  named.result.build = Build{"0.1.0", "GCC 12", "Release: -O2", "", "x86_64", 22, {"plim"}, "pool", true};
  // An engaged optional, which lets a case write through `settings->`; left at its defaults it
  // reads as huge pages on.
  named.result.settings = Settings{};
  set(named.result);
  return named;
}

TEST(Comparability, WarnsOnceOfEachSpeedFactThatDiffers) {
  const auto same = [](Result&) {};
  struct Case {
    const char* name;
    std::vector<NamedResult> inputs;
    std::vector<std::string> warnings;
  };
  // The part shared by all the expected lines, between the fact's name and its values.
  const std::string apart = ", which changes their times apart from their speed: ";
  const Case cases[] = {
      {"alike", {input("a", same), input("b", same)}, {}},
      {"the governor", {input("a", same), input("b", [](Result& r) { r.machine.governor = "powersave"; })},
       {"the machines differ in the CPU frequency governor" + apart + "performance (a); powersave (b)"}},
      {"boost, of three, two alike",
       {input("a", same), input("b", [](Result& r) { r.machine.boost = false; }), input("c", same)},
       {"the machines differ in boost" + apart + "yes (a, c); no (b)"}},
      {"not recorded on one side: nothing to tell",
       {input("a", same), input("b", [](Result& r) {
          // Input a still records these four, so each has one value and nothing to differ from;
          // the facts left alone are equal on both sides.
          r.machine.governor.reset();
          r.machine.boost.reset();
          r.machine.mitigations.reset();
          r.build.reset();
        })},
       {}},
      {"mitigations, build type and huge pages switched off for the runs",
       {input("a", same), input("b", [](Result& r) {
          r.machine.mitigations = "vulnerable: spectre_v2";
          r.build->optimisation = "Debug: -O0 -g";
          // The run's own setting, apart from the machine's hugePageMode, which stays madvise on
          // both sides and so adds no fourth line.
          r.settings->hugePages = false;
        })},
       {"the machines differ in the processor's mitigations" + apart + "mitigated: spectre_v2 (a); vulnerable: spectre_v2 (b)",
        "the machines differ in the build type" + apart + "Release: -O2 (a); Debug: -O0 -g (b)",
        "the machines differ in the huge pages of the tree" + apart + "on (a); off (b)"}},
      {"the system's huge-page mode", {input("a", same), input("b", [](Result& r) { r.machine.hugePageMode = "never"; })},
       {"the machines differ in the huge-page mode" + apart + "madvise (a); never (b)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole vectors are compared, so an extra, missing or reordered warning fails too.
    EXPECT_EQ(comparabilityWarnings(c.inputs, "machines"), c.warnings);
  }
}

}  // namespace
}  // namespace plimbench::results
