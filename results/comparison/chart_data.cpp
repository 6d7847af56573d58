// What each chart shows: the points a log scale can take, the rest named in a warning.
#include "results/comparison/chart_data.hpp"

#include <algorithm>
#include <utility>

#include "results/comparison/ranking.hpp"
#include "results/model/wording.hpp"

namespace plimbench::results {
namespace {

// A figure in a warning with up to ten significant digits, as the scripts write their numbers.
std::string figure(double value) { return printed("%.10g", value); }

std::string seriesName(const Comparison& comparison, std::size_t machine, Method method) {
  return comparison.machines[machine].name + " " + std::string(methodName(method));
}

// The input is named by its source path, while series go by the machine's name. `why` has to read
// on from the order as a verb phrase, as in "PLIM at order 22 took 0 ms, which a log scale cannot
// show; left out".
std::string leftOut(const Comparison& comparison, std::size_t machine, Method method, std::int32_t order,
                    const std::string& why) {
  return comparison.machines[machine].source + ": " + std::string(methodName(method)) + " at order " +
         std::to_string(order) + " " + why + "; left out";
}

// Whether the cell holds fewer times than its machine has runs (runs that failed or did not reach
// the order), on either side of the ratio.
bool fewerRunsIn(const Comparison& comparison, const ComparedCell& cell, std::size_t machine) {
  // Index 0 is the base, so both sides of the ratio are looked at. A side without a summary is
  // passed over before its verdict is read.
  for (const std::size_t m : {std::size_t{0}, machine}) {
    if (cell.summaries[m] && fewerRuns(cell.verdicts[m], comparison.runs[m].runs)) return true;
  }
  return false;
}

// The names after the base, joined as in a sentence: one other machine gives "B", two "B and C",
// three "B, C and D". The test for the first name comes before the one for the last, so a lone
// name gets no "and".
std::string namesOf(const Comparison& comparison) {
  std::string names;
  for (std::size_t m = 1; m < comparison.machines.size(); ++m) {
    names += (m == 1 ? "" : m + 1 == comparison.machines.size() ? " and " : ", ") + comparison.machines[m].name;
  }
  return names;
}

}  // namespace

// Needs at least one machine, as front() reads the base; pageCharts asks for this title only from
// two machines on.
std::string ratioChartTitle(const Comparison& comparison) {
  return std::string(comparison.machines.size() > 2 ? "ratios of " : "ratio of ") + namesOf(comparison) + " to " +
         comparison.machines.front().name;
}

// Series come out by machine, then method, and each takes its points in the order of the
// comparison's cells, so that order is the order of the line.
TimesChart timesChart(const Comparison& comparison, const std::string& title) {
  TimesChart chart{title, comparison.machines.size(), {}, {}};
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    for (const Method method : methods) {
      ChartSeries series{seriesName(comparison, m, method), m, method, {}};
      for (const ComparedCell& cell : comparison.cells) {
        if (cell.method != method) continue;
        const auto& summary = cell.summaries[m];
        // A missing time and a median of 0 ms or less both leave a gap, but only the second has a
        // figure to warn about.
        if (!summary || summary->median <= 0) {
          if (summary) {
            chart.warnings.push_back(leftOut(comparison, m, method, cell.order,
                                             std::string("took ") + (summary->count > 1 ? "a median of " : "") +
                                                 figure(summary->median) + " ms, which a log scale cannot show"));
          }
          // One break for gaps in a row, and none before the first point.
          if (!series.points.empty() && series.points.back()) series.points.emplace_back();
          continue;
        }
        // The median can be above 0 while the least is not: times of -1, 4 and 6 ms give a point
        // at 4 whose bar starts at 0.
        const auto low = static_cast<double>(std::max<std::int64_t>(summary->least, 0));
        series.points.push_back(
            ChartPoint{cell.order, summary->median, low, static_cast<double>(summary->most), false, false});
      }
      // Gaps after the last point leave one break at the end. Breaks are never added in a row, so
      // a single pop is enough to make the series end with a point.
      if (!series.points.empty() && !series.points.back()) series.points.pop_back();
      if (!series.points.empty()) chart.series.push_back(std::move(series));
    }
  }
  return chart;
}

