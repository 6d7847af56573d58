// Tests of the parts of a recording that do not run the program: the input it is given, how a
// run's end is named, the order under way, what each copy of a run starts, the order of the
// programs in a round, and why a copy or a recording failed.
#include "results/recording/recording.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/made_runs.hpp"

namespace plimbench::results {
namespace {

using made_runs::run;
using made_runs::timed;
using made_runs::together;

TEST(ProgramInput, GivesTheAnswerAndTheClosingEnters) {
  EXPECT_EQ(programInput(0), "0\n\n");
  EXPECT_EQ(programInput(-1), "-1\n\n");
  EXPECT_EQ(programInput(100), "100\n\n");
}

TEST(RunEnding, NamesEachEnd) {
  struct Case {
    int status;
    bool signal;
    bool capped;
    Ending ending;
  };
  const Case cases[] = {
      {0, false, false, Ending::normal},  {0, false, true, Ending::normal},
      {3, false, true, Ending::memoryCap}, {3, false, false, Ending::outOfMemory},
      {1, false, true, Ending::failed},  {2, false, false, Ending::failed},
      {3, true, true, Ending::failed},   {9, true, false, Ending::failed},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(runEnding(entry.status, entry.signal, entry.capped), entry.ending)
        << "status " << entry.status << (entry.signal ? " by signal" : "") << (entry.capped ? " under a cap" : "");
  }
}

TEST(LastFinishedOrder, FollowsTheLinesAsTheyArrive) {
  const std::string head = "Zeitgrenze (min) > \n\n      |    PLIM   |  Laplace\n------+-----------+----------\n";
  struct Case {
    const char* name;
    std::string console;
    std::optional<std::int32_t> order;
  };
  const Case cases[] = {
      {"nothing yet", "", std::nullopt},
      {"the prompt alone", "Zeitgrenze (min) > ", std::nullopt},
      {"the head alone", head, std::nullopt},
      {"one line", head + "10x10 |         3 | \n", 10},
      {"two lines, CR LF", "Zeitgrenze (min) > \r\n\r\n      |    PLIM   |  Laplace\r\n"
                           "------+-----------+----------\r\n10x10 |         3 | \r\n11x11 |         6 | \r\n", 11},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(lastFinishedOrder(entry.console), entry.order) << entry.name;
  }
}

TEST(RunRequests, EachCopyGetsTheAnswerTheCapTheTimeoutAndItsCpu) {
  // What reaches the process layer, and so the program: a --timeout or --memory-cap that stops
  // here would leave a hanging or growing run unbounded.
  RecordingPlan plan;
  plan.programs = {{"/bin/a", 22, std::nullopt, {"plim"}}, {"/bin/b", 10, false, {"plim", "laplace"}}};
  plan.settings.answer = 3;
  plan.cpus = {4, 6};
  struct Case {
    const char* name;
    std::optional<std::int64_t> timeoutMs;
    std::optional<std::uint64_t> capBytes;
    std::int32_t copies;
  };
  const Case cases[] = {
      {"one copy with a timeout and a cap", 90000, std::uint64_t{1} << 30U, 1},
      {"one copy without either", std::nullopt, std::nullopt, 1},
      {"three copies, two CPUs", 500, std::nullopt, 3},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    plan.settings.timeoutMs = entry.timeoutMs;
    plan.settings.memoryCapBytes = entry.capBytes;
    plan.settings.copies = entry.copies;
    const std::vector<platform::PLIM_processRequest> requests = runRequests(plan, 1);
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(entry.copies));
    for (std::size_t copy = 0; copy < requests.size(); ++copy) {
      const platform::PLIM_processRequest& request = requests[copy];
      EXPECT_EQ(request.command, std::vector<std::string>{"/bin/b"});
      EXPECT_EQ(request.input, programInput(3));
      EXPECT_EQ(request.memoryCapBytes, entry.capBytes);
      EXPECT_TRUE(request.withoutHugePages) << "the program's --huge-pages off";
      ASSERT_EQ(request.timeout.has_value(), entry.timeoutMs.has_value());
      if (entry.timeoutMs) {
        EXPECT_EQ(request.timeout->count(), *entry.timeoutMs);
      }
      // One copy alone is never pinned; copies beyond the CPUs run where the system puts them.
      const std::optional<std::uint32_t> cpu =
          entry.copies > 1 && copy < plan.cpus.size() ? std::optional<std::uint32_t>(plan.cpus[copy]) : std::nullopt;
      EXPECT_EQ(request.cpu, cpu) << "copy " << copy;
    }
    EXPECT_FALSE(runRequests(plan, 0)[0].withoutHugePages) << "huge pages as built";
  }
}

TEST(RoundOrder, EachProgramIsFirstAndFollowsEachOtherEquallyOften) {
  // Over a whole cycle (count rounds where even, twice as many where odd): every round runs each
  // program once, each program is first as often as any other, and each ordered pair of
  // neighbours in a round comes as often as any other. A rotation fails the last for 3 or more:
  // 0 then always follows 2.
  for (std::size_t count = 1; count <= 8; ++count) {
    SCOPED_TRACE(count);
    const std::size_t cycle = count % 2 == 0 ? count : 2 * count;
    std::vector<std::size_t> first(count, 0);
    std::vector<std::vector<std::size_t>> after(count, std::vector<std::size_t>(count, 0));
    for (std::size_t round = 0; round < cycle; ++round) {
      const std::vector<std::size_t> order = roundOrder(static_cast<std::int32_t>(round), count);
      ASSERT_EQ(std::set<std::size_t>(order.begin(), order.end()).size(), count);
      ASSERT_LT(*std::max_element(order.begin(), order.end()), count);
      ++first[order.front()];
      for (std::size_t place = 1; place < count; ++place) ++after[order[place - 1]][order[place]];
      // The next cycle repeats this one.
      EXPECT_EQ(roundOrder(static_cast<std::int32_t>(round + cycle), count), order);
    }
    for (std::size_t program = 0; program < count; ++program) {
      EXPECT_EQ(first[program], cycle / count) << "program " << program << " first";
      for (std::size_t next = 0; next < count; ++next) {
        if (next != program) {
          EXPECT_EQ(after[program][next], cycle / count) << next << " after " << program;
        }
      }
    }
  }
  EXPECT_TRUE(roundOrder(4, 0).empty());
}

TEST(FailureReason, SaysWhatEndedTheRunAndWhatTheProgramLastSaid) {
  Copy signalled = timed(1, Ending::failed).copies[0];
  signalled.exitStatus = -1;
  signalled.signal = 6;
  EXPECT_EQ(failureReason(signalled, "Abnormal program termination\n", std::nullopt),
            "ended by signal 6 (SIGABRT); it last said: Abnormal program termination");
  const Copy late = timed(1, Ending::timedOut).copies[0];
  EXPECT_EQ(failureReason(late, "", 1500), "ran over its time limit of 1.5 s and was ended");
  Copy failing = timed(1, Ending::failed).copies[0];
  failing.exitStatus = 1;
  EXPECT_EQ(failureReason(failing, "first\nlast\r\n", std::nullopt), "ended with exit status 1; it last said: last");
  EXPECT_EQ(failureReason(failing, "", std::nullopt, "cannot run x: No such file"), "could not be started: cannot run x: No such file");
}

// How a process ended makes the copy's ending; an end that could not be read is never taken for
// a normal one, whatever status the process layer left beside it.
TEST(CopyOfOutcome, EndsAsItsProcessDid) {
  const std::string table =
      "Zeitgrenze (min) > \n\n      |    PLIM   |  Laplace\n------+-----------+----------\n10x10 |         3 | \n";
  const RecordedProgram program{"/bin/p", 10, std::nullopt, {"plim"}};
  const auto outcome = [&](int status, bool signal, std::optional<std::string> statusError, bool timedOut = false) {
    platform::PLIM_processOutcome made;
    made.exitStatus = status;
    made.endedBySignal = signal;
    made.statusError = std::move(statusError);
    made.timedOut = timedOut;
    made.standardOutput = table;
    return made;
  };
  struct Case {
    const char* name;
    platform::PLIM_processOutcome outcome;
    bool capped;
    Ending ending;
    std::optional<int> signal;
    std::optional<std::string> failure;
  };
  const Case cases[] = {
      {"a normal end", outcome(0, false, std::nullopt), false, Ending::normal, std::nullopt, std::nullopt},
      {"the status unreadable", outcome(0, false, "its status was taken by another"), false, Ending::failed, std::nullopt,
       "ended, but its status was taken by another"},
      {"the status unreadable under a cap", outcome(3, false, "its status was taken by another"), true, Ending::failed,
       std::nullopt, "ended, but its status was taken by another"},
      {"the status unreadable after the timeout", outcome(0, false, "its status was taken by another", true), false,
       Ending::timedOut, std::nullopt, "ran over its time limit and was ended"},
      {"ended by a signal", outcome(9, true, std::nullopt), false, Ending::failed, 9, "ended by signal 9 (SIGKILL)"},
      {"the memory end under a cap", outcome(3, false, std::nullopt), true, Ending::memoryCap, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Settings settings;
    if (c.capped) settings.memoryCapBytes = std::uint64_t{1} << 30U;
    const Copy copy = copyOfOutcome(c.outcome, settings, program);
    EXPECT_EQ(copy.ending, c.ending) << c.name;
    EXPECT_EQ(counts(copy), c.ending == Ending::normal || c.ending == Ending::memoryCap) << c.name;
    EXPECT_EQ(copy.signal, c.signal) << c.name;
    EXPECT_EQ(copy.failure, c.failure) << c.name;
    EXPECT_EQ(copy.table.size(), 1U) << c.name;
  }
}

TEST(RecordingFailures, NameEachFailedRunAndARecordingWithoutTimes) {
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20U;

  Result fine;
  fine.settings = Settings{};
  fine.runs = {timed(1000), timed(1000, Ending::memoryCap), timed(1000, Ending::outOfMemory)};
  EXPECT_TRUE(recordingFailures(fine, 22).empty());

  // A build that measures Laplace alone recorded times too.
  Result laplaceOnly;
  laplaceOnly.settings = Settings{};
  laplaceOnly.runs = {run(Ending::normal, 0, {{9, std::nullopt, 30}}), run(Ending::normal, 0, {{9, std::nullopt, 31}})};
  EXPECT_TRUE(recordingFailures(laplaceOnly, 9).empty());

  Result copies;
  copies.settings = Settings{};
  copies.settings->copies = 2;
  copies.runs = {together({timed(1000), timed(1000)}), together({timed(1000), timed(1000, Ending::timedOut)})};
  copies.runs[1].copies[1].failure = "ran over its time limit of 2 s and was ended";
  EXPECT_EQ(recordingFailures(copies, 22),
            std::vector<std::string>{"run 2, copy 2 ran over its time limit of 2 s and was ended"});

  Result capped;
  capped.settings = Settings{};
  capped.settings->memoryCapBytes = 64 * MiB;
  capped.runs = {run(Ending::memoryCap, 3, {})};
  EXPECT_EQ(recordingFailures(capped, 22),
            std::vector<std::string>{"no run recorded a single time: the first order, 22, needs about 211 MiB; the cap is 64 MiB"});
  EXPECT_EQ(recordingFailures(capped, 10),
            std::vector<std::string>{"no run recorded a single time: none finished the first order, 10, under the cap of 64 MiB"});
  capped.settings->memoryCapBytes.reset();
  capped.runs = {run(Ending::outOfMemory, 3, {})};
  EXPECT_EQ(recordingFailures(capped, 22), std::vector<std::string>{"no run recorded a single time: none finished the first "
                                                                     "order, 22, and no limit on its memory was seen"});
  // What the recorder saw of its limits names the one that ended the runs.
  EXPECT_EQ(recordingFailures(capped, 22, {std::nullopt, 100 * MiB, std::nullopt}),
            std::vector<std::string>{"no run recorded a single time: none finished the first order, 22, under the memory "
                                     "limit of the cgroup that plimbench-record runs in (a container's or a service's), "
                                     "which leaves 100 MiB"});
  // Runs that failed otherwise are no matter of memory, unless the cap is below the first
  // order's need.
  capped.runs = {run(Ending::failed, 1, {})};
  EXPECT_EQ(recordingFailures(capped, 22).back(), "no run recorded a single time");
  capped.settings->memoryCapBytes = 64 * MiB;
  EXPECT_EQ(recordingFailures(capped, 10).back(), "no run recorded a single time");
  EXPECT_EQ(recordingFailures(capped, 22).back(),
            "no run recorded a single time: the first order, 22, needs about 211 MiB; the cap is 64 MiB");
  capped.settings->memoryCapBytes.reset();
  // Stopped before its first run finished: nothing failed, and there is nothing to write (no
  // reason about a cap that never acted).
  capped.settings->memoryCapBytes = 64 * MiB;
  capped.runs.clear();
  EXPECT_TRUE(recordingFailures(capped, 22).empty());
  EXPECT_FALSE(anythingToWrite(capped));
  EXPECT_TRUE(anythingToWrite(fine));
}

}  // namespace
}  // namespace plimbench::results
