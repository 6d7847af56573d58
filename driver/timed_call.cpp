// A timed solver run and its table cell.
#include "driver/timed_call.hpp"

#include "driver/stamp.hpp"
#include "driver/working_state.hpp"
#include "platform/console.hpp"
#include "platform/table_layout.hpp"

namespace plimbench {
namespace {

// Keeps the discarded determinant observable so that no optimiser can drop the timed call.
volatile std::int32_t determinantSink = 0;

}  // namespace

bool measureRun(platform::PLIM_console& console, PLIM_solver solver) {
  state.startStamp = readStamp();
  const std::int32_t determinant = solver(0);
  state.endStamp = readStamp();
  determinantSink = determinant;
  console.writeNumber(elapsedMillis(state.startStamp, state.endStamp), platform::cellWidth);
  return !exceedsLimit(state.startStamp, state.endStamp, state.timeLimit);
}

}  // namespace plimbench
