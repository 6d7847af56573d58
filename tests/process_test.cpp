// Tests of starting a program: its input, its two outputs kept apart, its exit status and its
// end by a signal, arguments passed as they are, and the memory cap. The program started is
// tests/process_child_main.cpp (PLIMBENCH_PROCESS_CHILD: the program, or what runs it on this
// machine under an emulator).
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plimbench::platform {
namespace {

PLIM_processOutcome runChild(std::vector<std::string> arguments, std::string input = {},
                             std::optional<std::uint64_t> cap = std::nullopt) {
  PLIM_processRequest request;
  request.command = {PLIMBENCH_PROCESS_CHILD};
  request.command.insert(request.command.end(), arguments.begin(), arguments.end());
  request.input = std::move(input);
  request.memoryCapBytes = cap;
  return runProcess(request);
}

TEST(RunProcess, FeedsInputAndKeepsTheOutputsApart) {
  struct Case {
    const char* name;
    std::string input;
    std::string status;
  };
  const Case cases[] = {
      {"answer and Enters", "0\n\n", "0"},
      {"no input at all", "", "3"},
      {"more input than a pipe holds", std::string(300000, 'a'), "1"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const PLIM_processOutcome outcome = runChild({"echo", entry.status}, entry.input);
    ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
    EXPECT_FALSE(outcome.endedBySignal);
    EXPECT_EQ(outcome.exitStatus, std::stoi(entry.status));
    // The program's own text mode turns its line ends into CR LF on Windows.
    std::string output = outcome.standardOutput;
    std::erase(output, '\r');
    EXPECT_EQ(output, entry.input);
    EXPECT_EQ(outcome.standardError.substr(0, outcome.standardError.find_first_of("\r\n")),
              "read " + std::to_string(entry.input.size()) + " bytes");
  }
}

TEST(RunProcess, ReadsBothOutputsWhileItWritesTheInput) {
  // More than any pipe buffers on either output before the program reads a byte: reading one
  // stream at a time, or writing all input first, would wait for ever.
  const PLIM_processOutcome outcome = runChild({"flood", "1000000"}, std::string(200000, 'i'));
  ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.standardError.size(), 1000000U);
  EXPECT_NE(outcome.standardOutput.find("read 200000 bytes"), std::string::npos);
  EXPECT_EQ(outcome.standardOutput.find_first_not_of('x'), 1000000U);
}

TEST(RunProcess, PassesArgumentsAsTheyAreWithoutAShell) {
  const std::vector<std::string> arguments{"two words", "", "$(echo no) `echo no` ; exit 9", "a\"quote",
                                           "back\\slash\\", "tail\\\\\"", "*"};
  std::vector<std::string> command{"arguments"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const PLIM_processOutcome outcome = runChild(command);
  ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
  std::string expected;
  for (const std::string& argument : arguments) expected += "<" + argument + ">\n";
  std::string got = outcome.standardOutput;
  std::erase(got, '\r');
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(got, expected);
}

TEST(RunProcess, SaysWhyAProgramCannotStart) {
  PLIM_processRequest request;
  request.command = {"/no/such/folder/program"};
  const PLIM_processOutcome outcome = runProcess(request);
  ASSERT_TRUE(outcome.startError.has_value());
  EXPECT_NE(outcome.startError->find("/no/such/folder/program"), std::string::npos) << *outcome.startError;
}

#if PLIMBENCH_PROCESS_SIGNALS
TEST(RunProcess, TellsAnEndBySignal) {
  const PLIM_processOutcome outcome = runChild({"abort"});
  ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
  EXPECT_TRUE(outcome.endedBySignal);
  EXPECT_EQ(outcome.exitStatus, 6);
}
#endif

#if PLIMBENCH_PROCESS_CAP_ACTS
TEST(RunProcess, TheMemoryCapStopsTheProgramAndNotLess) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> cap;
    const char* mebibytes;
    int status;
  };
  const Case cases[] = {
      {"under a cap of 128 MiB, 192 MiB fail", std::uint64_t{128} << 20U, "192", 3},
      {"under a cap of 128 MiB, 16 MiB fit", std::uint64_t{128} << 20U, "16", 0},
      {"without a cap, 192 MiB fit", std::nullopt, "192", 0},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const PLIM_processOutcome outcome = runChild({"allocate", entry.mebibytes}, {}, entry.cap);
    ASSERT_FALSE(outcome.startError.has_value()) << *outcome.startError;
    EXPECT_EQ(outcome.exitStatus, entry.status) << outcome.standardError;
  }
}
#endif

}  // namespace
}  // namespace plimbench::platform
