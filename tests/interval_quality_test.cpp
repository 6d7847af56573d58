// The level that the printed intervals claim, checked the way statisticians check it: simulated
// machines whose true ratio is known, with log-normal noise on every time and a slowdown common
// to all the orders of a run, compared again and again with a fixed seed. At a true ratio of 1
// an interval that excludes 1 is a false alarm; at 1.10 it is a detection.
#include "results/comparison/comparison.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace plimbench::results {
namespace {

// A machine's simulated runs: each run slowed as a whole, each time with noise of its own.
struct Simulation {
  std::vector<double> baseMs;  // the true time of each order, from order 20 up
  double ratio = 1;            // the other machine's times over the base's
  double valueNoise = 0.02;    // standard deviation of the log of a time
  double runNoise = 0.02;      // standard deviation of the log of a run's slowdown
  std::size_t runs = 5;
};

class Normal {
 public:
  explicit Normal(std::uint64_t seed) : random_(seed) {}
  // Box-Muller from two of the library's uniform numbers.
  double next() {
    const double u = (static_cast<double>(random_.next() >> 11U) + 0.5) / 9007199254740992.0;
    const double v = static_cast<double>(random_.next() >> 11U) / 9007199254740992.0;
    return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
  }

 private:
  Random random_;
};

NamedResult simulated(const Simulation& simulation, double ratio, Normal& normal) {
  NamedResult machine;
  machine.name = ratio == 1 ? "base" : "other";
  machine.source = machine.name;
  for (std::size_t r = 0; r < simulation.runs; ++r) {
    Copy run;
    const double slowdown = std::exp(simulation.runNoise * normal.next());
    for (std::size_t o = 0; o < simulation.baseMs.size(); ++o) {
      const double ms = simulation.baseMs[o] * ratio * slowdown * std::exp(simulation.valueNoise * normal.next());
      Row row;
      row.order = static_cast<std::int32_t>(20 + o);
      row.plimMs = std::llround(ms);
      run.table.push_back(row);
    }
    machine.result.runs.push_back(results::Run{{std::move(run)}});
  }
  return machine;
}

struct Rates {
  double cells = 0;  // share of the cells' intervals that exclude 1
  double means = 0;  // share of the geometric means' intervals that exclude 1
};

Rates excluding(const Simulation& simulation, std::size_t trials, std::uint64_t seed) {
  Normal normal(seed);
  std::size_t cells = 0;
  std::size_t cellsExcluding = 0;
  std::size_t meansExcluding = 0;
  for (std::size_t trial = 0; trial < trials; ++trial) {
    std::vector<NamedResult> machines;
    machines.push_back(simulated(simulation, 1, normal));
    machines.push_back(simulated(simulation, simulation.ratio, normal));
    const Comparison comparison = compareMachines(std::move(machines));
    for (const ComparedCell& cell : comparison.cells) {
      const auto& ratio = cell.ratios[1];
      EXPECT_TRUE(ratio && ratio->interval) << "order " << cell.order;
      ++cells;
      cellsExcluding += ratio && ratio->interval && !ratio->interval->holdsOne() ? 1U : 0U;
    }
    EXPECT_EQ(comparison.means.size(), 1U);
    const bool excludes = !comparison.means.empty() && comparison.means[0].ratio.interval &&
                          !comparison.means[0].ratio.interval->holdsOne();
    meansExcluding += excludes ? 1U : 0U;
  }
  return Rates{static_cast<double>(cellsExcluding) / static_cast<double>(cells),
                    static_cast<double>(meansExcluding) / static_cast<double>(trials)};
}

constexpr std::size_t trials = 2000;

// Five runs a side, three orders of one to four seconds, 2% noise on every time and a slowdown of
// 2% (one standard deviation) common to a run's orders.
TEST(IntervalQuality, FalseAlarmsAtARatioOfOne) {
  const Simulation same{{1000, 2000, 4000}, 1, 0.02, 0.02, 5};
  const Rates alarms = excluding(same, trials, 11);
  std::printf("false alarms at a ratio of 1: cells %.4f, geometric mean %.4f\n", alarms.cells, alarms.means);
  EXPECT_LE(alarms.cells, 0.07);
  EXPECT_LE(alarms.means, 0.07);
}

TEST(IntervalQuality, DetectionsAtARatioOfOnePointOne) {
  const Simulation apart{{1000, 2000, 4000}, 1.10, 0.02, 0.02, 5};
  const Rates found = excluding(apart, trials, 12);
  std::printf("detections at a ratio of 1.10: cells %.4f, geometric mean %.4f\n", found.cells, found.means);
  EXPECT_GE(found.cells, 0.80);
  EXPECT_GE(found.means, 0.80);
}

}  // namespace
}  // namespace plimbench::results
