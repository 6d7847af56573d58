// Tests of reading the inputs: how each kind of input names its machine, and refusals that name
// the file concerned.
#include "results/model/input.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace plimbench::results {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& path) { return std::string(PLIMBENCH_TEST_FIXTURES) + "/" + path; }

TEST(Input, EachKindOfInputNamesItsMachine) {
  struct Case {
    std::string path;
    const char* name;
    std::size_t runs;
    bool build;
  };
  const Case cases[] = {
      {fixture("saved_runs/one_method.txt"), "one_method", 1, false},
      {fixture("result_files/pool.json"), "pool", 5, true},
      {fixture("result_files/platform.json"), "platform", 5, true},
      // The README beside the runs is not one of them.
      {fixture("result_files/machine_a"), "machine_a", 3, false},
      {fixture("result_files/machine_a/"), "machine_a", 3, false},
      {fixture("result_files/machine_a/run2.txt"), "run2", 1, false},
  };
  for (const Case& c : cases) {
    try {
      const NamedResult input = readInput(c.path);
      EXPECT_EQ(input.name, c.name) << c.path;
      EXPECT_EQ(input.source, c.path);
      EXPECT_EQ(input.result.runs.size(), c.runs) << c.path;
      EXPECT_EQ(input.result.build.has_value(), c.build) << c.path;
    } catch (const Refused& refused) {
      ADD_FAILURE() << c.path << ": " << refused.what();
    }
  }
}

// A folder of its own for the test, removed afterwards.
class InputFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Its own name for each test and each run: the tests run side by side in processes of their
    // own, and so may other builds' tests.
    folder_ = fs::temp_directory_path() / ("plimbench-input-test-" +
                                           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                           "-" + std::to_string(std::random_device{}()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "machine");
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / "machine" / name, std::ios::binary) << text; }

  fs::path folder_;
};

TEST_F(InputFolder, RefusalsNameTheFile) {
  const std::string machine = (folder_ / "machine").string();
  struct Case {
    const char* name;
    std::string path;
    std::string message;
  };
  auto expectRefused = [](const Case& c) {
    try {
      readInput(c.path);
      ADD_FAILURE() << c.name << ": read";
    } catch (const Refused& refused) {
      EXPECT_EQ(std::string(refused.what()).substr(0, c.message.size()), c.message) << c.name;
    }
  };
  expectRefused({"missing file", fixture("saved_runs/missing.txt"), "cannot read '" + fixture("saved_runs/missing.txt") + "'"});
  expectRefused({"folder without runs", machine, machine + ": no saved runs (files ending in .txt) in the folder"});
  expectRefused({"empty file", fixture("saved_runs/empty.txt"),
                 fixture("saved_runs/empty.txt") + ": empty: neither a result file nor a saved run"});
  expectRefused({"result file of another version", fixture("result_files/newer_version.json"),
                 fixture("result_files/newer_version.json") + ": version 4 is newer than this plimbench reads"});
  expectRefused({"result file with a bad field", fixture("result_files/bad_order.json"),
                 fixture("result_files/bad_order.json") + ": runs[0].table[0].order: should be a whole number"});

  std::ifstream good(fixture("saved_runs/one_method.txt"), std::ios::binary);
  std::ostringstream goodText;
  goodText << good.rdbuf();
  write("a.txt", goodText.str());
  write("b.txt", "Zeitgrenze (min) > \n\n      |    PLIM   |  Laplace\n------+-----------+----------\n22x22 |      2905 | \n24x24 |     14941 | \n");
  expectRefused({"bad run in a folder", machine, (fs::path(machine) / "b.txt").string() + ": not a plimbench table: line 6 skips from order 22"});
}

// A folder's runs are taken in the order of their file names, byte by byte (capitals first, no
// numbers read in them), whatever order the file system lists them in: the files are made in
// an order that is neither that one nor its reverse. Each run's time is its place in the order.
TEST_F(InputFolder, TakesAFoldersRunsInTheOrderOfTheirNames) {
  struct File {
    const char* name;
    std::int64_t place;
  };
  const File made[] = {{"run9.txt", 5}, {"run10.txt", 3}, {"Run11.txt", 1}, {"run1.txt", 2}, {"run2.txt", 4}};
  for (const File& file : made) {
    std::string cell = std::to_string(file.place);
    cell.insert(0, 9 - cell.size(), ' ');
    write(file.name, "Zeitgrenze (min) > \n\n      |    PLIM   |  Laplace\n------+-----------+----------\n22x22 | " + cell +
                         " | \n");
  }
  const NamedResult input = readInput((folder_ / "machine").string());
  ASSERT_EQ(input.result.runs.size(), std::size(made));
  for (std::size_t run = 0; run < input.result.runs.size(); ++run) {
    const std::vector<Row>& table = input.result.runs[run].copies.at(0).table;
    ASSERT_EQ(table.size(), 1U) << "run " << run + 1;
    EXPECT_EQ(table[0].plimMs, static_cast<std::int64_t>(run + 1)) << "run " << run + 1;
  }
}

// Files as editors and shells write them: a byte-order mark, UTF-16, nothing, or JSON of
// another shape.
TEST_F(InputFolder, SaysWhatAFileHoldsWhereItIsNoResult) {
  std::ifstream pool(fixture("result_files/pool.json"), std::ios::binary);
  std::ostringstream poolText;
  poolText << pool.rdbuf();
  const std::string utf16 = "UTF-16 text: save it as UTF-8 (PowerShell: `| Out-File -Encoding utf8`)";
  struct Case {
    const char* file;
    std::string text;
    std::string message;  // empty: read as the pool machine's result
  };
  const Case cases[] = {
      {"marked.json", "\xEF\xBB\xBF" + poolText.str(), ""},
      {"utf16le.json", std::string("\xFF\xFE{\0\n\0", 6), utf16},
      {"utf16be.txt", std::string("\xFE\xFF\0Z\0e", 6), utf16},
      {"empty.json", "", "empty: neither a result file nor a saved run"},
      {"blank.txt", " \r\n\t\n", "empty: neither a result file nor a saved run"},
      {"mark only.json", "\xEF\xBB\xBF", "empty: neither a result file nor a saved run"},
      {"array.json", "[{\"format\": \"plimbench-result\"}]", "an array in JSON, not a plimbench result file (a JSON object)"},
      {"text.json", "\"plimbench\"", "a string in JSON, not a plimbench result file (a JSON object)"},
      {"object.json", "{}", "not a plimbench result file: no \"format\" field"},
  };
  for (const Case& c : cases) {
    write(c.file, c.text);
    const std::string path = (folder_ / "machine" / c.file).string();
    try {
      const NamedResult input = readInput(path);
      EXPECT_EQ(c.message, "") << c.file << ": read";
      EXPECT_EQ(input.name, "pool") << c.file;
    } catch (const Refused& refused) {
      EXPECT_EQ(refused.what(), path + ": " + c.message) << c.file;
    }
  }
}

}  // namespace
}  // namespace plimbench::results
