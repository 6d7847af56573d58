// A machine's history written out: as text for a terminal, JSON for programs, and one page with
// its trend chart; and the chart's gnuplot script.
#pragma once

#include <functional>
#include <string>

#include "results/comparison/presentation.hpp"
#include "results/formats/chart.hpp"
#include "results/formats/html_report.hpp"

namespace plimbench::results {

// Text: the machine and its recordings, per method its steps in one sentence each (or that there
// is none), then the trend: per recording its runs, its geometric mean against the first with the
// interval, and each order's median with its interval; then the notes and the warnings.
std::string historyText(const History& history);

// JSON ("plimbench-history", version 1): the recordings, per method the orders, the trend and
// the steps, the notes and the warnings.
std::string historyJson(const History& history);

// Each recording's geometric mean against the first by method, with a bar over its interval, on
// a log scale with a dashed line at 1, the recordings across by date and each step a dashed line
// before its first recording. Throws Refused where no method has a mean.
Chart historyChartScript(const History& history, Picture picture);

// The page: the steps, the trend tables, the chart of `page` (or why there is none), the notes
// and the warnings, and the recordings' facts; everything from the files escaped.
std::string historyPage(const History& history, const Page& page);

// The trend chart drawn as SVG by `draw` (the companion programs run gnuplot) into `page`, or
// why not into page.chartFailures.
void drawHistoryChart(const History& history, Page& page, const std::function<Drawing(const std::string&)>& draw);

}  // namespace plimbench::results
