// Tests of the result file: every field survives the round trip, absent facts stay absent, and
// foreign, damaged, older or newer files are refused with a message that says where and why.
#include "results/model/result_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plimbench::results {
namespace {

// Sets only the four fields named here; signal, failure, resources and cpu keep the defaults of
// Copy, so a caller that needs them sets them on the returned copy. The table and the console text
// come in by value and are moved into the copy.
Copy madeCopy(int exitStatus, Ending ending, std::vector<Row> table, std::string console) {
  Copy run;
  run.exitStatus = exitStatus;
  run.ending = ending;
  run.table = std::move(table);
  run.console = std::move(console);
  return run;
}

// The exact values here matter beyond the round trip: withField() looks for pieces of this
// result's JSON text, such as "order": 22 or "user_seconds": 4.25, and other tests look for
// "usable_cpus": 3 or the signal's number. Changing a value means changing each text that quotes
// it.
Result fullResult() {
  Result result;
  result.machine.name = "bench-1";
  result.machine.cpuModel = "Example CPU @ 3.0GHz";
  result.machine.logicalCpus = 8;
  // The shift needs 64 bits: 33 << 30 is 35433480192 bytes, beyond a 32-bit integer. The refusal
  // case for too much memory searches for exactly that decimal number.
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
  // Sizes are given by shift here but appear in the file as plain decimals: 48 << 10 is 49152, 2
  // << 20 is 2097152 and 96 << 20 is 100663296, which WritesTheNewerMachineFactsUnderTheirKeys
  // looks for.
  result.machine.l1dCacheBytes = 48 << 10;
  result.machine.l2CacheBytes = 2 << 20;
  result.machine.l3CacheBytes = std::uint64_t{96} << 20U;
  result.machine.boost = false;
  result.machine.cpuKhz = 2450000;
  result.machine.cpuKhzAfter = 3100000;
  result.machine.cpuMinKhz = 800000;
  result.machine.cpuMaxKhz = 4500000;
  result.machine.isolatedCpus = "";
  result.machine.nohzFullCpus = "2-3";
  result.machine.aslr = "full";
  result.machine.mitigations = "mitigated: spectre_v2; vulnerable: tsa; 12 not affected";
  // The last value is the build's huge page flag, written as true. The settings below hold a huge
  // page value too, but it is written as "on" or "off", so the refusal cases can aim at either one
  // by its text.
  result.build = Build{"0.1.0", "GCC 12.2.0", "-O2", "-fstack-protector-strong -D_FORTIFY_SOURCE=2",
                            "x86_64-linux-gnu", 22, {"plim", "laplace"}, "pool", true};
  // In order: answer 3, a memory cap of 4294967296 bytes, 2 runs, a timeout of 90000 ms, 2 copies,
  // the runs rule and huge pages off. Runs and copies must agree with the list put into
  // result.runs below, because the reader refuses a file whose settings count differently from
  // what it holds.
  result.settings = Settings{3, std::uint64_t{1} << 32U, 2, 90000, 2, RunsRule{0.015, 20, 300000, "time"}, false};
  // Ending and exit status are left at their defaults. The default ending is the one written as
  // "normal", which the refusal cases rely on when they edit the first copy's ending.
  Copy normal;
  // A row is the order, the PLIM time and the Laplace time in milliseconds. An empty optional
  // stands for a time that was not measured and is written as null.
  normal.table = {{22, 1358, std::nullopt}, {23, 2904, std::nullopt}};
  normal.console = "Zeitgrenze (min) > \n\n      |    PLIM   |  Laplace\n";
  // Peak memory is 3 << 30, so 3221225472 in the file. Wall, user and system time come first, the
  // share of steal last; 0.0625 and the other fractions here are exact in binary, so comparing
  // them with EXPECT_EQ needs no tolerance.
  normal.resources = Resources{4.5, 4.25, 0.125, std::uint64_t{3} << 30U, 123456, 7, 12, 345, 0.0625};
  normal.cpu = 3;
  Copy capped;
  capped.exitStatus = 3;
  capped.ending = Ending::memoryCap;
  // These rows cover the edges of a time: 0 ms is a real value and not an absent one, the PLIM
  // time may be missing while Laplace has one, and 999'999'999'999 does not fit into 32 bits.
  capped.table = {{22, 1, 30}, {23, 0, 298}, {24, std::nullopt, 999'999'999'999}};
  // Quote, backslash, tab, CR and newline all have to be escaped inside a JSON string, so this
  // text would come back changed, or break the file, if the writer copied it as it is.
  capped.console = "quote \" backslash \\ tab \t CR \r\n";
  Copy signalled = madeCopy(-1, Ending::failed, {}, "");
  // Only the number is kept in the model. The writer adds the name SIGABRT to the file by itself,
  // as the test of the signal's text expects.
  signalled.signal = 6;
  signalled.failure = "ended by signal 6 (SIGABRT)";
  // Resources are present here but the steal share within them is not, so an absent value nested
  // in a present group is covered as well.
  signalled.resources = Resources{0.5, 0.25, 0.25, 1 << 20, 100, 0, 1, 2, std::nullopt};
  // The clock went back in a copy that failed for it: its table is kept as the program wrote it.
  Copy timedOut = madeCopy(-1, Ending::timedOut, {{22, -1400, std::nullopt}}, "");
  timedOut.failure = "ran over its time limit of 90 s";
  // The order of the copies decides what the edited texts hit. The first match of a row or an
  // ending lies in normal, which is runs[0].copies[0], and the only signal lies in
  // runs[1].copies[0]; the expected messages name these places.
  result.runs = {results::Run{{normal, capped}}, results::Run{{signalled, timedOut}}};
  result.warnings = {"load 1.50 per CPU at start", "order 23 spreads by 7% of its median"};
  result.recordedAt = "2026-12-14T15:30:00Z";
  result.recorderVersion = "0.1.0";
  result.interrupted = true;
  return result;
}

// Compares field by field, so a mismatch is reported by the name of the field. A field added to
// the model is covered only once it has a line here and a value in fullResult(). ASSERT guards
// whatever is dereferenced or indexed next; it leaves this function alone, and the calling test
// goes on.
void expectSame(const Result& read, const Result& written) {
  const Machine& a = read.machine;
  const Machine& b = written.machine;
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
  EXPECT_EQ(a.boost, b.boost);
  EXPECT_EQ(a.cpuKhz, b.cpuKhz);
  EXPECT_EQ(a.cpuKhzAfter, b.cpuKhzAfter);
  EXPECT_EQ(a.cpuMinKhz, b.cpuMinKhz);
  EXPECT_EQ(a.cpuMaxKhz, b.cpuMaxKhz);
  EXPECT_EQ(a.isolatedCpus, b.isolatedCpus);
  EXPECT_EQ(a.nohzFullCpus, b.nohzFullCpus);
  EXPECT_EQ(a.aslr, b.aslr);
  EXPECT_EQ(a.mitigations, b.mitigations);
  // Once both sides are known to agree on whether a build is present, testing read.build is enough
  // to dereference both. Without this check a build lost on reading would skip the block and pass
  // unnoticed.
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
    EXPECT_EQ(read.settings->timeoutMs, written.settings->timeoutMs);
    EXPECT_EQ(read.settings->copies, written.settings->copies);
    EXPECT_EQ(read.settings->hugePages, written.settings->hugePages);
    // The rule is optional inside optional settings, so its presence needs a check of its own
    // before either side is dereferenced.
    ASSERT_EQ(read.settings->runsRule.has_value(), written.settings->runsRule.has_value());
    if (read.settings->runsRule) {
      EXPECT_EQ(read.settings->runsRule->precision, written.settings->runsRule->precision);
      EXPECT_EQ(read.settings->runsRule->maxRuns, written.settings->runsRule->maxRuns);
      EXPECT_EQ(read.settings->runsRule->maxTimeMs, written.settings->runsRule->maxTimeMs);
      EXPECT_EQ(read.settings->runsRule->stoppedBy, written.settings->runsRule->stoppedBy);
    }
  }
  EXPECT_EQ(read.recordedAt, written.recordedAt);
  EXPECT_EQ(read.recorderVersion, written.recorderVersion);
  EXPECT_EQ(read.interrupted, written.interrupted);
  // Equal sizes have to be certain before the loop, which takes its bound from the read result and
  // indexes the written one with it. The same holds for the copies and the table rows further in.
  ASSERT_EQ(read.runs.size(), written.runs.size());
  for (std::size_t r = 0; r < read.runs.size(); ++r) {
    ASSERT_EQ(read.runs[r].copies.size(), written.runs[r].copies.size()) << "run " << r;
    for (std::size_t c = 0; c < read.runs[r].copies.size(); ++c) {
      // Adds the run and copy to each failure reported until the end of this pass, since the
      // checks below name only the field.
      SCOPED_TRACE("run " + std::to_string(r) + ", copy " + std::to_string(c));
      const Copy& got = read.runs[r].copies[c];
      const Copy& want = written.runs[r].copies[c];
      EXPECT_EQ(got.exitStatus, want.exitStatus);
      EXPECT_EQ(got.ending, want.ending);
      EXPECT_EQ(got.console, want.console);
      EXPECT_EQ(got.signal, want.signal);
      EXPECT_EQ(got.failure, want.failure);
      EXPECT_EQ(got.cpu, want.cpu);
      ASSERT_EQ(got.resources.has_value(), want.resources.has_value());
      if (got.resources) {
        const Resources& x = *got.resources;
        const Resources& y = *want.resources;
        EXPECT_EQ(x.wallSeconds, y.wallSeconds);
        EXPECT_EQ(x.userSeconds, y.userSeconds);
        EXPECT_EQ(x.systemSeconds, y.systemSeconds);
        EXPECT_EQ(x.peakResidentBytes, y.peakResidentBytes);
        EXPECT_EQ(x.minorFaults, y.minorFaults);
        EXPECT_EQ(x.majorFaults, y.majorFaults);
        EXPECT_EQ(x.voluntarySwitches, y.voluntarySwitches);
        EXPECT_EQ(x.involuntarySwitches, y.involuntarySwitches);
        EXPECT_EQ(x.stealShare, y.stealShare);
      }
      // Stops here on different lengths, as the loop below would otherwise read past the end of
      // the shorter table.
      ASSERT_EQ(got.table.size(), want.table.size());
      for (std::size_t i = 0; i < got.table.size(); ++i) {
        EXPECT_EQ(got.table[i].order, want.table[i].order) << "line " << i;
        // Two empty optionals are equal, but an empty one differs from one holding 0. A missing
        // time that came back as 0 ms would therefore fail here.
        EXPECT_EQ(got.table[i].plimMs, want.table[i].plimMs) << "line " << i;
        EXPECT_EQ(got.table[i].laplaceMs, want.table[i].laplaceMs) << "line " << i;
      }
    }
  }
  EXPECT_EQ(read.warnings, written.warnings);
}

TEST(ResultFile, EveryFieldSurvivesTheRoundTrip) {
  const Result written = fullResult();
  const std::string text = writeResultFile(written);
  expectSame(readResultFile(text), written);
  // The quick look at the text has to accept what the writer produces; otherwise a result file
  // would not be recognised as one before it is read.
  EXPECT_TRUE(isResultFileText(text));
}

// Sets little more than a name and one run, leaving build and settings empty. With no settings
// there is no number of copies to check against, and a run of one copy is still accepted.
TEST(ResultFile, AbsentFactsStayAbsent) {
  Result written;
  written.machine.name = "saved";
  written.runs = {results::Run{{madeCopy(0, Ending::normal, {{22, 1358, std::nullopt}}, "")}}};
  const std::string text = writeResultFile(written);
  expectSame(readResultFile(text), written);
  // The file says which facts are missing rather than leaving them out.
  EXPECT_NE(text.find("\"cpu_model\": null"), std::string::npos) << text;
  EXPECT_NE(text.find("\"build\": null"), std::string::npos) << text;
}

// In version 1 each entry of "runs" carries exit status, ending, table and console directly, with
// no list of copies. The reader has to turn such an entry into a run holding one copy.
TEST(ResultFile, ReadsVersionOneWithTheNewFieldsAbsent) {
  // A version 1 file as plimbench-record wrote it before resources, signals and copies.
  const std::string text = R"json({"format": "plimbench-result", "version": 1,
    "machine": {"name": "old", "load_before": 0.5, "load_after": 0.75},
    "build": null, "settings": {"answer": 0, "memory_cap_bytes": null, "runs": 1},
    "runs": [{"exit_status": 134, "ending": "failed", "table": [{"order": 22, "plim_ms": 1400, "laplace_ms": null}],
              "console": ""}],
    "warnings": ["run 1 ended in failure (exit status 134)"]})json";
  const Result read = readResultFile(text);
  EXPECT_FALSE(read.recordedAt || read.recorderVersion || read.interrupted);
  ASSERT_TRUE(read.settings);
  // The file has no "copies" key, so the reader fills in 1, which matches the single copy it makes
  // of each entry.
  EXPECT_EQ(read.settings->copies, 1);
  EXPECT_FALSE(read.settings->timeoutMs || read.settings->runsRule);
  ASSERT_EQ(read.runs.size(), 1U);
  ASSERT_EQ(read.runs[0].copies.size(), 1U);
  const Copy& copy = read.runs[0].copies[0];
  EXPECT_EQ(copy.exitStatus, 134);
  // By the shell's convention 134 is 128 + 6, a program ended by SIGABRT, yet the reader does not
  // work a signal out of the status: a fact the file did not record stays absent.
  EXPECT_FALSE(copy.signal || copy.failure || copy.resources || copy.cpu);
  EXPECT_EQ(copy.table.at(0).plimMs, 1400);
}

