// The benchmark run: the dialogue, the pass loop over growing orders and the timing table.
#pragma once

#include <cstdint>

#include "build_settings.hpp"

namespace plimbench {

namespace platform {
class PLIM_console;
}

struct PLIM_settings {
  std::int32_t firstOrder = settings::firstOrder;
  bool memoEnabled = settings::memoEnabled;
  bool plainEnabled = settings::plainEnabled;
};

// Asks for the limit in minutes, then measures one pass per order from `firstOrder` up, one
// table line each, until every method has had a run over the limit; then takes up to two more
// characters of input. Returns the exit status: 0, or 1 after a line on the console's report
// stream when any of the output could not be written. Memory exhaustion is not caught here.
int runBenchmark(platform::PLIM_console& console, const PLIM_settings& settings = PLIM_settings{});

}  // namespace plimbench
