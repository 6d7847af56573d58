// Measures one PLIM pass of a given order as the program runs it: the solve (with its user and
// system time), the release of the memo tree, the process's peak resident memory, how much of the
// pass lay on huge pages and what chose them. Run one process per pass, so that the peak belongs
// to that pass alone. The huge pages may be forced on or off, in place of the program's choice.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include <sys/resource.h>
#include <time.h>

#include "driver/working_state.hpp"
#include "solvers/memo_minor.hpp"
#include "solvers/plim_tree.hpp"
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

// User and system time of the process so far, in ms.
struct Usage {
  double userMillis;
  double systemMillis;
};

Usage usageNow() {
  rusage used{};
  ::getrusage(RUSAGE_SELF, &used);
  const auto millis = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3; };
  return {millis(used.ru_utime), millis(used.ru_stime)};
}

}  // namespace

int main(int argc, char** argv) {
  const long order = argc >= 2 && argc <= 3 ? std::strtol(argv[1], nullptr, 10) : 0;
  const std::string_view pages = argc == 3 ? argv[2] : "auto";
  if (order < 2 || order > 30 || (pages != "on" && pages != "off" && pages != "auto")) {
    std::cerr << "usage: plimbench_pass_probe ORDER [on|off|auto]   (2 to 30; default auto: the program's choice)\n";
    return 2;
  }
  if (pages != "auto") plimbench::treeHugePageChoice().force(pages == "on");
  const std::optional<std::int64_t> hugeBeforeKiB = plimbench::measures::anonHugePagesKiB();
  plimbench::setUpPass(static_cast<std::int32_t>(order));
  const Usage usageStart = usageNow();
  const double solveCpuStart = cpuMillis();
  const Clock::time_point solveStart = Clock::now();
  const std::int32_t determinant = plimbench::memoMinor(0);
  const double solveMillis = millisSince(solveStart);
  const double solveCpuMillis = cpuMillis() - solveCpuStart;
  const Usage usageEnd = usageNow();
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
            << " solve_user_ms=" << usageEnd.userMillis - usageStart.userMillis
            << " solve_sys_ms=" << usageEnd.systemMillis - usageStart.systemMillis
            << " peak_kib=" << peakKiB << " anon_huge_kib=" << hugeKiB
            << " huge_pages=" << pages;
  const plimbench::PLIM_hugePageChoice& choice = plimbench::treeHugePageChoice();
  if (const auto& costs = choice.probed()) {
    std::cout << " chose=" << (choice.chose().value_or(false) ? "on" : "off")
              << (choice.droppedLater() ? " dropped_later=yes" : "")
              << " probe_huge_us=" << static_cast<double>(costs->hugeNanoseconds) * 1e-3
              << " probe_small_us=" << static_cast<double>(costs->smallNanoseconds) * 1e-3;
  }
  std::cout << " determinant=" << determinant << '\n';
  return 0;
}
