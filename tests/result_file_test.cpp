// Tests of the result file: every field survives the round trip, absent facts stay absent, and
// foreign, damaged, older or newer files are refused with a message that says where and why.
#include "results/result_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

PLIM_result fullResult() {
  PLIM_result result;
  result.machine.name = "bench-1";
  result.machine.cpuModel = "Example CPU @ 3.0GHz";
  result.machine.logicalCpus = 8;
  result.machine.memoryBytes = std::uint64_t{33} << 30U;
  result.machine.operatingSystem = "Debian GNU/Linux 12";
  result.machine.kernel = "6.1.0-18-amd64";
  result.machine.architecture = "x86_64";
  result.machine.pageSize = 4096;
  result.machine.hugePageMode = "madvise";
  result.machine.governor = "performance";
  result.machine.virtualMachine = true;
  result.machine.loadBefore = 0.25;
  result.machine.loadAfter = 1.5;
  result.machine.usableCpus = 3;
  result.machine.cpuQuota = 2.5;
  result.machine.smt = false;
  result.machine.l1dCacheBytes = 48 << 10;
  result.machine.l2CacheBytes = 2 << 20;
  result.machine.l3CacheBytes = std::uint64_t{96} << 20U;
  result.build = PLIM_build{"0.1.0", "GCC 12.2.0", "-O2", "-fstack-protector-strong -D_FORTIFY_SOURCE=2",
                            "x86_64-linux-gnu", 22, {"plim", "laplace"}, "pool", true};
  result.settings = PLIM_settings{3, std::uint64_t{1} << 32U, 5, {}, 1, {}};
  PLIM_run normal;
  normal.table = {{22, 1358, std::nullopt}, {23, 2904, std::nullopt}};
  normal.console = "Zeitgrenze (min) > \n\n      |    PLIM   |  Laplace\n";
  PLIM_run capped;
  capped.exitStatus = 3;
  capped.ending = PLIM_ending::memoryCap;
  capped.table = {{22, 1, 30}, {23, 0, 298}, {24, std::nullopt, 999'999'999'999}};
  capped.console = "quote \" backslash \\ tab \t CR \r\n";
  result.runs = {normal, capped, madeRun(-1, PLIM_ending::failed, {}, "")};
  result.warnings = {"load 1.50 per CPU at start", "order 23 spreads by 7% of its median"};
  return result;
}

void expectSame(const PLIM_result& read, const PLIM_result& written) {
  const PLIM_machine& a = read.machine;
  const PLIM_machine& b = written.machine;
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.cpuModel, b.cpuModel);
  EXPECT_EQ(a.logicalCpus, b.logicalCpus);
  EXPECT_EQ(a.memoryBytes, b.memoryBytes);
  EXPECT_EQ(a.operatingSystem, b.operatingSystem);
  EXPECT_EQ(a.kernel, b.kernel);
  EXPECT_EQ(a.architecture, b.architecture);
  EXPECT_EQ(a.pageSize, b.pageSize);
  EXPECT_EQ(a.hugePageMode, b.hugePageMode);
  EXPECT_EQ(a.governor, b.governor);
  EXPECT_EQ(a.virtualMachine, b.virtualMachine);
  EXPECT_EQ(a.loadBefore, b.loadBefore);
  EXPECT_EQ(a.loadAfter, b.loadAfter);
  EXPECT_EQ(a.usableCpus, b.usableCpus);
  EXPECT_EQ(a.cpuQuota, b.cpuQuota);
  EXPECT_EQ(a.smt, b.smt);
  EXPECT_EQ(a.l1dCacheBytes, b.l1dCacheBytes);
  EXPECT_EQ(a.l2CacheBytes, b.l2CacheBytes);
  EXPECT_EQ(a.l3CacheBytes, b.l3CacheBytes);
  ASSERT_EQ(read.build.has_value(), written.build.has_value());
  if (read.build) {
    EXPECT_EQ(read.build->version, written.build->version);
    EXPECT_EQ(read.build->compiler, written.build->compiler);
    EXPECT_EQ(read.build->optimisation, written.build->optimisation);
    EXPECT_EQ(read.build->hardening, written.build->hardening);
    EXPECT_EQ(read.build->target, written.build->target);
    EXPECT_EQ(read.build->firstOrder, written.build->firstOrder);
    EXPECT_EQ(read.build->methods, written.build->methods);
    EXPECT_EQ(read.build->allocator, written.build->allocator);
    EXPECT_EQ(read.build->hugePages, written.build->hugePages);
  }
  ASSERT_EQ(read.settings.has_value(), written.settings.has_value());
  if (read.settings) {
    EXPECT_EQ(read.settings->answer, written.settings->answer);
    EXPECT_EQ(read.settings->memoryCapBytes, written.settings->memoryCapBytes);
    EXPECT_EQ(read.settings->runs, written.settings->runs);
  }
  ASSERT_EQ(read.runs.size(), written.runs.size());
  for (std::size_t r = 0; r < read.runs.size(); ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    EXPECT_EQ(read.runs[r].exitStatus, written.runs[r].exitStatus);
    EXPECT_EQ(read.runs[r].ending, written.runs[r].ending);
    EXPECT_EQ(read.runs[r].console, written.runs[r].console);
    ASSERT_EQ(read.runs[r].table.size(), written.runs[r].table.size());
    for (std::size_t i = 0; i < read.runs[r].table.size(); ++i) {
      EXPECT_EQ(read.runs[r].table[i].order, written.runs[r].table[i].order) << "line " << i;
      EXPECT_EQ(read.runs[r].table[i].plimMs, written.runs[r].table[i].plimMs) << "line " << i;
      EXPECT_EQ(read.runs[r].table[i].laplaceMs, written.runs[r].table[i].laplaceMs) << "line " << i;
    }
  }
  EXPECT_EQ(read.warnings, written.warnings);
}

TEST(ResultFile, EveryFieldSurvivesTheRoundTrip) {
  const PLIM_result written = fullResult();
  const std::string text = writeResultFile(written);
  expectSame(readResultFile(text), written);
  EXPECT_TRUE(isResultFileText(text));
}

TEST(ResultFile, AbsentFactsStayAbsent) {
  PLIM_result written;
  written.machine.name = "saved";
  written.runs = {madeRun(0, PLIM_ending::normal, {{22, 1358, std::nullopt}}, "")};
  const std::string text = writeResultFile(written);
  expectSame(readResultFile(text), written);
  // The file says which facts are missing rather than leaving them out.
  EXPECT_NE(text.find("\"cpu_model\": null"), std::string::npos) << text;
  EXPECT_NE(text.find("\"build\": null"), std::string::npos) << text;
}

TEST(ResultFile, AVersionOneFileReadsWithoutTheNewerMachineFacts) {
  const PLIM_result read = readResultFile(R"({"format": "plimbench-result", "version": 1,
    "machine": {"name": "old", "cpu_model": "Example CPU", "logical_cpus": 2, "memory_bytes": null,
                "operating_system": null, "kernel": null, "architecture": "x86_64", "page_size": 4096,
                "huge_page_mode": null, "governor": null, "virtual_machine": false, "load_before": 0.1,
                "load_after": null},
    "build": null, "settings": null,
    "runs": [{"exit_status": 0, "ending": "normal", "table": [{"order": 22, "plim_ms": 1358, "laplace_ms": null}],
              "console": ""}],
    "warnings": []})");
  EXPECT_EQ(read.machine.name, "old");
  EXPECT_EQ(read.machine.logicalCpus, 2U);
  EXPECT_EQ(read.machine.virtualMachine, false);
  EXPECT_EQ(read.machine.loadBefore, 0.1);
  EXPECT_FALSE(read.machine.usableCpus.has_value());
  EXPECT_FALSE(read.machine.cpuQuota.has_value());
  EXPECT_FALSE(read.machine.smt.has_value());
  EXPECT_FALSE(read.machine.l1dCacheBytes.has_value());
  EXPECT_FALSE(read.machine.l3CacheBytes.has_value());
}

