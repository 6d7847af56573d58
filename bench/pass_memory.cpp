// Memory of consecutive PLIM passes: address space and resident memory at each pass's peak and
// after its release, as the program sets up, runs and releases them.
// Usage: plimbench_pass_memory [first order [last order]], 22 to 25 by default. Order 25 needs
// about 1.7 GB (3.2 GB with the platform allocator).
#include "driver/working_state.hpp"
#include "platform/memory_ceiling.hpp"
#include "solvers/memo_minor.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace plimbench {
namespace {

constexpr double mebibyte = 1024.0 * 1024.0;

double mib(std::uint64_t bytes) { return static_cast<double>(bytes) / mebibyte; }

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

volatile std::int32_t sink = 0;

void measurePass(std::int32_t order) {
  const auto start = std::chrono::steady_clock::now();
  setUpPass(order);
  sink = memoMinor(0);
  const double expansion = secondsSince(start);
  // Nothing is freed during an expansion, so its end is the pass's peak.
  const platform::PLIM_usage peak = platform::memoryInUse();
  const auto releaseStart = std::chrono::steady_clock::now();
  releasePass();
  const double release = secondsSince(releaseStart);
  const platform::PLIM_usage after = platform::memoryInUse();
  std::printf("%5d  %10.1f %10.1f  %10.1f %10.1f  %7.2f %7.2f\n", order, mib(peak.addressSpace),
              mib(peak.resident), mib(after.addressSpace), mib(after.resident), expansion, release);
  std::fflush(stdout);
}

}  // namespace
}  // namespace plimbench

int main(int argc, char** argv) {
  const std::int32_t first = argc > 1 ? static_cast<std::int32_t>(std::atoi(argv[1])) : 22;
  const std::int32_t last = argc > 2 ? static_cast<std::int32_t>(std::atoi(argv[2])) : 25;
  const plimbench::platform::PLIM_usage start = plimbench::platform::memoryInUse();
  std::printf("start: address space %.1f MiB, resident %.1f MiB\n", plimbench::mib(start.addressSpace),
              plimbench::mib(start.resident));
  std::printf("order  peak space   resident  after space   resident  run (s) release (s)\n");
  for (std::int32_t order = first; order <= last; ++order) plimbench::measurePass(order);
  return 0;
}
