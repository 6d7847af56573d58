// Tests of what the charts show, decided before any script is written: where a times series
// breaks and which medians it leaves out with a warning, and which ratios are hollow (no interval
// to draw) and which ringed (fewer times than runs on either side).
#include "results/comparison/chart_data.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plimbench::results {
namespace {

// Each run's PLIM time at each order from 20; an absent one where the run has no time there.
using Times = std::vector<std::vector<std::optional<std::int64_t>>>;

// A machine of one copy a run, PLIM only, from "NAME.json".
NamedResult machineOf(const std::string& name, const Times& runs) {
  NamedResult machine{name, name + ".json", {}};
  machine.result.build = Build{};
  for (const auto& times : runs) {
    Copy copy;
    for (std::size_t o = 0; o < times.size(); ++o) {
      if (times[o]) copy.table.push_back(Row{static_cast<std::int32_t>(20 + o), times[o], std::nullopt});
    }
    machine.result.runs.push_back(Run{{copy}});
  }
  return machine;
}

// A series' points as "21 | 23": each order, "|" for a break.
std::string pointsOf(const ChartSeries& series) {
  std::string text;
  for (const auto& point : series.points) {
    text += (text.empty() ? "" : " ") + (point ? std::to_string(point->order) : std::string("|"));
  }
  return text;
}

TEST(TimesChartData, BreaksWhereAMedianIsLeftOutOrMissingAndNamesWhatWasLeftOut) {
  const std::optional<std::int64_t> none;
  const struct {
    const char* what;
    Times runs;  // machine a's; b has 10 ms at 20 to 25
    const char* points;  // a's series, "" where it has none
    std::vector<std::string> warnings;
  } cases[] = {
      {"0 ms first, between and a missing order",
       {{0, 5, 0, 7, none, 9}},
       "21 | 23 | 25",
       {"a.json: PLIM at order 20 took 0 ms, which a log scale cannot show; left out",
        "a.json: PLIM at order 22 took 0 ms, which a log scale cannot show; left out"}},
      {"one break for several gaps in a row, none at the end",
       {{5, 0, none, 7, 0, 0}},
       "20 | 23",
       {"a.json: PLIM at order 21 took 0 ms, which a log scale cannot show; left out",
        "a.json: PLIM at order 24 took 0 ms, which a log scale cannot show; left out",
        "a.json: PLIM at order 25 took 0 ms, which a log scale cannot show; left out"}},
      {"a median of several runs left out, and one whose least is 0 ms drawn",
       {{0, 0}, {0, 1}, {0, 1}},
       "21",
       {"a.json: PLIM at order 20 took a median of 0 ms, which a log scale cannot show; left out"}},
      {"nothing above 0 ms: no series", {{0, 0}}, "",
       {"a.json: PLIM at order 20 took 0 ms, which a log scale cannot show; left out",
        "a.json: PLIM at order 21 took 0 ms, which a log scale cannot show; left out"}},
  };
  for (const auto& c : cases) {
    const TimesChart chart = timesChart(
        compareMachines({machineOf("a", c.runs), machineOf("b", {{10, 10, 10, 10, 10, 10}})}), "t");
    ASSERT_FALSE(chart.series.empty()) << c.what;
    const bool hasA = chart.series.front().machine == 0;
    EXPECT_EQ(hasA ? pointsOf(chart.series.front()) : "", c.points) << c.what;
    EXPECT_EQ(pointsOf(chart.series.back()), "20 21 22 23 24 25") << c.what;
    EXPECT_EQ(chart.series.size(), hasA ? 2U : 1U) << c.what;
    EXPECT_EQ(chart.warnings, c.warnings) << c.what;
  }
}

TEST(RatioChartData, HollowWithoutAnIntervalRingedWhereEitherSideHasFewerTimesThanRuns) {
  // Runs of about 1 and 2 s at orders 20 and 21, a little apart from run to run; the last
  // `endEarly` of them have no time at 21.
  const auto machine = [](const std::string& name, double speed, std::size_t runs, std::size_t endEarly) {
    Times times;
    for (std::size_t r = 0; r < runs; ++r) {
      const auto ms = [&](double base) {
        return static_cast<std::int64_t>(base * speed + 7.0 * static_cast<double>(r));
      };
      times.push_back({ms(1000)});
      if (r + endEarly < runs) times.back().push_back(ms(2000));
    }
    return machineOf(name, times);
  };
  const struct {
    const char* what;
    std::size_t baseRuns, baseEndEarly, otherRuns, otherEndEarly;
    std::vector<std::string> points;  // "ORDER HOLLOW RINGED"
  } cases[] = {
      {"five runs a side", 5, 0, 5, 0, {"20 0 0", "21 0 0"}},
      {"three runs a side: too few for an interval", 3, 0, 3, 0, {"20 1 0", "21 1 0"}},
      {"five of the base's six runs reach 21", 6, 1, 5, 0, {"20 0 0", "21 0 1"}},
      {"five of the other's six runs reach 21", 5, 0, 6, 1, {"20 0 0", "21 0 1"}},
      {"three of the base's five runs reach 21", 5, 2, 5, 0, {"20 0 0", "21 1 1"}},
  };
  for (const auto& c : cases) {
    const Comparison comparison = compareMachines(
        {machine("base", 1, c.baseRuns, c.baseEndEarly), machine("other", 1.2, c.otherRuns, c.otherEndEarly)});
    const RatioChart chart = ratioChart(comparison, "t");
    EXPECT_EQ(chart.base, "base") << c.what;
    EXPECT_TRUE(chart.warnings.empty()) << c.what;
    ASSERT_EQ(chart.series.size(), 1U) << c.what;
    std::vector<std::string> points;
    for (const auto& point : chart.series.front().points) {
      ASSERT_TRUE(point) << c.what << ": a ratio series has no breaks";
      points.push_back(std::to_string(point->order) + " " + (point->hollow ? "1" : "0") + " " +
                       (point->ringed ? "1" : "0"));
      // The bar is the interval, or nothing but the point where it is hollow.
      EXPECT_TRUE(point->low <= point->value && point->value <= point->high) << c.what;
      EXPECT_EQ(point->hollow, point->low == point->value && point->high == point->value) << c.what;
    }
    EXPECT_EQ(points, c.points) << c.what;
  }
}

TEST(RatioChartData, ARatioALogScaleCannotShowIsLeftOutAndAnIntervalToZeroLeavesItHollow) {
  // Five runs, each a little off the others.
  const auto runs = [](std::int64_t ms) {
    Times times;
    for (std::int64_t r = 0; r < 5; ++r) times.push_back({ms + 7 * r, 2 * ms + 7 * r});
    return times;
  };
  Comparison comparison = compareMachines({machineOf("a", runs(1000)), machineOf("b", runs(1200))});
  ASSERT_EQ(comparison.cells.size(), 2U);
  ASSERT_TRUE(comparison.cells[0].ratios[1] && comparison.cells[1].ratios[1]);
  ASSERT_TRUE(comparison.cells[1].ratios[1]->interval);
  comparison.cells[0].ratios[1]->value = 0;
  comparison.cells[1].ratios[1]->interval->low = 0;
  const RatioChart chart = ratioChart(comparison, "t");
  const std::vector<std::string> warnings{
      "b.json: PLIM at order 20 has a ratio of 0, which a log scale cannot show; left out"};
  EXPECT_EQ(chart.warnings, warnings);
  ASSERT_EQ(chart.series.size(), 1U);
  ASSERT_EQ(chart.series.front().points.size(), 1U);
  const ChartPoint& point = *chart.series.front().points.front();
  EXPECT_EQ(point.order, 21);
  EXPECT_TRUE(point.hollow);
  EXPECT_EQ(point.low, point.value);
}

}  // namespace
}  // namespace plimbench::results
