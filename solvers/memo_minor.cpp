// The PLIM method.
#include "solvers/memo_minor.hpp"

#include "driver/working_state.hpp"
#include "solvers/cofactor.hpp"
#include "solvers/plim_tree.hpp"
#include "solvers/solver_counters.hpp"

namespace plimbench {

std::int32_t memoMinor(std::int32_t depth) {
  if constexpr (countSolverCalls) ++solverCounters.memoCalls;

  // The lookup comes before the base case so that two-column minors are cached as well. The
  // presence of the cell counts, not its content: a cached 0 is a value like any other.
  if (const std::int32_t* cached = findNode(state.memoRoot, state.memoColumns)) return *cached;
  // The recursion below overwrites lastNode.
  PLIM_tree* const leaf = state.lastNode;

  const std::int32_t determinant = state.size == depth + 2
                                       ? twoByTwoMinor(state.memoColumns)
                                       : expandAlongRow(depth, state.memoColumns, memoMinor);
  // The free-column set alone is the key: every path to it begins at the same row, so the
  // value is right for all later arrivals.
  leaf->value = new (valueCell) std::int32_t(determinant);
  return determinant;
}

}  // namespace plimbench
