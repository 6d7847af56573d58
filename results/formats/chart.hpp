// The charts of a comparison as gnuplot scripts, from the chart data the comparison decided
// (comparison/chart_data.hpp): time or throughput against matrix order on a log scale, one series
// per machine and method, each point with its bar; each other machine's ratio to the base, with
// its interval and a line at 1; and a method's ranking.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// A chart's picture as gnuplot drew it from its script, or why there is none: gnuplot not found,
// not started, failed (with its first line of complaint) or drew nothing. The companion programs
// run gnuplot; the formats only write the scripts.
struct Drawing {
  std::string picture;
  std::optional<std::string> failure;
};

// What gnuplot draws: a PNG for a file of its own, an SVG for a page.
enum class Picture { png, svg };

struct Chart {
  // Writes the 800x500 picture to standard output (run it with drawChart).
  std::string script;
  // The chart data's warnings: the points left out because a log scale cannot show them.
  std::vector<std::string> warnings;
};

// The times chart of `chart` (timesChart), with a log scale that spans its times in the units
// a reader thinks in. Throws Refused when it has no point.
Chart chartScript(const TimesChart& chart, Picture picture);

// The ratio chart of `chart` (ratioChart) on a log scale, with a bar over each interval, a dashed
// line at 1, and its hollow and ringed points with what they mean. Throws Refused when the
// comparison has no machine besides the base, or no ratio to draw.
Chart ratioChartScript(const RatioChart& chart, Picture picture);

// One method's ranking as horizontal bars, fastest at the top: each machine's geometric mean
// over the reference's on a log scale, a bar from 1 to it and one over its 95% interval, its
// name with its rank before it. 800 pixels wide and taller by 16 a machine, so that a hundred
// machines stay readable.
Chart rankingChartScript(const RankingChart& chart, Picture picture);

// The throughput chart of `chart` (throughputChart) in the times chart's frame: passes per hour
// on a log scale. Throws Refused when it has no point.
Chart throughputChartScript(const ThroughputChart& chart, Picture picture);

}  // namespace plimbench::results
