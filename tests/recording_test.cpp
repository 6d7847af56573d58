// Tests of the parts of a recording that do not run the program (the recording, its stop rule,
// its run warnings, the memory need and its arguments): the input it is given, how a
// run's end is named, the order under way, memory sizes, the default file name, and the
// warnings of the machine and of the runs.
#include "results/recording/recording.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "results/model/machine_facts.hpp"
#include "results/recording/arguments.hpp"
#include "results/recording/memory_need.hpp"
#include "results/recording/run_warnings.hpp"
#include "results/recording/stop_rule.hpp"
#include "results/statistics/statistics.hpp"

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
    Ending ending;
  };
  const Case cases[] = {
      {0, false, false, Ending::normal},  {0, false, true, Ending::normal},
      {3, false, true, Ending::memoryCap}, {3, false, false, Ending::outOfMemory},
      {1, false, true, Ending::failed},  {2, false, false, Ending::failed},
      {3, true, true, Ending::failed},   {9, true, false, Ending::failed},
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

TEST(MemoryNeedEstimate, DoublesPerOrderFromTheMeasuredPeakAboveTwoSlabs) {
  constexpr std::uint64_t KiB = std::uint64_t{1} << 10U;
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
  // About 0.22 GB at order 22, as measured; the first two slabs, of 64 KiB, at small orders.
  EXPECT_GT(memoryNeedEstimate(22), 210 * MiB);
  EXPECT_LT(memoryNeedEstimate(22), 212 * MiB);
  for (const std::int32_t order : {22, 23, 27, 40}) {
    EXPECT_EQ(memoryNeedEstimate(order + 1), 2 * memoryNeedEstimate(order)) << "order " << order;
  }
  EXPECT_EQ(memoryNeedEstimate(21) * 2, memoryNeedEstimate(22));
  EXPECT_EQ(memoryNeedEstimate(19) * 8, memoryNeedEstimate(22));
  for (const std::int32_t order : {-5, 2, 10}) EXPECT_EQ(memoryNeedEstimate(order), 128 * KiB) << "order " << order;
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

// A run of one copy.
results::Run run(Ending ending, int status, std::vector<Row> table, std::optional<std::string> failure = {}) {
  Copy copy;
  copy.ending = ending;
  copy.exitStatus = status;
  copy.table = std::move(table);
  copy.failure = std::move(failure);
  return results::Run{{copy}};
}

// A run of the copies of `runs`, in their order.
results::Run together(std::initializer_list<results::Run> runs) {
  results::Run made;
  for (const results::Run& one : runs) made.copies.insert(made.copies.end(), one.copies.begin(), one.copies.end());
  return made;
}

TEST(RunWarnings, NamesFailedRunsAndOrdersThatSpreadTooFar) {
  struct Case {
    const char* name;
    std::vector<results::Run> runs;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"steady runs, one at the cap",
       {run(Ending::normal, 0, {{22, 1000, std::nullopt}}), run(Ending::memoryCap, 3, {{22, 1050, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1020, std::nullopt}})},
       {}},
      {"a spread just over 5% of the median, per method",
       {run(Ending::normal, 0, {{9, 100, 20}}), run(Ending::normal, 0, {{9, 106, 20}}),
        run(Ending::normal, 0, {{9, 101, 20}})},
       {"order 9, PLIM: the 3 runs spread by 6 ms, more than 5% of their median of 101.0 ms"}},
      {"spreads at several orders said once, with the range of their share of the median",
       {run(Ending::normal, 0, {{21, 1000, 3000}, {22, 2000, 6000}}), run(Ending::normal, 0, {{21, 1060, 3000}, {22, 2200, 6500}}),
        run(Ending::normal, 0, {{21, 1000, 3000}, {22, 2000, 6000}})},
       {"at order 21 PLIM, 22 PLIM and 22 Laplace the runs spread by 6% to 10% of their median, more than 5%: the "
        "machine was busy or changed its speed between runs"}},
      {"a single run of an order says nothing of its spread",
       {run(Ending::normal, 0, {{22, 1000, std::nullopt}, {23, 2000, std::nullopt}}),
        run(Ending::normal, 0, {{22, 1000, std::nullopt}})},
       {}},
      {"a spread of exactly 5% of the median",
       {run(Ending::normal, 0, {{22, 100, 2000}}), run(Ending::normal, 0, {{22, 105, 2100}}),
        run(Ending::normal, 0, {{22, 100, 2000}})},
       {}},
      {"medians under 100 ms are too short to tell 5% apart; 100 ms is not",
       {run(Ending::normal, 0, {{10, 0, 1}, {20, 99, 50}, {21, 100, 200}}),
        run(Ending::normal, 0, {{10, 1, 0}, {20, 110, 60}, {21, 106, 200}}),
        run(Ending::normal, 0, {{10, 0, 0}, {20, 99, 55}, {21, 100, 200}})},
       {"order 21, PLIM: the 3 runs spread by 6 ms, more than 5% of their median of 100.0 ms"}},
      {"every kind of failed run, each with the reason the recording kept, or its ending's",
       {run(Ending::outOfMemory, 3, {}),
        run(Ending::failed, 1, {},
            "ended with exit status 1; it last said: plimbench: the table could not be written to standard output: "
            "No space left on device"),
        run(Ending::failed, 134, {})},
       {"run 1 ran out of memory without a memory cap (exit status 3); its times up to there count",
        "run 2 failed: ended with exit status 1; it last said: plimbench: the table could not be written to standard "
        "output: No space left on device",
        "run 3 failed: ended with exit status 134"}},
      {"a copy that failed, by its run and copy",
       {together({run(Ending::normal, 0, {{22, 1000, std::nullopt}}), run(Ending::timedOut, -1, {})})},
       {"run 1, copy 2 failed: ran over its time limit and was ended"}},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(runWarnings(entry.runs), entry.warnings) << entry.name;
  }
}

results::Run used(Resources resources) {
  results::Run result = run(Ending::normal, 0, {});
  result.copies[0].resources = resources;
  return result;
}

Resources resources(double wall, double user, double system) {
  Resources figures;
  figures.wallSeconds = wall;
  figures.userSeconds = user;
  figures.systemSeconds = system;
  figures.minorFaults = 300;
  figures.stealShare = 0.0;
  return figures;
}

TEST(RunWarnings, ExplainTheTimeFromTheResourcesOfEachRun) {
  Resources steal = resources(2.5, 2.4, 0.1);
  steal.stealShare = 0.03;
  Resources stealAtTheLimit = steal;
  stealAtTheLimit.stealShare = 0.02;
  Resources major = resources(2.5, 2.05, 0.45);
  major.minorFaults = 250;
  major.majorFaults = 50;
  Resources noFaults = resources(2.5, 2.05, 0.45);
  noFaults.minorFaults = 0;
  noFaults.voluntarySwitches = 3;
  noFaults.involuntarySwitches = 40;
  Resources shortRun = resources(0.9, 0.1, 0.5);
  shortRun.stealShare = 0.5;

  const std::string waited = " waited for a CPU: 2.50 s of wall time against 2.00 s on a CPU, 25% more; other programs "
                             "or the host took the CPU from it: close them, run fewer copies than CPUs, or record on a "
                             "quieter machine";
  const std::string memory = "the system spent 18% of run 1 (0.45 s of 2.50 s) providing memory: 300 page faults, "
                             "about 1.5 ms each";
  struct Case {
    const char* name;
    std::vector<results::Run> runs;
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
      {"system time at 18%, a few major faults among many",
       {[] {
         results::Run run = used(resources(2.5, 2.05, 0.45));
         run.copies[0].resources->minorFaults = 2000;
         run.copies[0].resources->majorFaults = 19;
         return run;
       }()},
       {"the system spent 18% of run 1 (0.45 s of 2.50 s) providing memory: 2019 page faults, about 0.22 ms each; "
        "first touches of memory cost this much where the system gives memory slowly (huge pages on a virtual "
        "machine whose host takes memory back): compare a recording with huge pages off"}},
      {"system time at 18%, 5% of the faults major: short of memory",
       {[] {
         results::Run run = used(resources(2.5, 2.05, 0.45));
         run.copies[0].resources->minorFaults = 1900;
         run.copies[0].resources->majorFaults = 100;
         return run;
       }()},
       {"the system spent 18% of run 1 (0.45 s of 2.50 s) providing memory: 2000 page faults, about 0.23 ms each, 100 "
        "of them major (read from disk or swap): the machine is short of memory; free memory or record a lower order"}},
      {"system time at 18% in many cheap faults of small pages",
       {[] {
         results::Run run = used(resources(2.5, 2.05, 0.45));
         run.copies[0].resources->minorFaults = 90000;
         return run;
       }()},
       {"the system spent 18% of run 1 (0.45 s of 2.50 s) providing memory: 90000 page faults, about 0.005 ms each; "
        "the memory came in small pages, one fault each: huge pages make the faults fewer (a build with huge pages, "
        "or the system's huge-page mode)"}},
      {"system time at 18% without a page fault",
       {used(noFaults)},
       {"the system spent 18% of run 1 (0.45 s of 2.50 s) not in page faults (there were none): look for what else "
        "the system did for it, such as 3 voluntary and 40 involuntary context switches"}},
      {"a run under a second says nothing of this", {used(shortRun)}, {}},
      {"a run ended at its time limit waited for nothing but itself",
       {[] {
         results::Run hung = used(resources(2.01, 0.005, 0.005));
         hung.copies[0].ending = Ending::timedOut;
         hung.copies[0].exitStatus = -1;
         return hung;
       }()},
       {"run 1 failed: ran over its time limit and was ended"}},
      {"steal once a run, however many copies saw it, after what each copy took",
       {together({used(steal), used(resources(2.5, 1.875, 0.125))}), together({used(steal), used(stealAtTheLimit)})},
       {"run 1, copy 2" + waited,
        "the host took 3% of the machine's time during runs 1 and 2 (steal): other guests used its CPUs; record when "
        "the host is quieter, or on a machine with dedicated CPUs"}},
      {"one cause in several runs said once, with the runs and the range of its figures",
       {used(resources(2.5, 2.4, 0.1)), used(resources(2.64, 2.0, 0.0)), used(resources(3.44, 2.0, 0.0)),
        used(resources(2.5, 2.0, 0.0)), used(resources(2.5, 2.4, 0.1)), used(resources(2.5, 1.875, 0.125))},
       {"runs 2 to 4 and 6 waited for a CPU: 25% to 72% more wall time than CPU time; other programs or the host took "
        "the CPU from them: close them, run fewer copies than CPUs, or record on a quieter machine"}},
      {"several causes, each said once in the order found",
       {used(major), used(resources(2.5, 1.875, 0.125)), used(major), used(resources(2.5, 1.875, 0.125))},
       {"the system spent 18% of runs 1 and 3 providing memory, many of its page faults major (read from disk or "
        "swap): the machine is short of memory; free memory or record a lower order",
        "runs 2 and 4 waited for a CPU: 25% more wall time than CPU time; other programs or the host took the CPU "
        "from them: close them, run fewer copies than CPUs, or record on a quieter machine"}},
      {"copies of one cause listed by name",
       {together({used(resources(2.5, 1.875, 0.125)), used(resources(2.5, 2.4, 0.1))}),
        together({used(resources(2.5, 2.4, 0.1)), used(resources(2.5, 1.875, 0.125))})},
       {"run 1, copy 1 and run 2, copy 2 waited for a CPU: 25% more wall time than CPU time; other programs or the host "
        "took the CPU from them: close them, run fewer copies than CPUs, or record on a quieter machine"}},
      {"the second copy of the second run waited",
       {together({used(resources(2.5, 2.4, 0.1)), used(resources(2.5, 2.4, 0.1))}),
        together({used(resources(2.5, 2.4, 0.1)), used(resources(2.5, 1.875, 0.125))})},
       {"run 2, copy 2" + waited}},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(runWarnings(entry.runs), entry.warnings) << entry.name;
  }
}

TEST(RunWarnings, NameAFirstRunSlowerThanEveryLaterOne) {
  const auto times = [](std::vector<std::int64_t> plim, std::int32_t copies = 1, Ending first = Ending::normal) {
    std::vector<results::Run> runs;
    for (std::size_t index = 0; index < plim.size(); ++index) {
      if (index % static_cast<std::size_t>(copies) == 0) runs.emplace_back();
      const results::Run made = run(index < static_cast<std::size_t>(copies) ? first : Ending::normal,
                                    first == Ending::failed ? 1 : 0, {{22, plim[index], std::nullopt}});
      runs.back().copies.push_back(made.copies[0]);
    }
    return runs;
  };
  const std::string advice = " over their median: a first run pays for what later ones find ready (the program read "
                             "from disk, memory the host has yet to give, a CPU clock still rising); run the program "
                             "once before recording";
  struct Case {
    const char* name;
    std::vector<results::Run> runs;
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
      {"a first run that failed is told of as such", times({1200, 1000, 1010, 990, 1000}, 1, Ending::failed),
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
    Machine machine;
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
  const Machine machine = machineFromFacts(facts, "");
  EXPECT_EQ(machine.usableCpus, 1U);
  EXPECT_EQ(machine.cpuQuota, 0.5);
  EXPECT_EQ(machine.smt, true);
  EXPECT_EQ(machine.l1dCacheBytes, 32768U);
  EXPECT_EQ(machine.l2CacheBytes, 1U << 20U);
  EXPECT_EQ(machine.l3CacheBytes, 8U << 20U);
}

TEST(ParseDuration, ReadsWholeNumbersWithAUnit) {
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> ms;
  };
  const Case cases[] = {
      {"500ms", 500}, {"90s", 90000}, {"10m", 600000}, {"2h", 7200000}, {"8784h", 8784LL * 3600000},
      {"8785h", std::nullopt}, {"0s", std::nullopt}, {"-5s", std::nullopt}, {"10", std::nullopt},
      {"1.5s", std::nullopt}, {"10 m", std::nullopt}, {"10min", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& entry : cases) EXPECT_EQ(parseDuration(entry.text), entry.ms) << "'" << entry.text << "'";
}

TEST(ParsePrecision, ReadsAPercentageBetweenNothingAndAll) {
  struct Case {
    std::string_view text;
    std::optional<double> share;
  };
  const Case cases[] = {
      {"2%", 0.02}, {"0.5%", 0.005}, {"99.5%", 0.995}, {"0%", std::nullopt}, {"100%", std::nullopt},
      {"2", std::nullopt}, {"%", std::nullopt}, {".%", std::nullopt}, {"1.2.3%", std::nullopt}, {"-1%", std::nullopt},
      {"1e1%", std::nullopt},
  };
  for (const Case& entry : cases) {
    const std::optional<double> share = parsePrecision(entry.text);
    ASSERT_EQ(share.has_value(), entry.share.has_value()) << "'" << entry.text << "'";
    if (share) {
      EXPECT_DOUBLE_EQ(*share, *entry.share) << "'" << entry.text << "'";
    }
  }
}

TEST(RunRequests, EachCopyGetsTheAnswerTheCapTheTimeoutAndItsCpu) {
  // What reaches the process layer, and so the program: a --timeout or --memory-cap that stops
  // here would leave a hanging or growing run unbounded.
  RecordingPlan plan;
  plan.programs = {{"/bin/a", 22, std::nullopt, {"plim"}}, {"/bin/b", 10, false, {"plim", "laplace"}}};
  plan.settings.answer = 3;
  plan.cpus = {4, 6};
  struct Case {
    const char* name;
    std::optional<std::int64_t> timeoutMs;
    std::optional<std::uint64_t> capBytes;
    std::int32_t copies;
  };
  const Case cases[] = {
      {"one copy with a timeout and a cap", 90000, std::uint64_t{1} << 30U, 1},
      {"one copy without either", std::nullopt, std::nullopt, 1},
      {"three copies, two CPUs", 500, std::nullopt, 3},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    plan.settings.timeoutMs = entry.timeoutMs;
    plan.settings.memoryCapBytes = entry.capBytes;
    plan.settings.copies = entry.copies;
    const std::vector<platform::PLIM_processRequest> requests = runRequests(plan, 1);
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(entry.copies));
    for (std::size_t copy = 0; copy < requests.size(); ++copy) {
      const platform::PLIM_processRequest& request = requests[copy];
      EXPECT_EQ(request.command, std::vector<std::string>{"/bin/b"});
      EXPECT_EQ(request.input, programInput(3));
      EXPECT_EQ(request.memoryCapBytes, entry.capBytes);
      EXPECT_TRUE(request.withoutHugePages) << "the program's --huge-pages off";
      ASSERT_EQ(request.timeout.has_value(), entry.timeoutMs.has_value());
      if (entry.timeoutMs) {
        EXPECT_EQ(request.timeout->count(), *entry.timeoutMs);
      }
      // One copy alone is never pinned; copies beyond the CPUs run where the system puts them.
      const std::optional<std::uint32_t> cpu =
          entry.copies > 1 && copy < plan.cpus.size() ? std::optional<std::uint32_t>(plan.cpus[copy]) : std::nullopt;
      EXPECT_EQ(request.cpu, cpu) << "copy " << copy;
    }
    EXPECT_FALSE(runRequests(plan, 0)[0].withoutHugePages) << "huge pages as built";
  }
}

TEST(RoundOrder, EachProgramIsFirstAndFollowsEachOtherEquallyOften) {
  // Over a whole cycle (count rounds where even, twice as many where odd): every round runs each
  // program once, each program is first as often as any other, and each ordered pair of
  // neighbours in a round comes as often as any other. A rotation fails the last for 3 or more:
  // 0 then always follows 2.
  for (std::size_t count = 1; count <= 8; ++count) {
    SCOPED_TRACE(count);
    const std::size_t cycle = count % 2 == 0 ? count : 2 * count;
    std::vector<std::size_t> first(count, 0);
    std::vector<std::vector<std::size_t>> after(count, std::vector<std::size_t>(count, 0));
    for (std::size_t round = 0; round < cycle; ++round) {
      const std::vector<std::size_t> order = roundOrder(static_cast<std::int32_t>(round), count);
      ASSERT_EQ(std::set<std::size_t>(order.begin(), order.end()).size(), count);
      ASSERT_LT(*std::max_element(order.begin(), order.end()), count);
      ++first[order.front()];
      for (std::size_t place = 1; place < count; ++place) ++after[order[place - 1]][order[place]];
      // The next cycle repeats this one.
      EXPECT_EQ(roundOrder(static_cast<std::int32_t>(round + cycle), count), order);
    }
    for (std::size_t program = 0; program < count; ++program) {
      EXPECT_EQ(first[program], cycle / count) << "program " << program << " first";
      for (std::size_t next = 0; next < count; ++next) {
        if (next != program) {
          EXPECT_EQ(after[program][next], cycle / count) << next << " after " << program;
        }
      }
    }
  }
  EXPECT_TRUE(roundOrder(4, 0).empty());
}

TEST(MedianInterval, ByHandAndAtItsLevel) {
  // Two times: resamples give 1, 1.5 or 2, so the interval spans both.
  const std::vector<std::int64_t> two{1, 2};
  const auto both = medianInterval(two, 0);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->low, 1);
  EXPECT_EQ(both->high, 2);
  const std::vector<std::int64_t> same{700, 700, 700, 700};
  const auto none = medianInterval(same, 3);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->low, 700);
  EXPECT_EQ(none->high, 700);
  const std::vector<std::int64_t> one{5};
  EXPECT_FALSE(medianInterval(one, 0));
  // Samples of 15 from a known spread (the median of 1000 + 0..999): the interval holds the true
  // median in about 95% of them. Fixed seeds, so the count is always the same.
  Random draw(12345);
  int held = 0;
  constexpr int samples = 200;
  for (int sample = 0; sample < samples; ++sample) {
    std::vector<std::int64_t> times;
    for (int i = 0; i < 15; ++i) times.push_back(1000 + static_cast<std::int64_t>(draw.below(1000)));
    const auto interval = medianInterval(times, static_cast<std::uint64_t>(sample));
    ASSERT_TRUE(interval);
    if (interval->low <= 1499.5 && 1499.5 <= interval->high) ++held;
  }
  EXPECT_GE(held, samples * 88 / 100);
  EXPECT_LE(held, samples * 99 / 100);
}

