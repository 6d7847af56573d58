// The whole program around the run.
#include "driver/program.hpp"

#include <iostream>

#include "platform/abnormal_end.hpp"
#include "platform/console.hpp"
#include "platform/memory_ceiling.hpp"

namespace plimbench {

int runProgram(std::optional<std::uint64_t> availableBytes, const PLIM_settings& settings) {
  platform::installAbnormalEnd();
  // The table keeps its own buffer, flushed at every line end and before every read; on an
  // abnormal end whatever is still buffered is dropped.
  std::ios::sync_with_stdio(false);
  platform::PLIM_console console{std::cin, std::cout};
  // After the stream buffers exist, before the prompt: every pass runs under it.
  platform::installMemoryCeiling(availableBytes);
  return runBenchmark(console, settings);
}

}  // namespace plimbench
