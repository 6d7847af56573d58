// End-to-end tests of the dialogue and the table, with a scripted clock and string streams.
#include "driver/benchmark_run.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/working_state.hpp"
#include "platform/console.hpp"
#include "solvers/pass_state.hpp"
#include "solvers/solver_counters.hpp"
#include "tests/support/full_device.hpp"
#include "tests/support/scripted_clock.hpp"

namespace plimbench {
namespace {

using platform::PLIM_reading;

constexpr const char* prompt = "Zeitgrenze (min) > ";
constexpr const char* head = "\n\n      |    PLIM   |  Laplace\n------+-----------+----------\n";

// One timed run: the clock readings just before and just after the solver.
struct Run {
  PLIM_reading start;
  PLIM_reading end;
};

// The timed runs of one pass, PLIM first: one or two, depending on the methods still on.
using Pass = std::vector<Run>;

// Each pass reads the clock for its seed, then around each timed run.
std::vector<PLIM_reading> clockFor(const std::vector<Pass>& passes) {
  std::vector<PLIM_reading> readings;
  for (const Pass& pass : passes) {
    readings.push_back(pass.front().start);
    for (const Run& run : pass) readings.insert(readings.end(), {run.start, run.end});
  }
  return readings;
}

// A pass with one method measured.
Pass one(PLIM_reading start, PLIM_reading end) { return {Run{start, end}}; }

// A pass with both methods measured: the PLIM run, then the Laplace run.
Pass both(Run plim, Run plain) { return {plim, plain}; }

std::size_t runsIn(const std::vector<Pass>& passes) {
  std::size_t runs = 0;
  for (const Pass& pass : passes) runs += pass.size();
  return runs;
}

struct Case {
  const char* name;
  const char* input;
  PLIM_settings settings;
  std::vector<Pass> passes;
  std::string table;
  std::string leftUnread;
};

TEST(BenchmarkRun, DialogueAndTable) {
  const PLIM_settings plimFrom3{3, true, false};
  const Case cases[] = {
      {"limit 1: a run across 61 second boundaries is the last",
       "1\n\n",
       {9, true, false},
       {one({100, 0}, {100, 172}), one({200, 999}, {261, 0})},
       " 9x 9 |       172 | \n10x10 |     60001 | \n",
       ""},
      {"limit 1: a run across 60 boundaries stays on",
       "1\n\n",
       plimFrom3,
       {one({0, 0}, {60, 999}), one({100, 0}, {161, 500})},
       " 3x 3 |     60999 | \n 4x 4 |     61500 | \n",
       ""},
      {"negative answer: exactly one line",
       "-3\n\n",
       plimFrom3,
       {one({5, 0}, {5, 10})},
       " 3x 3 |        10 | \n",
       ""},
      {"limit 0: a run within one second stays on",
       "0\n\n",
       plimFrom3,
       {one({5, 1}, {5, 998}), one({6, 999}, {7, 0})},
       " 3x 3 |       997 | \n 4x 4 |         1 | \n",
       ""},
      {"letters: limit 0, input failed, no closing wait",
       "abc\nxy",
       plimFrom3,
       {one({5, 100}, {5, 300}), one({6, 999}, {7, 0})},
       " 3x 3 |       200 | \n 4x 4 |         1 | \n",
       "abc\nxy"},
      {"end of input: limit 0",
       "",
       plimFrom3,
       {one({5, 0}, {5, 500}), one({6, 999}, {7, 0})},
       " 3x 3 |       500 | \n 4x 4 |         1 | \n",
       ""},
      {"answer out of range: limit 0",
       "99999999999\n",
       plimFrom3,
       {one({5, 0}, {5, 500}), one({6, 999}, {7, 0})},
       " 3x 3 |       500 | \n 4x 4 |         1 | \n",
       "\n"},
      {"more text after the answer: the wait takes two characters",
       "1 x\nmore",
       plimFrom3,
       {one({0, 0}, {0, 500}), one({10, 0}, {71, 0})},
       " 3x 3 |       500 | \n 4x 4 |     61000 | \n",
       "\nmore"},
      {"clock set back: negative time, method stays on",
       "0\n\n",
       plimFrom3,
       {one({100, 500}, {99, 700}), one({7, 999}, {8, 0})},
       " 3x 3 |      -800 | \n 4x 4 |         1 | \n",
       ""},
      {"limit times 60 wraps to a negative limit",
       "35791395\n\n",
       plimFrom3,
       {one({5, 0}, {5, 0})},
       " 3x 3 |         0 | \n",
       ""},
      {"across the 2038 seconds rollover",
       "0\n\n",
       plimFrom3,
       {one({2147483647, 900}, {2147483648, 100})},
       " 3x 3 |       200 | \n",
       ""},
      {"both methods off: the head alone", "1\n\n", {3, false, false}, {}, "", ""},
      {"both methods: each time in its own cell, both over the limit at once",
       "1\n\n",
       {3, true, true},
       {both({{0, 0}, {0, 500}}, {{1, 0}, {1, 250}}), both({{10, 999}, {72, 0}}, {{80, 0}, {200, 0}})},
       " 3x 3 |       500 |       250\n 4x 4 |     61001 |    120000\n",
       ""},
      {"Laplace over the limit first: later lines end after the PLIM cell",
       "1\n\n",
       {3, true, true},
       {both({{0, 0}, {0, 500}}, {{0, 999}, {62, 0}}), one({100, 0}, {100, 200}),
        one({200, 0}, {261, 0})},
       " 3x 3 |       500 |     61001\n 4x 4 |       200 | \n 5x 5 |     61000 | \n",
       ""},
      {"PLIM over the limit first: later lines show the blank PLIM cell",
       "1\n\n",
       {3, true, true},
       {both({{0, 0}, {61, 0}}, {{70, 0}, {70, 250}}), one({100, 0}, {161, 0})},
       " 3x 3 |     61000 |       250\n 4x 4 |           |     61000\n",
       ""},
      {"Laplace alone",
       "-1\n\n",
       {3, false, true},
       {one({5, 0}, {5, 40})},
       " 3x 3 |           |        40\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state = PLIM_state{};  // as at program start: each case begins with a limit of 0
    testing::ScriptedClock clock(clockFor(c.passes));
    std::istringstream in(c.input);
    std::ostringstream out;
    platform::PLIM_console console(in, out);

    try {
      EXPECT_EQ(runBenchmark(console, c.settings), 0);
    } catch (const std::logic_error& overrun) {
      ADD_FAILURE() << overrun.what() << "; table so far:\n" << out.str();
      continue;
    }

    EXPECT_EQ(out.str(), prompt + std::string(head) + c.table);
    EXPECT_EQ(clock.reads(), c.passes.size() + 2 * runsIn(c.passes));
    in.clear();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.leftUnread);
  }
}

static_assert(countSolverCalls, "the work clock needs the solvers built with call counters");

// A wall clock that only the solvers' work moves: each call of the PLIM method takes
// `memoMillis`, each of the Laplace method `plainMillis`, and nothing else takes any time. A cell
// then holds exactly what its own method's calls come to; one that timed the other method, or
// not the whole solve, shows another figure. The clock refuses to be read while a method is
// still on above the last order it should run at, so that a run whose method stays on fails
// at once instead of expanding ever larger orders.
class WorkClock {
 public:
  WorkClock(std::uint64_t memoMillis, std::uint64_t plainMillis, std::int32_t lastPlim,
            std::int32_t lastLaplace)
      : memoMillis_(memoMillis), plainMillis_(plainMillis), lastPlim_(lastPlim), lastLaplace_(lastLaplace) {
    solverCounters = {};
    active = this;
    platform::setWallClockSource(&WorkClock::read);
  }
  ~WorkClock() {
    platform::setWallClockSource(nullptr);
    active = nullptr;
  }
  WorkClock(const WorkClock&) = delete;
  WorkClock& operator=(const WorkClock&) = delete;