results::Run timed(std::int64_t ms, Ending ending = Ending::normal, std::int32_t orders = 1) {
  Copy made;
  made.ending = ending;
  for (std::int32_t order = 22; order < 22 + orders; ++order) made.table.push_back({order, ms << (order - 22), std::nullopt});
  return results::Run{{made}};
}

TEST(LeastPrecise, TheWidestMedianOverOrdersEveryCountingRunReached) {
  EXPECT_FALSE(leastPrecise({}));
  EXPECT_FALSE(leastPrecise({timed(1000)}));
  // A failed run counts for nothing, and order 23, which one run lacks, is not looked at.
  const auto stable = leastPrecise({timed(1000, Ending::normal, 2), timed(1000, Ending::normal, 2),
                                    timed(1000, Ending::memoryCap), timed(5, Ending::failed)});
  ASSERT_TRUE(stable);
  EXPECT_EQ(stable->share, 0);
  // Two runs of 1000 and 1100: the median's interval reaches 50 ms either side.
  const auto wide = leastPrecise({timed(1000), timed(1100)});
  ASSERT_TRUE(wide);
  EXPECT_NEAR(wide->share, 50.0 / 1050, 1e-9);
  EXPECT_EQ(wide->order, 22);
  // Medians under 100 ms are not judged, however they spread: whole milliseconds can never time
  // them to 2%. Order 22 (2 to 9 ms) is left out and named; order 23, twice that, is judged on
  // its own; with no order long enough nothing is imprecise.
  const auto shortFirst = leastPrecise({timed(60, Ending::normal, 2), timed(50, Ending::normal, 2), timed(40, Ending::normal, 2)});
  ASSERT_TRUE(shortFirst);
  EXPECT_EQ(shortFirst->order, 23);
  EXPECT_GT(shortFirst->share, 0.1);
  EXPECT_EQ(shortFirst->unjudged, std::vector<std::int32_t>{22});
  const auto allShort = leastPrecise({timed(2), timed(9), timed(0), timed(5)});
  ASSERT_TRUE(allShort);
  EXPECT_EQ(allShort->share, 0);
  EXPECT_EQ(allShort->unjudged, std::vector<std::int32_t>{22});
  // A median of exactly 100 ms is long enough to judge.
  const auto hundred = leastPrecise({timed(100), timed(100), timed(99)});
  ASSERT_TRUE(hundred);
  EXPECT_TRUE(hundred->unjudged.empty());
  EXPECT_EQ(hundred->order, 22);
  EXPECT_EQ(unjudgedText({}), "");
  EXPECT_EQ(unjudgedText({18, 19, 20, 21}),
            "orders 18 to 21 not judged: medians under 100 ms, too short to time that precisely in whole milliseconds");
  EXPECT_EQ(unjudgedText({10}),
            "order 10 not judged: a median under 100 ms, too short to time that precisely in whole milliseconds");
}

