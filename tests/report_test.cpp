// Tests of the four ways of writing a comparison, on two result files of five runs each: the
// text, CSV and Markdown exactly as a reader gets them, the JSON read back.
#include "results/report.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "results/input.hpp"

namespace plimbench::results {
namespace {

PLIM_run madeRun(int exitStatus, PLIM_ending ending, std::vector<PLIM_row> table, std::string console) {
  PLIM_run run;
  run.exitStatus = exitStatus;
  run.ending = ending;
  run.table = std::move(table);
  run.console = std::move(console);
  return run;
}

PLIM_comparison poolAndPlatform() {
  std::vector<PLIM_named_result> machines;
  for (const char* name : {"pool.json", "platform.json"}) {
    machines.push_back(readInput(std::string(PLIMBENCH_TEST_FIXTURES) + "/result_files/" + name));
    machines.back().source = name;
  }
  return compareMachines(std::move(machines));
}

TEST(Report, Text) {
  EXPECT_EQ(writeReport(poolAndPlatform(), PLIM_format::text), R"(base   pool: 5 runs (pool.json)
other  platform: 5 runs (platform.json)

order  method     pool          least..most  platform  least..most  ratio  95% interval
   22  PLIM    1005 ms            990..1020   1500 ms   1480..1520  1.49x    1.47..1.52
   23  PLIM    2000 ms           1980..2100   2010 ms   1900..2150  1.00x    0.93..1.07  ~
   24  PLIM    4000 ms  3900..4100 (3 of 5)         -                   -

ratio: the other machine's median over the base's (below 1 is faster); ~: its 95% interval holds 1, no clear difference

Geometric mean of the ratios over the orders both machines have:
  platform  PLIM  1.22x  1.18..1.27    2 orders

Builds and settings that differ:
  allocator       pool: pool; platform: platform
  huge-page mode  pool: madvise; platform: always

Warnings:
  pool: the CPU frequency governor could not be read
  platform: order 23 spreads by 12% of its median
)");
}

TEST(Report, TextOfOneMachineHasNoRatioToExplain) {
  std::vector<PLIM_named_result> machines;
  machines.push_back(readInput(std::string(PLIMBENCH_TEST_FIXTURES) + "/result_files/pool.json"));
  machines.back().source = "pool.json";
  EXPECT_EQ(writeReport(compareMachines(std::move(machines)), PLIM_format::text), R"(base   pool: 5 runs (pool.json)

order  method     pool          least..most
   22  PLIM    1005 ms            990..1020
   23  PLIM    2000 ms           1980..2100
   24  PLIM    4000 ms  3900..4100 (3 of 5)

Warnings:
  pool: the CPU frequency governor could not be read
)");
}

TEST(Report, CsvHasExactlyTheAgreedColumns) {
  EXPECT_EQ(writeReport(poolAndPlatform(), PLIM_format::csv), R"(machine,method,order,runs,median_ms,min_ms,max_ms,ratio,ratio_low,ratio_high
pool,PLIM,22,5,1005,990,1020,,,
pool,PLIM,23,5,2000,1980,2100,,,
pool,PLIM,24,3,4000,3900,4100,,,
platform,PLIM,22,5,1500,1480,1520,1.4925,1.4653,1.5200
platform,PLIM,23,5,2010,1900,2150,1.0050,0.9314,1.0750
platform,PLIM,24,0,,,,,,
)");
}

TEST(Report, Markdown) {
  EXPECT_EQ(writeReport(poolAndPlatform(), PLIM_format::markdown), R"(Base: pool. Ratio: the other machine's median over the base's (below 1 is faster); ≈: its 95% interval holds 1, no clear difference.

| order | method | pool median | pool least–most | platform median | platform least–most | platform ratio | 95% interval |
| ---: | :--- | ---: | ---: | ---: | ---: | ---: | ---: |
| 22 | PLIM | 1005 ms | 990–1020 | 1500 ms | 1480–1520 | 1.49 | 1.47–1.52 |
| 23 | PLIM | 2000 ms | 1980–2100 | 2010 ms | 1900–2150 | 1.00 ≈ | 0.93–1.07 |
| 24 | PLIM | 4000 ms | 3900–4100 (3 of 5) | – | | – | |

Geometric mean of the ratios over the orders both machines have:

- platform, PLIM: 1.22 (95% interval 1.18–1.27) over 2 orders

Builds and settings that differ:

- allocator: pool `pool`, platform `platform`
- huge-page mode: pool `madvise`, platform `always`

Warnings:

- pool: the CPU frequency governor could not be read
- platform: order 23 spreads by 12% of its median
)");
}

TEST(Report, JsonForPrograms) {
  const auto report = nlohmann::json::parse(writeReport(poolAndPlatform(), PLIM_format::json));
  EXPECT_EQ(report["format"], "plimbench-comparison");
  EXPECT_EQ(report["version"], 1);
  EXPECT_EQ(report["base"], "pool");
  ASSERT_EQ(report["rows"].size(), 6U);
  const auto& row = report["rows"][4];  // platform, PLIM, 23
  EXPECT_EQ(row["machine"], "platform");
  EXPECT_EQ(row["order"], 23);
  EXPECT_EQ(row["runs"], 5);
  EXPECT_EQ(row["median_ms"], 2010.0);
  EXPECT_DOUBLE_EQ(row["ratio"].get<double>(), 2010.0 / 2000.0);
  EXPECT_EQ(row["no_clear_difference"], true);
  EXPECT_TRUE(report["rows"][5]["median_ms"].is_null()) << "platform has no time at order 24";
  EXPECT_TRUE(report["rows"][0]["ratio"].is_null()) << "the base has no ratio";
  EXPECT_EQ(report["geometric_means"][0]["no_clear_difference"], false);
  EXPECT_EQ(report["differences"][0]["fact"], "allocator");
  EXPECT_EQ(report["warnings"].size(), 2U);
}

TEST(Report, CsvQuotesNamesThatHoldItsSeparators) {
  PLIM_named_result machine;
  machine.name = "lab \"B\", rack 2";
  machine.result.runs.push_back(madeRun(0, PLIM_ending::normal, {{22, 1000, std::nullopt}}, ""));
  const std::string csv = writeReport(compareMachines({machine}), PLIM_format::csv);
  EXPECT_NE(csv.find("\n\"lab \"\"B\"\", rack 2\",PLIM,22,1,1000,1000,1000,,,\n"), std::string::npos) << csv;
}

TEST(Report, FormatsByName) {
  EXPECT_EQ(formatNamed("markdown"), PLIM_format::markdown);
  EXPECT_EQ(formatNamed("csv"), PLIM_format::csv);
  EXPECT_FALSE(formatNamed("xml").has_value());
}

}  // namespace
}  // namespace plimbench::results
