// Tests of the comparison of machines: which cells there are, each machine's median in them,
// the ratios to the base, their geometric mean, and what differs between builds.
#include "results/comparison/comparison.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "results/model/input.hpp"

namespace plimbench::results {
namespace {

// Feeds machines to compareMachines and turns the resulting Comparison into short lines of text,
// so that whole tables can be compared at once. Inputs come either from fixture files, through
// compareFixtures, or from runs made up in memory by machine() and then altered, for instance by
// failing(). The first machine given is the base to which the others' ratios refer, so the order
// of inputs matters in every test. cellsText, verdictsText and meansText render different parts of
// the same Comparison: medians and ratios, what each cell can claim, and the geometric means.
std::string fixture(const std::string& path) { return std::string(PLIMBENCH_TEST_FIXTURES) + "/" + path; }

// Rounds to two decimals, so the expected texts hide small deviations: 1.0026 shows as 1.00. Tests
// that need more precision compare the number itself.
std::string twoPlaces(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Each cell as "ORDER METHOD MEDIAN OTHER(RATIO) ...", - for a machine without a time or a ratio
// that cannot be stated, "~" after a ratio whose interval holds 1.
std::vector<std::string> cellsText(const Comparison& comparison) {
  std::vector<std::string> lines;
  for (const ComparedCell& cell : comparison.cells) {
    std::string line = std::to_string(cell.order) + " " + std::string(methodName(cell.method));
    for (std::size_t m = 0; m < cell.summaries.size(); ++m) {
      char median[32];
      // The buffer is filled only when there is a summary, and the line built below reads it only
      // under the same condition.
      if (cell.summaries[m]) {
        // %g keeps six significant digits, which is why long times appear in the expected cells as
        // 1.23457e+09 or 4.03e+07.
        std::snprintf(median, sizeof median, "%g", cell.summaries[m]->median);
      }
      line += " " + (cell.summaries[m] ? std::string(median) : "-");
      // Machine 0 is the base and gets no ratio to itself, so its column is the bare median.
      if (m > 0) {
        const auto& ratio = cell.ratios[m];
        // A ratio without an interval gets no "~" either. The absence of the mark therefore does
        // not mean a clear difference; 3011(1.04) from single runs is such a case.
        line += "(" + (ratio ? twoPlaces(ratio->value) + (ratio->interval && ratio->interval->holdsOne() ? "~" : "") : "-") + ")";
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// Keeps the order of the paths, so the first one becomes the base.
Comparison compareFixtures(const std::vector<std::string>& paths) {
  std::vector<NamedResult> machines;
  for (const std::string& path : paths) {
    machines.push_back(readInput(fixture(path)));
  }
  return compareMachines(std::move(machines));
}

TEST(Comparison, CellsMediansAndRatios) {
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    std::vector<std::string> cells;
  };
  // The first two cases hold the same files in opposite order: 3011/2905 gives 1.04 and the
  // reverse gives 0.96. A cell appears as soon as one machine has a time for that order and
  // method, with "-" for the others, and 0 ms counts as a time although it allows no ratio.
  const Case cases[] = {
      {"two machines",
       {"saved_runs/one_method.txt", "saved_runs/terminal_capture.txt"},
       {"22 PLIM 2905 3011(1.04)", "23 PLIM 7136 6920(0.97)", "24 PLIM 14941 -(-)", "25 PLIM 32804 -(-)",
        "26 PLIM 65819 -(-)"}},
      {"a shorter base",
       {"saved_runs/terminal_capture.txt", "saved_runs/one_method.txt"},
       {"22 PLIM 3011 2905(0.96)", "23 PLIM 6920 7136(1.03)", "24 PLIM - 14941(-)", "25 PLIM - 32804(-)",
        "26 PLIM - 65819(-)"}},
      {"three machines, both methods, orders apart",
       {"saved_runs/both_methods.txt", "saved_runs/plim_off.txt", "saved_runs/order_100.txt"},
       {"9 PLIM - 1(-) -(-)", "9 Laplace - 30(-) -(-)", "10 Laplace - 298(-) -(-)", "11 PLIM 2 -(-) -(-)",
        "11 Laplace 237 3301(13.93) -(-)", "12 PLIM 3 -(-) -(-)", "12 Laplace 2860 1.23457e+09(431667.09) -(-)",
        "13 PLIM 7 -(-) -(-)", "13 Laplace 37504 -(-) -(-)", "14 PLIM 15 -(-) -(-)", "15 PLIM 31 -(-) -(-)",
        "98 PLIM - -(-) 81234(-)", "98 Laplace - -(-) 4.02031e+06(-)", "99 PLIM - -(-) 160002(-)",
        "99 Laplace - -(-) 4.03e+07(-)", "100 PLIM - -(-) 330017(-)", "100 Laplace - -(-) 4.03e+08(-)",
        "101 PLIM - -(-) 650123(-)"}},
      // A run whose clock went back failed: none of its times is the base's.
      {"times of 0 ms have no ratio, and a clock that went back no time",
       {"saved_runs/clock_set_back.txt", "saved_runs/one_method.txt", "saved_runs/small_orders.txt"},
       {"5 PLIM - -(-) 0(-)", "6 PLIM - -(-) 0(-)", "7 PLIM - -(-) 1(-)", "8 PLIM - -(-) 0(-)", "9 PLIM - -(-) 0(-)",
        "10 PLIM - -(-) 1(-)", "11 PLIM - -(-) 3(-)", "12 PLIM - -(-) 1004(-)", "22 PLIM - 2905(-) -(-)",
        "23 PLIM - 7136(-) -(-)", "24 PLIM - 14941(-) -(-)", "25 PLIM - 32804(-) -(-)", "26 PLIM - 65819(-) -(-)"}},
      {"the same run twice", {"saved_runs/out_of_memory.txt", "saved_runs/out_of_memory.txt"},
       {"22 PLIM 2905 2905(1.00)", "23 PLIM 7136 7136(1.00)"}},
      // Medians over the runs: pool's order 24 from the three runs that reached it.
      {"result files", {"result_files/pool.json", "result_files/platform.json"},
       {"22 PLIM 1005 1500(1.49)", "23 PLIM 2000 2010(1.00~)", "24 PLIM 4000 -(-)"}},
      // The folder's three runs: medians of 2905, 3011, 2950 and of 7136, 6920, 7000; 24 from one.
      {"a folder against a run", {"result_files/machine_a", "saved_runs/one_method.txt"},
       {"22 PLIM 2950 2905(0.98)", "23 PLIM 7000 7136(1.02)", "24 PLIM 15100 14941(0.99)", "25 PLIM - 32804(-)",
        "26 PLIM - 65819(-)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellsText(compareFixtures(c.inputs)), c.cells) << c.name;
  }
}

TEST(Comparison, GeometricMeanOverTheOrdersBothHave) {
  // sqrt(3011/2905 * 6920/7136) = 1.0026; orders 24 to 26 are the base's alone.
  const Comparison runs = compareFixtures({"saved_runs/one_method.txt", "saved_runs/terminal_capture.txt"});
  // An ASSERT, since the lines below index the first mean and would read past the end of an empty
  // list.
  ASSERT_EQ(runs.means.size(), 1U);
  // This is an index into the machines, so 1 is the second input.
  EXPECT_EQ(runs.means[0].machine, 1U);
  EXPECT_EQ(runs.means[0].orders.size(), 2U);
  EXPECT_NEAR(runs.means[0].ratio.value, 1.0026, 0.0001);
  EXPECT_FALSE(runs.means[0].ratio.interval.has_value()) << "one run each has no interval";

  // sqrt(1500/1005 * 2010/2000) = 1.2247, clearly above 1 although order 23 alone is not.
  const Comparison files = compareFixtures({"result_files/pool.json", "result_files/platform.json"});
  ASSERT_EQ(files.means.size(), 1U);
  // The common 2010/2000 and 1500/1005 multiply to 1.5, whose square root is 1.2247. Order 24 adds
  // nothing because platform has no time there.
  EXPECT_NEAR(files.means[0].ratio.value, 1.2247, 0.0001);
  ASSERT_TRUE(files.means[0].ratio.interval.has_value());
  EXPECT_FALSE(files.means[0].ratio.interval->holdsOne());
}

TEST(Comparison, SaysWhatDiffersBetweenBuildsAndMachinesAndCarriesTheWarnings) {
  // The two files' builds differ in their allocator alone.
  const Comparison two = compareFixtures({"result_files/pool.json", "result_files/platform.json"});
  ASSERT_EQ(two.differences.size(), 1U);
  EXPECT_EQ(two.differences[0].fact, "allocator");
  EXPECT_EQ(two.differences[0].values, (std::vector<std::string>{"pool", "platform"}));
  // A saved run records no build: beside the files every fact of their builds and settings
  // differs, as a machine's fact recorded for some machines and not for another does.
  const Comparison files =
      compareFixtures({"result_files/pool.json", "result_files/platform.json", "saved_runs/one_method.txt"});
  EXPECT_EQ(files.differences.size(), buildAndSettingsFacts().size());
  const auto allocator = std::find_if(files.differences.begin(), files.differences.end(),
                                      [](const Difference& d) { return d.fact == "allocator"; });
  ASSERT_NE(allocator, files.differences.end());
  EXPECT_EQ(allocator->values, (std::vector<std::string>{"pool", "platform", "-"}));
  // The machines' facts side by side, the differing first.
  ASSERT_FALSE(two.facts.empty());
  EXPECT_EQ(two.facts[0].fact, "huge-page mode");
  EXPECT_TRUE(two.facts[0].differs);
  EXPECT_EQ(two.facts[0].values, (std::vector<std::string>{"madvise", "always"}));
  const auto memoryOf = [](const Comparison& comparison) {
    return std::find_if(comparison.facts.begin(), comparison.facts.end(), [](const auto& f) { return f.key == "memory_bytes"; });
  };
  ASSERT_NE(memoryOf(two), two.facts.end());
  EXPECT_FALSE(memoryOf(two)->differs);
  // A value recorded beside none differs as a reader sees it: the "-" is not the same as 24 GiB.
  const auto memory = memoryOf(files);
  ASSERT_NE(memory, files.facts.end());
  EXPECT_TRUE(memory->differs) << "a fact recorded for some machines and not for another";
  EXPECT_EQ(memory->values, (std::vector<std::string>{"24 GiB", "24 GiB", "-"}));
  EXPECT_EQ(memory->exact[0], "25769803776");
  EXPECT_EQ(files.warnings, (std::vector<std::string>{"the machines differ in the huge-page mode, which changes their times "
                                                     "apart from their speed: madvise (pool); always (platform)",
                                                     "pool: the CPU frequency governor could not be read",
                                                     "platform: order 23 spreads by 12% of its median"}));
  EXPECT_EQ(files.notes, (std::vector<std::string>{
                             "2 cells, each a 95% statement of its own: at equal speed about 0.1 of them would be marked "
                             "clear by chance; the geometric mean is the one figure for a machine as a whole",
                             "intervals from fewer than 9 runs a side are wide: a small difference needs more runs",
                             "one_method: saved runs: build and settings not recorded",
                             "one_method: 1 run that counts: too few for an interval (5 needed)"}));
}

// Runs as plimbench-record writes them: `times[r]` the r-th run's PLIM times from order `first`.
NamedResult machine(const std::string& name, const std::string& source, std::int32_t first,
                          const std::vector<std::vector<std::int64_t>>& times) {
  // Fills in only what the comparison needs. Every machine made here gets the same default build,
  // so builds add no difference between them, and settings stay unset until a test sets them.
  NamedResult result;
  result.name = name;
  result.source = source;
  result.result.machine.name = name;
  result.result.build = Build{};
  for (const auto& runTimes : times) {
    Copy run;
    for (std::size_t i = 0; i < runTimes.size(); ++i) {
      Row row;
      // Orders follow the position in the list: with first = 22, the times {1000, 2000} belong to
      // orders 22 and 23. A shorter list thus means a run that stopped earlier, not a failed one.
      row.order = first + static_cast<std::int32_t>(i);
      row.plimMs = runTimes[i];
      run.table.push_back(row);
    }
    // Each list of times becomes a run with a single copy, which is why the tests reach it as
    // copies[0].
    result.result.runs.push_back(results::Run{{std::move(run)}});
  }
  return result;
}

// Changes the copy in place and hands back the same reference, so that a caller can go on to set
// its failure text. The times already in its table stay, which lets the tests show that they are
// left out.
Copy& failing(Copy& run, std::optional<int> signal, Ending ending) {
  run.signal = signal;
  run.ending = ending;
  // Follows the shell's convention for a process ended by a signal: 11 gives 139. Without a signal
  // the status is simply 1.
  run.exitStatus = signal ? 128 + *signal : 1;
  return run;
}

// Each cell of machine 1 against the base: ratio, interval or why none, marks.
std::vector<std::string> verdictsText(const Comparison& comparison, std::size_t m) {
  std::vector<std::string> lines;
  // The index m chooses the machine whose column is rendered; its ratio, verdict and summary are
  // parallel lists within the cell.
  for (const ComparedCell& cell : comparison.cells) {
    const auto& ratio = cell.ratios[m];
    const Verdict& verdict = cell.verdicts[m];
    std::string line = std::to_string(cell.order) + " " + (ratio ? twoPlaces(ratio->value) : "-");
    if (ratio && ratio->interval) {
      // "clear" comes from the verdict and not from the interval. The two can disagree: 1.01..1.01
      // excludes 1 and is still marked "~" when the difference is no more than a clock step.
      line += " " + twoPlaces(ratio->interval->low) + ".." + twoPlaces(ratio->interval->high) + (verdict.clear ? " clear" : " ~");
    } else if (!gapText(verdict).empty()) {
      line += " (" + gapText(verdict) + ")";
    }
    if (cell.summaries[m]) {
      // countText is given the number of all runs, failed ones included, and is empty when nothing
      // is worth saying. That yields "[5 of 7]" when two of seven runs have no counted time in the
      // cell.
      const std::string count = countText(verdict, comparison.runs[m].runs);
      line += count.empty() ? "" : " [" + count + "]";
    }
    line += verdict.tooShort ? " short" : "";
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> meansText(const Comparison& comparison) {
  std::vector<std::string> lines;
  for (const MeanRatio& mean : comparison.means) {
    // ordersText writes neighbouring orders as a range from three on: 20, 21 and 22 become "20 to
    // 22", while 22 and 23 stay "22, 23".
    std::string line = comparison.machines[mean.machine].name + " " + twoPlaces(mean.ratio.value) + " over " +
                       ordersText(mean.orders);
    // A mean without an interval shows the reason in brackets instead, in the same words as a
    // cell.
    line += mean.ratio.interval ? " " + twoPlaces(mean.ratio.interval->low) + ".." + twoPlaces(mean.ratio.interval->high) +
                                      (mean.verdict.clear ? " clear" : " ~")
                                : " (" + gapText(mean.verdict) + ")";
    lines.push_back(line);
  }
  return lines;
}

using Runs = std::vector<std::vector<std::int64_t>>;

// Five runs of a single order, the fewest that give an interval, with a median of 1002 ms.
Runs five1000() { return {{1000}, {1001}, {1002}, {1003}, {1004}}; }
// The note expected whenever a test has intervals from five runs a side, which is enough to state
// one but below the nine that silence this note.
constexpr const char* wide = "intervals from fewer than 9 runs a side are wide: a small difference needs more runs";

TEST(Comparison, WhatTheFiguresCanSay) {
  struct Case {
    const char* name;
    std::vector<NamedResult> machines;
    std::vector<std::string> cells;  // of the second machine
    std::vector<std::string> means;
  };
  NamedResult crashed = machine("crashed", "b.json", 22, {{1000}, {340}, {1001}, {350}, {1002}, {999}, {1003}});
  failing(crashed.result.runs[1].copies[0], 11, Ending::failed);
  failing(crashed.result.runs[3].copies[0], std::nullopt, Ending::timedOut);
  NamedResult shortRuns = machine("short", "b.json", 20, {{1500, 3000, 6000}, {1510, 3010, 6020}, {1490, 2990},
                                                                 {1505, 3005, 6010}, {1495, 2995}, {1500, 3000, 6000},
                                                                 {1502, 3001, 6005}});
  Case cases[] = {
      {"failed runs never enter a median",
       {machine("base", "a.json", 22, five1000()), crashed},
       {"22 1.00 1.00..1.00 ~ [5 of 7]"},
       {"crashed 1.00 over 22 1.00..1.00 ~"}},
      {"100 against 101 ms is a clock step, not a clear difference",
       {machine("base", "a.json", 22, Runs(5, {100})), machine("other", "b.json", 22, Runs(5, {101}))},
       {"22 1.01 1.01..1.01 ~"},
       {"other 1.01 over 22 1.01..1.01 ~"}},
      {"99 against 100 ms is too short to compare to 1%",
       {machine("base", "a.json", 22, Runs(5, {99})), machine("other", "b.json", 22, Runs(5, {100}))},
       {"22 1.01 1.01..1.01 ~ short"},
       {}},
      {"cells of 0 ms take no other order's interval with them",
       {machine("base", "a.json", 21, Runs(5, {0, 1000})), machine("other", "b.json", 21, Runs(5, {0, 2000}))},
       {"21 - (0 ms: no ratio) short", "22 2.00 2.00..2.00 clear"},
       {"other 2.00 over 22 2.00..2.00 clear"}},
      {"two and three runs are too few for an interval",
       {machine("base", "a.json", 22, Runs(3, {1000})), machine("other", "b.json", 22, Runs(2, {1100}))},
       {"22 1.10 (2 runs: too few for an interval)"},
       {"other 1.10 over 22 (2 runs: too few for an interval)"}},
      {"a median of exactly 100 ms is long enough to compare, on either side",
       {machine("base", "a.json", 22, Runs(5, {150})), machine("other", "b.json", 22, Runs(5, {100}))},
       {"22 0.67 0.67..0.67 clear"},
       {"other 0.67 over 22 0.67..0.67 clear"}},
      // At typical times of 141 ms, 1% is 1.4 ms: within the clock's steps, although the two
      // orders' times multiplied would make it 200 ms.
      {"the mean's 2 ms are at the base's typical time",
       {machine("base", "a.json", 22, Runs(5, {100, 200})), machine("other", "b.json", 22, Runs(5, {101, 202}))},
       {"22 1.01 1.01..1.01 ~", "23 1.01 1.01..1.01 clear"},
       {"other 1.01 over 22, 23 1.01..1.01 ~"}},
      // Each order's median 1.5% apart, but the runs spread by 20%: no interval excludes 1.
      {"a mean whose interval holds 1 is no clear difference",
       {machine("base", "a.json", 22, {{1000, 2000}, {1200, 2400}, {900, 1800}, {1100, 2200}, {800, 1600}}),
        machine("other", "b.json", 22, {{1015, 2030}, {1215, 2430}, {915, 1830}, {1115, 2230}, {815, 1630}})},
       {"22 1.01 0.76..1.35 ~", "23 1.01 0.76..1.35 ~"},
       {"other 1.01 over 22, 23 0.76..1.35 ~"}},
      // Five runs each, but a resample of the base at order 21 may draw three of its 0 ms.
      {"five runs with 0 ms among them are enough runs, yet give no interval",
       {machine("base", "a.json", 21, {{0, 1000}, {0, 1000}, {100, 1000}, {100, 1000}, {100, 1000}}),
        machine("other", "b.json", 21, Runs(5, {100, 1000}))},
       {"21 1.00 (0 ms among the runs: no interval)", "22 1.00 1.00..1.00 ~"},
       {"other 1.00 over 21, 22 (0 ms among the runs: no interval)"}},
      {"runs that stop at different orders",
       {machine("base", "a.json", 20, Runs(5, {1000, 2000, 4000})), shortRuns},
       {"20 1.50 1.50..1.50 clear", "21 1.50 1.50..1.50 clear", "22 1.50 1.50..1.50 clear [5 of 7]"},
       {"short 1.50 over 20 to 22 1.50..1.50 clear"}},
  };
  for (Case& c : cases) {
    const Comparison comparison = compareMachines(std::move(c.machines));
    EXPECT_EQ(verdictsText(comparison, 1), c.cells) << c.name;
    EXPECT_EQ(meansText(comparison), c.means) << c.name;
  }
}

TEST(Comparison, FailedRunsAreCountedAndTold) {
  NamedResult crashed = machine("crashed", "b.json", 22, {{1000}, {340}, {1001}, {350}, {1002}});
  // The text is set through the reference that failing returns. The other failed run below gets
  // none, so that both sources of a reason are covered.
  failing(crashed.result.runs[1].copies[0], 11, Ending::failed).failure = "ended by signal 11 (SIGSEGV); it last said: killed";
  failing(crashed.result.runs[3].copies[0], std::nullopt, Ending::timedOut);
  const Comparison comparison = compareMachines({machine("base", "a.json", 22, Runs(5, {1000})), crashed});
  ASSERT_EQ(comparison.runs.size(), 2U);
  // All five runs are counted here, failed ones too; only the next figure, 3, is what the medians
  // rest on.
  EXPECT_EQ(comparison.runs[1].runs, 5U);
  EXPECT_EQ(comparison.runs[1].counted, 3U);
  ASSERT_EQ(comparison.runs[1].failed.size(), 2U);
  // Runs are numbered from 1 for the reader, so the run at index 1 is reported as run 2.
  EXPECT_EQ(comparison.runs[1].failed[0].run, 2U);
  // The reason as the recording wrote it, said once; from the ending where the file has none.
  EXPECT_EQ(comparison.runs[1].failed[0].reason, "ended by signal 11 (SIGSEGV); it last said: killed");
  EXPECT_EQ(comparison.runs[1].failed[1].reason, "ran over its time limit and was ended");
  EXPECT_EQ(runsText(comparison.runs[1]), "5 runs, 2 failed");
  EXPECT_EQ(failedRunsText(comparison.runs[1]),
            "2 of 5 runs failed and do not count: run 2 ended by signal 11 (SIGSEGV); it last said: killed; run 4 ran "
            "over its time limit and was ended");
  // The median of 1000, 1001 and 1002, the runs that did not fail. With 340 and 350 included it
  // would be 1000.
  EXPECT_EQ(comparison.cells[0].summaries[1]->median, 1001);
  EXPECT_EQ(verdictsText(comparison, 1), (std::vector<std::string>{"22 1.00 (3 runs: too few for an interval) [3 of 5]"}));
}

// What the runs took of the machine is told of the runs that count: a copy that crashed at
// once, or hung until its time limit, says nothing of what the program takes.
TEST(Comparison, OnlyRunsThatCountEnterTheResourceMedians) {
  NamedResult measured = machine("runs", "b.json", 22, {{1000}, {1001}, {1002}, {350}, {360}});
  const auto used = [](double wall, double user, double system, std::uint64_t peak, std::uint64_t faults) {
    return Resources{wall, user, system, peak, faults, faults / 100, 10, 20, 0.01};
  };
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
  measured.result.runs[0].copies[0].resources = used(2.0, 1.8, 0.1, 100 * MiB, 1000);
  measured.result.runs[1].copies[0].resources = used(3.0, 2.0, 0.5, 200 * MiB, 2000);
  measured.result.runs[2].copies[0].resources = used(4.0, 3.0, 0.2, 300 * MiB, 3000);
  failing(measured.result.runs[3].copies[0], 11, Ending::failed).resources = used(0.1, 0.0, 0.1, 900 * MiB, 90000);
  failing(measured.result.runs[4].copies[0], std::nullopt, Ending::timedOut).resources = used(50, 0.5, 49, 900 * MiB, 90000);
  const Comparison comparison = compareMachines({measured});
  const std::optional<ResourceMedians>& medians = comparison.runs[0].resources;
  ASSERT_TRUE(medians);
  EXPECT_EQ(medians->runs, 3U);
  EXPECT_DOUBLE_EQ(medians->wallSeconds, 3.0);
  EXPECT_DOUBLE_EQ(medians->systemSeconds, 0.2);
  EXPECT_DOUBLE_EQ(medians->peakResidentBytes, static_cast<double>(200 * MiB));
  EXPECT_DOUBLE_EQ(medians->minorFaults, 2000);
  EXPECT_DOUBLE_EQ(medians->majorFaults, 20);
  // (1.8 + 0.1) / 2, (2 + 0.5) / 3, (3 + 0.2) / 4: each run's share, then their median.
  EXPECT_DOUBLE_EQ(medians->cpuShare, 0.8333333333333334);
  // 0.1 / 1.9, 0.5 / 2.5, 0.2 / 3.2.
  EXPECT_DOUBLE_EQ(medians->systemShare, 0.0625);
}

// A mean over one order is that order's cell: the same ratio, interval and mark, not a second
// bootstrap with other random numbers. Order 21 is too short for the mean.
TEST(Comparison, AMeanOverOneOrderIsThatCell) {
  // The times at order 21 lie around 50 ms, under the 100 ms a cell needs to enter the mean, while
  // those at order 22 lie around a second. Both sides have six runs with some spread, so the
  // interval has a real width and two separate computations would be likely to show.
  const Runs base{{50, 1000}, {52, 1040}, {49, 980}, {55, 1100}, {51, 1010}, {50, 1003}};
  const Runs other{{45, 900}, {47, 950}, {50, 1005}, {44, 870}, {49, 990}, {46, 931}};
  const Comparison comparison = compareMachines({machine("base", "a.json", 21, base), machine("other", "b.json", 21, other)});
  ASSERT_EQ(comparison.means.size(), 1U);
  const MeanRatio& mean = comparison.means[0];
  ASSERT_EQ(mean.orders, std::vector<std::int32_t>{22});
  // Cells are ordered by order, so index 1 is order 22; the assertion that follows guards this.
  const ComparedCell& cell = comparison.cells[1];
  ASSERT_EQ(cell.order, 22);
  // All three optionals are checked first, because the lines below dereference them.
  ASSERT_TRUE(cell.ratios[1] && cell.ratios[1]->interval && mean.ratio.interval);
  // Compared exactly, not with a tolerance: the mean has to carry the cell's own figures, and
  // close ones would not do.
  EXPECT_EQ(mean.ratio.value, cell.ratios[1]->value);
  EXPECT_EQ(mean.ratio.interval->low, cell.ratios[1]->interval->low);
  EXPECT_EQ(mean.ratio.interval->high, cell.ratios[1]->interval->high);
  EXPECT_EQ(mean.verdict.clear, cell.verdicts[1].clear);
  EXPECT_EQ(mean.verdict.runs, cell.verdicts[1].runs);
}

// Each cell's interval is a 95% statement of its own; the notes say what that makes of the table
// at hand, and point to the mean where there is one.
TEST(Comparison, TheNotesSayWhatManyCellsMarkByChance) {
  // Gives the first note that speaks of chance, or an empty string if there is none, so that a
  // missing note can be compared like any other text.
  const auto chanceNote = [](const Comparison& comparison) {
    const auto found = std::find_if(comparison.notes.begin(), comparison.notes.end(),
                                    [](const std::string& note) { return note.find("by chance") != std::string::npos; });
    return found == comparison.notes.end() ? std::string() : *found;
  };
  // Nine equal runs of twelve orders, each at least a second long, so every one of the twelve
  // cells has an interval: 12 times 5% is the 0.6 in the note.
  const Runs twelve(9, {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 2100});
  EXPECT_EQ(chanceNote(compareMachines({machine("a", "a.json", 10, twelve), machine("b", "b.json", 10, twelve)})),
            "12 cells, each a 95% statement of its own: at equal speed about 0.6 of them would be marked clear by chance; "
            "the geometric mean is the one figure for a machine as a whole");
  // Two other machines of 3 short orders: 6 cells, and no mean to point to.
  const Runs shortOnes(5, {10, 20, 30});
  // Three orders for each of two other machines make 6 cells, and 5% of them is 0.3. The times of
  // 10 to 30 ms are under 100 ms, so no mean exists and the sentence about it has to be left out.
  EXPECT_EQ(chanceNote(compareMachines({machine("a", "a.json", 10, shortOnes), machine("b", "b.json", 10, shortOnes),
                                        machine("c", "c.json", 10, shortOnes)})),
            "6 cells, each a 95% statement of its own: at equal speed about 0.3 of them would be marked clear by chance");
  // One cell is its own mean; cells without an interval are marked by no chance.
  EXPECT_EQ(chanceNote(compareMachines({machine("a", "a.json", 22, five1000()), machine("b", "b.json", 22, five1000())})), "");
  // Three runs a side are too few for an interval, so none of the cells can be marked and the note
  // is absent.
  EXPECT_EQ(chanceNote(compareMachines({machine("a", "a.json", 10, Runs(3, {1000, 2000})),
                                        machine("b", "b.json", 10, Runs(3, {1000, 2000}))})),
            "");
}

// Three machines, one of which has fewer orders: every mean is over the orders all of them have.
TEST(Comparison, EveryMeanIsOverTheSameOrders) {
  const Runs four{{1000, 2000, 4000, 8000}, {1000, 2000, 4000, 8000}, {1000, 2000, 4000, 8000},
                  {1000, 2000, 4000, 8000}, {1000, 2000, 4000, 8000}};
  Runs slower = four;
  for (auto& run : slower) {
    // Multiplying before dividing matters with integers, since 6 / 5 alone is 1. As written, 1000
    // becomes exactly 1200 and each ratio is 1.20.
    for (auto& ms : run) ms = ms * 6 / 5;
  }
  Runs fewer = slower;
  // Leaves only orders 20 and 21 in every run of the third machine.
  for (auto& run : fewer) run.resize(2);
  const Comparison comparison = compareMachines(
      {machine("a", "a.json", 20, four), machine("b", "b.json", 20, slower), machine("c", "c.json", 20, fewer)});
  // Machine b has all four orders, yet its mean covers 20 and 21 only, because c lacks the rest.
  // Means over different orders could not be set against each other.
  EXPECT_EQ(meansText(comparison),
            (std::vector<std::string>{"b 1.20 over 20, 21 1.20..1.20 clear", "c 1.20 over 20, 21 1.20..1.20 clear"}));
}

TEST(Comparison, InputsOfOneNameAreToldApart) {
  struct Case {
    const char* name;
    std::vector<NamedResult> machines;
    std::vector<std::string> names;
    std::vector<std::string> notes;
  };
  // The file name is enough to tell two inputs apart unless it is the same too; then the place
  // among all inputs is added, counted from 1, which is why the third input says 3. Only the case
  // with three machines has two compared cells and so a note on chance. The notes are compared as
  // a whole list, so their order is fixed as well.
  Case cases[] = {
      {"two hosts called vm",
       {machine("vm", "a.json", 22, five1000()), machine("vm", "b.json", 22, five1000())},
       {"vm (a.json)", "vm (b.json)"},
       {"2 inputs are named vm: told apart by their files", wide}},
      {"one file given twice",
       {machine("vm", "a.json", 22, five1000()), machine("other", "o.json", 22, five1000()),
        machine("vm", "a.json", 22, five1000())},
       {"vm (a.json, input 1)", "other", "vm (a.json, input 3)"},
       {"2 inputs are named vm: told apart by their files and places among the inputs",
        "2 cells, each a 95% statement of its own: at equal speed about 0.1 of them would be marked clear by chance; the "
        "geometric mean is the one figure for a machine as a whole",
        wide}},
      {"no name", {machine("", "a.json", 22, five1000()), machine("b", "b.json", 22, five1000())},
       {"(no name)", "b"},
       {"an input names no machine: shown as (no name)", wide}},
  };
  for (Case& c : cases) {
    const Comparison comparison = compareMachines(std::move(c.machines));
    std::vector<std::string> names;
    // The names are read from the result, where they have already been made distinct, and not from
    // the inputs.
    for (const auto& m : comparison.machines) names.push_back(m.name);
    EXPECT_EQ(names, c.names) << c.name;
    EXPECT_EQ(comparison.notes, c.notes) << c.name;
  }
}

// A run holds its copies: a run with all its copies is one run to the interval, and every copy's
// time is one of the cell's times. A run of which a copy failed does not count, none of its copies.
TEST(Comparison, RunsAreCountedWithTheirCopies) {
  // Starts as six runs of one copy each, because machine() makes no others; the loop below joins
  // them in pairs into three runs of two.
  NamedResult copies = machine("copies", "b.json", 22, {{1000}, {1010}, {1001}, {1011}, {1002}, {1012}});
  copies.result.settings = Settings{};
  // The number of copies is taken from the settings for texts such as "3 runs of 2 copies", so it
  // has to agree with the runs built below.
  copies.result.settings->copies = 2;
  std::vector<results::Run> runs;
  // Steps by two, so the number of runs must be even or the access at i + 1 would go past the end.
  // The pairs are 1000 with 1010, 1001 with 1011 and 1002 with 1012.
  for (std::size_t i = 0; i < copies.result.runs.size(); i += 2) {
    runs.push_back(results::Run{{copies.result.runs[i].copies[0], copies.result.runs[i + 1].copies[0]}});
  }
  copies.result.runs = runs;
  // Only the second copy of the third run fails, but the 1002 ms of its sound partner must
  // disappear from the counted times as well.
  failing(copies.result.runs[2].copies[1], 9, Ending::failed);
  const CountedTimes counted = countedTimes(copies.result.runs);
  EXPECT_EQ(counted.runs, 2U);
  const auto& cell = counted.cells.at({22, Method::plim});
  // Times stay grouped by run here, which is what the interval needs, since copies of one run are
  // not independent runs.
  EXPECT_EQ(cell, (std::vector<RunTimes>{{1000, 1010}, {1001, 1011}}));
  // timesOf gives the same times without the grouping, run after run, and leaves out the failed
  // run too.
  EXPECT_EQ(timesOf(copies.result.runs).at({22, Method::plim}), (std::vector<std::int64_t>{1000, 1010, 1001, 1011}));

  const Comparison comparison = compareMachines({machine("base", "a.json", 22, five1000()), copies});
  EXPECT_EQ(comparison.cells[0].summaries[1]->count, 4U);
  // The summary above holds four times, yet the reason speaks of 2 runs: copies do not help to
  // reach the five runs an interval needs.
  EXPECT_EQ(verdictsText(comparison, 1), (std::vector<std::string>{"22 1.00 (2 runs: too few for an interval) [2 of 3]"}));
  EXPECT_EQ(runsText(comparison.runs[1]), "3 runs of 2 copies, 1 failed");
  ASSERT_EQ(comparison.runs[1].failed.size(), 1U);
  EXPECT_EQ(comparison.runs[1].failed[0].run, 3U);
  // The copy is an index from 0 while the run is numbered from 1. The text adds one to the copy,
  // so copies[1] of the third run reads "run 3, copy 2".
  EXPECT_EQ(comparison.runs[1].failed[0].copy, 1);
  EXPECT_EQ(failedRunsText(comparison.runs[1]), "1 of 3 runs failed and does not count: run 3, copy 2 ended by signal 9 (SIGKILL)");
}

}  // namespace
}  // namespace plimbench::results
