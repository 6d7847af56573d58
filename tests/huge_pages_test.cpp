// Tests of the reading of the huge page size, the same on every system; what each system gives
// is tested in <system>/huge_pages_test.cpp.
#include "platform/huge_pages.hpp"

#include "tests/support/fixture_files.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace plimbench::platform {
namespace {

// Two tables of cases drive the tests: the first hands texts straight to the parser, the second
// goes through the lookup that takes a file reader as its argument. That reader gets its texts
// from fixtures set beforehand, so serving them must come before each lookup. A text the parser
// refuses ends as no value in the first test and as 2 MiB in the second.
constexpr std::size_t MiB = std::size_t{1} << 20U;

TEST(HugePages, ReadsThePageSizeAsAPowerOfTwoAloneOnItsLine) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::size_t> bytes;
  };
  // Figures are in bytes: 33554432 is 2^25, hence 32 MiB. The last one is 2^65, which no 64-bit
  // integer holds.
  const Case cases[] = {
      {"x86-64 and arm64 with 4 KiB pages", "2097152\n", 2 * MiB},
      {"arm64 with 16 KiB pages", "33554432\n", 32 * MiB},
      {"arm64 with 64 KiB pages", "536870912\n", 512 * MiB},
      {"without a line end", "2097152", 2 * MiB},
      {"empty", "", std::nullopt},
      {"a line end alone", "\n", std::nullopt},
      {"not a power of two", "3000000\n", std::nullopt},
      {"zero", "0\n", std::nullopt},
      {"a unit after the figure", "2097152 kB\n", std::nullopt},
      {"a blank before the figure", " 2097152\n", std::nullopt},
      {"a negative figure", "-2097152\n", std::nullopt},
      {"a word", "madvise\n", std::nullopt},
      {"beyond 64 bits", "36893488147419103232\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseHugePageSize(c.text), c.bytes) << c.name;
  }
}

TEST(HugePages, SizeIsTheFilesOrTwoMebibytesWhenItTellsNone) {
  using plimbench::testing::FixtureFile;
  constexpr const char* path = "/sys/kernel/mm/transparent_hugepage/hpage_pmd_size";
  struct Case {
    const char* name;
    std::vector<FixtureFile> files;
    std::size_t bytes;
  };
  // Only the 32 MiB case tells a size read from the file apart from the fallback, since the others
  // expect 2 MiB either way.
  const Case cases[] = {
      {"the file's 32 MiB", {{path, "33554432\n"}}, 32 * MiB},
      {"the file's 2 MiB", {{path, "2097152\n"}}, 2 * MiB},
      {"no such file", {}, 2 * MiB},
      {"an empty file", {{path, ""}}, 2 * MiB},
      {"no size in it", {{path, "madvise\n"}}, 2 * MiB},
  };
  for (const Case& c : cases) {
    plimbench::testing::serveFixtureFiles(c.files);
    EXPECT_EQ(hugePageBytesFrom(plimbench::testing::readFixtureFile), c.bytes) << c.name;
  }
  // The served files are state outside this test, so the last case's text is cleared for whatever
  // runs next in the process.
  plimbench::testing::serveFixtureFiles({});
}

}  // namespace
}  // namespace plimbench::platform
