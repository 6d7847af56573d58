// Tests of several copies at once: the throughput and scaling of their runs against figures
// worked out by hand.
#include "tests/support/written.hpp"
#include "results/comparison/copies.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/formats/chart.hpp"
#include "results/formats/html_report.hpp"
#include "results/formats/report.hpp"

namespace plimbench::results {
namespace {

// --- Throughput and scaling, against figures worked out by hand ----------------------------------

// Copy `copy` of a run; its place among the copies is only for the reader of a test.
Copy copyRun([[maybe_unused]] std::int32_t copy, Ending ending, std::vector<Row> table) {
  Copy run;
  run.ending = ending;
  run.exitStatus = ending == Ending::normal ? 0 : ending == Ending::memoryCap ? 3 : 1;
  run.table = std::move(table);
  return run;
}

// A recording of `copies` copies a run, each run's copies consecutive in `list`.
Result recording(std::int32_t copies, const std::vector<Copy>& list) {
  Result result;
  result.settings = Settings{};
  result.settings->copies = copies;
  result.settings->runs = 5;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i % static_cast<std::size_t>(copies) == 0) result.runs.emplace_back();
    result.runs.back().copies.push_back(list[i]);
  }
  return result;
}

// One copy a run: order 22 at a median of 1000 ms, 23 at 2000 ms, 10 at 0 ms.
Result oneCopy() {
  const std::int64_t times[][2] = {{1000, 2000}, {1010, 2010}, {990, 1990}, {1005, 2005}, {995, 1995}};
  std::vector<Copy> runs;
  for (const auto& time : times) {
    runs.push_back(copyRun(0, Ending::normal, {{10, 0, {}}, {22, time[0], {}}, {23, time[1], {}}}));
  }
  return recording(1, std::move(runs));
}

// Two copies a run. The fifth run's second copy ends at its cap before order 23; a sixth run has
// a failed copy whose partner's 100 ms must count nowhere.
Result twoCopies() {
  std::vector<Copy> runs;
  const std::int64_t times[][4] = {
      {1300, 1320, 2600, 2650}, {1310, 1330, 2620, 2640}, {1290, 1350, 2580, 2700}, {1305, 1300, 2610, 2600}};
  for (const auto& time : times) {
    runs.push_back(copyRun(0, Ending::normal, {{10, 0, {}}, {22, time[0], {}}, {23, time[2], {}}}));
    runs.push_back(copyRun(1, Ending::normal, {{10, 0, {}}, {22, time[1], {}}, {23, time[3], {}}}));
  }
  runs.push_back(copyRun(0, Ending::normal, {{10, 0, {}}, {22, 1280, {}}, {23, 2400, {}}}));
  runs.push_back(copyRun(1, Ending::memoryCap, {{10, 0, {}}, {22, 1340, {}}}));
  runs.push_back(copyRun(0, Ending::failed, {{10, 0, {}}, {22, 100, {}}}));
  runs.push_back(copyRun(1, Ending::normal, {{10, 0, {}}, {22, 100, {}}, {23, 100, {}}}));
  return recording(2, runs);
}

TEST(Throughput, PerOrderFromEachRunsSlowestCopy) {
  struct Expected {
    std::int32_t order;
    std::vector<std::int64_t> slowest;
    double copyMedian;
    std::optional<double> passesPerHour;
  };
  struct Case {
    const char* name;
    Result result;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"one copy: 3600000 over the median time",
       oneCopy(),
       {{10, {0, 0, 0, 0, 0}, 0, std::nullopt},
        {22, {1000, 1010, 990, 1005, 995}, 1000, 3600},
        {23, {2000, 2010, 1990, 2005, 1995}, 2000, 1800}}},
      // Order 22: slowest 1320 1330 1350 1305 1340, median 1330, 2 × 3600000 / 1330; the ten copies'
      // median (1305 + 1310) / 2. Order 23: the four runs whose copies both got there, slowest
      // median (2640 + 2650) / 2 = 2645; the eight copies' median (2610 + 2620) / 2.
      {"two copies: a run counts where both copies have a time and none failed",
       twoCopies(),
       {{10, {0, 0, 0, 0, 0}, 0, std::nullopt},
        {22, {1320, 1330, 1350, 1305, 1340}, 1307.5, 2 * 3600000.0 / 1330},
        {23, {2650, 2640, 2700, 2610}, 2615, 2 * 3600000.0 / 2645}}},
  };
  for (const Case& c : cases) {
    const std::vector<Throughput> throughputs = throughputOf(c.result);
    ASSERT_EQ(throughputs.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < throughputs.size(); ++i) {
      const Throughput& got = throughputs[i];
      const Expected& want = c.expected[i];
      EXPECT_EQ(got.order, want.order) << c.name;
      EXPECT_EQ(got.slowest, want.slowest) << c.name << ", order " << want.order;
      EXPECT_DOUBLE_EQ(got.copyTime.median, want.copyMedian) << c.name << ", order " << want.order;
      ASSERT_EQ(got.passesPerHour.has_value(), want.passesPerHour.has_value()) << c.name << ", order " << want.order;
      if (want.passesPerHour) {
        EXPECT_DOUBLE_EQ(*got.passesPerHour, *want.passesPerHour) << c.name;
      }
    }
  }
}