RatioChart ratioChart(const Comparison& comparison, const std::string& title) {
  // front() on an empty vector is undefined, hence the test. With no machine or only the base, the
  // loop below does not run and the chart has no series.
  RatioChart chart{title, comparison.machines.empty() ? "" : comparison.machines.front().name,
                   comparison.machines.size(), {}, {}};
  for (std::size_t m = 1; m < comparison.machines.size(); ++m) {
    for (const Method method : methods) {
      ChartSeries series{seriesName(comparison, m, method), m, method, {}};
      for (const ComparedCell& cell : comparison.cells) {
        const auto& ratio = cell.ratios[m];
        // A cell without a ratio adds neither a break nor a warning, so the line joins the points
        // on either side of it.
        if (cell.method != method || !ratio) continue;
        // Written as a negation so that a NaN, which compares false with everything, is left out
        // too.
        if (!(ratio->value > 0)) {
          chart.warnings.push_back(leftOut(comparison, m, method, cell.order,
                                           "has a ratio of " + figure(ratio->value) +
                                               ", which a log scale cannot show"));
          continue;
        }
        // An interval that reaches 0 cannot be drawn either; its point stays, hollow.
        const bool drawable = ratio->interval && ratio->interval->low > 0;
        // Without a drawable interval both ends fall back to the value: a ratio of 0.64 with an
        // interval from 0 to 1.3 becomes a hollow point with low and high at 0.64. Ringed is
        // decided apart from that, so a point can be both.
        series.points.push_back(ChartPoint{cell.order, ratio->value, drawable ? ratio->interval->low : ratio->value,
                                           drawable ? ratio->interval->high : ratio->value, !drawable,
                                           fewerRunsIn(comparison, cell, m)});
      }
      if (!series.points.empty()) chart.series.push_back(std::move(series));
    }
  }
  return chart;
}

ThroughputChart throughputChart(const Comparison& comparison, const std::string& title) {
  ThroughputChart chart{title, comparison.machines.size(), {}, {}};
  for (std::size_t m = 0; m < comparison.machines.size(); ++m) {
    for (const Method method : methods) {
      const auto copies = static_cast<std::size_t>(comparison.runs[m].copies);
      ChartSeries series{seriesName(comparison, m, method) + ", " + copiesWords(copies), m, method, {}};
      for (const ComparedThroughput& compared : comparison.throughput) {
        if (compared.method != method || !compared.throughputs[m]) continue;
        const Throughput& cell = *compared.throughputs[m];
        // Both optionals are dereferenced for the point below, so a cell lacking either one stops
        // here.
        if (!cell.passesPerHour || !cell.passesRange) {
          chart.warnings.push_back(leftOut(comparison, m, method, cell.order, "took 0 ms, which gives no throughput"));
          continue;
        }
        series.points.push_back(ChartPoint{cell.order, *cell.passesPerHour, cell.passesRange->first,
                                           cell.passesRange->second, false, false});
      }
      if (!series.points.empty()) chart.series.push_back(std::move(series));
    }
  }
  return chart;
}

RankingChart rankingChart(const Comparison& comparison, const MethodRanking& ranking) {
  const std::string& reference = comparison.machines[ranking.reference].name;
  RankingChart chart{ranking.method,
                     std::string(methodName(ranking.method)) + ": geometric mean over " + reference + "'s, " +
                         ordersWords(ranking.orders),
                     reference,
                     {}};
  // Bars keep the order of the standings. One without a ratio above 0 is dropped without a
  // warning, as this chart has no list for them.
  for (const Standing& standing : ranking.standings) {
    if (!standing.ratio || !(*standing.ratio > 0)) continue;
    // A standing without an interval, such as the reference's, gets a bar whose two ends are its
    // ratio.
    chart.bars.push_back(RankingBar{rankText(standing), comparison.machines[standing.machine].name, *standing.ratio,
                                    standing.interval ? standing.interval->low : *standing.ratio,
                                    standing.interval ? standing.interval->high : *standing.ratio});
  }
  return chart;
}

std::vector<PageChartData> pageCharts(const Comparison& comparison) {
  std::vector<PageChartData> charts;
  charts.emplace_back(timesChart(comparison, "time by order"));
  if (comparison.machines.size() > 1) charts.emplace_back(ratioChart(comparison, ratioChartTitle(comparison)));
  // No count of machines is tested here: Answer leaves the rankings empty below three, so the loop
  // then adds nothing.
  for (const MethodRanking& ranking : comparison.answer.rankings) {
    charts.emplace_back(rankingChart(comparison, ranking));
  }
  return charts;
}

}  // namespace plimbench::results
