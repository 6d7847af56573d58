// Tests of the four ways of writing a comparison, on two result files of five runs each: the
// text, CSV and Markdown exactly as a reader gets them, the JSON read back.
#include "tests/support/written.hpp"
#include "results/formats/report.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "results/formats/chart.hpp"
#include "results/model/input.hpp"
#include "tests/support/made_up_results.hpp"

namespace plimbench::results {
namespace {

// A run of one copy.
results::Run madeRun(int exitStatus, Ending ending, std::vector<Row> table, std::string console) {
  // The braces on return build a Run whose list of copies holds this one Copy, so a test that
  // changes a run afterwards reaches it as copies[0].
  Copy run;
  run.exitStatus = exitStatus;
  run.ending = ending;
  run.table = std::move(table);
  run.console = std::move(console);
  return results::Run{{run}};
}

// The order of the two names matters: the comparison takes the first machine as the base, so
// swapping them would turn every ratio round and break the expected reports of four tests. Results
// are read afresh on each call, so no test sees another's changes.
Comparison poolAndPlatform() {
  std::vector<NamedResult> machines;
  for (const char* name : {"pool.json", "platform.json"}) {
    machines.push_back(readInput(std::string(PLIMBENCH_TEST_FIXTURES) + "/result_files/" + name));
    // The reports print the source beside the machine's name. The bare file name replaces it here
    // so that the expected text does not depend on where the fixtures directory lies.
    machines.back().source = name;
  }
  return compareMachines(std::move(machines));
}

TEST(Report, Text) {
  // The figures can be checked by hand. Order 22 gives 1500/1005 = 1.4925 and order 23 gives
  // 2010/2000 = 1.005; their geometric mean is the square root of 1.5, or 1.22. Order 24 has no
  // platform time and so stays out of the mean. The spread warning is (2150 - 1900) / 2010, about
  // 12%. Two cells at 5% each give the 0.1 expected to be marked by chance.
  EXPECT_EQ(test::written(poolAndPlatform(), Format::text), R"(platform is clearly slower: 1.22x pool's time (95% interval 1.18..1.28), orders 22, 23

base   pool: 5 runs (pool.json)
other  platform: 5 runs (platform.json)

order  method     pool          least..most  platform  least..most  ratio  95% interval
   22  PLIM    1005 ms            990..1020   1500 ms   1480..1520  1.49x    1.47..1.52
   23  PLIM    2000 ms           1980..2100   2010 ms   1900..2150  1.00x    0.93..1.07  ~
   24  PLIM    4000 ms  3900..4100 (3 of 5)         -                   -

ratio: the other machine's median over the base's (below 1 is faster); ~: no clear difference (its 95% interval holds 1, or the medians are less than 2 ms apart)

Geometric mean of the ratios over the orders that every machine has, each median 100 ms or more:
  platform  PLIM  1.22x  1.18..1.28    orders 22, 23

Machines (*: differs):
                  pool                            platform
* huge-page mode  madvise                         always
  CPU             Example CPU                     Example CPU
  architecture    x86_64                          x86_64
  logical CPUs    2                               2
  memory          24 GiB                          24 GiB
  page size       4 KiB                           4 KiB
  system          Debian GNU/Linux 12 (bookworm)  Debian GNU/Linux 12 (bookworm)
  kernel          6.1.0-18-amd64                  6.1.0-18-amd64
  virtual         yes                             yes
  load before     0.10                            0.10
  load after      0.30                            0.30

Builds and settings that differ:
  allocator  pool: pool; platform: platform

Notes:
  2 cells, each a 95% statement of its own: at equal speed about 0.1 of them would be marked clear by chance; the geometric mean is the one figure for a machine as a whole
  intervals from fewer than 9 runs a side are wide: a small difference needs more runs

Warnings:
  the machines differ in the huge-page mode, which changes their times apart from their speed: madvise (pool); always (platform)
  pool: the CPU frequency governor could not be read
  platform: order 23 spreads by 12% of its median
)");
}

// A machine alone: each median with its interval, or why it has none, and its facts in full;
// no ratio to explain.
TEST(Report, TextOfOneMachineShowsEachMedianWithItsInterval) {
  std::vector<NamedResult> machines;
  machines.push_back(readInput(std::string(PLIMBENCH_TEST_FIXTURES) + "/result_files/pool.json"));
  machines.back().source = "pool.json";
  // With five runs, a resample has the least time as its median whenever it draws that time three
  // times or more, which happens in about 5.8% of resamples. That is more than the 2.5% outside
  // either end of a 95% interval, so the interval here is as wide as the whole spread. Order 24
  // has three runs that count and gets the reason in place of an interval.
  EXPECT_EQ(test::written(compareMachines(std::move(machines)), Format::text), R"(pool: 5 runs (pool.json)

order  method     pool                     95% interval          least..most
   22  PLIM    1005 ms                        990..1020            990..1020
   23  PLIM    2000 ms                       1980..2100           1980..2100
   24  PLIM    4000 ms  3 runs: too few for an interval  3900..4100 (3 of 5)

median: over the runs that count; 95% interval: of the median, from resampling whole runs; least..most: the spread over the runs

Machine:
  CPU                     Example CPU
  architecture            x86_64
  logical CPUs            2
  memory                  24 GiB
  page size               4 KiB
  system                  Debian GNU/Linux 12 (bookworm)
  kernel                  6.1.0-18-amd64
  virtual                 yes
  huge-page mode          madvise
  load before             0.10
  load after              0.30
  program version         0.1.0
  compiler                GNU 12.2.0
  optimisation            -O2
  hardening               -fstack-protector-strong
  target                  x86_64-linux-gnu
  first order             22
  methods                 plim
  allocator               pool
  huge pages              no
  answer (min)            1
  memory cap (bytes)      2147483648
  time limit (ms)         none
  copies                  1
  huge pages in the runs  as built

Warnings:
  pool: the CPU frequency governor could not be read
)");
}

// The header is compared as one whole string, so a column that is added, renamed or moved fails
// here. Programs may read the file by column position as well as by name, so the order is part of
// what is tested.
TEST(Report, CsvHasExactlyTheAgreedColumns) {
  const std::string csv = test::written(poolAndPlatform(), Format::csv);
  const std::string head = csv.substr(0, csv.find('\n'));
  EXPECT_EQ(head,
            "machine,method,order,runs,median_ms,min_ms,max_ms,ratio,ratio_low,ratio_high,of_runs,clear,too_short,"
            "no_interval,failed_runs,wall_s,user_s,system_s,peak_rss_bytes,minor_faults,major_faults,voluntary_switches,"
            "involuntary_switches,steal_share,cpu_share,system_share,cpu,architecture,logical_cpus,usable_cpus,cpu_quota,"
            "smt,memory_bytes,l1d_cache_bytes,l2_cache_bytes,l3_cache_bytes,page_size,operating_system,kernel,"
            "virtual_machine,huge_page_mode,governor,boost,cpu_khz_before,cpu_khz_after,cpu_min_khz,cpu_max_khz,"
            "isolated_cpus,nohz_full_cpus,aslr,mitigations,load_before,load_after,recorded_at,rank,rank_first,rank_last,"
            "ranked_mean,ranked_mean_low,ranked_mean_high,ranked_to,median_low_ms,median_high_ms");
  // This is the stretch of a row from after failed_runs up to huge_page_mode, equal for both
  // machines. The twelve commas pass over eleven empty columns, wall_s to system_share, because
  // the files record no resources. Memory is in bytes: 24 GiB is 24 x 1073741824 = 25769803776.
  // The huge-page mode is left out because it is the one fact that differs.
  const std::string facts = ",,,,,,,,,,,,Example CPU,x86_64,2,,,,25769803776,,,,4096,Debian GNU/Linux 12 (bookworm),"
                            "6.1.0-18-amd64,true,";
  // The offset skips the header and its line end. The base's rows leave the ratio, clear and
  // too_short columns empty, since it is compared with nothing. Platform's order 24 still gets a
  // row, with 0 runs of 5, empty times and the reason "no time", so each machine has the same
  // orders. The ten commas at the end of a row cover recorded_at, the ranking columns and the
  // median's interval, all empty here.
  EXPECT_EQ(csv.substr(head.size() + 1), "pool,PLIM,22,5,1005,990,1020,,,,5,,,,0" + facts + "madvise,,,,,,,,,,,0.1,0.3,,,,,,,,,,\n"
                                         "pool,PLIM,23,5,2000,1980,2100,,,,5,,,,0" + facts + "madvise,,,,,,,,,,,0.1,0.3,,,,,,,,,,\n"
                                         "pool,PLIM,24,3,4000,3900,4100,,,,5,,,,0" + facts + "madvise,,,,,,,,,,,0.1,0.3,,,,,,,,,,\n"
                                         "platform,PLIM,22,5,1500,1480,1520,1.4925,1.4653,1.5200,5,true,false,,0" + facts +
                                         "always,,,,,,,,,,,0.1,0.3,,,,,,,,,,\n"
                                         "platform,PLIM,23,5,2010,1900,2150,1.0050,0.9314,1.0750,5,false,false,,0" + facts +
                                         "always,,,,,,,,,,,0.1,0.3,,,,,,,,,,\n"
                                         "platform,PLIM,24,0,,,,,,,5,,,no time,0" + facts + "always,,,,,,,,,,,0.1,0.3,,,,,,,,,,\n");
}

TEST(Report, Markdown) {
  // The content matches the text report, but the marks differ: ranges take an en dash, ≈ stands
  // for ~, and facts that differ are bold instead of starred. The backslash in x86\_64 is really
  // in the output, as a raw string keeps it; it stops Markdown from reading the underscore as
  // emphasis.
  EXPECT_EQ(test::written(poolAndPlatform(), Format::markdown), R"(**platform is clearly slower: 1.22x pool's time (95% interval 1.18..1.28), orders 22, 23**

Base: pool. Ratio: the other machine's median over the base's (below 1 is faster); ≈: no clear difference (its 95% interval holds 1, or the medians are less than 2 ms apart).

| order | method | pool median | pool least–most | platform median | platform least–most | platform ratio | 95% interval |
| ---: | :--- | ---: | ---: | ---: | ---: | ---: | ---: |
| 22 | PLIM | 1005 ms | 990–1020 | 1500 ms | 1480–1520 | 1.49 | 1.47–1.52 |
| 23 | PLIM | 2000 ms | 1980–2100 | 2010 ms | 1900–2150 | 1.00 ≈ | 0.93–1.07 |
| 24 | PLIM | 4000 ms | 3900–4100 (3 of 5) | – | | – | |

Geometric mean of the ratios over the orders that every machine has, each median 100 ms or more:

- platform, PLIM: 1.22 (95% interval 1.18–1.28) over orders 22, 23

Machines (facts in bold differ):

| fact | pool | platform |
| :--- | :--- | :--- |
| **huge-page mode** | madvise | always |
| CPU | Example CPU | Example CPU |
| architecture | x86\_64 | x86\_64 |
| logical CPUs | 2 | 2 |
| memory | 24 GiB | 24 GiB |
| page size | 4 KiB | 4 KiB |
| system | Debian GNU/Linux 12 (bookworm) | Debian GNU/Linux 12 (bookworm) |
| kernel | 6.1.0-18-amd64 | 6.1.0-18-amd64 |
| virtual | yes | yes |
| load before | 0.10 | 0.10 |
| load after | 0.30 | 0.30 |

Builds and settings that differ:

- allocator: pool pool, platform platform

Notes:

- 2 cells, each a 95% statement of its own: at equal speed about 0.1 of them would be marked clear by chance; the geometric mean is the one figure for a machine as a whole
- intervals from fewer than 9 runs a side are wide: a small difference needs more runs

Warnings:

- the machines differ in the huge-page mode, which changes their times apart from their speed: madvise (pool); always (platform)
- pool: the CPU frequency governor could not be read
- platform: order 23 spreads by 12% of its median
)");
}

TEST(Report, JsonForPrograms) {
  // Reading the output back makes the test independent of spacing and key order, and it fails if
  // the output is not valid JSON. The parsed value is const, and nlohmann's operator[] on a const
  // object needs the key to exist, so the null checks below are about keys that are written with
  // the value null, not about absent ones.
  const auto report = nlohmann::json::parse(test::written(poolAndPlatform(), Format::json));
  EXPECT_EQ(report["format"], "plimbench-comparison");
  EXPECT_EQ(report["version"], 2);
  EXPECT_EQ(report["base"], "pool");
  // This has to be an ASSERT: the lines below index rows 4 and 5, which must not be reached if
  // there are fewer.
  ASSERT_EQ(report["rows"].size(), 6U);
  // Rows go machine by machine and by rising order within each: pool's 22, 23 and 24 are rows 0 to
  // 2 and platform's are rows 3 to 5, so row 4 is platform at order 23.
  const auto& row = report["rows"][4];  // platform, PLIM, 23
  EXPECT_EQ(row["machine"], "platform");
  EXPECT_EQ(row["order"], 23);
  EXPECT_EQ(row["runs"], 5);
  EXPECT_EQ(row["median_ms"], 2010.0);
  // Programs get the ratio at full precision, 1.005, where the text report prints 1.00x.
  EXPECT_DOUBLE_EQ(row["ratio"].get<double>(), 2010.0 / 2000.0);
  EXPECT_EQ(row["no_clear_difference"], true);
  EXPECT_EQ(row["clear"], false);
  EXPECT_EQ(row["of_runs"], 5);
  EXPECT_EQ(report["rows"][5]["no_interval"], "no time");
  EXPECT_TRUE(report["rows"][5]["median_ms"].is_null()) << "platform has no time at order 24";
  EXPECT_TRUE(report["rows"][0]["ratio"].is_null()) << "the base has no ratio";
  EXPECT_EQ(report["geometric_means"][0]["no_clear_difference"], false);
  EXPECT_EQ(report["geometric_means"][0]["orders"], nlohmann::json::parse("[22, 23]"));
  const auto& pool = report["machines"][0];
  EXPECT_EQ(pool["facts"]["memory_bytes"], 25769803776U);
  EXPECT_EQ(pool["facts"]["virtual_machine"], true);
  EXPECT_EQ(pool["facts"]["huge_page_mode"], "madvise");
  EXPECT_TRUE(pool["facts"]["governor"].is_null());
  EXPECT_TRUE(pool["resources"].is_null()) << "a file of version 1 has no resource figures";
  EXPECT_EQ(pool["failed_runs"].size(), 0U);
  EXPECT_EQ(report["differences"][0]["fact"], "allocator");
  EXPECT_EQ(report["warnings"].size(), 3U);
  const auto& summary = report["summary"];
  EXPECT_EQ(summary["verdict"][0], "platform is clearly slower: 1.22x pool's time (95% interval 1.18..1.28), orders 22, 23");
  EXPECT_EQ(summary["verdicts"][0]["faster"], false);
  EXPECT_EQ(summary["verdicts"][0]["clear"], true);
  EXPECT_TRUE(report["ranking"].empty()) << "two machines have no ranking";
}

// Machines of known speeds, the names long enough to need cutting in the text.
Comparison machinesOfSpeeds(const std::vector<double>& speeds, bool toBase = false) {
  std::vector<NamedResult> machines;
  for (std::size_t m = 0; m < speeds.size(); ++m) {
    // The part before the number is 32 characters long, which the ranking test relies on when it
    // cuts a name down to its number. Numbers start at 1, so speeds[0] belongs to machine 1.
    const std::string name = "machine-with-a-long-name-number-" + std::to_string(m + 1);
    // A larger speed value means longer times: the machine given 2.0 is reported as the slowest,
    // at 2.00x.
    machines.push_back({name, name + ".json", test::madeUpResult(name, speeds[m], 10, 9, static_cast<int>(m))});
  }
  // With toBase set, the ranking's ratios are to the first machine; without it they are to the
  // fastest one.
  return compareMachines(std::move(machines), {0, toBase});
}

// Measures columns as a terminal shows them, not bytes, so names outside ASCII are counted fairly.
// The text has to end with a line end: after the last line, from then equals the size and the loop
// stops.
std::size_t widestLine(const std::string& text) {
  std::size_t widest = 0;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t to = text.find('\n', from);
    widest = std::max(widest, displayWidth(text.substr(from, to - from)));
    from = to + 1;
  }
  return widest;
}

// From four machines on the text is the verdict and the ranking within 100 columns; every
// other format carries the ranking whole.
TEST(Report, RankingInEveryFormat) {
  // Machines 2 and 3 have the same speed on purpose, so that they must share the rank 1-2 while
  // machines 1, 4 and 5 each get a rank of their own. Machine 1 is not the fastest, which keeps
  // the fastest and the base apart.
  const Comparison comparison = machinesOfSpeeds({1.2, 1.0, 1.0, 1.5, 2.0});
  const std::string text = test::written(comparison, Format::text);
  EXPECT_LE(widestLine(text), 100U) << text;
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // report opens with the verdict. The expected text also fixes where the verdict wraps to stay
  // within the width.
  EXPECT_EQ(text.rfind("PLIM: machine-with-a-long-name-number-2 is fastest, with machine-with-a-long-name-number-3 (no clear\n"
                       "  difference); machine-with-a-long-name-number-5 is slowest at 2.00x its time (95% interval\n",
                       0),
            0U)
      << text;
  // Names of 33 characters are cut in the middle to 24: the first 11, three dots and the last 10.
  // Keeping the end matters, because these names differ only in their last character. Order 22 is
  // missing from the columns, as the lowest order is the one dropped to keep within the width.
  EXPECT_NE(text.find("\nrank  machine                     23    24    25    26    27    28    29    30  mean  95% interval\n"
                      "1-2   machine-wit...e-number-2  1.00  1.00  1.00  1.00  1.00  1.00  1.00  1.00  1.00  lowest mean\n"
                      "1-2   machine-wit...e-number-3  1.00  1.00  1.00  1.00  1.00  1.00  1.00  1.00  1.00  0.99..1.01\n"
                      "3     machine-wit...e-number-1  1.20  1.20  1.20  1.20  1.20  1.20  1.20  1.20  1.20  1.19..1.21\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("(orders before 23 left out for the width: see --format csv, json or html)"), std::string::npos);
  EXPECT_EQ(text.find("least..most"), std::string::npos) << "the cells' table is in the other formats";

  const std::string markdown = test::written(comparison, Format::markdown);
  // Here the name is whole and there are ten figures of 1.00: nine orders, 22 to 30, and then the
  // mean.
  EXPECT_NE(markdown.find("| 1–2 | machine-with-a-long-name-number-3 | 1.00 | 1.00 | 1.00 | 1.00 | 1.00 | 1.00 | 1.00 | "
                          "1.00 | 1.00 | 1.00 | 0.99–1.01 |"),
            std::string::npos)
      << markdown;

  const std::string csv = test::written(comparison, Format::csv);
  EXPECT_NE(csv.find("\nmachine-with-a-long-name-number-4,Laplace,30,"), std::string::npos);
  // The search begins with a line end so that it matches only at the start of a row; adding 1 then
  // steps past it.
  const std::string row = csv.substr(csv.find("\nmachine-with-a-long-name-number-4,Laplace,30,") + 1);
  // The three 4s are rank, rank_first and rank_last: machine 4 shares its place with no other.
  // Then comes the ranked mean of 1.5000 and the start of its lower end, of which only 1.4 is
  // fixed here.
  EXPECT_NE(row.substr(0, row.find('\n')).find(",4,4,4,1.5000,1.4"), std::string::npos) << row.substr(0, row.find('\n'));

  const auto json = nlohmann::json::parse(test::written(comparison, Format::json));
  // There is one ranking for each method, PLIM and Laplace. The count is asserted because the next
  // line takes the first of them.
  ASSERT_EQ(json["ranking"].size(), 2U);
  const auto& plim = json["ranking"][0];
  EXPECT_EQ(plim["method"], "PLIM");
  EXPECT_EQ(plim["reference"], "machine-with-a-long-name-number-2");
  EXPECT_EQ(plim["reference_is"], "fastest");
  std::vector<std::string> order;
  // Dropping the first 32 characters leaves the machine's number, so "1-2 3" reads as machine 3
  // with the shared rank 1-2. The list keeps the order of the output, so the sorting from fastest
  // to slowest is tested too.
  for (const auto& standing : plim["machines"]) order.push_back(standing["rank"].get<std::string>() + " " + standing["machine"].get<std::string>().substr(32));
  EXPECT_EQ(order, (std::vector<std::string>{"1-2 2", "1-2 3", "3 1", "4 4", "5 5"}));
  EXPECT_EQ(plim["machines"][4]["order_ratios"].size(), 9U);
  // Four machines other than the reference, times two methods, make the 8 verdicts.
  EXPECT_EQ(json["summary"]["verdicts"].size(), 8U) << "each other machine and method";

  const auto toBase = nlohmann::json::parse(test::written(machinesOfSpeeds({1.2, 1.0, 1.0, 1.5, 2.0}, true), Format::json));
  EXPECT_EQ(toBase["ranking"][0]["reference_is"], "base");
  // Ratios to the base do not change the sorting: machines 2 and 3 still come first, so index 2 is
  // machine 1, the base itself, whose ratio to itself is exactly 1.
  EXPECT_EQ(toBase["ranking"][0]["machines"][2]["ratio"], 1.0);
}

// Makes a machine with one normal run per given time, in milliseconds, all at order 22, so a
// report on it has a single row. An empty list gives a machine with no runs. Machines made with
// the default source all show a.json, which is why that name also appears beside b in the tests
// below.
NamedResult oneMachine(std::string name, std::vector<std::int64_t> times, std::string source = "a.json") {
  NamedResult machine;
  machine.name = std::move(name);
  machine.source = std::move(source);
  machine.result.build = Build{};
  for (const std::int64_t ms : times) {
    machine.result.runs.push_back(madeRun(0, Ending::normal, {{22, ms, std::nullopt}}, ""));
  }
  return machine;
}

TEST(Report, CsvQuotesNamesThatHoldItsSeparatorsAndWritesFormulasAndControlsAsText) {
  struct Case {
    const char* name;
    const char* field;
  };
  // The steps combine. A name that starts with a tab gets the quote for its first character and
  // then a blank in place of the tab, giving "' cmd". The HYPERLINK name gets the quote in front
  // first, and then the whole field is wrapped and its inner quotes doubled. An equals sign
  // further in, as in a=b, changes nothing.
  const Case cases[] = {
      {"lab \"B\", rack 2", "\"lab \"\"B\"\", rack 2\""},
      {"rack 2, lab", "\"rack 2, lab\""},
      {"plain", "plain"},
      // A line end, ESC, BEL and the rest of the control characters show as blanks.
      {"line\nbreak", "line break"},
      {"red\x1b[31m\abell\r", "red [31m bell "},
      // What a spreadsheet would take for a formula, with a quote in front.
      {"=1+2", "'=1+2"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tcmd", "' cmd"},
      {"\rcmd", "' cmd"},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"a=b", "a=b"},
  };
  for (const Case& c : cases) {
    const std::string csv = test::written(compareMachines({oneMachine(c.name, {1000})}), Format::csv);
    // The line end before the field and the comma after it pin both its edges, so a stray
    // character on either side fails. After the name come the method, order, 1 run, the median,
    // least and most, three empty ratio columns and 1 run in all.
    EXPECT_NE(csv.find("\n" + std::string(c.field) + ",PLIM,22,1,1000,1000,1000,,,,1,"), std::string::npos) << c.name << "\n" << csv;
  }
}

// Runs of 1358 and 1361 ms have a median of 1359.5 ms, which every format prints with its half.
TEST(Report, AMedianOfAnEvenCountKeepsItsHalf) {
  const Comparison comparison = compareMachines({oneMachine("a", {1358, 1361}), oneMachine("b", {1358, 1361})});
  EXPECT_NE(test::written(comparison, Format::text).find("  1359.5 ms   1358..1361  1359.5 ms   1358..1361  1.00x"), std::string::npos);
  EXPECT_NE(test::written(comparison, Format::csv).find("\na,PLIM,22,2,1359.5,1358,1361,"), std::string::npos);
  EXPECT_NE(test::written(comparison, Format::markdown).find("| 22 | PLIM | 1359.5 ms | 1358–1361 |"), std::string::npos);
  EXPECT_NE(test::written(comparison, Format::text).find("1.00x  2 runs: too few for an interval"), std::string::npos);
}

// A clear difference never reads 1.00..1.00: where two decimals round an end to 1, the ratio and
// its interval print with as many more as tell it from 1, in every format; exactly 1 stays as is.
TEST(Report, ARatioHasTheDecimalsThatTellItFromOne) {
  // The expected pieces carry their surroundings on purpose. The interval begins with a blank and
  // ends with the line end, so a wrong mark or an extra digit at the end of the row fails the
  // search.
  struct Case {
    std::int64_t base;
    std::int64_t other;
    const char* ratio;     // in the text
    const char* interval;  // in the text, with the mark at the end of the row
    const char* markdown;
    const char* csv;
    const char* html;
  };
  // The decimals follow from the values. 997/1000 would round to 1.00 at two decimals, so three
  // are printed. 99996/100000 still rounds to 1 at four, so it takes five, in the CSV as well,
  // which otherwise prints four. Both pairs are at least 2 ms apart, 3 and 4 ms, so the difference
  // can count as clear. Equal times keep 1.00 and get the mark.
  const Case cases[] = {
      {1000, 1500, "1.50x", " 1.50..1.50\n", "| 1.50 | 1.50–1.50 |", ",1.5000,1.5000,1.5000,",
       "<td class=\"n\" title=\"1.5000\">1.50x</td><td class=\"n\" title=\"1.5000..1.5000\">1.50..1.50</td>"},
      {1000, 997, "0.997x", " 0.997..0.997\n", "| 0.997 | 0.997–0.997 |", ",0.9970,0.9970,0.9970,",
       "<td class=\"n\" title=\"0.9970\">0.997x</td><td class=\"n\" title=\"0.9970..0.9970\">0.997..0.997</td>"},
      {100000, 99996, "0.99996x", " 0.99996..0.99996\n", "| 0.99996 | 0.99996–0.99996 |", ",0.99996,0.99996,0.99996,",
       "<td class=\"n\" title=\"0.99996\">0.99996x</td><td class=\"n\" title=\"0.99996..0.99996\">0.99996..0.99996</td>"},
      {1000, 1000, "1.00x", " 1.00..1.00  ~\n", "| 1.00 ≈ | 1.00–1.00 |", ",1.0000,1.0000,1.0000,",
       "<td class=\"n\" title=\"1.0000\">1.00x</td><td class=\"n\" title=\"1.0000..1.0000\">1.00..1.00</td>"},
  };
  for (const Case& c : cases) {
    // All five runs of a machine have the same time, so every resample has the same median and the
    // interval shrinks to the ratio itself. That makes the expected ends exact.
    const Comparison comparison =
        compareMachines({oneMachine("a", std::vector<std::int64_t>(5, c.base)), oneMachine("b", std::vector<std::int64_t>(5, c.other))});
    const std::string name = std::to_string(c.base) + " against " + std::to_string(c.other);
    const std::string text = test::written(comparison, Format::text);
    EXPECT_NE(text.find(std::string(" ") + c.ratio + "  "), std::string::npos) << name << "\n" << text;
    EXPECT_NE(text.find(c.interval), std::string::npos) << name << "\n" << text;
    EXPECT_NE(test::written(comparison, Format::markdown).find(c.markdown), std::string::npos) << name;
    EXPECT_NE(test::written(comparison, Format::csv).find(c.csv), std::string::npos) << name;
    EXPECT_NE(test::written(comparison, Format::html).find(c.html), std::string::npos) << name;
    // The verdict above the table says the same figures.
    std::string interval = c.interval;
    // Takes the bare interval out of the row's ending: it skips the leading blank and stops at the
    // next blank or line end. " 1.00..1.00  ~\n" becomes "1.00..1.00", without the mark.
    interval = interval.substr(1, interval.find_first_of(" \n", 1) - 1);
    // The verdict is everything before the first blank line, so a match in the table below cannot
    // satisfy the check.
    const std::string verdict = text.substr(0, text.find("\n\n"));
    EXPECT_NE(verdict.find(std::string(c.ratio) + " a's time (95% interval " + interval + ")"), std::string::npos)
        << name << "\n" << verdict;
  }
}

// A median under 1 ms (half of 0 and 1 ms) stays inside the times chart: its axis reaches below it.
TEST(TimesChart, AMedianUnderOneMillisecondIsInsideTheFrame) {
  const Comparison comparison = compareMachines({oneMachine("a", {0, 1}), oneMachine("b", {1000, 1000})});
  const std::string script = chartScript(timesChart(comparison, "t"), Picture::svg).script;
  const auto at = script.find("set yrange [");
  ASSERT_NE(at, std::string::npos) << script;
  // The offset 12 is the length of "set yrange [", so the conversion starts at the axis's lower
  // end and stops at the first character that is not part of the number.
  const double bottom = std::stod(script.substr(at + 12));
  EXPECT_LT(bottom, 0.5) << script;
  EXPECT_NE(script.find("\"0.1 ms\" 0.1"), std::string::npos) << script;
}

TEST(Report, MarkdownShowsNamesLiterally) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // A line end becomes <br> because a table row must stay on one line, and \r\n counts as a single
  // one. Of the angle brackets only the opening one is replaced, which is enough to keep a tag
  // from starting. Letters outside ASCII pass unchanged.
  const Case cases[] = {
      {"a|b", "a\\|b"},
      {"`x` *y* _z_ \\", "\\`x\\` \\*y\\* \\_z\\_ \\\\"},
      {"<b>&", "&lt;b>&amp;"},
      {"two\nlines\r\nthree", "two<br>lines<br>three"},
      {"Zürich-测试", "Zürich-测试"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(markdownText(c.text), c.shown) << c.text;
  }
  // In the head, the rows' marks and the means, a bar in a name ends no cell.
  const Comparison comparison =
      compareMachines({oneMachine("a|b", {1000, 1001, 1002, 1003, 1004}), oneMachine("c|d", {2000, 2001, 2002, 2003, 2004})});
  const std::string markdown = test::written(comparison, Format::markdown);
  EXPECT_NE(markdown.find("| order | method | a\\|b median | a\\|b least–most | c\\|d median |"), std::string::npos) << markdown;
  EXPECT_NE(markdown.find("- c\\|d, PLIM: 2.00 (95% interval"), std::string::npos) << markdown;
  // The escaped form has a backslash between a and the bar, so it does not match this search; a
  // hit would mean that some place wrote the name raw.
  EXPECT_EQ(markdown.find("a|b"), std::string::npos) << markdown;
}

TEST(Report, DisplayWidthCountsWhatATerminalShows) {
  struct Case {
    const char* text;
    std::size_t width;
  };
  // Chinese and full-width characters and the emoji take two columns each, so Zürich-测试 is 6 + 1 +
  // 4 = 11. A combining accent adds nothing to its letter. Bytes that are not valid UTF-8 count
  // one column each: the lone \xFF is 1 and the cut-off pair \xE6\xB5 is 2.
  const Case cases[] = {
      {"", 0},           {"pool", 4},        {"Zürich", 6},           {"测试", 4},   {"Zürich-测试", 11},
      {"e\u0301", 1},    {"\xF0\x9F\x98\x80", 2}, {"\xFF", 1},            {"\xE6\xB5", 2}, {"ｗｉｄｅ", 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
  }
}

// A wide name pads its column by what it shows, so the numbers below stay in line.
TEST(Report, TextAlignsByDisplayWidth) {
  const std::string text =
      test::written(compareMachines({oneMachine("Zürich-测试", {1000, 1001, 1002, 1003, 1004})}), Format::text);
  const auto head = text.find("order");
  // Cuts the table out, from its heading to the blank line after it. With a single order the rest
  // after the heading is one row, without a line end, so the widths can be compared directly.
  const std::string table = text.substr(head, text.find("\n\n", head) - head);
  const std::string first = table.substr(0, table.find('\n'));
  const std::string row = table.substr(table.find('\n') + 1);
  EXPECT_EQ(first, "order  method  Zürich-测试  95% interval  least..most");
  // The name takes 14 bytes but 11 columns, so padding by bytes would leave the row and the
  // heading of different widths.
  EXPECT_EQ(displayWidth(row), displayWidth(first)) << text;
}

// A recording on its own is no one's base, in every format that names one.
TEST(Report, OneMachineIsNotCalledTheBase) {
  const Comparison one = compareMachines({oneMachine("a", {1000, 1001})});
  const std::string text = test::written(one, Format::text);
  EXPECT_EQ(text.rfind("a: 2 runs (a.json)\n", 0), 0U) << text;
  const std::string markdown = test::written(one, Format::markdown);
  EXPECT_EQ(markdown.find("Machine: a. "), 0U) << markdown;
  // Searching for "ase" finds the word both with a capital and without, wherever it stands in the
  // report.
  EXPECT_EQ(markdown.find("ase"), std::string::npos) << markdown;
}

TEST(Report, RunsAreCountedInWords) {
  struct Case {
    std::vector<std::int64_t> times;
    const char* head;
  };
  const Case cases[] = {
      {{}, "a: 0 runs (a.json)\n"},
      {{1000}, "a: 1 run (a.json)\n"},
      {{1000, 1001}, "a: 2 runs (a.json)\n"},
  };
  for (const Case& c : cases) {
    const std::string text = test::written(compareMachines({oneMachine("a", c.times)}), Format::text);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.head);
  }
  const std::string unnamed =
      test::written(compareMachines({oneMachine("", {1000}), oneMachine("b", {1000})}), Format::text);
  EXPECT_NE(unnamed.find("base   (no name): 1 run (a.json)\n"), std::string::npos) << unnamed;
  EXPECT_NE(unnamed.find("order  method  (no name)"), std::string::npos) << unnamed;
}

// Failed runs and what the runs took, per machine, in words; nothing where nothing is recorded.
TEST(Report, RunsThatFailedAndWhatTheRunsTook) {
  NamedResult machine = oneMachine("b", {1000, 1001, 340, 1002});
  // The third run keeps its time of 340 ms although it failed. It would be the least time by far,
  // so the expected 1000..1002 (3 of 4) and the median of 1001 show that it is left out.
  machine.result.runs[2].copies[0].ending = Ending::failed;
  machine.result.runs[2].copies[0].signal = 11;
  for (results::Run& run : machine.result.runs) {
    Resources resources;
    // The expected line follows from these: (1.7 + 0.22) / 2 is 96% on a CPU, 0.22 / 1.92 is 11%
    // of that in the system, a steal share of 0.001 rounds to 0%, and 3 shifted left by 20 bits is
    // 3 MiB. All runs get the same values, so the summary does not depend on how the runs are
    // combined.
    resources.wallSeconds = 2;
    resources.userSeconds = 1.7;
    resources.systemSeconds = 0.22;
    resources.peakResidentBytes = 3U << 20U;
    resources.stealShare = 0.001;
    run.copies[0].resources = resources;
  }
  const Comparison comparison = compareMachines({oneMachine("a", {1000}), machine});
  const std::string text = test::written(comparison, Format::text);
  EXPECT_NE(text.find("other  b: 4 runs, 1 failed (a.json)\n"), std::string::npos) << text;
  // Runs are numbered from 1 for the reader, so the run at index 2 is run 3. Machine a has neither
  // failures nor resources, and the section opens directly with b.
  EXPECT_NE(text.find("\nRuns:\n  b: 1 of 4 runs failed and does not count: run 3 ended by signal 11 (SIGSEGV)\n"
                      "  b: runs: 96% on a CPU, 11% of it in the system, steal 0%, peak resident 3 MiB\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("1001 ms  1000..1002 (3 of 4)"), std::string::npos) << text;
  const auto json = nlohmann::json::parse(test::written(comparison, Format::json));
  EXPECT_EQ(json["machines"][1]["failed_runs"][0]["reason"], "ended by signal 11 (SIGSEGV)");
  EXPECT_DOUBLE_EQ(json["machines"][1]["resources"]["user_s"].get<double>(), 1.7);
  EXPECT_TRUE(json["machines"][0]["resources"].is_null());
}

TEST(Report, FormatsByName) {
  EXPECT_EQ(formatNamed("markdown"), Format::markdown);
  EXPECT_EQ(formatNamed("csv"), Format::csv);
  // An unknown name gives an empty result rather than some default format, so the caller can tell
  // that it was not recognised.
  EXPECT_FALSE(formatNamed("xml").has_value());
}

}  // namespace
}  // namespace plimbench::results
