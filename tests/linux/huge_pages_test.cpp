// Tests of the huge pages' Linux half: the size the kernel reports, advice it takes, and the
// process's switch.
#include "platform/huge_pages.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include <sys/mman.h>

namespace plimbench::platform {
namespace {

constexpr const char* sizeFile = "/sys/kernel/mm/transparent_hugepage/hpage_pmd_size";

TEST(HugePages, SizeIsTheKernelsOrTwoMebibytes) {
  std::size_t reported = std::size_t{2} << 20U;
  std::ifstream file(sizeFile);
  if (file) file >> reported;
  EXPECT_EQ(hugePageBytes(), std::optional<std::size_t>(reported))
      << (file ? "as the kernel reports" : "the kernel reports none");
}

TEST(HugePages, AdviceOnAMappingOfWholeHugePagesIsTaken) {
  if (!std::ifstream(sizeFile)) {
    GTEST_SKIP() << "a kernel without transparent huge pages refuses it";
  }
  const std::size_t page = hugePageBytes().value_or(0);
  ASSERT_GT(page, 0U);
  // Two pages of room, so that one whole huge page lies inside on its boundary.
  void* const mapping =
      ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  auto* const start = static_cast<char*>(mapping);
  char* const aligned = start + (page - reinterpret_cast<std::uintptr_t>(start) % page) % page;
  EXPECT_TRUE(adviseHugePages(aligned, page));
  // Not on a page boundary: refused, and nothing else happens.
  EXPECT_FALSE(adviseHugePages(aligned + 1, page - 4096));
  ::munmap(mapping, 2 * page);
}

// The switch as /proc/self/status shows it (Linux 6.0 on; older kernels only keep it).
std::optional<int> thpEnabled() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    int value = 0;
    if (key == "THP_enabled:" && status >> value) return value;
  }
  return std::nullopt;
}

TEST(HugePages, TheProcessSwitchTurnsThemOffAndOnAgain) {
#ifdef PLIMBENCH_TEST_UNDER_EMULATOR
  // qemu-user answers the switch's prctl with EINVAL: then it must be said missing, and setting
  // it must fail rather than pass for done.
  if (hugePageSwitchMissing()) {
    EXPECT_FALSE(switchHugePages(false));
    EXPECT_FALSE(switchHugePages(true));
    return;
  }
#endif
  ASSERT_FALSE(hugePageSwitchMissing()) << *hugePageSwitchMissing();
  const struct {
    bool on;
    int shown;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.on ? "on" : "off");
    ASSERT_TRUE(switchHugePages(c.on));
    if (const std::optional<int> shown = thpEnabled()) {
      EXPECT_EQ(*shown, c.shown);
    }
  }
}

}  // namespace
}  // namespace plimbench::platform
