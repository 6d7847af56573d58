// Tests of the saved-run reader on saved runs of every shape the program writes, and on every
// kind of input it must refuse, each refusal naming the line and why.
#include "results/model/saved_run.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace plimbench::results {
namespace {

// The saved run tests/saved_runs/NAME.txt, byte for byte.
std::string savedRun(const std::string& name) {
  // Binary mode hands over any \r\n in a fixture unchanged; text mode on Windows would turn it
  // into \n, and the reader would be tested on other bytes than the file holds.
  std::ifstream file(std::string(PLIMBENCH_TEST_FIXTURES) + "/saved_runs/" + name + ".txt", std::ios::binary);
  // EXPECT rather than ASSERT, which returns without a value and so does not compile in a function
  // returning a string. After a failed open the failure is recorded and the result is an empty
  // text.
  EXPECT_TRUE(file) << "cannot open the fixture " << name;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A table as "ORDER:PLIM/LAPLACE ...", - for a cell the run does not measure.
std::string tableText(const Copy& run) {
  // A cell prints its number when it has a value, even 0, so order 2 with a PLIM time of 0 ms and
  // no Laplace time gives "2:0/-". The space is put before a row once the text has content, so
  // none leads or trails.
  std::string text;
  for (const Row& row : run.table) {
    text += (text.empty() ? "" : " ") + std::to_string(row.order) + ":" +
            (row.plimMs ? std::to_string(*row.plimMs) : "-") + "/" +
            (row.laplaceMs ? std::to_string(*row.laplaceMs) : "-");
  }
  return text;
}

TEST(SavedRun, ReadsEveryShapeTheProgramWrites) {
  struct Case {
    const char* fixture;
    const char* table;
    Ending ending;
    const char* failure = nullptr;
  };
  const Case cases[] = {
      {"one_method", "22:2905/- 23:7136/- 24:14941/- 25:32804/- 26:65819/-", Ending::normal},
      {"both_methods", "11:2/237 12:3/2860 13:7/37504 14:15/- 15:31/-", Ending::normal},
      {"plim_off", "9:1/30 10:-/298 11:-/3301 12:-/1234567890", Ending::normal},
      {"order_100", "98:81234/4020311 99:160002/40300012 100:330017/403000120 101:650123/-", Ending::normal},
      {"terminal_capture", "22:3011/- 23:6920/-", Ending::normal},
      {"out_of_memory", "22:2905/- 23:7136/-", Ending::outOfMemory},
      {"windows_abnormal_end", "9:1/30 10:-/298", Ending::outOfMemory},
      // The program prints a time as its clock gives it: one set back during a pass gives a
      // negative time, a run that failed.
      {"clock_set_back", "22:2905/- 23:-3592864/- 24:14941/-", Ending::failed,
       "the clock went back: order 23 took -3592864 ms (PLIM)"},
      {"all_zero", "2:0/- 3:0/-", Ending::normal},
  };
  for (const Case& c : cases) {
    const std::string text = savedRun(c.fixture);
    try {
      const Copy run = readSavedRun(text);
      EXPECT_EQ(tableText(run), c.table) << c.fixture;
      EXPECT_EQ(run.ending, c.ending) << c.fixture;
      // Status 3 goes with running out of memory alone: the clock_set_back run ends as failed and
      // is still expected to have status 0.
      EXPECT_EQ(run.exitStatus, c.ending == Ending::outOfMemory ? 3 : 0) << c.fixture;
      // The null test must come before the conversion, because a std::string cannot be built from
      // a null pointer. A case without a failure text thus demands an empty optional, not an empty
      // string.
      EXPECT_EQ(run.failure, c.failure ? std::optional<std::string>(c.failure) : std::nullopt) << c.fixture;
      EXPECT_EQ(run.console, text) << c.fixture;
    } catch (const Refused& refused) {
      ADD_FAILURE() << c.fixture << ": refused: " << refused.what();
    }
  }
}

constexpr const char* head = "Zeitgrenze (min) > \n\n      |    PLIM   |  Laplace\n------+-----------+----------\n";

TEST(SavedRun, RefusesWhatTheProgramCannotHaveWritten) {
  struct Case {
    const char* name;
    std::string text;
    // A part of the refusal's text, looked for anywhere in it, so a case may leave out the opening
    // words or the quoted line.
    const char* message;
  };
  const Case cases[] = {
      {"empty", savedRun("empty"), "not a plimbench table: no table head (\"      |    PLIM   |  Laplace\") found"},
      {"garbage", savedRun("garbage"), "not a plimbench table: no table head"},
      {"head only", savedRun("head_only"), "not a plimbench table: the table has no lines"},
      {"head without rule", "      |    PLIM   |  Laplace\n", "the table head is not followed by its rule"},
      {"wrong rule", "      |    PLIM   |  Laplace\n------+-----------+---------\n",
       "line 2 should be the rule under the table head: \"------+-----------+---------\""},
      {"misaligned cell", savedRun("misaligned_cell"),
       "not a plimbench table: line 6 has a malformed PLIM cell: \"23x23 |     7136 | \""},
      {"two runs in one file", savedRun("two_runs"),
       "not a plimbench table: line 6 is not a table line: \"Zeitgrenze (min) > \""},
      {"order that skips one", savedRun("skipped_order"),
       "not a plimbench table: line 6 skips from order 22: \"24x24 |     14941 | \""},
      {"method back after it was dropped", savedRun("method_back"),
       "not a plimbench table: line 7 measures Laplace again after it was dropped: \"11x11 |         4 |      3301\""},
      {"PLIM back after it was dropped", std::string(head) + " 9x 9 |         1 |        30\n10x10 |           |       298\n11x11 |         4 |      3301\n",
       "line 7 measures PLIM again after it was dropped"},
      {"order label of two orders", std::string(head) + "22x23 |      2905 | \n", "line 5 has a malformed order label: \"22x23 | "},
      {"label without its padding", std::string(head) + "9x9 |         1 | \n", "line 5 has a malformed order label"},
      {"order beyond any", std::string(head) + "99999999999x99999999999 |         1 | \n", "line 5 has a malformed order label"},
      {"leading zero", std::string(head) + "22x22 |  00002905 | \n", "line 5 has a malformed PLIM cell"},
      {"plus sign", std::string(head) + "22x22 |     +2905 | \n", "line 5 has a malformed PLIM cell"},
      {"Laplace cell too narrow", std::string(head) + " 9x 9 |         1 |       30\n", "line 5 has a malformed Laplace cell"},
      {"Laplace cell not a number", std::string(head) + " 9x 9 |         1 |    thirty\n", "line 5 has a malformed Laplace cell"},
      {"no method", std::string(head) + "22x22 |           | \n", "line 5 measures no method"},
      {"order no build starts at", std::string(head) + " 1x 1 |         1 | \n",
       "line 5 starts at order 1, where no build starts (2 to 9999)"},
      {"order repeated", std::string(head) + "22x22 |      2905 | \n22x22 |      2905 | \n", "line 6 skips from order 22"},
      {"time beyond any run", std::string(head) + "22x22 | 1000000000000 | \n", "line 5 has a time of 10^12 ms or more"},
      {"text after the table", std::string(head) + "22x22 |      2905 | \n\nDone.\n", "line 7 follows the end of the table: \"Done.\""},
      {"Windows line in a table", std::string(head) + "22x22 |      2905 | \r\n23x23 |    7136 | \r\n",
       "line 6 has a malformed PLIM cell: \"23x23 |    7136 | \""},
  };
  for (const Case& c : cases) {
    try {
      const Copy run = readSavedRun(c.text);
      // Reached when nothing was thrown; the rows that were wrongly accepted show which rule let
      // the text through.
      ADD_FAILURE() << c.name << ": read as " << tableText(run);
    } catch (const Refused& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.message), std::string::npos) << c.name << ": " << refused.what();
    }
  }
}

// The text stops right after the last separator, where the empty Laplace cell begins. That row
// must still count, with no Laplace time, rather than be lost or refused for want of a \n.
TEST(SavedRun, ATableNeedsNoClosingLineEnd) {
  EXPECT_EQ(tableText(readSavedRun(std::string(head) + "22x22 |      2905 | ")), "22:2905/-");
}

}  // namespace
}  // namespace plimbench::results
