// Tests of the time chart's range over one order, and of the ratio chart's script: which points carry an interval, which are hollow or ringed,
// the line at 1 on a log scale, the default title, the picture going to standard output, and
// the comparisons it refuses.
#include "results/formats/chart.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "results/comparison/chart_data.hpp"
#include "results/model/input.hpp"
#include "tests/support/made_up_results.hpp"

namespace plimbench::results {
namespace {

Comparison comparisonOf(const std::vector<std::string>& files) {
  std::vector<NamedResult> machines;
  for (const std::string& file : files) {
    machines.push_back(readInput(std::string(PLIMBENCH_TEST_FIXTURES) + "/result_files/" + file));
  }
  return compareMachines(std::move(machines));
}

// The rows of data block $R1 as "ORDER HOLLOW RINGED", each checked to hold its ratio within its
// bar.
std::vector<std::string> rowsOf(const std::string& script) {
  std::vector<std::string> rows;
  std::istringstream lines(script);
  std::string line;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (line == "$R1 << EOD") {
      inside = true;
    } else if (line == "EOD") {
      inside = false;
    } else if (inside) {
      std::istringstream fields(line);
      std::string order;
      double ratio = 0, low = 0, high = 0;
      int hollow = 0, ringed = 0;
      fields >> order >> ratio >> low >> high >> hollow >> ringed;
      EXPECT_TRUE(low <= ratio && ratio <= high && ratio > 0) << line;
      rows.push_back(order + " " + std::to_string(hollow) + " " + std::to_string(ringed));
    }
  }
  return rows;
}

TEST(TimeChart, OneOrderSpansItsOwnTimesNotDecadesAroundThem) {
  // One order of both methods, PLIM about 950 ms and Laplace about 2.85 s: main ticks alone would
  // make the axis 100 ms to 10 s.
  std::vector<NamedResult> machines;
  machines.push_back({"alpha", "alpha.json", test::madeUpResult("alpha", 0.95, 5, 1)});
  const std::string script = chartScript(timesChart(compareMachines(std::move(machines)), "one order"), Picture::png).script;
  const std::size_t at = script.find("set yrange [");
  ASSERT_NE(at, std::string::npos) << script;
  double bottom = 0, top = 0;
  char colon = 0;
  std::istringstream range(script.substr(at + 12));
  range >> bottom >> colon >> top;
  // From the 500 ms tick to the 5 s one, with the chart's margin of 1.6 each way.
  EXPECT_DOUBLE_EQ(bottom, 500 / 1.6) << script;
  EXPECT_DOUBLE_EQ(top, 5000 * 1.6) << script;
  EXPECT_NE(script.find("\"500 ms\" 500"), std::string::npos) << script;
  EXPECT_NE(script.find("\"5 s\" 5000"), std::string::npos) << script;
}

TEST(RatioChart, IntervalsHollowAndRingedPoints) {
  const struct {
    std::vector<std::string> files;
    std::vector<std::string> rows;
  } cases[] = {
      // Five runs a side at 22 and 23; the other has no time at 24.
      {{"pool.json", "platform.json"}, {"22 0 0", "23 0 0"}},
      // At 24 three of five runs a side: too few for an interval, and fewer than the machine has.
      {{"pool.json", "pool.json"}, {"22 0 0", "23 0 0", "24 1 1"}},
  };
  for (const auto& c : cases) {
    const Chart chart = ratioChartScript(ratioChart(comparisonOf(c.files), "t"), Picture::png);
    EXPECT_EQ(rowsOf(chart.script), c.rows) << c.files[1];
    EXPECT_TRUE(chart.warnings.empty());
  }
}

TEST(RatioChart, LogScaleLineAtOneTitleAndPictureOnStandardOutput) {
  const Comparison comparison = comparisonOf({"pool.json", "platform.json"});
  EXPECT_EQ(ratioChartTitle(comparison), "ratio of platform to pool");
  const std::string svg = ratioChartScript(ratioChart(comparison, "Ann's"), Picture::svg).script;
  for (const char* part : {"set terminal svg ", "set logscale y\n", "set title 'Ann''s'\n",
                           "plot 1 with lines dashtype 2 ", "title 'platform PLIM'"}) {
    EXPECT_NE(svg.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(svg.find("set output"), std::string::npos);
  EXPECT_NE(chartScript(timesChart(comparison, "t"), Picture::png).script.find("set terminal pngcairo "), std::string::npos);
  // The ratio axis holds 1 and every drawn ratio.
  EXPECT_NE(svg.find("\"1\" 1"), std::string::npos);
}

TEST(RatioChart, RefusedWithoutAnotherMachineOrARatio) {
  EXPECT_THROW(ratioChartScript(ratioChart(comparisonOf({"pool.json"}), "t"), Picture::png), Refused);
  Comparison disjoint = comparisonOf({"pool.json", "platform.json"});
  for (ComparedCell& cell : disjoint.cells) {
    cell.ratios[1].reset();
  }
  EXPECT_THROW(ratioChartScript(ratioChart(disjoint, "t"), Picture::png), Refused);
}

// The ranking's chart: one row per ranked machine in rank order, each with its rank, ratio and
// interval, a picture that grows with the count, and names that cannot end the data block's
// quotes.
TEST(RankingChart, OneBarPerMachineInRankOrder) {
  std::vector<NamedResult> machines;
  const double speeds[] = {1.5, 1.0, 1.2, 1.0};
  const char* names[] = {"slow", "fast\"one", "middle", "fast two"};
  for (std::size_t m = 0; m < std::size(speeds); ++m) {
    machines.push_back({names[m], names[m], test::madeUpResult(names[m], speeds[m], 10, 3, static_cast<int>(m))});
  }
  const Comparison comparison = compareMachines(std::move(machines));
  const Answer& answer = comparison.answer;
  ASSERT_FALSE(answer.rankings.empty());
  const std::string script = rankingChartScript(rankingChart(comparison, answer.rankings[0]), Picture::svg).script;
  EXPECT_NE(script.find("set terminal svg size 520,184 "), std::string::npos) << script;
  std::vector<std::string> rows;
  std::istringstream lines(script.substr(script.find("$ranking << EOD\n") + 16));
  for (std::string line; std::getline(lines, line) && line != "EOD";) rows.push_back(line);
  EXPECT_EQ(rows.size(), 4U);
  for (std::size_t place = 0; place < rows.size(); ++place) {
    EXPECT_EQ(rows[place].rfind(std::to_string(place + 1) + " ", 0), 0U) << rows[place];
  }
  EXPECT_NE(rows[0].find(" 1 1 1 \"1-2  fast'one\""), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("\"1-2  fast two\""), std::string::npos) << rows[1];
  EXPECT_NE(rows[3].find("\"4  slow\""), std::string::npos) << rows[3];
}

}  // namespace
}  // namespace plimbench::results