// The stop decision as the recording loop makes it, from each program's least precise median: a
// share equal to the precision is within it, one just above is not, and every program must be.
TEST(AutoRunsEnd, PrecisionAfterTheFirstRunsAndTheLimitsAtAnyTime) {
  const RunsRule rule{0.02, 30, 600000, ""};
  const std::optional<Imprecision> atPrecision = Imprecision{0.02, 22, {}};
  const std::optional<Imprecision> justOver = Imprecision{std::nextafter(0.02, 1.0), 22, {}};
  const std::optional<Imprecision> none;
  using Programs = std::vector<std::optional<Imprecision>>;
  struct Case {
    std::int32_t rounds;
    std::int64_t elapsedMs;
    Programs programs;
    std::optional<std::string> end;
  };
  const Case cases[] = {
      {0, 0, {justOver}, std::nullopt},
      {4, 1000, {atPrecision}, std::nullopt},
      {5, 1000, {atPrecision}, "precise"},
      {5, 1000, {justOver}, std::nullopt},
      {5, 1000, {atPrecision, atPrecision}, "precise"},
      {5, 1000, {atPrecision, justOver}, std::nullopt},
      {5, 1000, {atPrecision, none}, std::nullopt},
      {5, 1000, {Imprecision{0, 0, {10}}}, "precise"},
      {29, 599999, {justOver}, std::nullopt},
      {30, 0, {justOver}, "runs"},
      {30, 0, {atPrecision}, "precise"},
      {12, 600000, {justOver}, "time"},
      {3, 600000, {atPrecision}, "time"},
  };
  for (const Case& entry : cases) {
    std::string programs;
    for (const auto& worst : entry.programs) programs += worst ? " " + std::to_string(worst->share) : " none";
    EXPECT_EQ(autoRunsEnd(rule, entry.rounds, entry.elapsedMs, entry.programs), entry.end)
        << entry.rounds << " rounds, " << entry.elapsedMs << " ms, shares" << programs;
  }
}

