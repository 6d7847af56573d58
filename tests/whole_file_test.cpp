// Tests of writing a new file whole: a new file gets its content, and a file already there is
// never written over (what a partial file's name must guarantee, were it ever taken).
#include "platform/whole_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace plimbench::platform {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(WriteNewFile, MakesANewFileAndNeverWritesOverOne) {
  const fs::path folder = fs::temp_directory_path() / ("plimbench-whole-file-" + std::to_string(std::random_device{}()));
  fs::create_directory(folder);
  const fs::path made = folder / "made";
  EXPECT_EQ(writeNewFile(made.string(), "the whole\ncontent\n"), std::nullopt);
  EXPECT_EQ(contentOf(made), "the whole\ncontent\n");

  const fs::path there = folder / "there";
  std::ofstream(there, std::ios::binary) << "a result written before, longer than the new one";
  const std::optional<std::string> refused = writeNewFile(there.string(), "new");
  EXPECT_TRUE(refused.has_value());
  EXPECT_EQ(refused.value_or("").rfind("cannot make the file: ", 0), 0U) << refused.value_or("");
  EXPECT_EQ(contentOf(there), "a result written before, longer than the new one");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace plimbench::platform
