// The charts of a page, those the comparison says it has (pageCharts), drawn by the drawing its
// caller gives (the companion programs run gnuplot), and those that could not be drawn named.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "results/formats/chart.hpp"
#include "results/formats/html_report.hpp"

namespace plimbench::results {

// Draws into `page` with `draw` the charts a page has (pageCharts, in its order); a chart that
// cannot be drawn goes into page.chartFailures, and the others are still drawn. A refused chart
// and the points a chart left out go into page.chartWarnings.
void drawPageCharts(const std::vector<PageChartData>& charts, Page& page,
                    const std::function<Drawing(const std::string&)>& draw);

}  // namespace plimbench::results
