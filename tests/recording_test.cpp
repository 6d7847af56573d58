// Tests of the parts of a recording that do not run the program: the input it is given, how a
// run's end is named, the order under way, memory sizes, the default file name, and the
// warnings of the machine and of the runs.
#include "results/recording.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "results/machine_facts.hpp"

namespace plimbench::results {
namespace {

TEST(ProgramInput, GivesTheAnswerAndTheClosingEnters) {
  EXPECT_EQ(programInput(0), "0\n\n");
  EXPECT_EQ(programInput(-1), "-1\n\n");
  EXPECT_EQ(programInput(100), "100\n\n");
}

TEST(RunEnding, NamesEachEnd) {
  struct Case {
    int status;
    bool signal;
    bool capped;
    PLIM_ending ending;
  };
  const Case cases[] = {
      {0, false, false, PLIM_ending::normal},  {0, false, true, PLIM_ending::normal},
      {3, false, true, PLIM_ending::memoryCap}, {3, false, false, PLIM_ending::outOfMemory},
      {1, false, true, PLIM_ending::failed},  {2, false, false, PLIM_ending::failed},
      {3, true, true, PLIM_ending::failed},   {9, true, false, PLIM_ending::failed},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(runEnding(entry.status, entry.signal, entry.capped), entry.ending)
        << "status " << entry.status << (entry.signal ? " by signal" : "") << (entry.capped ? " under a cap" : "");
  }
}

TEST(OrderUnderWay, FollowsTheLinesAsTheyArrive) {
  const std::string head = "Zeitgrenze (min) > \n\n      |    PLIM   |  Laplace\n------+-----------+----------\n";
  struct Case {
    const char* name;
    std::string console;
    std::optional<std::int32_t> order;
  };
  const Case cases[] = {
      {"nothing yet", "", std::nullopt},
      {"the prompt alone", "Zeitgrenze (min) > ", std::nullopt},
      {"the head alone", head, std::nullopt},
      {"one line", head + "10x10 |         3 | \n", 11},
      {"two lines, CR LF", "Zeitgrenze (min) > \r\n\r\n      |    PLIM   |  Laplace\r\n"
                           "------+-----------+----------\r\n10x10 |         3 | \r\n11x11 |         6 | \r\n", 12},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(orderUnderWay(entry.console), entry.order) << entry.name;
  }
}

TEST(ParseMemorySize, ReadsBytesAndBinaryUnits) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> bytes;
  };
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
  const Case cases[] = {
      {"1073741824", std::uint64_t{1} << 30U}, {"512M", 512 * MiB}, {"512MiB", 512 * MiB}, {"2g", std::uint64_t{2} << 30U},
      {"2GiB", std::uint64_t{2} << 30U},       {"64k", 64 * 1024},  {"1T", std::uint64_t{1} << 40U},
      {"", std::nullopt},                      {"0", std::nullopt}, {"0G", std::nullopt},  {"-1G", std::nullopt},
      {"2 G", std::nullopt},                   {"2GB", std::nullopt}, {"1.5G", std::nullopt}, {"G", std::nullopt},
      {"16777216T", std::nullopt},             {"99999999999999999999", std::nullopt},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(parseMemorySize(entry.text), entry.bytes) << "'" << entry.text << "'";
  }
}

TEST(MemoryNeedEstimate, DoublesPerOrderFromTheMeasuredPeakAboveTwoSlabs) {
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
  // About 0.22 GB at order 22, as measured; the first two slabs at small orders.
  EXPECT_GT(memoryNeedEstimate(22), 210 * MiB);
  EXPECT_LT(memoryNeedEstimate(22), 212 * MiB);
  for (const std::int32_t order : {22, 23, 27, 40}) {
    EXPECT_EQ(memoryNeedEstimate(order + 1), 2 * memoryNeedEstimate(order)) << "order " << order;
  }
  EXPECT_EQ(memoryNeedEstimate(21) * 2, memoryNeedEstimate(22));
  for (const std::int32_t order : {-5, 2, 10, 19}) EXPECT_EQ(memoryNeedEstimate(order), 64 * MiB) << "order " << order;
  // No wrap-around for orders beyond any machine.
  EXPECT_GE(memoryNeedEstimate(1000), memoryNeedEstimate(56));
}

