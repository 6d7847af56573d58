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
      {"a single run, even of a negative time", {run(PLIM_ending::normal, 0, {{22, -5, -7}})}, {}, {}},
      {"a spread of exactly 5% of the median",
       {run(PLIM_ending::normal, 0, {{22, 100, 2000}}), run(PLIM_ending::normal, 0, {{22, 105, 2100}}),
        run(PLIM_ending::normal, 0, {{22, 100, 2000}})},
       {},
       {}},
      {"medians under 100 ms are too short to tell 5% apart; 100 ms is not",
       {run(PLIM_ending::normal, 0, {{10, 0, 1}, {20, 99, 50}, {21, 100, 200}}),
        run(PLIM_ending::normal, 0, {{10, 1, 0}, {20, 110, 60}, {21, 106, 200}}),
        run(PLIM_ending::normal, 0, {{10, 0, 0}, {20, 99, 55}, {21, 100, 200}})},
       {},
       {"order 21, PLIM: the 3 runs spread by 6 ms, more than 5% of their median of 100.0 ms"}},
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

PLIM_run used(PLIM_resources resources, std::int32_t copy = 0) {
  PLIM_run result = run(PLIM_ending::normal, 0, {});
  result.resources = resources;
  result.copy = copy;
  return result;
}

PLIM_resources resources(double wall, double user, double system) {
  PLIM_resources figures;
  figures.wallSeconds = wall;
  figures.userSeconds = user;
  figures.systemSeconds = system;
  figures.minorFaults = 300;
  figures.stealShare = 0.0;
  return figures;
}

TEST(RunWarnings, ExplainTheTimeFromTheResourcesOfEachRun) {
  PLIM_resources steal = resources(2.5, 2.4, 0.1);
  steal.stealShare = 0.03;
  PLIM_resources stealAtTheLimit = steal;
  stealAtTheLimit.stealShare = 0.02;
  PLIM_resources major = resources(2.5, 2.05, 0.45);
  major.minorFaults = 250;
  major.majorFaults = 50;
  PLIM_resources noFaults = resources(2.5, 2.05, 0.45);
  noFaults.minorFaults = 0;
  noFaults.voluntarySwitches = 3;
  noFaults.involuntarySwitches = 40;
  PLIM_resources shortRun = resources(0.9, 0.1, 0.5);
  shortRun.stealShare = 0.5;

  const std::string waited = " waited for a CPU: 2.50 s of wall time against 2.00 s on a CPU, 25% more; other programs "
                             "or the host took the CPU from it: close them, run fewer copies than CPUs, or record on a "
                             "quieter machine";
  const std::string memory = "the system spent 18% of run 1 (0.45 s of 2.50 s) providing memory: 300 page faults, "
                             "about 1.5 ms each";
  struct Case {
    const char* name;
    std::vector<PLIM_run> runs;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"a run on a CPU all the time, a tenth of it in the system", {used(resources(2.5, 2.25, 0.25))}, {}},
      {"wall time exactly 10% above the time on a CPU", {used(resources(2.2, 1.875, 0.125))}, {}},
      {"wall time 25% above the time on a CPU", {used(resources(2.5, 1.875, 0.125))}, {"run 1" + waited}},
      {"steal at 2% of the machine's time", {used(stealAtTheLimit)}, {}},
      {"steal above 2%",
       {used(steal)},
       {"the host took 3% of the machine's time during run 1 (steal): other guests used its CPUs; record when the "
        "host is quieter, or on a machine with dedicated CPUs"}},
      {"system time at 18%, page faults to blame",
       {used(resources(2.5, 2.05, 0.45))},
       {memory + "; first touches of memory cost this much where the system gives memory slowly (huge pages on a "
                 "virtual machine whose host takes memory back): compare a recording with huge pages off"}},
      {"system time at 18%, some of the faults major",
       {used(major)},
       {memory + ", 50 of them major (read from disk or swap): the machine is short of memory; free memory or "
                 "record a lower order"}},
      {"system time at 18% without a page fault",
       {used(noFaults)},
       {"the system spent 18% of run 1 (0.45 s of 2.50 s) not in page faults (there were none): look for what else "
        "the system did for it, such as 3 voluntary and 40 involuntary context switches"}},
      {"a run under a second says nothing of this", {used(shortRun)}, {}},
      {"steal once a run, however many copies saw it, after what each copy took",
       {used(steal, 0), used(resources(2.5, 1.875, 0.125), 1), used(steal, 0), used(stealAtTheLimit, 1)},
       {"run 1, copy 2" + waited,
        "the host took 3% of the machine's time during run 1 (steal): other guests used its CPUs; record when the "
        "host is quieter, or on a machine with dedicated CPUs",
        "the host took 3% of the machine's time during run 2 (steal): other guests used its CPUs; record when the "
        "host is quieter, or on a machine with dedicated CPUs"}},
      {"the second copy of the second run waited",
       {used(resources(2.5, 2.4, 0.1), 0), used(resources(2.5, 2.4, 0.1), 1), used(resources(2.5, 2.4, 0.1), 0),
        used(resources(2.5, 1.875, 0.125), 1)},
       {"run 2, copy 2" + waited}},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(runWarnings(entry.runs), entry.warnings) << entry.name;
  }
}

