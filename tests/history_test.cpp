// Tests of a machine's history: a step found where it is, with its interval and the facts that
// changed there; the rule's level on identical recordings, by a fixed-seed simulation; the newest
// recording's verdict; and the sets of recordings that are refused.
#include "results/comparison/history.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/made_up_results.hpp"

namespace plimbench::results {
namespace {

std::vector<NamedResult> named(std::vector<Result> results) {
  std::vector<NamedResult> recordings;
  for (std::size_t r = 0; r < results.size(); ++r) {
    recordings.push_back({results[r].machine.name, "r" + std::to_string(r) + ".json", std::move(results[r])});
  }
  return recordings;
}

const std::vector<std::int32_t> allOrders{20, 21, 22};

TEST(History, FindsTheStepAtTheEighthWithItsIntervalAndWhatChanged) {
  std::vector<Result> results = test::madeUpHistory(7, 12, 7, 1.10);
  for (std::size_t r = 7; r < results.size(); ++r) results[r].machine.kernel = "Linux 6.18";
  // Given out of order: the history goes by recorded_at.
  std::swap(results[2], results[9]);
  const History history = historyOf(named(std::move(results)), false);
  ASSERT_EQ(history.methods.size(), 1U);
  const MethodHistory& plim = history.methods[0];
  EXPECT_EQ(plim.orders, allOrders);
  ASSERT_EQ(plim.steps.size(), 1U);
  const Step& step = plim.steps[0];
  EXPECT_EQ(step.at, 7U);
  ASSERT_TRUE(step.ratio.interval.has_value());
  EXPECT_LE(step.ratio.interval->low, 1.10);
  EXPECT_GE(step.ratio.interval->high, 1.10);
  EXPECT_EQ(step.changes, (std::vector<std::string>{"the kernel went from Linux 6.1 to Linux 6.18"}));
  EXPECT_EQ(step.sentence.substr(0, 15), "slower by 1.10x") << step.sentence;
  EXPECT_NE(step.sentence.find(" from 2027-01-08, where the kernel went from Linux 6.1 to Linux 6.18"), std::string::npos)
      << step.sentence;
  EXPECT_EQ(history.dates.front(), "2027-01-01");
  EXPECT_EQ(history.comparison.machines[2].name, "2027-01-03T10:00:00Z");
  // Each recording's mean against the first, and each cell's median with its interval.
  ASSERT_EQ(history.comparison.means.size(), 11U);
  EXPECT_NEAR(history.comparison.means.back().ratio.value, 1.10, 0.02);
  for (const ComparedCell& cell : history.comparison.cells) {
    ASSERT_EQ(cell.medianIntervals.size(), 12U);
    EXPECT_TRUE(cell.medianIntervals[11].has_value());
  }
}

// The level of the rule: twelve identical recordings give a step in at most 5 of 100 seeds
// (stepLevel is 1%), and a 10% step at the eighth is found there in every one, with a step
// elsewhere beside it in at most 5 (the search of each side holds the same level).
// The levels alone, as the search sees them: a step that it finds is said only where its interval
// of runs also leaves out 1, which can only take steps away.
TEST(History, HoldsItsLevelOnIdenticalRecordingsAndFindsARealStep) {
  int falseSteps = 0;
  int found = 0;
  int besides = 0;
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    const auto alike = levelsOf(named(test::madeUpHistory(seed, 12, 12, 1)), Method::plim, allOrders);
    ASSERT_TRUE(alike.has_value());
    falseSteps += stepsIn(*alike).empty() ? 0 : 1;
    const auto stepped = levelsOf(named(test::madeUpHistory(seed + 1000, 12, 7, 1.10)), Method::plim, allOrders);
    const std::vector<std::size_t> steps = stepsIn(*stepped);
    found += std::count(steps.begin(), steps.end(), 7U) == 1 ? 1 : 0;
    besides += steps.size() > 1 ? 1 : 0;
  }
  EXPECT_LE(falseSteps, 5) << "series of identical recordings with a step";
  EXPECT_EQ(found, 100) << "series whose step at the eighth was found";
  EXPECT_LE(besides, 5) << "series with a step beside the one at the eighth";
}

TEST(History, StepsAndTheirSearchOnHandMadeLevels) {
  struct Case {
    const char* name;
    std::vector<double> levels;
    std::vector<std::size_t> steps;
  };
  const Case cases[] = {
      {"flat", {100, 100, 100, 100, 100, 100}, {}},
      {"noise only", {100, 101, 99, 100.5, 99.5, 100, 101, 99}, {}},
      {"one step, no noise", {100, 100, 100, 110, 110, 110}, {3}},
      {"two steps", {100, 101, 99, 100, 120, 121, 119, 120, 100, 99, 101, 100}, {4, 8}},
      {"too short to tell", {100, 110}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stepsIn(c.levels), c.steps);
  }
}

TEST(History, TheNewestClearlySlowerThanTheOneBefore) {
  const History lastSlower = historyOf(named(test::madeUpHistory(3, 12, 11, 1.10)), false);
  const std::vector<std::string> slower = slowerThan(lastSlower, 5);
  ASSERT_EQ(slower.size(), 1U);
  EXPECT_EQ(slower[0].substr(0, 21), "PLIM: slower by 1.10x") << slower[0];
  EXPECT_NE(slower[0].find("from 2027-01-12, where no recorded fact changed"), std::string::npos) << slower[0];
  EXPECT_TRUE(slowerThan(lastSlower, 15).empty()) << "10% is not more than 15%";
  EXPECT_TRUE(slowerThan(historyOf(named(test::madeUpHistory(4, 12, 12, 1)), false), 5).empty());
  EXPECT_TRUE(slowerThan(historyOf(named(test::madeUpHistory(5, 12, 7, 1.10)), false), 5).empty())
      << "the step was at the eighth: the newest is as slow as the one before";
}

TEST(History, RefusesUndatedRecordingsAndMixedMachinesUnlessToldToGoOn) {
  std::vector<Result> undated = test::madeUpHistory(1, 3, 3, 1);
  undated[1].recordedAt.reset();
  EXPECT_THROW(
      {
        try {
          historyOf(named(undated), false);
        } catch (const Refused& refused) {
          EXPECT_STREQ(refused.what(), "r1.json: no date of recording (recorded_at): a history orders its recordings by it");
          throw;
        }
      },
      Refused);
  std::vector<Result> mixed = test::madeUpHistory(1, 3, 3, 1);
  for (Result& result : mixed) result.machine.cpuModel = "Box CPU";
  mixed[2].machine.name = "other";
  mixed[2].machine.cpuModel = "Other CPU";
  try {
    historyOf(named(mixed), false);
    ADD_FAILURE() << "mixed machines were not refused";
  } catch (const Refused& refused) {
    EXPECT_STREQ(refused.what(), "the recordings are of more than one machine: name box, other; CPU Box CPU, Other CPU");
  }
  const History goneOn = historyOf(named(mixed), true);
  EXPECT_EQ(goneOn.comparison.notes.front(), "the recordings are of more than one machine: name box, other; CPU Box CPU, Other CPU");
  EXPECT_THROW(historyOf(named(test::madeUpHistory(1, 1, 1, 1)), false), Refused);
}

// The recordings' warnings of speed facts name them by date.
TEST(History, WarnsOfAGovernorThatChangedNamingTheRecordings) {
  std::vector<Result> results = test::madeUpHistory(1, 3, 3, 1);
  results[0].machine.governor = "powersave";
  results[1].machine.governor = "performance";
  results[2].machine.governor = "performance";
  const History history = historyOf(named(std::move(results)), false);
  EXPECT_EQ(history.comparison.warnings.front(),
            "the recordings differ in the CPU frequency governor, which changes their times apart from their speed: "
            "powersave (2027-01-01T10:00:00Z); performance (2027-01-02T10:00:00Z, 2027-01-03T10:00:00Z)");
  EXPECT_EQ(std::count_if(history.comparison.warnings.begin(), history.comparison.warnings.end(),
                          [](const std::string& w) { return w.find("governor") != std::string::npos; }),
            1);
}

}  // namespace
}  // namespace plimbench::results
