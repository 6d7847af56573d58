// The benchmark run.
#include "driver/benchmark_run.hpp"

#include <string>
#include <string_view>
#include <system_error>

#include "driver/laplace_column.hpp"
#include "driver/table_label.hpp"
#include "driver/timed_call.hpp"
#include "driver/working_state.hpp"
#include "platform/console.hpp"
#include "platform/table_layout.hpp"
#include "solvers/memo_minor.hpp"
#include "solvers/wrap32.hpp"

namespace plimbench {
namespace {

constexpr std::string_view prompt = "Zeitgrenze (min) > ";
constexpr std::string_view tableLost =
    "plimbench: the table could not be written to standard output: ";
constexpr int tableLostStatus = 1;

void writePlimCell(platform::PLIM_console& console) {
  if (!state.memoEnabled) {
    // Fills the column even when the method is off, so the Laplace time that follows stays in its
    // place.
    console.write(platform::plimCellOff);
    return;
  }
  const bool staysOn = measureRun(console, memoMinor);
  console.write(platform::columnBar);
  state.memoEnabled = staysOn;
}

}  // namespace

int runBenchmark(platform::PLIM_console& console, const PLIM_settings& settings) {
  // The flags are copied because the cells clear them as methods drop out, while `settings` stays
  // as the caller gave it.
  state.memoEnabled = settings.memoEnabled;
  state.plainEnabled = settings.plainEnabled;

  console.write(prompt);
  console.readInteger(state.timeLimit);
  // Minutes become seconds: an entry of 2 is stored as 120.
  state.timeLimit = wrapMul(state.timeLimit, 60);
  console.write("\n\n");
  console.write(platform::tableHead);
  console.write("\n");
  console.write(platform::tableRule);
  console.write("\n");

  // No order is set as an upper bound; the loop ends once both cells have cleared their flags.
  // With both off from the start, only the table head is written.
  for (std::int32_t order = settings.firstOrder; state.memoEnabled || state.plainEnabled;
       ++order) {
    setUpPass(order);
    writeLabel(console, order);
    writePlimCell(console);
    writeLaplaceCell(console);
    console.endLine();
    releasePass();
  }

  console.discard(2);
  // Comes before the error check, so a write failure that surfaces here still changes the exit
  // status.
  console.finish();
  // Ending as usual would pass a lost table off as a success.
  if (const std::error_code error = console.outputError()) {
    console.report(std::string(tableLost) + error.message());
    return tableLostStatus;
  }
  return 0;
}

}  // namespace plimbench