TEST(RunWarnings, NameAFirstRunSlowerThanEveryLaterOne) {
  const auto times = [](std::vector<std::int64_t> plim, std::int32_t copies = 1, PLIM_ending first = PLIM_ending::normal) {
    std::vector<PLIM_run> runs;
    for (std::size_t index = 0; index < plim.size(); ++index) {
      PLIM_run made = run(index < static_cast<std::size_t>(copies) ? first : PLIM_ending::normal, 0,
                          {{22, plim[index], std::nullopt}});
      made.copy = static_cast<std::int32_t>(index % static_cast<std::size_t>(copies));
      runs.push_back(std::move(made));
    }
    return runs;
  };
  const std::string advice = " over their median: a first run pays for what later ones find ready (the program read "
                             "from disk, memory the host has yet to give, a CPU clock still rising); run the program "
                             "once before recording";
  struct Case {
    const char* name;
    std::vector<PLIM_run> runs;
    std::optional<std::string> warning;
  };
  const Case cases[] = {
      {"a fifth slower than the median of the rest", times({1200, 1000, 1010, 990, 1000}),
       "run 1 was slower than every later run at order 22 PLIM, by up to 20%" + advice},
      {"exactly 5% slower", times({1050, 1000, 1000, 1000, 1000}), std::nullopt},
      {"just over 5% slower", times({1051, 1000, 1000, 1000, 1000}),
       "run 1 was slower than every later run at order 22 PLIM, by up to 5%" + advice},
      {"a later run slower still", times({1200, 1000, 1300, 990, 1000}), std::nullopt},
      {"beyond the slowest later run by exactly their own spread of 70 ms", times({1130, 1000, 1060, 990, 1000}),
       std::nullopt},
      {"just beyond the later runs' own spread", times({1131, 1000, 1060, 990, 1000}),
       "run 1 was slower than every later run at order 22 PLIM, by up to 13%" + advice},
      {"three later runs are too few to show their spread", times({1200, 1000, 1000, 1000}), std::nullopt},
      {"too short to tell", times({90, 50, 50, 50, 50}), std::nullopt},
      {"copies: the first run's slowest against the later runs' slowest",
       times({1000, 1300, 1000, 1010, 1010, 990, 990, 1000, 1000, 1000}, 2),
       "run 1 was slower than every later run at order 22 PLIM, by up to 29%" + advice},
      {"a first run that failed is told of as such", times({1200, 1000, 1010, 990, 1000}, 1, PLIM_ending::failed),
       std::nullopt},
  };
  for (const Case& entry : cases) {
    std::optional<std::string> found;
    for (const std::string& warning : runWarnings(entry.runs)) {
      if (warning.starts_with("run 1 was slower")) found = warning;
    }
    EXPECT_EQ(found, entry.warning) << entry.name;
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
      {"load of exactly a tenth per CPU", 0.4, 4, std::nullopt, std::nullopt, {}},
      {"a tenth per CPU, where a tenth times the CPUs is not exact", 0.3, 3, std::nullopt, std::nullopt, {}},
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

  // Every fact the platform gives is carried, the newer ones too.
  facts.usableCpus = 1;
  facts.cpuQuota = 0.5;
  facts.smt = true;
  facts.l1dCacheBytes = 32768;
  facts.l2CacheBytes = 1 << 20;
  facts.l3CacheBytes = 8 << 20;
  const PLIM_machine machine = machineFromFacts(facts, "");
  EXPECT_EQ(machine.usableCpus, 1U);
  EXPECT_EQ(machine.cpuQuota, 0.5);
  EXPECT_EQ(machine.smt, true);
  EXPECT_EQ(machine.l1dCacheBytes, 32768U);
  EXPECT_EQ(machine.l2CacheBytes, 1U << 20U);
  EXPECT_EQ(machine.l3CacheBytes, 8U << 20U);
}

}  // namespace
}  // namespace plimbench::results
