// The comparison as text for a terminal.
#pragma once

#include <string>

#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// Text: the verdict and rankings, per order and method each machine's median and spread, the
// ratios with their intervals and marks, the means, the runs, the facts side by side, the notes and
// the warnings; past three machines, the answer and each machine's line within the width.
std::string textReport(const Presentation& shown);

}  // namespace plimbench::results