// The fixture gives only the number 6, so finding the name shows that the writer looks it up. The
// expected text includes line breaks and indentation, which ties this test to the layout and
// nesting depth of the file as well as to its keys.
TEST(ResultFile, WritesASignalByNumberAndNameAndTheTimeOfTheRecording) {
  const std::string text = writeResultFile(fullResult());
  EXPECT_NE(text.find("\"signal\": {\n            \"number\": 6,\n            \"name\": \"SIGABRT\"\n          }"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\"ending\": \"timed_out\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"recorded_at\": \"2026-12-14T15:30:00Z\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"interrupted\": true"), std::string::npos) << text;
}

// Two kinds of absence meet here: keys that are present with null, such as "kernel", and newer
// keys that are not in the text at all, such as "usable_cpus". Neither may lead to a refusal.
TEST(ResultFile, AVersionOneFileReadsWithoutTheNewerMachineFacts) {
  const Result read = readResultFile(R"({"format": "plimbench-result", "version": 1,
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
  // From here on the checks concern keys the text does not contain. They must come back empty
  // rather than as 0 or false, which would read as measured values.
  EXPECT_FALSE(read.machine.usableCpus.has_value());
  EXPECT_FALSE(read.machine.cpuQuota.has_value());
  EXPECT_FALSE(read.machine.smt.has_value());
  EXPECT_FALSE(read.machine.l1dCacheBytes.has_value());
  EXPECT_FALSE(read.machine.l3CacheBytes.has_value());
}

TEST(ResultFile, WritesTheNewerMachineFactsUnderTheirKeys) {
  const std::string text = writeResultFile(fullResult());
  // Checking one piece at a time lets the failure name the missing key. The cache sizes are the
  // decimal form of the shifts in fullResult().
  for (const char* line : {"\"usable_cpus\": 3", "\"cpu_quota\": 2.5", "\"smt\": false", "\"l1d_cache_bytes\": 49152",
                           "\"l2_cache_bytes\": 2097152", "\"l3_cache_bytes\": 100663296"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(ResultFile, StartsWithItsFormatAndVersionAndWritesTheTableAsTheIssueShowsIt) {
  const std::string text = writeResultFile(fullResult());
  // Format and version have to be the first two keys, in this layout. The version here is also the
  // text withField() replaces, so a new version number has to be changed in those cases too.
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"plimbench-result\",\n  \"version\": 3,\n")) << text;
  EXPECT_NE(text.find("\"order\": 22,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"plim_ms\": 1358,\n"), std::string::npos) << text;
  // No comma before the line break: the Laplace time is the last key of its row, while order and
  // PLIM time are followed by one.
  EXPECT_NE(text.find("\"laplace_ms\": null\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"ending\": \"memory_cap\""), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("}\n"));
}

// A program may print any bytes, but JSON text must be UTF-8. The byte 0xFF never occurs in UTF-8,
// so the writer has to replace it with U+FFFD, whose three bytes are EF BF BD, instead of throwing
// and losing the recording.
TEST(ResultFile, ConsoleBytesThatAreNotUtf8AreReplacedNotFatal) {
  Result written;
  // The literal is split because a hex escape takes every hex digit that follows: "\xffb" would be
  // read as one escape, since b is a hex digit too. The expected text below is split for the same
  // reason.
  written.runs = {results::Run{{madeCopy(0, Ending::normal, {{22, 1358, std::nullopt}}, std::string("a\xff" "b"))}}};
  EXPECT_EQ(readResultFile(writeResultFile(written)).runs.at(0).copies.at(0).console, "a\xEF\xBF\xBD" "b");
}

// A valid file with the first `field` (a piece of its JSON text) replaced by `replacement`.
std::string withField(const std::string& field, const std::string& replacement) {
  std::string text = writeResultFile(fullResult());
  // Finds the first match only, so `field` must be long enough to hit the right place: "runs": 2,
  // is the count in the settings, while "runs": [ is the list of runs.
  const auto at = text.find(field);
  // ASSERT cannot be used in a function that returns a value. If the piece is missing, this names
  // it, and replace() then throws std::out_of_range, which ends the test that called.
  EXPECT_NE(at, std::string::npos) << field;
  return text.replace(at, field.size(), replacement);
}

// Each text breaks one thing, and the message must name the place by its path, with indexes
// counted from 0. The cases cover wrong kinds, values outside their range and parts that
// contradict each other, such as settings.copies of 1 beside runs of two copies.
TEST(ResultFile, RefusesForeignDamagedAndOtherVersions) {
  struct Case {
    const char* name;
    // Where a list or object is swapped for another kind, the edit adds a spare key "x" to take
    // over the old content: "runs": 3, "x": [ keeps the brackets balanced, so the text is still
    // JSON and the check of the kind is reached. Replacing only the opening bracket, as in the
    // table case, ends in a parse error.
    std::string text;
    // Only a part of the message has to match. This leaves the JSON library's own wording free to
    // differ where a case asks for no more than "not JSON".
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", "not JSON: parse error at line 1, column 1"},
      {"truncated", writeResultFile(fullResult()).substr(0, 40), "not JSON: parse error at line 3"},
      {"array", "[1, 2]", "not a plimbench result file: no \"format\" field"},
      {"another format", R"({"format": "bench-result", "version": 1})",
       "not a plimbench result file: format \"bench-result\", expected \"plimbench-result\""},
      {"newer version", withField("\"version\": 3", "\"version\": 4"),
       "version 4 is newer than this plimbench reads (version 3)"},
      {"older version", withField("\"version\": 3", "\"version\": 0"),
       "version 0 is unknown (this plimbench reads version 3)"},
      {"version as text", withField("\"version\": 3", "\"version\": \"1\""), "version: should be a whole number"},
      {"no machine", R"({"format": "plimbench-result", "version": 1, "runs": [], "warnings": []})",
       "no field \"machine\""},
      {"order as text", withField("\"order\": 22", "\"order\": \"22\""), "runs[0].copies[0].table[0].order: should be a whole number"},
      {"fraction of a millisecond", withField("\"plim_ms\": 1358", "\"plim_ms\": 1358.5"),
       "runs[0].copies[0].table[0].plim_ms: should be a whole number"},
      {"order out of range", withField("\"order\": 22", "\"order\": 4294967296"),
       "runs[0].copies[0].table[0].order: 4294967296 is out of range"},
      {"negative CPUs", withField("\"logical_cpus\": 8", "\"logical_cpus\": -8"),
       "machine.logical_cpus: -8 is out of range"},
      {"unknown ending", withField("\"ending\": \"normal\"", "\"ending\": \"sideways\""),
       "runs[0].copies[0].ending: \"sideways\" is not an ending"},
      {"table not a list", withField("\"table\": [", "\"table\": {"), "not JSON"},
      {"runs not a list", withField("\"runs\": [", "\"runs\": 3, \"x\": ["), "runs: should be a list"},
      {"huge pages as text", withField("\"huge_pages\": true", "\"huge_pages\": \"yes\""),
       "build.huge_pages: should be true or false"},
      {"no console", withField("\"console\":", "\"consol\":"), "runs[0].copies[0]: no field \"console\""},
      {"signal 0", withField("\"number\": 6", "\"number\": 0"), "runs[1].copies[0].signal.number: 0 is out of range (1 to 127)"},
      {"signal as a number alone", withField("\"signal\": {", "\"signal\": 6, \"x\": {"), "runs[1].copies[0].signal: should be an object"},
      {"steal above all", withField("\"steal_share\": 0.0625", "\"steal_share\": 1.5"),
       "runs[0].copies[0].resources.steal_share: 1.5 is not a share from 0 to 1"},
      {"negative user time", withField("\"user_seconds\": 4.25", "\"user_seconds\": -1"),
       "runs[0].copies[0].resources.user_seconds: -1 is no time of a run"},
      {"faults as a fraction", withField("\"minor_faults\": 123456", "\"minor_faults\": 1.5"),
       "runs[0].copies[0].resources.minor_faults: should be a whole number"},
      {"no copies", withField("\"copies\": 2", "\"copies\": 0"), "settings.copies: should be 1 or more"},
      {"a run short of a copy", withField("\"copies\": [", "\"copies\": [], \"x\": ["),
       "runs[0].copies: 0 copies, but settings.copies is 2"},
      {"a copy too many", withField("\"copies\": 2", "\"copies\": 1"), "runs[0].copies: 2 copies, but settings.copies is 1"},
      {"a negative time in a copy that counts", withField("\"plim_ms\": 1358", "\"plim_ms\": -3"),
       "runs[0].copies[0].table[0].plim_ms: -3 is below 0 ms in a copy that counts"},
      {"huge pages neither on nor off", withField("\"huge_pages\": \"off\"", "\"huge_pages\": \"maybe\""),
       "settings.huge_pages: should be \"on\" or \"off\""},
      {"huge pages as a flag", withField("\"huge_pages\": \"off\"", "\"huge_pages\": false"),
       "settings.huge_pages: should be a text"},
      {"interrupted as text", withField("\"interrupted\": true", "\"interrupted\": \"yes\""),
       "interrupted: should be true or false"},
      {"precision above all", withField("\"precision\": 0.015", "\"precision\": 2"),
       "settings.runs_rule.precision: 2 is no precision (a share above 0 and below 1)"},
      // What the kinds allow but no recording can have written.
      {"no precision", withField("\"precision\": 0.015", "\"precision\": 0"),
       "settings.runs_rule.precision: 0 is no precision"},
      {"no runs at most", withField("\"max_runs\": 20", "\"max_runs\": -1"), "settings.runs_rule.max_runs: -1 is out of range"},
      {"no time at most", withField("\"max_time_ms\": 300000", "\"max_time_ms\": 0"),
       "settings.runs_rule.max_time_ms: 0 is out of range"},
      {"stopped by nothing known", withField("\"stopped_by\": \"time\"", "\"stopped_by\": \"luck\""),
       "settings.runs_rule.stopped_by: \"luck\" is not what ends the runs"},
      {"no runs said, some held", withField("\"runs\": 2,", "\"runs\": 0,"), "settings.runs: 0, but the file holds 2 runs"},
      {"negative runs said", withField("\"runs\": 2,", "\"runs\": -5,"), "settings.runs: -5, but the file holds 2 runs"},
      {"negative timeout", withField("\"timeout_ms\": 90000", "\"timeout_ms\": -1"), "settings.timeout_ms: -1 is out of range"},
      {"no memory cap", withField("\"memory_cap_bytes\": 4294967296", "\"memory_cap_bytes\": 0"),
       "settings.memory_cap_bytes: 0 is out of range"},
      {"negative CPU quota", withField("\"cpu_quota\": 2.5", "\"cpu_quota\": -1"), "machine.cpu_quota: -1 is no CPU quota"},
      {"negative load", withField("\"load_before\": 0.25", "\"load_before\": -0.5"),
       "machine.load_before: -0.5 is no load average"},
      {"memory of an exbibyte", withField("\"memory_bytes\": 35433480192", "\"memory_bytes\": 1152921504606846976"),
       "machine.memory_bytes: 1152921504606846976 is out of range"},
      {"pages of nothing", withField("\"page_size\": 4096", "\"page_size\": 0"), "machine.page_size: 0 is out of range"},
      {"no CPUs usable", withField("\"usable_cpus\": 3", "\"usable_cpus\": 0"), "machine.usable_cpus: 0 is out of range"},
      {"first order below any", withField("\"first_order\": 22", "\"first_order\": 1"), "build.first_order: 1 is out of range"},
      {"signal beyond any", withField("\"number\": 6", "\"number\": 2147483647"),
       "runs[1].copies[0].signal.number: 2147483647 is out of range (1 to 127)"},
      {"peak resident near 2^64", withField("\"peak_resident_bytes\": 3221225472", "\"peak_resident_bytes\": 18446744073709551615"),
       "runs[0].copies[0].resources.peak_resident_bytes: 18446744073709551615 is out of range"},
      {"wall time of ages", withField("\"wall_seconds\": 4.5", "\"wall_seconds\": 1e308"),
       "runs[0].copies[0].resources.wall_seconds: 1e+308 is no time of a run"},
      {"a number beyond a double", withField("\"wall_seconds\": 4.5", "\"wall_seconds\": 1e400"),
       "a number out of range: number overflow parsing '1e400'"},
      {"nested deeper than any file, more keys after",
       withField("\"warnings\":", "\"deep\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"warnings\":"),
       "nested more than 256 levels deep"},
  };
  for (const Case& c : cases) {
    try {
      readResultFile(c.text);
      // Reached only if reading did not throw. An exception of another type is not caught below,
      // so it ends the test as a failure instead of counting as a refusal.
      ADD_FAILURE() << c.name << ": read";
    } catch (const Refused& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.message), std::string::npos)
          << c.name << ": " << refused.what();
    }
  }
}

