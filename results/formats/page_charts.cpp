// The charts of a page.
#include "results/formats/page_charts.hpp"

#include <algorithm>

namespace plimbench::results {

void drawPageCharts(const Comparison& comparison, Page& page, const std::function<Drawing(const std::string&)>& draw) {
  struct Made {
    std::string name;
    std::string caption;
    Chart chart;
  };
  std::vector<Made> made;
  const auto make = [&](std::string name, std::string caption, const auto& script) {
    try {
      made.push_back({std::move(name), std::move(caption), script()});
    } catch (const Refused& refused) {
      page.chartWarnings.push_back(std::string("no chart: ") + refused.what());
    }
  };
  make("the time chart", "Time by order on a log scale: each point the median, its bar from the least to the most time.",
       [&] { return chartScript(comparison, "time by order", Picture::svg); });
  if (comparison.machines.size() > 1) {
    make("the ratio chart",
         "Ratio to the base by order on a log scale, with a bar over its 95% interval and a dashed line at 1; hollow: "
         "no interval, ringed: fewer runs than the machine has.",
         [&] { return ratioChartScript(comparison, ratioChartTitle(comparison), Picture::svg); });
  }
  for (const MethodRanking& ranking : comparison.answer.rankings) {
    const std::string method(methodName(ranking.method));
    const Chart chart = rankingChartScript(comparison, ranking, Picture::svg);
    Drawing drawing = draw(chart.script);
    if (drawing.failure) {
      page.chartFailures.push_back({"the ranking chart of " + method, *drawing.failure});
      page.rankingCharts.emplace_back();  // its place kept, so that each method finds its own
      continue;
    }
    page.rankingCharts.push_back({method + ": each machine's geometric mean over " +
                                      comparison.machines[ranking.reference].name +
                                      "'s on a log scale, the lowest at the top, with a bar over its 95% interval; the "
                                      "rank of its group before its name.",
                                  std::move(drawing.picture)});
  }
  for (Made& one : made) {
    page.chartWarnings.insert(page.chartWarnings.end(), one.chart.warnings.begin(), one.chart.warnings.end());
    Drawing drawing = draw(one.chart.script);
    if (drawing.failure) {
      page.chartFailures.push_back({std::move(one.name), *drawing.failure});
      continue;
    }
    page.charts.push_back({std::move(one.caption), std::move(drawing.picture)});
  }
}

}  // namespace plimbench::results
