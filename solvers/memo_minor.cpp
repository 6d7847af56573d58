// The PLIM method.
#include "solvers/memo_minor.hpp"

#include "platform/compiler.hpp"
#include "solvers/cofactor.hpp"
#include "solvers/pass_state.hpp"
#include "solvers/plim_tree.hpp"
#include "solvers/solver_counters.hpp"

namespace plimbench {
namespace {

// Computes the minor whose leaf the lookup has just reached without a value, and caches it
// there. Kept out of memoMinor so that the nine in ten calls that find their value in the tree
// pay for the walk and nothing else (no registers saved for an expansion they do not make).
PLIMBENCH_NOINLINE std::int32_t expandMinor(std::int32_t depth, PLIM_tree* leaf) {
  const std::int32_t determinant = pass.size == depth + 2
                                       ? twoByTwoMinor(pass.memoColumns)
                                       : expandAlongRow(depth, pass.memoColumns, memoMinor);
  // The free-column set alone is the key: every path to it begins at the same row, so the
  // value is right for all later arrivals.
  leaf->value = makeValueCell(determinant);
  return determinant;
}

}  // namespace

std::int32_t memoMinor(std::int32_t depth) {
  if constexpr (countSolverCalls) ++solverCounters.memoCalls;

  // The lookup comes before the base case so that two-column minors are cached as well. The
  // presence of the cell counts, not its content: a cached 0 is a value like any other.
  if (const std::int32_t* cached = findNode(pass.memoRoot, pass.memoColumns)) return *cached;
  // Taken now: the recursion overwrites lastNode.
  return expandMinor(depth, pass.lastNode);
}

}  // namespace plimbench
