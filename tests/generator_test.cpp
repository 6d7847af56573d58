// Tests of the program's pseudo-random generator against values worked out independently.
#include "platform/generator.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace plimbench::platform {
namespace {

struct Case {
  std::uint32_t seed;
  std::array<std::int32_t, 6> firstDraws;
};

TEST(Generator, SeedGivesTheReferenceSequence) {
  const Case cases[] = {
      {0, {346, 13854878, 1621890440, 816282396, 1778554774, 821126358}},
      {1, {1410184549, 672584604, 1915668986, 576821944, 167078712, 174053283}},
      {1765650000, {1408912825, 1221467420, 277004216, 1853166082, 1277014794, 341523018}},
  };
  for (const Case& c : cases) {
    // Seeding twice must restart the sequence, not continue it.
    for (int round = 0; round < 2; ++round) {
      seedGenerator(c.seed);
      for (std::size_t k = 0; k < c.firstDraws.size(); ++k) {
        EXPECT_EQ(nextRandom(), c.firstDraws[k]) << "seed " << c.seed << ", draw " << k;
      }
    }
  }
}

}  // namespace
}  // namespace plimbench::platform
