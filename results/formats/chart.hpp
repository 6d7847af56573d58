// The charts of a comparison as gnuplot scripts: time against matrix order on a log scale, one
// series per machine and method, the medians joined and each with its least-to-most bar; and
// each other machine's ratio to the base per order, with its interval and a line at 1.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// A chart's picture as gnuplot drew it from its script, or why there is none: gnuplot not found,
// not started, failed (with its first line of complaint) or drew nothing. The companion programs
// run gnuplot; the formats only say which charts there are.
struct Drawing {
  std::string picture;
  std::optional<std::string> failure;
};

// What gnuplot draws: a PNG for a file of its own, an SVG for a page.
enum class Picture { png, svg };

struct Chart {
  // Writes the 800x500 picture to standard output (run it with drawChart).
  std::string script;
  // Points left out because a log scale cannot show them (0 ms or less, a ratio of 0): one line
  // each, naming the input, the method and the order.
  std::vector<std::string> warnings;
};

// The times of `comparison`, titled `title`. A median of 0 ms or less is left out with a
// warning, and a series' line breaks there and at an order the machine has no time for. Throws
// Refused when no median is above 0 ms.
Chart chartScript(const Comparison& comparison, const std::string& title, Picture picture);

// Each other machine's ratio to the base per order and method on a log scale, with a bar over
// its interval, a dashed line at 1, the points without an interval hollow and those of cells
// that hold fewer runs than their machines have ringed. Throws Refused when there is no
// other machine or no ratio to draw.
Chart ratioChartScript(const Comparison& comparison, const std::string& title, Picture picture);

// The ratio chart's title when none is given: "ratio of B to A", "ratios of B and C to A".
std::string ratioChartTitle(const Comparison& comparison);

// One method's ranking as horizontal bars, fastest at the top: each machine's geometric mean
// over the reference's on a log scale, a bar from 1 to it and one over its 95% interval, its
// name with its rank before it. 800 pixels wide and taller by 16 a machine, so that a hundred
// machines stay readable. Machines without a geometric mean are left out.
Chart rankingChartScript(const Comparison& comparison, const MethodRanking& ranking, Picture picture);

// The gnuplot script that draws the throughput of `comparison` in the same frame: passes per hour
// against matrix order on a log scale, one series per machine and method, the median (the copies
// over the median time of a run's slowest copy) joined and each with a bar from the least to the
// most of the runs. Orders without a throughput (0 ms) are left out with a warning. Throws
// Refused when there is none at all.
Chart throughputChartScript(const Comparison& comparison, const std::string& title, Picture picture);

}  // namespace plimbench::results