TEST(Scaling, OneCopyAgainstTwo) {
  const std::vector<Scaling> scalings = scalingOf(oneCopy(), twoCopies());
  ASSERT_EQ(scalings.size(), 3U);
  EXPECT_FALSE(scalings[0].copySlowdown) << "0 ms at order 10";
  EXPECT_FALSE(scalings[0].throughput) << "0 ms at order 10";
  struct Expected {
    std::int32_t order;
    double slowdown;
    double throughput;
    // Every resample's medians lie between the least and most of each side's times.
    double lowest;
    double highest;
  };
  const Expected expected[] = {
      {22, 1307.5 / 1000, (2 * 3600000.0 / 1330) / 3600, 2 * 990.0 / 1350, 2 * 1010.0 / 1305},
      {23, 2615.0 / 2000, (2 * 3600000.0 / 2645) / 1800, 2 * 1990.0 / 2700, 2 * 2010.0 / 2610},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    const Scaling& got = scalings[i + 1];
    const Expected& want = expected[i];
    EXPECT_EQ(got.order, want.order);
    EXPECT_EQ(got.baseCopies, 1);
    EXPECT_EQ(got.otherCopies, 2);
    ASSERT_TRUE(got.copySlowdown && got.throughput) << "order " << want.order;
    if (want.order == 23) {
      // Four runs of two copies reach it: too few for an interval.
      EXPECT_FALSE(got.throughput->interval);
      EXPECT_DOUBLE_EQ(got.throughput->value, want.throughput);
      continue;
    }
    ASSERT_TRUE(got.throughput->interval) << "order " << want.order;
    EXPECT_DOUBLE_EQ(*got.copySlowdown, want.slowdown) << "order " << want.order;
    EXPECT_DOUBLE_EQ(got.throughput->value, want.throughput) << "order " << want.order;
    const Interval& interval = *got.throughput->interval;
    EXPECT_LE(want.lowest, interval.low) << "order " << want.order;
    EXPECT_LE(interval.low, want.throughput) << "order " << want.order;
    EXPECT_LE(want.throughput, interval.high) << "order " << want.order;
    EXPECT_LE(interval.high, want.highest) << "order " << want.order;
    EXPECT_FALSE(interval.holdsOne()) << "order " << want.order;
  }
}

TEST(Scaling, ResamplesARunWithAllItsCopies) {
  // Each run's slowest copy takes 1000 ms, however far its other copy strays: resampled runs
  // always give a ratio of 1, resampled copies would not.
  std::vector<Copy> runs;
  for (const std::int64_t other : {100, 900, 500, 200, 1000}) {
    runs.push_back(copyRun(0, Ending::normal, {{22, other, {}}}));
    runs.push_back(copyRun(1, Ending::normal, {{22, 1000, {}}}));
  }
  std::vector<Copy> alone;
  for (int run = 0; run < 5; ++run) alone.push_back(copyRun(0, Ending::normal, {{22, 500, {}}}));
  const Result base = recording(1, alone);
  const Result two = recording(2, runs);
  EXPECT_EQ(scalingSummary(base, two),
            "order 22, PLIM: 2 copies: each 2.00x the time of one alone; throughput 1.00x (95% interval 1.00..1.00)\n");
  // Against a recording of copies, a copy's time is against one of them.
  EXPECT_EQ(scalingSummary(two, base), "order 22, PLIM: 1 copy: each 0.50x the time of one of 2 copies; throughput "
                                       "1.00x (95% interval 1.00..1.00)\n");
}

