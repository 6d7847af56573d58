// Tests of what may serve as the baseline of a recording of copies: one copy of the same build on
// the same machine, and otherwise the fact that differs.
#include "results/recording/baseline.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace plimbench::results {
namespace {

// Checks baselineMismatch by spoiling one good baseline in a different way per case. The two
// builders give the reference build and machine; each case applies its change to a fresh baseline
// made from them, then compares it with the untouched pair. An empty expected text means the
// baseline must be accepted, otherwise the answer must start with that text.
Build someBuild() {
  Build build;
  build.version = "1.4.0";
  build.compiler = "GCC 12.2.0";
  build.optimisation = "O2";
  build.hardening = "on";
  build.target = "x86_64-linux-gnu";
  build.firstOrder = 22;
  build.methods = {"plim"};
  build.allocator = "pool";
  return build;
}

Machine someMachine() {
  Machine machine;
  machine.name = "alpha";
  machine.architecture = "x86_64";
  machine.cpuModel = "AMD EPYC 7B13";
  machine.logicalCpus = 2;
  machine.smt = false;
  machine.l1dCacheBytes = 32768;
  machine.l2CacheBytes = 524288;
  machine.l3CacheBytes = 33554432;
  // 24 GiB; the 64-bit operand is needed because 24 * 2^30 does not fit in 32 bits.
  machine.memoryBytes = std::uint64_t{24} << 30U;
  return machine;
}

// In the expected texts "there" is the changed baseline and "here" the reference, so a swap of the
// two sides would fail.
TEST(BaselineMismatch, TakesOneCopyOfTheSameBuildOnTheSameMachineAndNamesWhatDiffers) {
  struct Case {
    const char* name;
    std::function<void(Result&)> change;
    // Empty: accepted.
    std::string said;
  };
  const Case cases[] = {
      {"the same build and machine, another name and the memory the kernel left", [](Result& r) {
         // Name and memory size may differ without a mismatch; 4096 bytes less stands for a small
         // change in what the kernel reports.
         r.machine.name = "one-copy";
         r.machine.memoryBytes = *r.machine.memoryBytes - 4096;
       }, ""},
      {"a file without settings (version 1): one copy", [](Result& r) { r.settings.reset(); }, ""},
      {"saved runs", [](Result& r) { r.build.reset(); }, "it says nothing of its build"},
      {"two copies", [](Result& r) { r.settings->copies = 2; },
       "it was recorded with 2 copies at once, not one"},
      {"another compiler", [](Result& r) { r.build->compiler = "GCC 13.1.0"; },
       "it is of another build: the compiler is GCC 13.1.0 there, GCC 12.2.0 here"},
      {"another first order", [](Result& r) { r.build->firstOrder = 10; },
       "it is of another build: the first order is 10 there, 22 here"},
      {"huge pages on", [](Result& r) { r.build->hugePages = true; },
       "it is of another build: huge pages is on there, off here"},
      {"another CPU", [](Result& r) { r.machine.cpuModel = "Intel Xeon E5-2680"; },
       "it was recorded on another machine: the CPU model is Intel Xeon E5-2680 there, AMD EPYC 7B13 here"},
      {"more CPUs", [](Result& r) { r.machine.logicalCpus = 256; },
       "it was recorded on another machine: the number of logical CPUs is 256 there, 2 here"},
      {"a cache not said", [](Result& r) { r.machine.l3CacheBytes.reset(); },
       "it was recorded on another machine: the L3 cache (bytes) is not said there, 33554432 here"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Built anew for each case, so one change cannot leak into the next.
    Result baseline;
    baseline.build = someBuild();
    baseline.machine = someMachine();
    // Left at its defaults, which must pass as one copy for the first case to be accepted.
    baseline.settings = Settings{};
    entry.change(baseline);
    const std::optional<std::string> mismatch = baselineMismatch(baseline, someBuild(), someMachine());
    if (entry.said.empty()) {
      // The message is evaluated only on failure, when `mismatch` does hold a text to dereference.
      EXPECT_FALSE(mismatch.has_value()) << *mismatch;
    } else {
      ASSERT_TRUE(mismatch.has_value());
      // Compares only the beginning, so wording after the expected text can change without failing
      // the case.
      EXPECT_EQ(mismatch->substr(0, entry.said.size()), entry.said) << *mismatch;
    }
  }
}

}  // namespace
}  // namespace plimbench::results
