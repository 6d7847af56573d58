// The Laplace method.
#include "solvers/plain_minor.hpp"

#include "driver/working_state.hpp"
#include "solvers/cofactor.hpp"
#include "solvers/solver_counters.hpp"

namespace plimbench {

std::int32_t plainMinor(std::int32_t depth) {
  if constexpr (countSolverCalls) ++solverCounters.plainCalls;
  if (state.size == depth + 2) {
    if constexpr (countSolverCalls) ++solverCounters.plainBaseCases;
    return twoByTwoMinor(state.plainColumns);
  }
  return expandAlongRow(depth, state.plainColumns, plainMinor);
}

}  // namespace plimbench