TEST(DefaultResultName, IsNameAndDateAndTakesNoOtherFile) {
  std::set<std::string> files;
  const auto taken = [&files](const std::string& file) { return files.contains(file); };
  EXPECT_EQ(defaultResultName("alpha", "2026-12-14", taken), "alpha-2026-12-14.json");
  files = {"alpha-2026-12-14.json", "alpha-2026-12-14-2.json"};
  EXPECT_EQ(defaultResultName("alpha", "2026-12-14", taken), "alpha-2026-12-14-3.json");
  files.clear();
  EXPECT_EQ(defaultResultName("../etc/my box:1", "2026-12-14", taken), ".._etc_my_box_1-2026-12-14.json");
}

PLIM_run run(PLIM_ending ending, int status, std::vector<PLIM_row> table) {
  PLIM_run result;
  result.ending = ending;
  result.exitStatus = status;
  result.table = std::move(table);
  return result;
}

TEST(RunWarnings, NamesFailedRunsAndOrdersThatSpreadTooFar) {
  struct Case {
    const char* name;
    std::vector<PLIM_run> runs;
    std::vector<std::string> standardErrors;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"steady runs, one at the cap",
       {run(PLIM_ending::normal, 0, {{22, 1000, std::nullopt}}), run(PLIM_ending::memoryCap, 3, {{22, 1050, std::nullopt}}),
        run(PLIM_ending::normal, 0, {{22, 1020, std::nullopt}})},
       {"", "Abnormal program termination\n", ""},
       {}},
      {"a spread just over 5% of the median, per method",
       {run(PLIM_ending::normal, 0, {{9, 100, 20}}), run(PLIM_ending::normal, 0, {{9, 106, 20}}),
        run(PLIM_ending::normal, 0, {{9, 101, 20}})},
       {},
       {"order 9, PLIM: the 3 runs spread by 6 ms, more than 5% of their median of 101.0 ms"}},
      {"a single run of an order says nothing of its spread",
       {run(PLIM_ending::normal, 0, {{22, 1000, std::nullopt}, {23, 2000, std::nullopt}}),
        run(PLIM_ending::normal, 0, {{22, 1000, std::nullopt}})},
       {},
       {}},
      {"every kind of failed run",
       {run(PLIM_ending::outOfMemory, 3, {}), run(PLIM_ending::failed, 1, {}), run(PLIM_ending::failed, 134, {})},
       {"Abnormal program termination\r\n",
        "plimbench: the table could not be written to standard output: No space left on device\n"},
       {"run 1 ended out of memory (exit status 3): Abnormal program termination",
        "run 2 ended in failure (exit status 1): plimbench: the table could not be written to standard output: No "
        "space left on device",
        "run 3 ended in failure (exit status 134)"}},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(runWarnings(entry.runs, entry.standardErrors), entry.warnings) << entry.name;
  }
}

TEST(MachineWarnings, WarnOfLoadGovernorAndVirtualMachine) {
  struct Case {
    const char* name;
    std::optional<double> load;
    std::optional<std::uint32_t> cpus;
    std::optional<std::string> governor;
    std::optional<bool> virtualMachine;
    std::vector<std::string> starts;
  };
  const Case cases[] = {
      {"a quiet machine", 0.15, 2, "performance", false, {}},
      {"nothing known", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
      {"load just over a tenth per CPU", 0.41, 4, std::nullopt, std::nullopt, {"the machine was busy at the start: load 0.41 on 4 CPUs"}},
      {"load without a count of CPUs", 9.0, std::nullopt, std::nullopt, std::nullopt, {}},
      {"another governor, a virtual machine", 0.0, 1, "powersave", true,
       {"the CPU frequency governor is 'powersave'", "the machine is virtual"}},
  };
  for (const Case& entry : cases) {
    PLIM_machine machine;
    machine.loadBefore = entry.load;
    machine.logicalCpus = entry.cpus;
    machine.governor = entry.governor;
    machine.virtualMachine = entry.virtualMachine;
    const std::vector<std::string> warnings = machineWarnings(machine);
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
  EXPECT_EQ(machineFromFacts(platform::PLIM_machineFacts{}, "").name, "unnamed");
}

}  // namespace
}  // namespace plimbench::results
