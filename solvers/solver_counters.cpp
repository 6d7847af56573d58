// Call counters of the solvers.
#include "solvers/solver_counters.hpp"

namespace plimbench {

PLIM_counters solverCounters;

}  // namespace plimbench
