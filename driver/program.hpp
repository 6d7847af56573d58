// The whole program around the run: how it ends abnormally, its memory ceiling, its console.
#pragma once

#include <cstdint>
#include <optional>

namespace plimbench {

// Sets the process up (the abnormal end on an escaping exception, the memory ceiling for
// `availableBytes`, the console on the standard streams) and runs the benchmark. Returns the
// exit status. The program passes the machine's available memory; tests may pass less.
int runProgram(std::optional<std::uint64_t> availableBytes);

}  // namespace plimbench