 private:
  static PLIM_reading read() {
    const WorkClock& clock = *active;
    if (state.memoEnabled && pass.size > clock.lastPlim_) {
      throw std::logic_error("the PLIM method is still on at order " + std::to_string(pass.size));
    }
    if (state.plainEnabled && pass.size > clock.lastLaplace_) {
      throw std::logic_error("the Laplace method is still on at order " + std::to_string(pass.size));
    }
    const std::uint64_t millis =
        solverCounters.memoCalls * clock.memoMillis_ + solverCounters.plainCalls * clock.plainMillis_;
    return {static_cast<std::int64_t>(millis / 1000), static_cast<std::int32_t>(millis % 1000)};
  }

  static inline WorkClock* active = nullptr;
  std::uint64_t memoMillis_;
  std::uint64_t plainMillis_;
  std::int32_t lastPlim_;
  std::int32_t lastLaplace_;
};

struct WorkCase {
  const char* name;
  std::uint64_t memoMillis;  // per call of each method
  std::uint64_t plainMillis;
  std::int32_t lastPlim;  // the last order each method runs at
  std::int32_t lastLaplace;
  std::string table;  // from order 3, both methods on, a limit of one minute
};

// The cells are the calls of each expansion (1 + n·2^(n−1) − n² for PLIM, the sum of n!/k! for
// Laplace) times the method's milliseconds per call. A method goes off after the first run that
// spans more than 60 seconds.
TEST(BenchmarkRun, EachCellTimesTheWholeSolveOfItsOwnMethod) {
  const WorkCase cases[] = {
      {"PLIM a millisecond a call, Laplace a second: Laplace off after order 5, PLIM after 14",
       1,
       1000,
       14,
       5,
       " 3x 3 |         4 |      4000\n 4x 4 |        17 |     17000\n 5x 5 |        56 |     86000\n"
       " 6x 6 |       157 | \n 7x 7 |       400 | \n 8x 8 |       961 | \n 9x 9 |      2224 | \n"
       "10x10 |      5021 | \n11x11 |     11144 | \n12x12 |     24433 | \n13x13 |     53080 | \n"
       "14x14 |    114493 | \n"},
      {"PLIM a second a call, Laplace a millisecond: PLIM off after order 6, Laplace after 9",
       1000,
       1,
       6,
       9,
       " 3x 3 |      4000 |         4\n 4x 4 |     17000 |        17\n 5x 5 |     56000 |        86\n"
       " 6x 6 |    157000 |       517\n 7x 7 |           |      3620\n 8x 8 |           |     28961\n"
       " 9x 9 |           |    260650\n"},
  };
  for (const WorkCase& c : cases) {
    SCOPED_TRACE(c.name);
    state = PLIM_state{};
    WorkClock clock(c.memoMillis, c.plainMillis, c.lastPlim, c.lastLaplace);
    std::istringstream in("1\n\n");
    std::ostringstream out;
    platform::PLIM_console console(in, out);

    try {
      EXPECT_EQ(runBenchmark(console, {3, true, true}), 0);
    } catch (const std::logic_error& overrun) {
      ADD_FAILURE() << overrun.what() << "; table so far:\n" << out.str();
      continue;
    }

    EXPECT_EQ(out.str(), prompt + std::string(head) + c.table);
  }
}

TEST(BenchmarkRun, LostTableRunsToTheEndThenSaysSoAndEndsWithStatusOne) {
  // Both lines are measured as usual and the closing wait takes its two characters; only the
  // ending differs.
  testing::ScriptedClock clock(clockFor({one({0, 0}, {0, 500}), one({10, 0}, {71, 0})}));
  testing::FullDevice device(4096, ENOSPC);
  std::ostream out(&device);
  std::istringstream in("1\n\nrest");
  std::ostringstream reports;
  platform::PLIM_console console(in, out, reports);

  EXPECT_EQ(runBenchmark(console, {3, true, false}), 1);

  EXPECT_EQ(reports.str(),
            "plimbench: the table could not be written to standard output: "
            "No space left on device\n");
  EXPECT_EQ(clock.reads(), 6U);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "rest");
}

}  // namespace
}  // namespace plimbench
