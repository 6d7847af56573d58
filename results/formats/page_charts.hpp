// The charts of a page: which there are, drawn by the drawing its caller gives (the companion
// programs run gnuplot), and those that could not be drawn named.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "results/formats/chart.hpp"
#include "results/formats/html_report.hpp"

namespace plimbench::results {

// Draws into `page` with `draw` the times chart, with two machines or more the ratio chart, and
// from three machines on the ranking charts; a chart that cannot be drawn goes into
// page.chartFailures, and the others are still drawn.
void drawPageCharts(const Comparison& comparison, Page& page, const std::function<Drawing(const std::string&)>& draw);

}  // namespace plimbench::results
