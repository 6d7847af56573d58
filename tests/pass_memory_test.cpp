// Tests of what consecutive passes hold: a released pass gives its memory back, and a pass's
// peak is its own, not its own plus what earlier passes left behind.
#include "driver/working_state.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/memory_ceiling.hpp"
#include "solvers/memo_minor.hpp"

namespace plimbench {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;

struct PassMemory {
  std::int32_t order;
  std::uint64_t peakSpace;     // address space once the expansion is done
  std::uint64_t residentAfter;  // resident memory after the release
};

PassMemory runPass(std::int32_t order) {
  setUpPass(order);
  static_cast<void>(memoMinor(0));
  // Nothing is freed during an expansion, so its end is the pass's peak.
  const std::uint64_t peakSpace = platform::memoryInUse().addressSpace;
  releasePass();
  return {order, peakSpace, platform::memoryInUse().resident};
}

TEST(PassMemory, ReleaseGivesMemoryBackAndPeaksDoNotAddUp) {
  const platform::MemoryInUse before = platform::memoryInUse();
  // Orders 16 to 18 hold about 6, 12 and 25 MB at their peaks.
  const PassMemory passes[] = {runPass(16), runPass(17), runPass(18)};

  for (const PassMemory& pass : passes) {
    EXPECT_LT(pass.residentAfter, before.resident + 2 * MiB)
        << "order " << pass.order << " kept its memory after the release";
  }
  // Each order doubles what a pass holds. A pass whose peak also carried the memory of the
  // passes before it would grow by about three times instead.
  for (int i = 1; i < 3; ++i) {
    const auto previous = static_cast<double>(passes[i - 1].peakSpace - before.addressSpace);
    const auto current = static_cast<double>(passes[i].peakSpace - before.addressSpace);
    EXPECT_GT(current, 1.8 * previous) << "order " << passes[i].order;
    EXPECT_LT(current, 2.2 * previous) << "order " << passes[i].order;
  }
}

}  // namespace
}  // namespace plimbench
