// The comparison as CSV, for spreadsheets and plotting.
#pragma once

#include <string>

#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// CSV: one row per machine, method and order that any machine measured that method at (see
// report.hpp for the columns).
std::string csvReport(const Comparison& comparison);

}  // namespace plimbench::results
