// Tests of the memory ceiling's Linux half: the figures it reads from the system and the
// address-space limit it sets.
#include "platform/memory_ceiling.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/address_sanitizer.hpp"
#include "platform/linux/memory_ceiling.hpp"
#include "tests/support/fixture_files.hpp"
#include "tests/support/memory_limit.hpp"

namespace plimbench::platform {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30U;

TEST(MemoryCeiling, ReadsPlausibleFiguresFromThisMachine) {
  const auto physical = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                        static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::optional<std::uint64_t> available = availableMemory();
  ASSERT_TRUE(available.has_value());
  EXPECT_GT(*available, 0U);
  EXPECT_LE(*available, physical);

  const PLIM_usage inUse = memoryInUse();
  // A test binary maps at least a megabyte and holds part of it in memory.
  EXPECT_GT(inUse.addressSpace, 1 * MiB);
  EXPECT_GT(inUse.resident, 0U);
  EXPECT_LE(inUse.resident, inUse.addressSpace);
}

unsigned long long asNumber(std::uint64_t value) {
  return static_cast<unsigned long long>(value);
}

// Runs in a child process, which it ends: its exit status says whether the soft limit became
// exactly what was mapped when the ceiling was installed plus `room`, with the hard limit kept.
// The mapped size is read just before and just after; installing maps nothing, so the two
// agree, and the ceiling must have counted that very figure. The figures go to standard error
// for the failure message, written only once the limit is lifted again, since with no room the
// child could not even format them.
[[noreturn]] void installAndCheck(std::uint64_t available, std::uint64_t room) {
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  // Whatever soft limit the test binary runs under would cap the ceiling: start from none.
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_AS, &limit);
  rlimit start{};
  ::getrlimit(RLIMIT_AS, &start);

  const std::uint64_t mappedBefore = memoryInUse().addressSpace;
  installMemoryCeiling(available);
  const std::uint64_t mappedAfter = memoryInUse().addressSpace;
  ::getrlimit(RLIMIT_AS, &limit);
  const rlimit installed = limit;
  ::setrlimit(RLIMIT_AS, &start);

  // The ceiling never raises a limit, and AddressSanitizer builds install none.
  std::uint64_t expected = mappedBefore + room;
  if (start.rlim_cur != RLIM_INFINITY && start.rlim_cur < expected) expected = start.rlim_cur;
  if (addressSanitizer) expected = start.rlim_cur;
  const bool exact = mappedBefore == mappedAfter && installed.rlim_cur == expected &&
                     installed.rlim_max == start.rlim_max;
  char message[256];
  const int length = std::snprintf(
      message, sizeof message,
      "mapped %llu before, %llu after; soft limit %llu, expected %llu; hard limit %llu, was %llu\n",
      asNumber(mappedBefore), asNumber(mappedAfter), asNumber(installed.rlim_cur),
      asNumber(expected), asNumber(installed.rlim_max), asNumber(start.rlim_max));
  if (length > 0 && ::write(STDERR_FILENO, message, static_cast<std::size_t>(length)) < 0) {
    // A lost report changes nothing about the verdict in the exit status.
  }
  ::_exit(exact ? 0 : 1);
}

TEST(MemoryCeilingDeathTest, SetsExactlyWhatIsMappedPlusTheRoomLeftByTheMargin) {
  if (!testing::MemoryLimit::limitsAct()) {
    GTEST_SKIP() << "the address-space limit does not act on a program run by this emulator";
  }
  struct Case {
    const char* name;
    std::uint64_t available;
    std::uint64_t room;
  };
  const Case cases[] = {
      {"an eighth is kept back", 4 * GiB, 3584 * MiB},
      {"at least 256 MiB are kept back", 1 * GiB, 768 * MiB},
      {"less available than the margin: no room to grow", 200 * MiB, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(installAndCheck(c.available, c.room), ::testing::ExitedWithCode(0), "") << c.name;
  }
}

// Runs in a child process, which it ends: its exit status says whether the machine's room kept
// the margin of the figure first installed (24 GiB: 3 GiB) while the run took memory (12 GiB
// available now), also after a smaller figure was installed.
[[noreturn]] void checkTheMarginStaysAsAtStart() {
  const testing::FixtureFile files[] = {{"/proc/meminfo", "MemAvailable:   12582912 kB\n"}};
  testing::serveFixtureFiles(files);
  replaceMemoryFileReader(testing::readFixtureFile);
  // The test binary's own cap on its address space stays below either ceiling.
  installMemoryCeiling(24 * GiB);
  const std::uint64_t atStart = memoryRoomNow().value_or(0);
  installMemoryCeiling(1 * GiB);
  const std::uint64_t later = memoryRoomNow().value_or(0);
  char message[128];
  const int length = std::snprintf(message, sizeof message, "room %llu MiB, then %llu MiB\n",
                                   asNumber(atStart / MiB), asNumber(later / MiB));
  if (length > 0 && ::write(STDERR_FILENO, message, static_cast<std::size_t>(length)) < 0) {
    // A lost report changes nothing about the verdict in the exit status.
  }
  ::_exit(atStart == 9 * GiB && later == 9 * GiB ? 0 : 1);
}

TEST(MemoryCeilingDeathTest, TheMachinesMarginIsFixedFromTheFigureAtStart) {
  EXPECT_EXIT(checkTheMarginStaysAsAtStart(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plimbench::platform
