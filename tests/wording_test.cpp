// Tests of how numbers are said: lists of orders and runs, and sizes, as every room says them.
#include "results/model/wording.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plimbench::results {
namespace {

// The units are 64-bit so that products such as 24 * GiB, past the range of 32 bits, stay exact in
// the tables below.
constexpr std::uint64_t KiB = std::uint64_t{1} << 10U;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30U;

TEST(SizeText, WholeInTheLargestUnitReachedOrWithOneDecimal) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  // Rows sit on both sides of a unit's edge: 1023 bytes stays in bytes while 1024 becomes 1 KiB,
  // and 1 GiB less 1 MiB is still 1023 MiB. 221000000 / 1048576 is about 210.76, so it pins
  // rounding to one decimal, where cutting off would give 210.7.
  const Case cases[] = {{0, "0 bytes"},
                        {1000, "1000 bytes"},
                        {KiB - 1, "1023 bytes"},
                        {KiB, "1 KiB"},
                        {512 * KiB, "512 KiB"},
                        {64 * MiB, "64 MiB"},
                        {221000000, "210.8 MiB"},
                        {GiB - MiB, "1023 MiB"},
                        {GiB, "1 GiB"},
                        {3 * GiB / 2, "1.5 GiB"},
                        {10 * GiB + GiB / 2, "10.5 GiB"},
                        {24 * GiB, "24 GiB"},
                        {std::uint64_t{3} << 40U, "3 TiB"}};
  for (const Case& c : cases) EXPECT_EQ(sizeText(c.bytes), c.text) << c.bytes;
}

// Both forms join a stretch such as 3, 4, 5, 6, 7 into "3 to 7" but leave a pair like 21, 22
// apart. They differ only before the last item, where the listed form puts "and" instead of a
// comma; a joined stretch counts as one item there.
TEST(OrdersAndNumbersText, JoinStretchesOfThreeOrMore) {
  struct Case {
    std::vector<std::int32_t> numbers;
    const char* orders;
    const char* listed;
  };
  // The first row is an empty list, which must give empty text in both forms.
  const Case cases[] = {{{}, "", ""},
                        {{22}, "22", "22"},
                        {{22, 24}, "22, 24", "22 and 24"},
                        {{21, 22}, "21, 22", "21 and 22"},
                        {{10, 11, 12, 13, 14, 16}, "10 to 14, 16", "10 to 14 and 16"},
                        {{1, 3, 5}, "1, 3, 5", "1, 3 and 5"},
                        {{3, 4, 5, 6, 7, 9, 11, 12, 13}, "3 to 7, 9, 11 to 13", "3 to 7, 9 and 11 to 13"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ordersText(c.numbers), c.orders) << c.orders;
    EXPECT_EQ(numbersText(c.numbers), c.listed) << c.orders;
  }
  // Runs are listed sorted and each once, whatever order they were found in.
  EXPECT_EQ(numbersText({5, 3, 4, 3}), "3 to 5");
}

}  // namespace
}  // namespace plimbench::results