// A version 2 file lists copies: each run's K copies (K = settings.copies) as consecutive
// entries, copy 0 first. `entries` are its runs' JSON texts.
std::string versionTwo(int copies, const std::vector<std::string>& entries) {
  // Joins the entries with a comma before each but the first, so a list of one entry, or of none,
  // is valid JSON as well.
  std::string runs;
  for (const std::string& entry : entries) runs += (runs.empty() ? "" : ", ") + entry;
  // The count "runs": 2 is fixed whatever `entries` holds, while the number of copies is the
  // caller's. The tests use this to make files whose entries do not fill whole runs.
  return R"({"format": "plimbench-result", "version": 2, "machine": {"name": "two"}, "build": null,
    "settings": {"answer": 0, "memory_cap_bytes": null, "runs": 2, "copies": )" +
         std::to_string(copies) + R"(}, "runs": [)" + runs + R"(], "warnings": []})";
}

// Ending and exit status are independent parameters, so a failed copy needs both, as in entry(1,
// 1005, "failed", 1). The order is fixed at 22 and Laplace is null; `ms` may be negative to
// provoke a refusal.
std::string entry(int copy, std::int64_t ms, const char* ending = "normal", int status = 0) {
  return R"({"exit_status": )" + std::to_string(status) + R"(, "ending": ")" + ending + R"(", "copy": )" +
         std::to_string(copy) + R"(, "table": [{"order": 22, "plim_ms": )" + std::to_string(ms) +
         R"(, "laplace_ms": null}], "console": ""})";
}

