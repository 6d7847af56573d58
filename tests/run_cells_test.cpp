// Tests of each run's figures per cell for the exports, and of the Google Benchmark export's
// shape where the recordings are not the plain kind: copies, no processor time, one run, several
// inputs.
#include "results/comparison/run_cells.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/comparison/comparison.hpp"
#include "results/formats/google_benchmark.hpp"

namespace plimbench::results {
namespace {

Copy copyOf(std::vector<Row> table, std::optional<double> cpuSeconds) {
  Copy copy;
  copy.table = std::move(table);
  if (cpuSeconds) {
    Resources resources;
    resources.userSeconds = *cpuSeconds * 0.75;
    resources.systemSeconds = *cpuSeconds * 0.25;
    copy.resources = resources;
  }
  return copy;
}

TEST(RunCells, ShareEachRunsProcessorTimeByTheCellsPartOfIt) {
  Result result;
  // Run 1: 1 s of a 1.5 s table at 22 and 0.5 s at 23, 3 s of processor time: 2 s and 1 s.
  result.runs.push_back(results::Run{{copyOf({{22, 1000, std::nullopt}, {23, 500, std::nullopt}}, 3.0)}});
  // Run 2: two copies, one without resource figures: the run's processor time stands for its time.
  result.runs.push_back(results::Run{{copyOf({{22, 1100, std::nullopt}}, 2.0), copyOf({{22, 1300, std::nullopt}}, std::nullopt)}});
  // Run 3 failed: it does not count.
  Copy failed = copyOf({{22, 5, std::nullopt}}, 1.0);
  failed.ending = Ending::failed;
  result.runs.push_back(results::Run{{failed}});
  const std::vector<RunCell> cells = runCellsOf(result);
  ASSERT_EQ(cells.size(), 2U);
  EXPECT_EQ(cells[0].order, 22);
  EXPECT_EQ(cells[0].realMs, (std::vector<double>{1000, 1200}));
  ASSERT_EQ(cells[0].cpuMs.size(), 2U);
  EXPECT_DOUBLE_EQ(cells[0].cpuMs[0], 2000);
  EXPECT_DOUBLE_EQ(cells[0].cpuMs[1], 1200);
  EXPECT_FALSE(cells[0].cpuShared);
  EXPECT_EQ(cells[1].order, 23);
  EXPECT_EQ(cells[1].realMs, (std::vector<double>{500}));
  EXPECT_DOUBLE_EQ(cells[1].cpuMs[0], 1000);
  EXPECT_TRUE(cells[1].cpuShared);
}

TEST(GoogleBenchmark, AggregatesFromTwoRunsAndNamesOfSeveralInputs) {
  Result one;
  one.machine.name = "one";
  one.runs.push_back(results::Run{{copyOf({{22, 1000, 9000}}, std::nullopt)}});
  Result two = one;
  two.machine.name = "two";
  two.runs.push_back(results::Run{{copyOf({{22, 1100, 9900}}, std::nullopt)}});
  two.runs.push_back(results::Run{{copyOf({{22, 1300, 9600}}, std::nullopt)}});

  const auto alone = nlohmann::json::parse(writeGoogleBenchmark(compareMachines({{"one", "one.json", one}})));
  ASSERT_EQ(alone["benchmarks"].size(), 2U) << "one run: its entries, no aggregates";
  EXPECT_EQ(alone["benchmarks"][0]["name"], "PLIM/22");
  EXPECT_EQ(alone["benchmarks"][1]["name"], "Laplace/22");
  EXPECT_EQ(alone["benchmarks"][1]["family_index"], 1);

  const auto both = nlohmann::json::parse(
      writeGoogleBenchmark(compareMachines({{"one", "one.json", one}, {"two", "two.json", two}})));
  std::vector<std::string> names;
  for (const auto& entry : both["benchmarks"]) names.push_back(entry["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"one/PLIM/22", "one/Laplace/22", "two/PLIM/22", "two/PLIM/22", "two/PLIM/22",
                                             "two/PLIM/22_median", "two/PLIM/22_mean", "two/PLIM/22_stddev", "two/Laplace/22",
                                             "two/Laplace/22", "two/Laplace/22", "two/Laplace/22_median",
                                             "two/Laplace/22_mean", "two/Laplace/22_stddev"}));
  const auto& median = both["benchmarks"][5];
  EXPECT_EQ(median["run_type"], "aggregate");
  EXPECT_EQ(median["aggregate_name"], "median");
  EXPECT_EQ(median["repetitions"], 3);
  EXPECT_EQ(median["real_time"], 1100.0);
  EXPECT_EQ(median["cpu_time"], 1100.0) << "no processor time recorded: the real time stands in";
  EXPECT_DOUBLE_EQ(both["benchmarks"][7]["real_time"].get<double>(), 152.75252316519467) << "the sample's deviation";
  EXPECT_EQ(both["context"]["host_name"], "one");
}

}  // namespace
}  // namespace plimbench::results