TEST(FailureReason, SaysWhatEndedTheRunAndWhatTheProgramLastSaid) {
  Copy signalled = timed(1, Ending::failed).copies[0];
  signalled.exitStatus = -1;
  signalled.signal = 6;
  EXPECT_EQ(failureReason(signalled, "Abnormal program termination\n", std::nullopt),
            "ended by signal 6 (SIGABRT); it last said: Abnormal program termination");
  const Copy late = timed(1, Ending::timedOut).copies[0];
  EXPECT_EQ(failureReason(late, "", 1500), "ran over its time limit of 1.5 s and was ended");
  Copy failing = timed(1, Ending::failed).copies[0];
  failing.exitStatus = 1;
  EXPECT_EQ(failureReason(failing, "first\nlast\r\n", std::nullopt), "ended with exit status 1; it last said: last");
  EXPECT_EQ(failureReason(failing, "", std::nullopt, "cannot run x: No such file"), "could not be started: cannot run x: No such file");
}

TEST(RecordingFailures, NameEachFailedRunAndARecordingWithoutTimes) {
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
  EXPECT_EQ(capBelowFirstOrder(64 * MiB, 22), "the first order, 22, needs about 211 MiB; the cap is 64 MiB");
  EXPECT_FALSE(capBelowFirstOrder(212 * MiB, 22));
  EXPECT_EQ(capBelowFirstOrder(64 * 1024, 10), "the first order, 10, needs about 128 KiB; the cap is 64 KiB");

  Result fine;
  fine.settings = Settings{};
  fine.runs = {timed(1000), timed(1000, Ending::memoryCap), timed(1000, Ending::outOfMemory)};
  EXPECT_TRUE(recordingFailures(fine, 22).empty());

  Result copies;
  copies.settings = Settings{};
  copies.settings->copies = 2;
  copies.runs = {together({timed(1000), timed(1000)}), together({timed(1000), timed(1000, Ending::timedOut)})};
  copies.runs[1].copies[1].failure = "ran over its time limit of 2 s and was ended";
  EXPECT_EQ(recordingFailures(copies, 22),
            std::vector<std::string>{"run 2, copy 2 ran over its time limit of 2 s and was ended"});

  Result capped;
  capped.settings = Settings{};
  capped.settings->memoryCapBytes = 64 * MiB;
  capped.runs = {run(Ending::memoryCap, 3, {})};
  EXPECT_EQ(recordingFailures(capped, 22),
            std::vector<std::string>{"no run recorded a single time: the first order, 22, needs about 211 MiB; the cap is 64 MiB"});
  EXPECT_EQ(recordingFailures(capped, 10),
            std::vector<std::string>{"no run recorded a single time: none finished the first order, 10, under the cap of 64 MiB"});
  capped.settings->memoryCapBytes.reset();
  capped.runs = {run(Ending::outOfMemory, 3, {})};
  EXPECT_EQ(recordingFailures(capped, 22), std::vector<std::string>{"no run recorded a single time"});
  // Stopped before its first run finished: nothing failed, and there is nothing to write (no
  // reason about a cap that never acted).
  capped.settings->memoryCapBytes = 64 * MiB;
  capped.runs.clear();
  EXPECT_TRUE(recordingFailures(capped, 22).empty());
  EXPECT_FALSE(anythingToWrite(capped));
  EXPECT_TRUE(anythingToWrite(fine));
}

}  // namespace
}  // namespace plimbench::results
