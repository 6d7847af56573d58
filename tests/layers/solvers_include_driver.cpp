// Must not compile: the solvers sit below the driver and cannot see its headers.
#include "driver/working_state.hpp"
