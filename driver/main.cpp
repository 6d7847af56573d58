// Entry point of plimbench: times determinant methods on random matrices of growing order.
#include <iostream>

#include "driver/benchmark_run.hpp"
#include "platform/abnormal_end.hpp"
#include "platform/console.hpp"

int main() {
  plimbench::platform::installAbnormalEnd();
  // The table keeps its own buffer, flushed at every line end and before every read; on an
  // abnormal end whatever is still buffered is dropped.
  std::ios::sync_with_stdio(false);
  plimbench::platform::Console console{std::cin, std::cout};
  return plimbench::runBenchmark(console);
}
