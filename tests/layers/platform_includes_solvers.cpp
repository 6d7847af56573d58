// Must not compile: the platform sits below the solvers and cannot see their headers.
#include "solvers/pass_state.hpp"