TEST(ResultFile, AVersionTwoFilesConsecutiveCopiesBecomeOneRun) {
  // With 2 copies a run, entry e becomes copy e % 2 of run e / 2: entries 0 and 1 make the first
  // run, 2 and 3 the second. The failed last entry still takes its place, so a failure does not
  // shift the copies after it.
  const Result read = readResultFile(versionTwo(2, {entry(0, 1000), entry(1, 1010), entry(0, 990), entry(1, 1005, "failed", 1)}));
  ASSERT_EQ(read.runs.size(), 2U);
  ASSERT_EQ(read.runs[0].copies.size(), 2U);
  ASSERT_EQ(read.runs[1].copies.size(), 2U);
  EXPECT_EQ(read.runs[0].copies[1].table.at(0).plimMs, 1010);
  EXPECT_EQ(read.runs[1].copies[0].table.at(0).plimMs, 990);
  EXPECT_EQ(read.runs[1].copies[1].ending, Ending::failed);
  // One copy a run where the settings say nothing of copies.
  EXPECT_EQ(readResultFile(versionTwo(1, {entry(0, 1000), entry(0, 990)})).runs.size(), 2U);
}

// The copy number in each entry is checked against its position: entry e must carry e modulo
// settings.copies. The first entry that breaks the turn is the one named.
TEST(ResultFile, AVersionTwoFilesCopiesMustMakeWholeRunsInTurn) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // In the second case entry 2 carries copy 1 where 2 % 2 = 0 was due. The third holds three
  // entries as well, yet its message is about the copy number, so a break in the turn is reported
  // before a count that does not divide; only entries in proper turn, as in the fourth, reach the
  // message about whole runs.
  const Case cases[] = {
      {"settings.copies 2, every copy 0", versionTwo(2, {entry(0, 1000), entry(0, 1010), entry(0, 990), entry(0, 1005)}),
       "runs[1].copy: 0, but copy 1 was due (settings.copies 2: each run's copies 0 to 1 in turn)"},
      {"a copy out of turn", versionTwo(2, {entry(0, 1000), entry(1, 1010), entry(1, 990), entry(0, 1005)}),
       "runs[2].copy: 1, but copy 0 was due"},
      {"a copy beyond the settings", versionTwo(2, {entry(0, 1000), entry(1, 1010), entry(2, 990)}),
       "runs[2].copy: 2, but copy 0 was due"},
      {"the last run short of a copy", versionTwo(2, {entry(0, 1000), entry(1, 1010), entry(0, 990)}),
       "runs: 3 entries, which make no whole runs of 2 copies (settings.copies)"},
      {"copies in a file of one copy a run", versionTwo(1, {entry(0, 1000), entry(1, 1010)}),
       "runs[1].copy: 1, but copy 0 was due"},
      // The checks of a copy name the entry the file holds, not the place in the run.
      {"a refusal names the file's own entry", versionTwo(2, {entry(0, 1000), entry(1, 1010), entry(0, 990), entry(1, -5)}),
       "runs[3].table[0].plim_ms: -5 is below 0 ms in a copy that counts"},
  };
  for (const Case& c : cases) {
    try {
      readResultFile(c.text);
      ADD_FAILURE() << c.name << ": read";
    } catch (const Refused& refused) {
      // Adds the full message to the failure, because the expected part alone would not show what
      // was said instead.
      EXPECT_NE(std::string(refused.what()).find(c.message), std::string::npos) << c.name << ": " << refused.what();
    }
  }
}

TEST(ResultFile, TellsResultFilesFromSavedRuns) {
  // An opening brace after white space is enough; the text need not be complete JSON. A true
  // answer therefore only selects the reader, which may still refuse the text.
  EXPECT_TRUE(isResultFileText(" \r\n{"));
  EXPECT_FALSE(isResultFileText("Zeitgrenze (min) > "));
  EXPECT_FALSE(isResultFileText(""));
}

}  // namespace
}  // namespace plimbench::results