TEST(ThroughputTable, OneRowPerOrderWithEachMachinesThroughputAndTheRatios) {
  std::vector<NamedResult> machines{{"alone", "alone.json", oneCopy()}, {"both", "both.json", twoCopies()}};
  EXPECT_TRUE(anyCopies(machines));
  const ThroughputTable table = throughputTable(compareMachines(machines), "..", "~");
  const std::vector<std::string> head{"order", "method", "alone (1 copy)", "both (2 copies)", "ratio", "95% interval", "",
                                      "copy's time"};
  EXPECT_EQ(table.head, head);
  EXPECT_EQ(table.rightAligned.size(), head.size());
  ASSERT_EQ(table.rows.size(), 3U);
  // The interval was checked above; here only that it is there, and where too few runs reach an
  // order, why there is none.
  ASSERT_FALSE(table.rows[1][5].empty());
  EXPECT_EQ(table.rows[2][5], "4 runs: too few for an interval");
  const std::vector<std::vector<std::string>> rows{
      {"10", "PLIM", "-", "- (5 of 6)", "-", "0 ms: no ratio", "", "-"},
      {"22", "PLIM", "3600", "5414 (5 of 6)", "1.50x", table.rows[1][5], "", "1.31x"},
      {"23", "PLIM", "1800", "2722 (4 of 6)", "1.51x", table.rows[2][5], "", "1.31x"},
  };
  EXPECT_EQ(table.rows, rows);
  EXPECT_FALSE(anyCopies({{"alone", "alone.json", oneCopy()}}));
}

// A throughput ratio is said by the rules of a ratio of times: the 2 ms floor and the short mark,
// and an interval missing from 5 runs a side for its zeros, not for too few runs.
TEST(ThroughputTable, RatiosByTheRulesOfTimes) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> base;       // one copy a run
    std::vector<std::int64_t> twoCopies;  // both copies of each run
    std::string interval;
    std::string mark;
  };
  const Case cases[] = {
      {"3 ms against 3 ms: too short, and not 2 ms apart", {3, 3, 3, 4, 3}, {3, 3, 3, 3, 4}, "1.50..2.67", "~ short"},
      {"exactly 5 runs, some of 0 ms", {1000, 1000, 1000, 1000, 1000}, {0, 0, 1000, 1000, 1000},
       "0 ms among the runs: no interval", ""},
  };
  for (const Case& c : cases) {
    std::vector<Copy> alone;
    std::vector<Copy> both;
    for (std::size_t run = 0; run < c.base.size(); ++run) {
      alone.push_back(copyRun(0, Ending::normal, {{22, c.base[run], {}}}));
      both.push_back(copyRun(0, Ending::normal, {{22, c.twoCopies[run], {}}}));
      both.push_back(copyRun(1, Ending::normal, {{22, c.twoCopies[run], {}}}));
    }
    const Comparison comparison =
        compareMachines({{"alone", "alone.json", recording(1, alone)}, {"both", "both.json", recording(2, both)}});
    const ThroughputTable table = throughputTable(comparison, "..", "~");
    ASSERT_EQ(table.rows.size(), 1U) << c.name;
    EXPECT_EQ(table.rows[0][5], c.interval) << c.name;
    EXPECT_EQ(table.rows[0][6], c.mark) << c.name;
  }
}

