// Measures one PLIM pass of a given order as the program runs it: the solve, the release of the
// memo tree, the process's peak resident memory and how much of the pass lay on huge pages. Run
// one process per pass, so that the peak belongs to that pass alone.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>

#include <time.h>

#include "driver/working_state.hpp"
#include "solvers/memo_minor.hpp"
#include "tests/support/huge_page_memory.hpp"
#include "tests/support/peak_memory.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process: on a shared machine it counts only this pass's own work.
double cpuMillis() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
  const long order = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (order < 2 || order > 30) {
    std::cerr << "usage: plimbench_pass_probe ORDER   (2 to 30)\n";
    return 2;
  }
  const std::optional<std::int64_t> hugeBeforeKiB = plimbench::measures::anonHugePagesKiB();
  plimbench::setUpPass(static_cast<std::int32_t>(order));
  const double solveCpuStart = cpuMillis();
  const Clock::time_point solveStart = Clock::now();
  const std::int32_t determinant = plimbench::memoMinor(0);
  const double solveMillis = millisSince(solveStart);
  const double solveCpuMillis = cpuMillis() - solveCpuStart;
  // -1 where the system does not say.
  const std::int64_t peakKiB = plimbench::measures::peakResidentKiB().value_or(-1);
  // Nothing is freed during a solve, so its end is also the most the pass had on huge pages.
  const std::optional<std::int64_t> hugeAfterKiB = plimbench::measures::anonHugePagesKiB();
  const std::int64_t hugeKiB = hugeBeforeKiB && hugeAfterKiB ? *hugeAfterKiB - *hugeBeforeKiB : -1;
  const double releaseCpuStart = cpuMillis();
  const Clock::time_point releaseStart = Clock::now();
  plimbench::releasePass();
  const double releaseMillis = millisSince(releaseStart);
  const double releaseCpuMillis = cpuMillis() - releaseCpuStart;
  // One line of key=value pairs, for scripts.
  std::cout << "order=" << order << " solve_ms=" << solveMillis << " solve_cpu_ms=" << solveCpuMillis
            << " release_ms=" << releaseMillis << " release_cpu_ms=" << releaseCpuMillis
            << " peak_kib=" << peakKiB << " anon_huge_kib=" << hugeKiB
            << " determinant=" << determinant << '\n';
  return 0;
}
