// The memo tree's pass against the machine's limit for it, measured in one process: per order and
// per setting of huge pages (forced on, forced off, and the program's own choice), the pass's user
// and system time, the walk's user time per step beside the latency of one dependent load from
// L1, and the pass's whole processor time against its limit: every walk step one such load, and
// the pass's memory first touched at the fastest rate measured in the same run. A step reads one
// child pointer of a node, so a walk that never waits for memory takes about one such load per
// step, and a pass can do no better than pay for its walk and for the first touch of its memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>

#include "driver/working_state.hpp"
#include "platform/huge_pages.hpp"
#include "solvers/memo_minor.hpp"
#include "solvers/plim_tree.hpp"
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

// Nanoseconds per byte of the first touch of fresh memory, on huge pages or on ordinary ones: a
// new mapping of 32 MiB, provided at once and timed in this thread's processor time; the least
// of a few rounds.
double firstTouchPerByte(bool huge) {
  constexpr std::size_t bytes = std::size_t{32} << 20;
  const std::size_t page = plimbench::platform::hugePageBytes().value_or(std::size_t{2} << 20);
  double best = -1;
  for (int round = 0; round < 3; ++round) {
    void* const mapping = ::mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) std::abort();
    auto* const start = static_cast<std::byte*>(mapping);
    std::byte* const aligned = start + (page - reinterpret_cast<std::uintptr_t>(start) % page) % page;
    if (huge) {
      static_cast<void>(plimbench::platform::adviseHugePages(aligned, bytes));
    } else {
      static_cast<void>(plimbench::platform::adviseSmallPages(aligned, bytes));
    }
    const std::optional<std::uint64_t> took = plimbench::platform::firstTouchNanoseconds(aligned, bytes);
    ::munmap(mapping, bytes + page);
    if (!took) continue;
    const double perByte = static_cast<double>(*took) / static_cast<double>(bytes);
    best = best < 0 ? perByte : std::min(best, perByte);
  }
  return best;
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

struct MeasuredPass {
  double userSeconds = 0;
  double systemSeconds = 0;
  // -1 where the system does not say.
  double hugeMiB = -1;
};

// One PLIM pass as the program makes it; memory comes back to the system before the next.
MeasuredPass measurePass(std::int32_t order) {
  const std::optional<std::int64_t> hugeBefore = plimbench::measures::anonHugePagesKiB();
  plimbench::setUpPass(order);
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  static_cast<void>(plimbench::memoMinor(0));
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  const std::optional<std::int64_t> hugeAfter = plimbench::measures::anonHugePagesKiB();
  plimbench::releasePass();
  MeasuredPass pass;
  pass.userSeconds = seconds(after.ru_utime) - seconds(before.ru_utime);
  pass.systemSeconds = seconds(after.ru_stime) - seconds(before.ru_stime);
  if (hugeBefore && hugeAfter) pass.hugeMiB = static_cast<double>(*hugeAfter - *hugeBefore) / 1024.0;
  return pass;
}

// What the program's own choice chose in the pass just made.
std::string choiceText() {
  const plimbench::PLIM_hugePageChoice& choice = plimbench::treeHugePageChoice();
  const auto& costs = choice.probed();
  if (!costs) return "made no probe";
  char text[120];
  std::snprintf(text, sizeof text, "chose %s%s: probe %.2f ms huge, %.2f ms small",
                choice.chose().value_or(false) ? "on" : "off", choice.droppedLater() ? ", then off" : "",
                static_cast<double>(costs->hugeNanoseconds) * 1e-6, static_cast<double>(costs->smallNanoseconds) * 1e-6);
  return text;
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
  const double hugeTouch = firstTouchPerByte(true);
  const double smallTouch = firstTouchPerByte(false);
  const double fastestTouch = hugeTouch < 0 ? smallTouch : smallTouch < 0 ? hugeTouch : std::min(hugeTouch, smallTouch);
  std::printf("first touch of fresh memory: %.3f ms per MiB on huge pages, %.3f on small pages\n",
              hugeTouch * 1048576e-6, smallTouch * 1048576e-6);
  enum class Setting { on, off, chosen };
  for (long order = first; order <= last; ++order) {
    for (const Setting setting : {Setting::on, Setting::off, Setting::chosen}) {
      if (setting == Setting::off && !switchable) continue;
      // Off as the recorder's switch makes it: no huge page at all, whatever the advice.
      plimbench::platform::switchHugePages(setting != Setting::off);
      plimbench::treeHugePageChoice().force(setting == Setting::chosen ? std::nullopt
                                                                       : std::optional<bool>(setting == Setting::on));
      // Right before the pass, so that all three see the machine in the same state.
      const double l1 = l1LoadNanoseconds();
      const MeasuredPass pass = measurePass(static_cast<std::int32_t>(order));
      const auto n = static_cast<std::uint64_t>(order);
      const auto steps = static_cast<double>(plimbench::measures::memoCalls(n) * n);
      const auto bytes = static_cast<double>(plimbench::measures::memoNodes(n) * sizeof(plimbench::PLIM_tree) +
                                             plimbench::measures::memoLeaves(n) * sizeof(std::int32_t));
      const double limitSeconds = (steps * l1 + bytes * fastestTouch) * 1e-9;
      const double passSeconds = pass.userSeconds + pass.systemSeconds;
      const double stepNs = pass.userSeconds * 1e9 / steps;
      std::printf("order %2ld  huge pages %-4s  user %.3f s  system %.3f s  walk %.3f ns per step, L1 load %.3f ns "
                  "(%.2fx)  pass %.3f s, limit %.3f s (%.2fx)  AnonHugePages %.0f MiB%s%s\n",
                  order, setting == Setting::on ? "on" : setting == Setting::off ? "off" : "auto", pass.userSeconds,
                  pass.systemSeconds, stepNs, l1, stepNs / l1, passSeconds, limitSeconds, passSeconds / limitSeconds,
                  pass.hugeMiB, setting == Setting::chosen ? "  " : "",
                  setting == Setting::chosen ? choiceText().c_str() : "");
      std::fflush(stdout);
    }
  }
  plimbench::platform::switchHugePages(true);
  plimbench::treeHugePageChoice().force(std::nullopt);
  return 0;
}
