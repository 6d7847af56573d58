// The memo tree's walk against the machine's limit for it: the solve's processor time per walk
// step beside the latency of one dependent load from L1, measured in the same process, with huge
// pages on and off. A step reads one child pointer of a node, so a walk that never waits for
// memory takes about one such load per step: the ratio says how far the walk is from that.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include "driver/working_state.hpp"
#include "platform/huge_pages.hpp"
#include "solvers/memo_minor.hpp"
#include "tests/support/expansion_counts.hpp"
#include "tests/support/huge_page_memory.hpp"

namespace {

// Processor time of this process: on a shared machine it counts only this process's own work.
double cpuNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Nanoseconds per load of a chase through 16 KiB, one pointer per cache line in a random cycle:
// each load waits for the one before, all hit L1 (32 KiB or more on every machine at hand), and
// no prefetcher can guess the next line. The least of a few rounds, as interruptions only add.
double l1LoadNanoseconds() {
  constexpr std::size_t lineWords = 64 / sizeof(void*);
  constexpr std::size_t lines = 16384 / 64;
  std::vector<void*> words(lines * lineWords);
  std::vector<std::size_t> order(lines);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::shuffle(order.begin() + 1, order.end(), std::mt19937_64{20261214});
  for (std::size_t i = 0; i < lines; ++i) {
    words[order[i] * lineWords] = &words[order[(i + 1) % lines] * lineWords];
  }
  constexpr std::uint64_t loads = 50'000'000;
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    void* at = words[0];
    const double start = cpuNanoseconds();
    for (std::uint64_t i = 0; i < loads; ++i) at = *static_cast<void**>(at);
    const double took = cpuNanoseconds() - start;
    // Keeps the chase from being optimised away.
    if (at == nullptr) std::abort();
    const double perLoad = took / static_cast<double>(loads);
    best = round == 0 ? perLoad : std::min(best, perLoad);
  }
  return best;
}

struct WalkPass {
  double nsPerStep = 0;
  // -1 where the system does not say.
  double hugeMiB = -1;
};

// One PLIM pass as the program makes it; memory comes back to the system before the next.
WalkPass measurePass(std::int32_t order) {
  const std::optional<std::int64_t> hugeBefore = plimbench::measures::anonHugePagesKiB();
  plimbench::setUpPass(order);
  const double start = cpuNanoseconds();
  static_cast<void>(plimbench::memoMinor(0));
  const double took = cpuNanoseconds() - start;
  const std::optional<std::int64_t> hugeAfter = plimbench::measures::anonHugePagesKiB();
  plimbench::releasePass();
  const auto n = static_cast<std::uint64_t>(order);
  WalkPass pass;
  pass.nsPerStep = took / static_cast<double>(plimbench::measures::memoCalls(n) * n);
  if (hugeBefore && hugeAfter) pass.hugeMiB = static_cast<double>(*hugeAfter - *hugeBefore) / 1024.0;
  return pass;
}

}  // namespace

int main(int argc, char** argv) {
  const long first = argc >= 2 ? std::strtol(argv[1], nullptr, 10) : 20;
  const long last = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : std::max(first, 23L);
  // Order 23 takes about 0.45 GB, and each further order twice as much.
  if (argc > 3 || first < 4 || last < first || last > 23) {
    std::fprintf(stderr, "usage: plimbench_walk_limit [FIRST_ORDER [LAST_ORDER]]   (4 to 23; default 20 23)\n");
    return 2;
  }
  const bool switchable = !plimbench::platform::hugePageSwitchMissing();
  for (long order = first; order <= last; ++order) {
    for (const bool huge : {true, false}) {
      if (!huge && !switchable) continue;
      plimbench::platform::switchHugePages(huge);
      // Right before the pass, so that both see the machine in the same state.
      const double l1 = l1LoadNanoseconds();
      const WalkPass pass = measurePass(static_cast<std::int32_t>(order));
      std::printf("order %2ld  huge pages %-3s  walk %.3f ns per step  L1 load %.3f ns  ratio %.2f  (AnonHugePages %.0f MiB)\n",
                  order, huge ? "on" : "off", pass.nsPerStep, l1, pass.nsPerStep / l1, pass.hugeMiB);
      std::fflush(stdout);
    }
  }
  plimbench::platform::switchHugePages(true);
  return 0;
}