TEST(ThroughputReport, EveryFormatSaysWhichRatioItShows) {
  const Comparison comparison =
      compareMachines({{"alone", "alone.json", oneCopy()}, {"both", "both.json", twoCopies()}});
  const std::string text = test::written(comparison, Format::text);
  EXPECT_NE(text.find("other  both: 6 runs of 2 copies, 1 failed (both.json)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nCopies at once: the times above are of one copy.\norder  method  alone (1 copy)  both (2 copies)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n   22  PLIM              3600    5414 (5 of 6)  1.50x"), std::string::npos) << text;
  EXPECT_NE(text.find("ratio: the other machine's throughput over the base's (above 1 does more at once, the other "
                      "way from a ratio of times)"),
            std::string::npos)
      << text;

  const std::string markdown = test::written(comparison, Format::markdown);
  EXPECT_NE(markdown.find("| order | method | alone (1 copy) | both (2 copies) | ratio | 95% interval |  | copy's time |\n"
                          "| ---: | :--- | ---: | ---: | ---: | ---: | :--- | ---: |\n"),
            std::string::npos)
      << markdown;
  EXPECT_NE(markdown.find("| 22 | PLIM | 3600 | 5414 (5 of 6) | 1.50x | "), std::string::npos) << markdown;

  const auto json = nlohmann::json::parse(test::written(comparison, Format::json));
  ASSERT_EQ(json["throughput"].size(), 6U);
  const auto& row = json["throughput"][4];  // both, PLIM, 22
  EXPECT_EQ(row["machine"], "both");
  EXPECT_EQ(row["order"], 22);
  EXPECT_EQ(row["copies"], 2);
  EXPECT_EQ(row["runs"], 5);
  EXPECT_DOUBLE_EQ(row["copy_median_ms"].get<double>(), 1307.5);
  EXPECT_DOUBLE_EQ(row["passes_per_hour"].get<double>(), 2 * 3600000.0 / 1330);
  EXPECT_DOUBLE_EQ(row["throughput_ratio"].get<double>(), (2 * 3600000.0 / 1330) / 3600);
  EXPECT_EQ(row["no_clear_difference"], false);
  EXPECT_TRUE(json["throughput"][1]["throughput_ratio"].is_null()) << "the base has no ratio";

  // The page says what the text says: the runs of copies, and the throughput table itself.
  const std::string page = test::pageOf(comparison, Page{});
  EXPECT_NE(page.find("<strong>both</strong></td><td>6 runs of 2 copies, 1 failed</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("<h2 id=\"throughput\">Copies at once</h2>"), std::string::npos) << page;
  EXPECT_NE(page.find("<td class=\"n\">5414 (5 of 6)</td>"), std::string::npos) << page;
  // A CSV row counts runs, as its reason for no interval does: not the copies' times.
  const std::string csv = test::written(comparison, Format::csv);
  EXPECT_NE(csv.find("\nboth,PLIM,23,5,"), std::string::npos) << csv;

  // Without copies, nothing of them.
  const Comparison plain = compareMachines({{"alone", "alone.json", oneCopy()}, {"again", "again.json", oneCopy()}});
  EXPECT_EQ(test::written(plain, Format::text).find("Copies at once"), std::string::npos);
  EXPECT_TRUE(nlohmann::json::parse(test::written(plain, Format::json))["throughput"].empty());
}

TEST(ThroughputChart, DrawsPassesPerHourWithTheRunsBars) {
  const Comparison comparison =
      compareMachines({{"alone", "alone.json", oneCopy()}, {"both", "both.json", twoCopies()}});
  const Chart chart = throughputChartScript(throughputChart(comparison, "copies"), Picture::png);
  // The median, then the bar from the run of the slowest copy to that of the fastest.
  EXPECT_NE(chart.script.find("$S1 << EOD\n22 3600 3564.356436 3636.363636\n23 1800 "), std::string::npos)
      << chart.script;
  EXPECT_NE(chart.script.find("$S2 << EOD\n22 5413.533835 5333.333333 5517.241379\n23 2722.117202 "), std::string::npos)
      << chart.script;
  EXPECT_NE(chart.script.find("title 'alone PLIM, 1 copy'"), std::string::npos) << chart.script;
  EXPECT_NE(chart.script.find("title 'both PLIM, 2 copies'"), std::string::npos) << chart.script;
  EXPECT_NE(chart.script.find("set ylabel 'passes per hour"), std::string::npos) << chart.script;
  const std::vector<std::string> warnings{
      "alone.json: PLIM at order 10 took 0 ms, which gives no throughput; left out",
      "both.json: PLIM at order 10 took 0 ms, which gives no throughput; left out"};
  EXPECT_EQ(chart.warnings, warnings);

  std::vector<Copy> instant{copyRun(0, Ending::normal, {{10, 0, {}}})};
  const Comparison quick = compareMachines({{"quick", "quick.json", recording(1, instant)}});
  EXPECT_THROW(throughputChartScript(throughputChart(quick, "t"), Picture::png), Refused);
}

}  // namespace
}  // namespace plimbench::results
