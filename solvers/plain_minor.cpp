// The Laplace method.
#include "solvers/plain_minor.hpp"

#include "solvers/cofactor.hpp"
#include "solvers/pass_state.hpp"
#include "solvers/solver_counters.hpp"

namespace plimbench {

// Recurses one row per level by passing itself to expandAlongRow, until two rows are left for
// twoByTwoMinor; a pass of size 2 gets there at depth 0.
std::int32_t plainMinor(std::int32_t depth) {
  if constexpr (countSolverCalls) ++solverCounters.plainCalls;
  if (pass.size == depth + 2) {
    if constexpr (countSolverCalls) ++solverCounters.plainBaseCases;
    return twoByTwoMinor(pass.plainColumns);
  }
  return expandAlongRow(depth, pass.plainColumns, plainMinor);
}

}  // namespace plimbench
