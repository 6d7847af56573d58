// Tests of the huge pages' Windows half: none, advice that changes nothing, and no switch.
#include "platform/huge_pages.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace plimbench::platform {
namespace {

TEST(HugePages, NoneAreOfferedAndAdviceIsDeclined) {
  EXPECT_EQ(hugePageBytes(), std::nullopt);
  std::vector<char> block(1 << 20, 'x');
  EXPECT_FALSE(adviseHugePages(block.data(), block.size()));
  EXPECT_EQ(block.front(), 'x');
}

TEST(HugePages, NoSwitchForAProcesssHugePages) {
  EXPECT_TRUE(hugePageSwitchMissing());
  EXPECT_FALSE(switchHugePages(false));
  EXPECT_TRUE(switchHugePages(true)) << "on, as the system gives them, is how it stays";
}

}  // namespace
}  // namespace plimbench::platform
