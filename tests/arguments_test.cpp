// Tests of what plimbench-record is told in words: durations, precisions and the default name of
// a result's file.
#include "results/recording/arguments.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace plimbench::results {
namespace {

// Checks three helpers that turn words into values: one builds a file name around a caller's test
// for names in use, the other two parse text into an optional. The parser tests walk tables in
// which nullopt marks text that must be refused, and print the quoted text on failure.
TEST(DefaultResultName, IsNameAndDateAndTakesNoOtherFile) {
  std::set<std::string> files;
  // Captures `files` by reference, so the later assignments change what counts as taken.
  const auto taken = [&files](const std::string& file) { return files.contains(file); };
  EXPECT_EQ(defaultResultName("alpha", "2026-12-14", taken), "alpha-2026-12-14.json");
  // With the plain name and -2 both taken, the search must go on to -3.
  files = {"alpha-2026-12-14.json", "alpha-2026-12-14-2.json"};
  EXPECT_EQ(defaultResultName("alpha", "2026-12-14", taken), "alpha-2026-12-14-3.json");
  files.clear();
  // Slashes, the space and the colon each become an underscore, while dots stay.
  EXPECT_EQ(defaultResultName("../etc/my box:1", "2026-12-14", taken), ".._etc_my_box_1-2026-12-14.json");
}

TEST(ParseDuration, ReadsWholeNumbersWithAUnit) {
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> ms;
  };
  // 8784h, which is 366 days, is accepted and 8785h refused, which pins the upper limit to the
  // hour.
  const Case cases[] = {
      {"500ms", 500}, {"90s", 90000}, {"10m", 600000}, {"2h", 7200000}, {"8784h", 8784LL * 3600000},
      {"8785h", std::nullopt}, {"0s", std::nullopt}, {"-5s", std::nullopt}, {"10", std::nullopt},
      {"1.5s", std::nullopt}, {"10 m", std::nullopt}, {"10min", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& entry : cases) EXPECT_EQ(parseDuration(entry.text), entry.ms) << "'" << entry.text << "'";
}

TEST(ParsePrecision, ReadsAPercentageBetweenNothingAndAll) {
  struct Case {
    std::string_view text;
    std::optional<double> share;
  };
  const Case cases[] = {
      {"2%", 0.02}, {"0.5%", 0.005}, {"99.5%", 0.995}, {"0%", std::nullopt}, {"100%", std::nullopt},
      {"2", std::nullopt}, {"%", std::nullopt}, {".%", std::nullopt}, {"1.2.3%", std::nullopt}, {"-1%", std::nullopt},
      {"1e1%", std::nullopt},
  };
  for (const Case& entry : cases) {
    const std::optional<double> share = parsePrecision(entry.text);
    // Stops the test on a mismatch, so the dereference of `entry.share` below is reached only when
    // both hold a value.
    ASSERT_EQ(share.has_value(), entry.share.has_value()) << "'" << entry.text << "'";
    if (share) {
      EXPECT_DOUBLE_EQ(*share, *entry.share) << "'" << entry.text << "'";
    }
  }
}

}  // namespace
}  // namespace plimbench::results
