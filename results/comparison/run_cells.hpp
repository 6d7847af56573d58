// Each cell's time in each run that counts, with the processor time that its part of the run
// took: the figures per run that the exports for dashboards write out.
#pragma once

#include <cstdint>
#include <vector>

#include "results/model/result.hpp"
#include "results/model/times.hpp"

namespace plimbench::results {

struct RunCell {
  std::int32_t order = 0;
  Method method = Method::plim;
  // One entry per run that counts and reaches the order, in the order of the runs: the median
  // over the run's copies of their times here (one copy: its time).
  std::vector<double> realMs;
  // The same runs' processor times for the cell: each copy's user and system time shared out by
  // the cell's part of the milliseconds of its whole table, the median over the copies. Where a
  // copy has no resource figures (saved runs, files of version 1) or a table of no time, the
  // run's entry is its realMs instead.
  std::vector<double> cpuMs;
  // Every entry of cpuMs is a share of processor time, none a stand-in.
  bool cpuShared = true;
};

// The cells of `result`, PLIM's orders before Laplace's, each ascending; none for a result
// without a run that counts.
std::vector<RunCell> runCellsOf(const Result& result);

}  // namespace plimbench::results
