// The comparison as JSON, for programs.
#pragma once

#include <string>

#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// JSON: the summary with the verdict, the rankings, the machines with their runs and facts, every
// cell, the means, the differences, the throughput, the notes and the warnings.
std::string jsonReport(const Comparison& comparison);

}  // namespace plimbench::results
