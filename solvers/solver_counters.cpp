// Call counters of the solvers.
#include "solvers/solver_counters.hpp"

namespace plimbench {

SolverCounters solverCounters;

}  // namespace plimbench
