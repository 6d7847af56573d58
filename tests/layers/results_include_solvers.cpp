// Must not compile: the results library builds on the platform alone and cannot see the
// headers of the solvers (nor of the driver above them).
#include "solvers/pass_state.hpp"
