// Tests of the comparison of machines: which cells there are, each machine's median in them,
// the ratios to the base, their geometric mean, and what differs between builds.
#include "results/comparison.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "results/input.hpp"

namespace plimbench::results {
namespace {

std::string fixture(const std::string& path) { return std::string(PLIMBENCH_TEST_FIXTURES) + "/" + path; }

std::string twoPlaces(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Each cell as "ORDER METHOD MEDIAN OTHER(RATIO) ...", - for a machine without a time or a ratio
// that cannot be stated, "~" after a ratio whose interval holds 1.
std::vector<std::string> cellsText(const PLIM_comparison& comparison) {
  std::vector<std::string> lines;
  for (const PLIM_compared_cell& cell : comparison.cells) {
    std::string line = std::to_string(cell.order) + " " + std::string(methodName(cell.method));
    for (std::size_t m = 0; m < cell.summaries.size(); ++m) {
      char median[32];
      if (cell.summaries[m]) {
        std::snprintf(median, sizeof median, "%g", cell.summaries[m]->median);
      }
      line += " " + (cell.summaries[m] ? std::string(median) : "-");
      if (m > 0) {
        const auto& ratio = cell.ratios[m];
        line += "(" + (ratio ? twoPlaces(ratio->value) + (ratio->interval && ratio->interval->holdsOne() ? "~" : "") : "-") + ")";
      }
    }
    lines.push_back(line);
  }
  return lines;
}

PLIM_comparison compareFixtures(const std::vector<std::string>& paths) {
  std::vector<PLIM_named_result> machines;
  for (const std::string& path : paths) {
    machines.push_back(readInput(fixture(path)));
  }
  return compareMachines(std::move(machines));
}

TEST(Comparison, CellsMediansAndRatios) {
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"two machines",
       {"saved_runs/one_method.txt", "saved_runs/terminal_capture.txt"},
       {"22 PLIM 2905 3011(1.04)", "23 PLIM 7136 6920(0.97)", "24 PLIM 14941 -(-)", "25 PLIM 32804 -(-)",
        "26 PLIM 65819 -(-)"}},
      {"a shorter base",
       {"saved_runs/terminal_capture.txt", "saved_runs/one_method.txt"},
       {"22 PLIM 3011 2905(0.96)", "23 PLIM 6920 7136(1.03)", "24 PLIM - 14941(-)", "25 PLIM - 32804(-)",
        "26 PLIM - 65819(-)"}},
      {"three machines, both methods, orders apart",
       {"saved_runs/both_methods.txt", "saved_runs/plim_off.txt", "saved_runs/order_100.txt"},
       {"9 PLIM - 1(-) -(-)", "9 Laplace - 30(-) -(-)", "10 Laplace - 298(-) -(-)", "11 PLIM 2 -(-) -(-)",
        "11 Laplace 237 3301(13.93) -(-)", "12 PLIM 3 -(-) -(-)", "12 Laplace 2860 1.23457e+09(431667.09) -(-)",
        "13 PLIM 7 -(-) -(-)", "13 Laplace 37504 -(-) -(-)", "14 PLIM 15 -(-) -(-)", "15 PLIM 31 -(-) -(-)",
        "98 PLIM - -(-) 81234(-)", "98 Laplace - -(-) 4.02031e+06(-)", "99 PLIM - -(-) 160002(-)",
        "99 Laplace - -(-) 4.03e+07(-)", "100 PLIM - -(-) 330017(-)", "100 Laplace - -(-) 4.03e+08(-)",
        "101 PLIM - -(-) 650123(-)"}},
      {"times of 0 ms and below have no ratio",
       {"saved_runs/clock_set_back.txt", "saved_runs/one_method.txt", "saved_runs/small_orders.txt"},
       {"5 PLIM - -(-) 0(-)", "6 PLIM - -(-) 0(-)", "7 PLIM - -(-) 1(-)", "8 PLIM - -(-) 0(-)", "9 PLIM - -(-) 0(-)",
        "10 PLIM - -(-) 1(-)", "11 PLIM - -(-) 3(-)", "12 PLIM - -(-) 1004(-)", "22 PLIM 2905 2905(1.00) -(-)",
        "23 PLIM -3.59286e+06 7136(-) -(-)", "24 PLIM 14941 14941(1.00) -(-)", "25 PLIM - 32804(-) -(-)",
        "26 PLIM - 65819(-) -(-)"}},
      {"the same run twice", {"saved_runs/out_of_memory.txt", "saved_runs/out_of_memory.txt"},
       {"22 PLIM 2905 2905(1.00)", "23 PLIM 7136 7136(1.00)"}},
      // Medians over the runs: pool's order 24 from the three runs that reached it.
      {"result files", {"result_files/pool.json", "result_files/platform.json"},
       {"22 PLIM 1005 1500(1.49)", "23 PLIM 2000 2010(1.00~)", "24 PLIM 4000 -(-)"}},
      // The folder's three runs: medians of 2905, 3011, 2950 and of 7136, 6920, 7000; 24 from one.
      {"a folder against a run", {"result_files/machine_a", "saved_runs/one_method.txt"},
       {"22 PLIM 2950 2905(0.98)", "23 PLIM 7000 7136(1.02)", "24 PLIM 15100 14941(0.99)", "25 PLIM - 32804(-)",
        "26 PLIM - 65819(-)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellsText(compareFixtures(c.inputs)), c.cells) << c.name;
  }
}

TEST(Comparison, GeometricMeanOverTheOrdersBothHave) {
  // sqrt(3011/2905 * 6920/7136) = 1.0026; orders 24 to 26 are the base's alone.
  const PLIM_comparison runs = compareFixtures({"saved_runs/one_method.txt", "saved_runs/terminal_capture.txt"});
  ASSERT_EQ(runs.means.size(), 1U);
  EXPECT_EQ(runs.means[0].machine, 1U);
  EXPECT_EQ(runs.means[0].orders.size(), 2U);
  EXPECT_NEAR(runs.means[0].ratio.value, 1.0026, 0.0001);
  EXPECT_FALSE(runs.means[0].ratio.interval.has_value()) << "one run each has no interval";

  // sqrt(1500/1005 * 2010/2000) = 1.2247, clearly above 1 although order 23 alone is not.
  const PLIM_comparison files = compareFixtures({"result_files/pool.json", "result_files/platform.json"});
  ASSERT_EQ(files.means.size(), 1U);
  EXPECT_NEAR(files.means[0].ratio.value, 1.2247, 0.0001);
  ASSERT_TRUE(files.means[0].ratio.interval.has_value());
  EXPECT_FALSE(files.means[0].ratio.interval->holdsOne());
}

TEST(Comparison, SaysWhatDiffersBetweenBuildsAndCarriesTheWarnings) {
  const PLIM_comparison files =
      compareFixtures({"result_files/pool.json", "result_files/platform.json", "saved_runs/one_method.txt"});
  ASSERT_EQ(files.differences.size(), 2U);
  EXPECT_EQ(files.differences[0].fact, "allocator");
  EXPECT_EQ(files.differences[0].values, (std::vector<std::string>{"pool", "platform", "-"}));
  EXPECT_EQ(files.differences[1].fact, "huge-page mode");
  EXPECT_EQ(files.differences[1].values, (std::vector<std::string>{"madvise", "always", "-"}));
  EXPECT_EQ(files.warnings, (std::vector<std::string>{"pool: the CPU frequency governor could not be read",
                                                     "platform: order 23 spreads by 12% of its median"}));
  EXPECT_EQ(files.notes, (std::vector<std::string>{"one_method: saved runs: build and settings not recorded",
                                                  "one_method: 1 run: no spread, so no interval"}));
}

}  // namespace
}  // namespace plimbench::results
