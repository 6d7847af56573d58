// The whole program around the run: how it ends abnormally, its memory ceiling, its console.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/benchmark_run.hpp"

namespace plimbench {

// Sets the process up (the abnormal end on an escaping exception, the memory ceiling for
// `availableBytes`, the console on the standard streams) and runs the benchmark. Returns the
// exit status. The program passes the machine's available memory and its build settings; test
// builds may pass less memory or a smaller first order.
int runProgram(std::optional<std::uint64_t> availableBytes, const PLIM_settings& settings = PLIM_settings{});

}  // namespace plimbench