TEST(ResultFile, WritesTheNewerMachineFactsUnderTheirKeys) {
  const std::string text = writeResultFile(fullResult());
  for (const char* line : {"\"usable_cpus\": 3", "\"cpu_quota\": 2.5", "\"smt\": false", "\"l1d_cache_bytes\": 49152",
                           "\"l2_cache_bytes\": 2097152", "\"l3_cache_bytes\": 100663296"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(ResultFile, StartsWithItsFormatAndVersionAndWritesTheTableAsTheIssueShowsIt) {
  const std::string text = writeResultFile(fullResult());
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"plimbench-result\",\n  \"version\": 2,\n")) << text;
  EXPECT_NE(text.find("\"order\": 22,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"plim_ms\": 1358,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"laplace_ms\": null\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"ending\": \"memory_cap\""), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("}\n"));
}

TEST(ResultFile, ConsoleBytesThatAreNotUtf8AreReplacedNotFatal) {
  PLIM_result written;
  written.runs = {madeRun(0, PLIM_ending::normal, {{22, 1358, std::nullopt}}, std::string("a\xff" "b"))};
  EXPECT_EQ(readResultFile(writeResultFile(written)).runs.at(0).console, "a\xEF\xBF\xBD" "b");
}

// A valid file with the first `field` (a piece of its JSON text) replaced by `replacement`.
std::string withField(const std::string& field, const std::string& replacement) {
  std::string text = writeResultFile(fullResult());
  const auto at = text.find(field);
  EXPECT_NE(at, std::string::npos) << field;
  return text.replace(at, field.size(), replacement);
}

TEST(ResultFile, RefusesForeignDamagedAndOtherVersions) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "not JSON: parse error at line 1, column 1"},
      {"truncated", writeResultFile(fullResult()).substr(0, 40), "not JSON: parse error at line 3"},
      {"array", "[1, 2]", "not a plimbench result file: no \"format\" field"},
      {"another format", R"({"format": "bench-result", "version": 1})",
       "not a plimbench result file: format \"bench-result\", expected \"plimbench-result\""},
      {"newer version", withField("\"version\": 2", "\"version\": 3"),
       "version 3 is newer than this plimbench reads (version 2)"},
      {"older version", withField("\"version\": 2", "\"version\": 0"),
       "version 0 is unknown (this plimbench reads version 2)"},
      {"version as text", withField("\"version\": 2", "\"version\": \"1\""), "version: should be a whole number"},
      {"no machine", R"({"format": "plimbench-result", "version": 1, "runs": [], "warnings": []})",
       "no field \"machine\""},
      {"order as text", withField("\"order\": 22", "\"order\": \"22\""), "runs[0].table[0].order: should be a whole number"},
      {"fraction of a millisecond", withField("\"plim_ms\": 1358", "\"plim_ms\": 1358.5"),
       "runs[0].table[0].plim_ms: should be a whole number"},
      {"order out of range", withField("\"order\": 22", "\"order\": 4294967296"),
       "runs[0].table[0].order: 4294967296 is out of range"},
      {"negative CPUs", withField("\"logical_cpus\": 8", "\"logical_cpus\": -8"),
       "machine.logical_cpus: -8 is out of range"},
      {"unknown ending", withField("\"ending\": \"normal\"", "\"ending\": \"sideways\""),
       "runs[0].ending: \"sideways\" is not an ending"},
      {"table not a list", withField("\"table\": [", "\"table\": {"), "not JSON"},
      {"runs not a list", withField("\"runs\": [", "\"runs\": 3, \"x\": ["), "runs: should be a list"},
      {"huge pages as text", withField("\"huge_pages\": true", "\"huge_pages\": \"yes\""),
       "build.huge_pages: should be true or false"},
      {"no console", withField("\"console\":", "\"consol\":"), "runs[0]: no field \"console\""},
  };
  for (const Case& c : cases) {
    try {
      readResultFile(c.text);
      ADD_FAILURE() << c.name << ": read";
    } catch (const PLIM_refused& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.message), std::string::npos)
          << c.name << ": " << refused.what();
    }
  }
}

TEST(ResultFile, TellsResultFilesFromSavedRuns) {
  EXPECT_TRUE(isResultFileText(" \r\n{"));
  EXPECT_FALSE(isResultFileText("Zeitgrenze (min) > "));
  EXPECT_FALSE(isResultFileText(""));
}

}  // namespace
}  // namespace plimbench::results
