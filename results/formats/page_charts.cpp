// The charts of a page.
#include "results/formats/page_charts.hpp"

#include <utility>
#include <variant>

namespace plimbench::results {
namespace {

// A chart's script, with its name and caption on the page.
struct Made {
  // Names the chart in page.chartFailures when its drawing fails.
  std::string name;
  std::string caption;
  // The script and the warnings made with it, kept until the rankings have been drawn.
  Chart chart;
};

}  // namespace

void drawPageCharts(const std::vector<PageChartData>& charts, Page& page,
                    const std::function<Drawing(const std::string&)>& draw) {
  std::vector<Made> made;
  // Makes a script without drawing it. A refused chart leaves a warning and no entry in made, so
  // the loop goes on with the next chart.
  const auto make = [&](std::string name, std::string caption, const auto& script) {
    try {
      made.push_back({std::move(name), std::move(caption), script()});
    } catch (const Refused& refused) {
      page.chartWarnings.push_back(std::string("no chart: ") + refused.what());
    }
  };
  // Points into charts, which must stay unchanged until the rankings are drawn.
  std::vector<const RankingChart*> rankings;
  for (const PageChartData& chart : charts) {
    if (const auto* times = std::get_if<TimesChart>(&chart)) {
      make("the time chart",
           "Time by order on a log scale: each point the median, its bar from the least to the most time.",
           [&] { return chartScript(*times, Picture::svg); });
    } else if (const auto* ratios = std::get_if<RatioChart>(&chart)) {
      make("the ratio chart",
           "Ratio to the base by order on a log scale, with a bar over its 95% interval and a dashed line at 1; "
           "hollow: no interval, ringed: fewer runs than the machine has.",
           [&] { return ratioChartScript(*ratios, Picture::svg); });
    } else {
      rankings.push_back(&std::get<RankingChart>(chart));
    }
  }
  // The rankings are drawn first, so that their failures are named first.
  for (const RankingChart* ranking : rankings) {
    const std::string method(methodName(ranking->method));
    const Chart chart = rankingChartScript(*ranking, Picture::svg);
    Drawing drawing = draw(chart.script);
    if (drawing.failure) {
      // The failure is recorded with the method's name, as the empty chart put in its place says
      // nothing of it.
      page.chartFailures.push_back({"the ranking chart of " + method, *drawing.failure});
      page.rankingCharts.emplace_back();  // its place kept, so that each method finds its own
      continue;
    }
    page.rankingCharts.push_back({method + ": each machine's geometric mean over " + ranking->reference +
                                      "'s on a log scale, the lowest at the top, with a bar over its 95% interval; the "
                                      "rank of its group before its name.",
                                  std::move(drawing.picture)});
  }
  for (Made& one : made) {
    // Added before drawing, so the warnings about a chart's points reach the page even when the
    // drawing then fails.
    page.chartWarnings.insert(page.chartWarnings.end(), one.chart.warnings.begin(), one.chart.warnings.end());
    Drawing drawing = draw(one.chart.script);
    if (drawing.failure) {
      // No empty place is kept here, unlike for the rankings: each chart carries its own caption,
      // so page.charts holds just those drawn. Moving the name is fine because this entry is not
      // used again.
      page.chartFailures.push_back({std::move(one.name), *drawing.failure});
      continue;
    }
    page.charts.push_back({std::move(one.caption), std::move(drawing.picture)});
  }
}

}  // namespace plimbench::results
