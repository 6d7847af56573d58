// A comparison's medians as the benchmarks-and-measures JSON object that continuous-benchmarking
// services ingest: each benchmark a name, each measure a value with its bounds.
#pragma once

#include <string>

#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// One benchmark per input, method and order ("PLIM/22", with the input's name in front where
// there are several), each with the measure "latency" in nanoseconds, that measure's own unit:
// `value` the cell's median, `lower_value` and `upper_value` the ends of its 95% interval where it
// has one (addMedianIntervals), left out where it has none.
std::string writeBencher(const Comparison& comparison);

}  // namespace plimbench::results
