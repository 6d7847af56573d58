// Tests of the memory ceiling's rule and parsing, the same on every system; what it reads from
// the system and the limit it sets are tested in <system>/memory_ceiling_test.cpp.
#include "platform/memory_ceiling.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace plimbench::platform {
namespace {

// Tables of cases drive the two functions, each row giving the input, the expected result and a
// name that a failed check prints. memoryCeiling takes what parseMemAvailable returns, a number of
// bytes or nothing, so a meminfo text that cannot be read in full has to end as nullopt and not as
// a guessed figure. The cases share no state, so rows can be added or moved freely.
constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30U;
constexpr std::optional<std::uint64_t> unreadable = std::nullopt;

TEST(MemoryCeiling, KeepsAMarginFreeAndNeverRaisesALimit) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> available;
    std::uint64_t inUse;
    std::uint64_t currentLimit;
    std::uint64_t ceiling;
  };
  // The margin is the larger of an eighth of what is available and 256 MiB; the ceiling is the use
  // plus the rest, unless the current limit is lower. With 1 GiB available an eighth is only 128
  // MiB, so 256 MiB stay back and 6 + 768 = 774 MiB result.
  const Case cases[] = {
      {"this kind of machine: an eighth is kept back", 24 * GiB, 6 * MiB, noLimit, 6 * MiB + 21 * GiB},
      {"small machine: at least 256 MiB are kept back", 1 * GiB, 6 * MiB, noLimit, 6 * MiB + 768 * MiB},
      {"where an eighth and 256 MiB meet", 2 * GiB, 6 * MiB, noLimit, 6 * MiB + 1792 * MiB},
      {"less available than the margin: no room to grow", 200 * MiB, 6 * MiB, noLimit, 6 * MiB},
      {"exactly the margin available", 256 * MiB, 6 * MiB, noLimit, 6 * MiB},
      {"a lower limit from outside wins", 24 * GiB, 6 * MiB, 256 * MiB, 256 * MiB},
      {"a higher limit from outside is lowered", 24 * GiB, 6 * MiB, 64 * GiB, 6 * MiB + 21 * GiB},
      {"an equal limit stays", 1 * GiB, 6 * MiB, 774 * MiB, 774 * MiB},
      {"unreadable memory information, no limit", unreadable, 6 * MiB, noLimit, noLimit},
      {"unreadable memory information, a limit", unreadable, 6 * MiB, 2 * GiB, 2 * GiB},
      {"sums past 64 bits saturate", noLimit, noLimit / 2, noLimit, noLimit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memoryCeiling(c.available, c.inUse, c.currentLimit), c.ceiling) << c.name;
  }
}

TEST(MemoryCeiling, ReadsMemAvailableInKibibytes) {
  struct Case {
    const char* name;
    std::string meminfo;
    std::optional<std::uint64_t> bytes;
  };
  // A figure counts only with its unit and line end, because a text cut after "52" may have held a
  // longer number. The largest 64-bit figure is refused since it no longer fits once multiplied by
  // 1024.
  const Case cases[] = {
      {"usual layout",
       "MemTotal:       24683612 kB\nMemFree:        23644108 kB\nMemAvailable:   24271400 kB\n"
       "Buffers:            2048 kB\n",
       std::uint64_t{24271400} * 1024U},
      {"one blank before the figure", "MemAvailable: 5 kB\n", 5 * 1024U},
      {"a last line without a line end may be cut short", "MemTotal: 100 kB\nMemAvailable: 5 kB",
       std::nullopt},
      {"a figure cut short by the reader's buffer", "MemTotal: 100 kB\nMemAvailable: 52", std::nullopt},
      {"a sign before the figure", "MemAvailable:   -5 kB\n", std::nullopt},
      {"something between figure and unit", "MemAvailable:   5x kB\n", std::nullopt},
      {"kernel without MemAvailable", "MemTotal:       24683612 kB\nMemFree:        23644108 kB\n",
       std::nullopt},
      {"a longer key that only begins alike is no match", "MemAvailableX: 7 kB\n", std::nullopt},
      {"no number", "MemAvailable:   kB\n", std::nullopt},
      {"another unit", "MemAvailable:   5 MB\n", std::nullopt},
      {"too large for bytes", "MemAvailable:   18446744073709551615 kB\n", std::nullopt},
      {"empty (file not readable)", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseMemAvailable(c.meminfo), c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace plimbench::platform
