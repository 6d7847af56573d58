// A comparison's recordings as Google Benchmark writes its results (--benchmark_format=json), for
// the dashboards and tools that read that format, Google Benchmark's compare.py among them.
#pragma once

#include <string>

#include "results/comparison/presentation.hpp"

namespace plimbench::results {

// A `context` from the first input's facts (date, host_name, executable, num_cpus, mhz_per_cpu,
// cpu_scaling_enabled, caches, load_avg, library_build_type) and `benchmarks`: per input, method
// and order, one "iteration" entry per run that counts (`PLIM/22`, iterations 1, real_time the
// cell's milliseconds, cpu_time its share of the run's processor time, time_unit "ms"), then
// from two runs on the "aggregate" entries median, mean and stddev over them. Names carry the
// input's name in front ("alpha/PLIM/22") where there are several inputs.
std::string writeGoogleBenchmark(const Comparison& comparison);

}  // namespace plimbench::results
