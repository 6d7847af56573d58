// The chart of a comparison as a gnuplot script: time against matrix order on a log scale, one
// series per machine and method, the medians joined and each with its least-to-most bar.
#pragma once

#include <string>
#include <vector>

#include "results/comparison.hpp"

namespace plimbench::results {

struct PLIM_chart {
  std::string script;
  // Medians left out because a log scale cannot show them (0 ms or less): one line each,
  // naming the input, the method and the order.
  std::vector<std::string> warnings;
};

// The gnuplot script that draws `comparison` as an 800x500 PNG at `picture`, titled `title`.
// A median of 0 ms or less is left out with a warning, and a series' line breaks there and at
// an order the machine has no time for. Throws PLIM_refused when no median is above 0 ms.
PLIM_chart chartScript(const PLIM_comparison& comparison, const std::string& picture, const std::string& title);

// The gnuplot script that draws the throughput of `comparison` in the same frame: passes per hour
// against matrix order on a log scale, one series per machine and method, the median (the copies
// over the median time of a run's slowest copy) joined and each with a bar from the least to the
// most of the runs. Orders without a throughput (0 ms) are left out with a warning. Throws
// PLIM_refused when there is none at all.
PLIM_chart throughputChartScript(const PLIM_comparison& comparison, const std::string& picture, const std::string& title);

}  // namespace plimbench::results
