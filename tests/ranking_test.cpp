// Tests of the answer a comparison opens with: the verdict's sentences and the ranking's order
// and groups, against machines whose speeds are known.
#include "results/comparison/ranking.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/made_up_results.hpp"

namespace plimbench::results {
namespace {

Comparison compareSpeeds(const std::vector<double>& speeds, int runs = 10, bool toBase = false) {
  std::vector<NamedResult> machines;
  for (std::size_t m = 0; m < speeds.size(); ++m) {
    const std::string name = "m" + std::to_string(m + 1);
    machines.push_back({name, name + ".json", test::madeUpResult(name, speeds[m], runs, 3, static_cast<int>(m))});
  }
  return compareMachines(std::move(machines), {0, toBase});
}

TEST(Verdict, SaysWhichWayHowMuchAndHowSure) {
  struct Case {
    const char* name;
    std::vector<double> speeds;
    int runs;
    std::vector<std::string> verdict;
  };
  const Case cases[] = {
      {"clearly faster", {1, 0.64}, 10,
       {"PLIM: m2 is clearly faster: 0.64x m1's time (95% interval 0.63..0.65), orders 22 to 24",
        "Laplace: m2 is clearly faster: 0.64x m1's time (95% interval 0.63..0.65), orders 22 to 24"}},
      {"clearly slower", {1, 1.21}, 10,
       {"PLIM: m2 is clearly slower: 1.21x m1's time (95% interval 1.20..1.22), orders 22 to 24",
        "Laplace: m2 is clearly slower: 1.21x m1's time (95% interval 1.20..1.22), orders 22 to 24"}},
      // No direction where the interval holds 1 or there is none: what is known, and what would tell.
      {"the same", {1, 1}, 10,
       {"PLIM: no clear difference: m2 took 1.00x m1's time (95% interval 0.99..1.01), orders 22 to 24",
        "Laplace: no clear difference: m2 took 1.00x m1's time (95% interval 0.99..1.01), orders 22 to 24"}},
      {"too few runs", {1, 1.5}, 3,
       {"PLIM: cannot tell which is faster: 3 runs a side at orders 22 to 24; at least 5 runs a side give an "
        "interval",
        "Laplace: cannot tell which is faster: 3 runs a side at orders 22 to 24; at least 5 runs a side give an "
        "interval"}},
  };
  for (const Case& c : cases) {
    const Answer answer = compareSpeeds(c.speeds, c.runs).answer;
    EXPECT_EQ(answer.verdict, c.verdict) << c.name;
    EXPECT_TRUE(answer.rankings.empty()) << c.name;
  }
}

// Runs without spread: every run of the machine takes `ms` at order 22, twice that at 23 and 24,
// and three times as long for Laplace. Their intervals are their ratios exactly.
NamedResult steady(const std::string& name, std::int64_t ms) {
  NamedResult machine{name, name + ".json", test::madeUpResult(name, 1, 10, 3)};
  for (Run& run : machine.result.runs) {
    for (Row& row : run.copies[0].table) {
      row.plimMs = ms << (row.order - 22);
      row.laplaceMs = 3 * *row.plimMs;
    }
  }
  return machine;
}

// A clear difference is said as one, also where its ratio rounds to 1.00.
TEST(Verdict, AClearDifferenceThatRoundsToOneIsStillSaidAsClear) {
  struct Case {
    const char* name;
    std::int64_t ms;
    const char* starts;
  };
  const Case cases[] = {
      {"0.4% slower", 1004, "PLIM: m2 is clearly slower: 1.004x m1's time (95% interval 1.004..1.004)"},
      {"0.4% faster", 996, "PLIM: m2 is clearly faster: 0.996x m1's time (95% interval 0.996..0.996)"},
  };
  for (const Case& c : cases) {
    const Answer answer = compareMachines({steady("m1", 1000), steady("m2", c.ms)}).answer;
    ASSERT_EQ(answer.verdict.size(), 2U) << c.name;
    EXPECT_EQ(answer.verdict[0].rfind(c.starts, 0), 0U) << c.name << ": " << answer.verdict[0];
  }
}

// Up to three machines the verdict is each other machine's sentence against the base; from four
// on, one line per method over the ranking.
TEST(Verdict, EachOtherMachineUpToThreeAndTheRankingFromFour) {
  for (std::size_t count = 2; count <= 5; ++count) {
    std::vector<double> speeds;
    for (std::size_t m = 0; m < count; ++m) speeds.push_back(1 + 0.2 * static_cast<double>(m));
    const Answer answer = compareSpeeds(speeds).answer;
    std::vector<std::string> sentences;
    for (const VerdictLine& line : answer.lines) sentences.push_back(line.sentence);
    ASSERT_EQ(sentences.size(), 2 * (count - 1)) << count << " machines";
    if (count <= 3) {
      EXPECT_EQ(answer.verdict, sentences) << count << " machines";
    } else {
      EXPECT_EQ(answer.verdict.size(), 2U) << count << " machines";
      EXPECT_NE(answer.verdict, sentences) << count << " machines";
    }
  }
}

// From four machines on, those that cannot be told apart from the fastest are named up to three,
// and counted from four.
TEST(Verdict, TheMachinesAlikeWithTheFastestAreNamedUpToThree) {
  struct Case {
    const char* name;
    std::vector<double> speeds;
    const char* said;
    const char* unsaid;
  };
  const Case cases[] = {
      {"two alike", {1, 1, 1, 1.5}, "m2 and m3", "more that cannot be told apart"},
      {"three alike", {1, 1, 1, 1, 1.5}, "m2, m3 and m4", "more that cannot be told apart"},
      {"four alike", {1, 1, 1, 1, 1, 1.5}, "with 4 more that cannot be told apart from it", "m2"},
  };
  for (const Case& c : cases) {
    const Answer answer = compareSpeeds(c.speeds).answer;
    ASSERT_EQ(answer.verdict.size(), 2U) << c.name;
    EXPECT_NE(answer.verdict[0].find(c.said), std::string::npos) << c.name << ": " << answer.verdict[0];
    EXPECT_EQ(answer.verdict[0].find(c.unsaid), std::string::npos) << c.name << ": " << answer.verdict[0];
  }
}

// A machine of `runs` runs whose every run takes `ms` at each order from 22.
NamedResult steady(const std::string& name, int runs, std::vector<std::int64_t> ms) {
  Result result = test::madeUpResult(name, 1, runs, static_cast<int>(ms.size()));
  for (Run& run : result.runs) {
    for (std::size_t o = 0; o < ms.size(); ++o) {
      run.copies[0].table[o].plimMs = ms[o];
      run.copies[0].table[o].laplaceMs = std::nullopt;
    }
  }
  result.build->methods = {"plim"};
  return {name, name + ".json", std::move(result)};
}

TEST(Verdict, NamesTheSideWithTooFewRunsAndTheDecimalsThatTellARatioFrom1) {
  struct Case {
    const char* name;
    int baseRuns;
    int otherRuns;
    std::vector<std::int64_t> baseMs;
    std::vector<std::int64_t> otherMs;
    const char* verdict;
  };
  const Case cases[] = {
      {"one run of the base", 1, 3, {1000, 2000}, {870, 1740},
       "cannot tell which is faster: 1 run of a at orders 22, 23; at least 5 runs a side give an interval"},
      {"two runs of the other", 9, 2, {1000, 2000}, {1500, 3000},
       "cannot tell which is faster: 2 runs of b at orders 22, 23; at least 5 runs a side give an interval"},
      // 3 ms in 1000 is a clear difference: never "1.00x (95% interval 1.00..1.00)".
      {"three in a thousand", 9, 9, {1000, 2000}, {1003, 2006},
       "b is clearly slower: 1.003x a's time (95% interval 1.003..1.003), orders 22, 23"},
  };
  for (const Case& c : cases) {
    std::vector<NamedResult> machines{steady("a", c.baseRuns, c.baseMs), steady("b", c.otherRuns, c.otherMs)};
    const Answer answer = compareMachines(std::move(machines)).answer;
    EXPECT_EQ(answer.verdict, std::vector<std::string>{c.verdict}) << c.name;
  }
}

// From four machines on, the verdict names the fastest and the slowest only where they are told
// apart.
TEST(Verdict, OfManyMachinesNamesNoFastestWhereNoneIsClear) {
  struct Case {
    const char* name;
    int runs;
    const char* verdict;
  };
  const Case cases[] = {
      {"too few runs", 3,
       "cannot tell which is fastest: too few runs for an interval; at least 5 runs a side give one, orders 22, 23"},
      {"alike", 9, "no clear difference: d, the slowest mean, took 1.001x a's time (95% interval 1.001..1.001), orders 22, 23"},
  };
  for (const Case& c : cases) {
    std::vector<NamedResult> machines{steady("a", c.runs, {1000, 2000}), steady("b", c.runs, {1000, 2000}),
                                      steady("c", c.runs, {1001, 2001}), steady("d", c.runs, {1001, 2002})};
    const Answer answer = compareMachines(std::move(machines)).answer;
    EXPECT_EQ(answer.verdict, std::vector<std::string>{c.verdict}) << c.name;
  }
}

// Each standing as "RANK NAME RATIO", the ratio to two places.
std::vector<std::string> standingsText(const Comparison& comparison, const MethodRanking& ranking) {
  // A standing holds an index into the comparison's machines, not a name, so both must come from
  // the same comparison. A missing ratio would print as 0.00, which no expected line contains, so
  // it fails the test.
  std::vector<std::string> lines;
  for (const Standing& standing : ranking.standings) {
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2f", standing.ratio.value_or(0));
    lines.push_back(rankText(standing) + " " + comparison.machines[standing.machine].name + " " + ratio);
  }
  return lines;
}

TEST(Ranking, OrdersAndGroupsByKnownSpeeds) {
  struct Case {
    const char* name;
    std::vector<double> speeds;
    bool toBase;
    std::vector<std::string> standings;
  };
  const Case cases[] = {
      {"three apart", {1.2, 1, 1.5}, false, {"1 m2 1.00", "2 m1 1.20", "3 m3 1.50"}},
      {"to the base", {1.2, 1, 1.5}, true, {"1 m2 0.83", "2 m1 1.00", "3 m3 1.25"}},
      {"two alike first", {1.3, 1, 1}, false, {"1-2 m2 1.00", "1-2 m3 1.00", "3 m1 1.30"}},
      {"alike at both ends", {1, 2, 1, 2}, false, {"1-2 m1 1.00", "1-2 m3 1.00", "3-4 m2 2.00", "3-4 m4 2.00"}},
      // 0.4% apart, 8 ms at order 23, but within the runs' noise: the interval holds 1.
      {"apart by less than the noise", {1, 1.004, 1.5}, false, {"1-2 m1 1.00", "1-2 m2 1.00", "3 m3 1.50"}},
  };
  for (const Case& c : cases) {
    Comparison comparison = compareSpeeds(c.speeds, 10, c.toBase);
    const Answer& answer = comparison.answer;
    ASSERT_EQ(answer.rankings.size(), 2U) << c.name;
    for (const MethodRanking& ranking : answer.rankings) {
      EXPECT_EQ(standingsText(comparison, ranking), c.standings) << c.name << ", " << methodName(ranking.method);
      EXPECT_EQ(ranking.toFastest, !c.toBase) << c.name;
      EXPECT_EQ(ranking.orders, (std::vector<std::int32_t>{22, 23, 24})) << c.name;
    }
  }
}

// Fifty machines in ten speeds 10% apart, five of each, in a shuffled order: the ranking finds the
// speeds' order and exactly their groups.
TEST(Ranking, FiftyMachines) {
  std::vector<double> speeds;
  for (int m = 0; m < 50; ++m) speeds.push_back(1 + 0.1 * ((m * 7) % 10));
  Comparison comparison = compareSpeeds(speeds);
  const Answer& answer = comparison.answer;
  ASSERT_EQ(answer.rankings.size(), 2U);
  for (const MethodRanking& ranking : answer.rankings) {
    ASSERT_EQ(ranking.standings.size(), 50U);
    for (std::size_t place = 0; place < 50; ++place) {
      const Standing& standing = ranking.standings[place];
      const double speed = speeds[standing.machine];
      const auto group = static_cast<std::size_t>(std::lround((speed - 1) * 10));
      EXPECT_EQ(group, place / 5) << "place " << place << ": speed " << speed;
      EXPECT_EQ(standing.groupFirst, group * 5 + 1) << "place " << place;
      EXPECT_EQ(standing.groupLast, group * 5 + 5) << "place " << place;
      ASSERT_TRUE(standing.ratio) << "place " << place;
      EXPECT_NEAR(*standing.ratio, speed, 0.005) << "place " << place;
      if (standing.machine != ranking.reference) {
        ASSERT_TRUE(standing.interval) << "place " << place;
        EXPECT_LE(standing.interval->low, *standing.ratio);
        EXPECT_GE(standing.interval->high, *standing.ratio);
      }
    }
    EXPECT_EQ(ranking.standings.front().machine, ranking.reference);
  }
  ASSERT_EQ(answer.verdict.size(), 2U);
  EXPECT_EQ(answer.verdict[0].rfind("PLIM: m1 is fastest, with 4 more that cannot be told apart from it; ", 0), 0U)
      << answer.verdict[0];
  EXPECT_NE(answer.verdict[0].find(" is slowest at 1.90x its time (95% interval "), std::string::npos) << answer.verdict[0];
}

// A machine with too few runs for an interval cannot be told apart from its neighbours: they
// share its group, however far apart the others are.
TEST(Ranking, TooFewRunsJoinsItsNeighbours) {
  std::vector<NamedResult> machines;
  for (const double speed : {1.0, 1.5}) {
    const std::string name = "m" + std::to_string(machines.size() + 1);
    machines.push_back({name, name, test::madeUpResult(name, speed, 10, 3)});
  }
  machines.push_back({"m3", "m3", test::madeUpResult("m3", 1.2, 3, 3)});
  Comparison comparison = compareMachines(std::move(machines));
  const Answer& answer = comparison.answer;
  ASSERT_FALSE(answer.rankings.empty());
  EXPECT_EQ(standingsText(comparison, answer.rankings[0]), (std::vector<std::string>{"1-3 m1 1.00", "1-3 m3 1.20", "1-3 m2 1.50"}));
  EXPECT_FALSE(answer.rankings[0].standings[1].interval);
}

}  // namespace
}  // namespace plimbench::results
