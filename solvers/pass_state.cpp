// The pass record the solvers work on.
#include "solvers/pass_state.hpp"

namespace plimbench {

PLIM_pass pass;

}  // namespace plimbench
