// The answer a comparison opens with, as compareMachines decides it once (see ranking.hpp for
// how): the verdict's sentences and, from three machines on, the rankings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/model/times.hpp"
#include "results/statistics/statistics.hpp"

namespace plimbench::results {

// One machine's place in a method's ranking.
struct Standing {
  std::size_t machine = 0;
  // The ranks of its group, from 1; 0 and 0 for a machine without a geometric mean.
  std::size_t groupFirst = 0;
  std::size_t groupLast = 0;
  // Its geometric mean over the reference's: 1 for the reference; absent without a mean.
  std::optional<double> ratio;
  // Absent for the reference and where an interval cannot be had (too few runs).
  std::optional<Interval> interval;
  // Per order of the ranking: its median over the reference's, absent where either has none.
  std::vector<std::optional<double>> orderRatios;
};

struct MethodRanking {
  Method method = Method::plim;
  std::size_t reference = 0;  // the machine the ratios are to
  bool toFastest = true;      // the reference is the fastest, not the base the reader named
  std::vector<std::int32_t> orders;  // the geometric mean's orders
  std::vector<Standing> standings;   // fastest first, those without a mean last
};

// One other machine's verdict against the base for one method.
struct VerdictLine {
  std::size_t machine = 0;
  Method method = Method::plim;
  // "beta is clearly faster: 0.64x alpha's time (95% interval 0.61..0.67), orders 22 to 28",
  // with "PLIM: " in front where the comparison has both methods.
  std::string sentence;
};

struct Answer {
  // The lines a reader sees first, every format the same: each other machine's verdict up to
  // three machines; from four on, per method the fastest, the machines not clearly slower than
  // it (by the interval of their ratio to it, not by rank group, which chains neighbours) and
  // the slowest.
  std::vector<std::string> verdict;
  // Every other machine's verdict against the base, whatever the count (JSON's summary).
  std::vector<VerdictLine> lines;
  // From three machines on, by method (PLIM first); empty for fewer.
  std::vector<MethodRanking> rankings;
};

}  // namespace plimbench::results
