// The Laplace column of the timing table.
#include "driver/laplace_column.hpp"

#include "driver/timed_call.hpp"
#include "driver/working_state.hpp"
#include "solvers/plain_minor.hpp"

namespace plimbench {

void writeLaplaceCell(platform::PLIM_console& console) {
  if (!state.plainEnabled) return;
  state.plainEnabled = measureRun(console, plainMinor);
}

}  // namespace plimbench
