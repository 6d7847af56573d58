// Call counters of the solvers, for tests that check the exact shape of an expansion.
#pragma once

#include <cstdint>

// Set to 1 only in the test build of the solvers; the timed program never counts.
#ifndef PLIMBENCH_COUNT_SOLVER_CALLS
#define PLIMBENCH_COUNT_SOLVER_CALLS 0
#endif

namespace plimbench {

inline constexpr bool countSolverCalls = PLIMBENCH_COUNT_SOLVER_CALLS != 0;

struct PLIM_counters {
  std::uint64_t memoCalls = 0;
  std::uint64_t plainCalls = 0;
  std::uint64_t plainBaseCases = 0;
};

// Stays all zero unless countSolverCalls is on.
extern PLIM_counters solverCounters;

}  // namespace plimbench
