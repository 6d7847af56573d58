// Tests of the machine's facts on Linux that the kernel's files cannot show in a fixture: the
// CPUs this process may use follow its affinity.
#include "platform/machine.hpp"
#include "platform/machine_files.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <sched.h>

namespace plimbench::platform {
namespace {

TEST(UsableCpus, FollowTheAffinity) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  const std::vector<std::uint32_t> all = usableCpuList();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(CPU_COUNT(&before)));
  const PLIM_machineFacts unpinned = machineFacts();
  EXPECT_EQ(unpinned.usableCpus, cpusWithinQuota(static_cast<std::uint32_t>(all.size()), unpinned.cpuQuota));

  // One CPU only, the last one, as `taskset -c` would leave it.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(all.back(), &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const std::vector<std::uint32_t> pinned = usableCpuList();
  const PLIM_machineFacts facts = machineFacts();
  ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(pinned, std::vector<std::uint32_t>{all.back()});
  EXPECT_EQ(facts.usableCpus, 1U);
}

}  // namespace
}  // namespace plimbench::platform
