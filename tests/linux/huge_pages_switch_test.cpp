// Tests of running a program without huge pages: the switch reaches the program started, and a
// pass of the memo tree it holds lies on no huge page. The program started is
// tests/pass_holder_main.cpp (PLIMBENCH_PASS_HOLDER), looked at while it holds its pass.
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <sys/types.h>

#include "platform/huge_pages.hpp"

namespace plimbench::platform {
namespace {

// The figure after `key` in the file, where the file has such a line.
std::optional<long> figureOf(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return std::nullopt;
}

struct HeldPass {
  std::optional<long> thpEnabled;
  std::optional<long> anonHugeKiB;
  std::string output;
};

// Runs the pass holder with huge pages switched off or not, reads its status and memory once it
// says it holds its pass, then ends it.
HeldPass holdPass(bool withoutHugePages) {
  HeldPass held;
  PLIM_processRequest request;
  request.command = {PLIMBENCH_PASS_HOLDER, "18"};
  request.withoutHugePages = withoutHugePages;
  request.timeout = std::chrono::minutes(5);
  request.onStandardOutput = [&held](std::string_view piece) {
    held.output += piece;
    if (held.output.rfind("ready ", 0) != 0 || held.output.back() != '\n') return;
    const std::string pid = held.output.substr(6, held.output.size() - 7);
    held.thpEnabled = figureOf("/proc/" + pid + "/status", "THP_enabled:");
    held.anonHugeKiB = figureOf("/proc/" + pid + "/smaps_rollup", "AnonHugePages:");
    ::kill(static_cast<pid_t>(std::stol(pid)), SIGKILL);
  };
  const PLIM_processOutcome outcome = runProcess(request);
  EXPECT_FALSE(outcome.startError) << *outcome.startError;
  EXPECT_FALSE(outcome.timedOut) << "the pass was never held: " << outcome.standardError;
  return held;
}

TEST(HugePageSwitch, AProgramRunWithoutHugePagesHoldsItsPassOnNone) {
  ASSERT_FALSE(hugePageSwitchMissing()) << *hugePageSwitchMissing();
  const HeldPass off = holdPass(true);
  // Before 6.0 the kernel shows no THP_enabled; the pages below still tell.
  if (off.thpEnabled) {
    EXPECT_EQ(*off.thpEnabled, 0) << "the switch did not reach the program";
  }
  ASSERT_TRUE(off.anonHugeKiB) << "no AnonHugePages in smaps_rollup (Linux before 4.14)";
  EXPECT_EQ(*off.anonHugeKiB, 0) << "a pass run without huge pages holds some";

  // The same program as built: the switch is the program's own, not this test's.
  const HeldPass on = holdPass(false);
  if (on.thpEnabled) {
    EXPECT_EQ(*on.thpEnabled, 1);
  }
  std::cout << "AnonHugePages of a held pass of order 18: " << *off.anonHugeKiB << " KiB off, "
            << on.anonHugeKiB.value_or(-1) << " KiB as built\n";
}

}  // namespace
}  // namespace plimbench::platform
