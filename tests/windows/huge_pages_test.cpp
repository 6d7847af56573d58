// Tests of the huge pages' Windows half: none, and advice that changes nothing.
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

}  // namespace
}  // namespace plimbench::platform
