// Tests of the checks of a result: every shape of run and table that the program and the
// recording cannot have written is refused with its JSON path, through the result-file reader;
// the shapes they do write are read.
#include "results/model/result_check.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "results/model/result_file.hpp"

namespace plimbench::results {
namespace {

using Json = nlohmann::ordered_json;

Row row(std::int32_t order, std::optional<std::int64_t> plimMs, std::optional<std::int64_t> laplaceMs) {
  Row line;
  line.order = order;
  line.plimMs = plimMs;
  line.laplaceMs = laplaceMs;
  return line;
}

// A run of one copy.
Run run(int exitStatus, Ending ending, std::vector<Row> table) {
  // Signal and failure stay unset, so the ending has to agree with the exit status alone unless a
  // test adds them.
  Copy made;
  made.exitStatus = exitStatus;
  made.ending = ending;
  made.table = std::move(table);
  return results::Run{{made}};
}

// Three runs of a build that starts at order 22 with both methods: Laplace dropped after 22.
Result validResult() {
  // The starting point of every test here. It has to pass all the checks itself, or a case would
  // be refused for something other than its own change; the first case of the accepted shapes
  // makes sure of that.
  Result result;
  result.machine.name = "bench-1";
  Build build;
  build.version = "0.1.0";
  // The same order as the first line of each table below; the check compares the two.
  build.firstOrder = 22;
  build.methods = {"plim", "laplace"};
  build.allocator = "pool";
  result.build = build;
  // Orders rise by one, and Laplace, once left out at 23, stays out. The cases break these two
  // rules one at a time.
  const std::vector<Row> table = {row(22, 1000, 5000), row(23, 2000, std::nullopt), row(24, 4000, std::nullopt)};
  // The third run stops at the memory cap with status 3 and one line fewer, so the cases have a
  // run of each kind to change: indexes 0 and 1 ended normally, 2 did not.
  result.runs = {run(0, Ending::normal, table), run(0, Ending::normal, table),
                 run(3, Ending::memoryCap, {row(22, 1001, 5001), row(23, 2001, std::nullopt)})};
  return result;
}

// The valid result's file with the field at each pointer set to its value.
std::string edited(const std::vector<std::pair<std::string, Json>>& edits) {
  // Goes through the file's own form and not the structs, so a case can hold what a file might
  // hold and is refused by the reader as a real file would be. The edits are applied in the order
  // given.
  Json file = Json::parse(writeResultFile(validResult()));
  for (const auto& [pointer, value] : edits) {
    // operator[] with a pointer adds a member that is not there, so "/failure" can be set whether
    // or not the written file has it. A mistyped pointer would therefore add a field quietly and
    // leave the intended one as it was.
    file[Json::json_pointer(pointer)] = value;
  }
  return file.dump();
}
std::string withValue(const std::string& pointer, const Json& value) { return edited({{pointer, value}}); }

TEST(ResultCheck, RefusesWhatNoRunCanHaveWrittenWithItsPath) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Json noLines = Json::array();
  // Most cases change one value. "PLIM back" needs two: with the PLIM time at order 23 removed,
  // the line would measure no method and be refused for that, so Laplace gets a time there and the
  // error moves on to order 24, where PLIM returns. In "a first order other than the build's" the
  // build is changed, yet the path names the first table line that disagrees with it. Status 3
  // belongs to the two memory endings, so a failed run may not have it without a signal or a
  // reason.
  const Case cases[] = {
      {"no runs", withValue("/runs", Json::array()), "runs: no runs"},
      {"a normal run of no orders", withValue("/runs/1/copies/0/table", noLines), "runs[1].copies[0].table: no lines, but the run ended \"normal\""},
      {"a negative time", withValue("/runs/0/copies/0/table/1/plim_ms", -5), "runs[0].copies[0].table[1].plim_ms: -5 is below 0 ms in a copy that counts"},
      {"the largest time there is", withValue("/runs/2/copies/0/table/0/laplace_ms", INT64_MAX),
       "runs[2].copies[0].table[0].laplace_ms: 9223372036854775807 is no time a run can take (10^12 ms or more)"},
      {"10^12 ms", withValue("/runs/0/copies/0/table/2/plim_ms", 1'000'000'000'000),
       "runs[0].copies[0].table[2].plim_ms: 1000000000000 is no time a run can take"},
      {"an order skipped", withValue("/runs/0/copies/0/table/2/order", 25), "runs[0].copies[0].table[2].order: 25 after 23"},
      {"an order repeated", withValue("/runs/1/copies/0/table/1/order", 22), "runs[1].copies[0].table[1].order: 22 after 22"},
      {"orders going back", withValue("/runs/2/copies/0/table/1/order", 21), "runs[2].copies[0].table[1].order: 21 after 22"},
      {"a negative first order", withValue("/runs/0/copies/0/table/0/order", -3),
       "runs[0].copies[0].table[0].order: -3 is no first order (2 to 9999)"},
      {"the largest first order there is", withValue("/runs/0/copies/0/table/0/order", INT32_MAX),
       "runs[0].copies[0].table[0].order: 2147483647 is no first order (2 to 9999)"},
      {"a first order other than the build's", withValue("/build/first_order", 21),
       "runs[0].copies[0].table[0].order: 22, but the build's first order is 21"},
      {"a line of no method", withValue("/runs/1/copies/0/table/1/plim_ms", nullptr), "runs[1].copies[0].table[1]: measures no method"},
      {"PLIM back after it was dropped",
       edited({{"/runs/1/copies/0/table/1/plim_ms", nullptr}, {"/runs/1/copies/0/table/1/laplace_ms", 6000}}),
       "runs[1].copies[0].table[2].plim_ms: PLIM measured again after it was left out at order 23"},
      {"Laplace back after it was dropped", withValue("/runs/0/copies/0/table/2/laplace_ms", 9000),
       "runs[0].copies[0].table[2].laplace_ms: Laplace measured again after it was left out at order 23"},
      {"a method the build lacks", withValue("/build/methods", Json{"plim"}),
       "runs[0].copies[0].table[0].laplace_ms: the build has no Laplace method"},
      {"a normal run with a status", withValue("/runs/1/copies/0/exit_status", 1),
       "runs[1].copies[0].exit_status: 1, but the run ended \"normal\" (status 0)"},
      {"the memory cap with status 0", withValue("/runs/2/copies/0/exit_status", 0),
       "runs[2].copies[0].exit_status: 0, but the run ended \"memory_cap\" (status 3)"},
      {"out of memory with another status", edited({{"/runs/2/copies/0/ending", "out_of_memory"}, {"/runs/2/copies/0/exit_status", 139}}),
       "runs[2].copies[0].exit_status: 139, but the run ended \"out_of_memory\" (status 3)"},
      {"a failed run with status 0", withValue("/runs/0/copies/0/ending", "failed"),
       "runs[0].copies[0].exit_status: 0 without a signal or a reason, but the run ended \"failed\""},
      {"a failed run with the out-of-memory status", withValue("/runs/2/copies/0/ending", "failed"),
       "runs[2].copies[0].exit_status: 3 without a signal or a reason, but the run ended \"failed\""},
  };
  for (const Case& c : cases) {
    try {
      readResultFile(c.text);
      // Reached when the reader accepted the text. An exception of another type than Refused is
      // not caught here and fails the test as well.
      ADD_FAILURE() << c.name << ": read";
    } catch (const Refused& refused) {
      // The expected message need only be the beginning of the real one, which lets a case leave
      // out a closing explanation, as the one for 10^12 ms does. The path comes first, so it is
      // compared in full.
      EXPECT_EQ(std::string(refused.what()).find(c.message), 0U) << c.name << ": " << refused.what();
    }
  }
}

TEST(ResultCheck, ReadsEveryShapeTheRecordingWrites) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Several of these sit right beside a refused case. A time of -5 is read when the run failed
  // with a reason, and 999999999999 is one below the first time refused. Without a build, run 0
  // may start at order 2 while the others start at 22. With a first order of 9999, the highest
  // allowed, later lines may go past it to 10001; all three runs are shifted, since each is held
  // to the build's first order.
  const Case cases[] = {
      {"the valid result", edited({})},
      // A run can end at the cap before it finishes its first line, and one that was not
      // started has no table at all.
      {"the memory cap before the first line", withValue("/runs/2/copies/0/table", Json::array())},
      {"a run that could not be started", edited({{"/runs/2/copies/0/ending", "failed"}, {"/runs/2/copies/0/exit_status", -1},
                                                  {"/runs/2/copies/0/table", Json::array()}})},
      {"a failed run with its status", edited({{"/runs/1/copies/0/ending", "failed"}, {"/runs/1/copies/0/exit_status", 139}})},
      {"a run ended at the time limit", withValue("/runs/1/copies/0/ending", "timed_out")},
      {"a run that failed as its clock went back",
       edited({{"/runs/1/copies/0/ending", "failed"}, {"/runs/1/copies/0/failure", "the clock went back"},
               {"/runs/1/copies/0/table/1/plim_ms", -5}})},
      {"times of 0 and just below 10^12 ms",
       edited({{"/runs/0/copies/0/table/0/plim_ms", 0}, {"/runs/0/copies/0/table/1/plim_ms", 999'999'999'999}})},
      {"no build, any first order", edited({{"/build", nullptr}, {"/runs/0/copies/0/table/0/order", 2}, {"/runs/0/copies/0/table/1/order", 3},
                                            {"/runs/0/copies/0/table/2/order", 4}})},
      {"a first order of 9999", edited({{"/build/first_order", 9999}, {"/runs/0/copies/0/table/0/order", 9999},
                                        {"/runs/0/copies/0/table/1/order", 10000}, {"/runs/0/copies/0/table/2/order", 10001},
                                        {"/runs/1/copies/0/table/0/order", 9999}, {"/runs/1/copies/0/table/1/order", 10000},
                                        {"/runs/1/copies/0/table/2/order", 10001}, {"/runs/2/copies/0/table/0/order", 9999},
                                        {"/runs/2/copies/0/table/1/order", 10000}})},
  };
  for (const Case& c : cases) {
    try {
      readResultFile(c.text);
    } catch (const Refused& refused) {
      // The reader's message is printed, as it names the path of the rule that was too strict.
      ADD_FAILURE() << c.name << ": refused: " << refused.what();
    }
  }
}

// The signal and the reason of a run, checked on the result itself.
TEST(ResultCheck, ASignalOrAReasonAgreesWithFailedRunsOnly) {
  struct Case {
    const char* name;
    Ending ending;
    int exitStatus;
    std::optional<int> signal;
    std::optional<std::string> failure;
    const char* message;  // empty: accepted
  };
  // An exit status of 0 is accepted for a failed run once a signal or a reason explains it; with
  // neither, the file test above has it refused. A run that timed out may carry both. A normal end
  // or the memory cap excludes a signal, whatever the status.
  const Case cases[] = {
      {"normal, ended by a signal", Ending::normal, 0, 9, std::nullopt, "runs[0].copies[0].signal: 9, but the run ended \"normal\""},
      {"memory cap, ended by a signal", Ending::memoryCap, 3, 11, std::nullopt,
       "runs[0].copies[0].signal: 11, but the run ended \"memory_cap\""},
      {"failed by a signal", Ending::failed, 0, 11, std::nullopt, ""},
      {"failed with a reason of the recording's", Ending::failed, 0, std::nullopt, "could not be started", ""},
      {"timed out by a signal", Ending::timedOut, 0, 9, "ended at its time limit", ""},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so a signal or reason from one case cannot reach the next.
    Result result = validResult();
    // One run with a single valid line replaces the three, which fixes the path at
    // runs[0].copies[0] and leaves the ending, the signal and the reason as all that can be
    // refused.
    result.runs = {run(c.exitStatus, c.ending, {row(22, 1000, 5000)})};
    result.runs[0].copies[0].signal = c.signal;
    result.runs[0].copies[0].failure = c.failure;
    try {
      checkResult(result);
      // Reached when the check let the result through, which is right just for an empty message;
      // otherwise the failure shows the message that was expected.
      EXPECT_STREQ(c.message, "") << c.name << ": accepted";
    } catch (const Refused& refused) {
      // Here the whole message must match, not its beginning. A case that should be accepted but
      // is refused fails here too, since its expected message is empty.
      EXPECT_EQ(refused.what(), std::string(c.message)) << c.name;
    }
  }
}

}  // namespace
}  // namespace plimbench::results
