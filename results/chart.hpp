// The charts of a comparison as gnuplot scripts: time against matrix order on a log scale, one
// series per machine and method, the medians joined and each with its least-to-most bar; and
// each other machine's ratio to the base per order, with its interval and a line at 1.
#pragma once

#include <string>
#include <vector>

#include "results/comparison.hpp"

namespace plimbench::results {

// What gnuplot draws: a PNG for a file of its own, an SVG for a page.
enum class PLIM_picture { png, svg };

struct PLIM_chart {
  // Writes the 800x500 picture to standard output (run it with drawChart).
  std::string script;
  // Points left out because a log scale cannot show them (0 ms or less, a ratio of 0): one line
  // each, naming the input, the method and the order.
  std::vector<std::string> warnings;
};

// The times of `comparison`, titled `title`. A median of 0 ms or less is left out with a
// warning, and a series' line breaks there and at an order the machine has no time for. Throws
// PLIM_refused when no median is above 0 ms.
PLIM_chart chartScript(const PLIM_comparison& comparison, const std::string& title, PLIM_picture picture);

// Each other machine's ratio to the base per order and method on a log scale, with a bar over
// its interval, a dashed line at 1, the points without an interval hollow and those of cells
// that hold fewer runs than their machines have ringed. Throws PLIM_refused when there is no
// other machine or no ratio to draw.
PLIM_chart ratioChartScript(const PLIM_comparison& comparison, const std::string& title, PLIM_picture picture);

// The ratio chart's title when none is given: "ratio of B to A", "ratios of B and C to A".
std::string ratioChartTitle(const PLIM_comparison& comparison);

// The gnuplot script that draws the throughput of `comparison` in the same frame: passes per hour
// against matrix order on a log scale, one series per machine and method, the median (the copies
// over the median time of a run's slowest copy) joined and each with a bar from the least to the
// most of the runs. Orders without a throughput (0 ms) are left out with a warning. Throws
// PLIM_refused when there is none at all.
PLIM_chart throughputChartScript(const PLIM_comparison& comparison, const std::string& title, PLIM_picture picture);

}  // namespace plimbench::results
