// Each machine's runs as a comparison says them: how many, which count, which failed and why, and
// the medians of what they took of the machine.
#pragma once

#include "results/comparison/comparison.hpp"

namespace plimbench::results {

// The runs of `result`, with the medians of the resource figures of those that count.
MachineRuns runsOf(const Result& result);

}  // namespace plimbench::results
