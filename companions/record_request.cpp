// plimbench-record's options, each read into the request and checked on its own and against the
// others: the runs or the rule that ends them, the copies, one name and one huge-page setting
// for each program.
#include "record_request.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "command_line.hpp"
#include "platform/huge_pages.hpp"
#include "platform/machine.hpp"
#include "platform/process.hpp"
#include "results/recording/arguments.hpp"

namespace plimbench::companions {
namespace {

namespace fs = std::filesystem;

// The program beside this one.
std::string programBeside() {
  // When this program's own path is unknown, the current folder stands in for its folder.
  const std::optional<std::string> own = platform::ownProgramPath();
  const fs::path folder = own ? fs::path(*own).parent_path() : fs::path(".");
  return (folder / PLIMBENCH_PROGRAM_FILE_NAME).string();
}

// The number of copies from --copies: a number from 1 to 1024, or "all" for every CPU the
// recording may use: its affinity, within a cgroup's CPU quota.
std::optional<std::int32_t> copiesOf(const std::string& text) {
  // The affinity lowered to a cgroup's CPU quota (rounded up), as the machine's facts count them.
  if (text == "all") {
    // An unknown CPU count gives one copy, and a count of 0 is raised to 1, so a recording has at
    // least one copy.
    return static_cast<std::int32_t>(std::max<std::uint32_t>(platform::machineFacts().usableCpus.value_or(1), 1));
  }
  std::int32_t copies = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), copies);
  // from_chars stops at the first character that is no digit, so the end check refuses "4x", and a
  // number too large for the type comes back as a problem. It skips no spaces and takes no plus
  // sign, so " 4" and "+4" are refused too.
  if (problem != std::errc{} || end != text.data() + text.size() || copies < 1 || copies > 1024) return std::nullopt;
  return copies;
}

// The options as they are given, before they are read into a request.
struct PLIM_given {
  // These texts hold the defaults as a user would type them, so readOptions parses a default and a
  // given value the same way.
  std::string runs = "5";
  std::string precision = "2%";
  std::string maxTime = "10m";
  std::uint64_t memoryCap = 0;
  std::string timeout;
  std::string copies = "1";
};

// Every option, each bound to the request or to what is given for it.
void addOptions(CLI::App& app, RecordRequest& request, PLIM_given& given) {
  // The app keeps references to these variables and fills them during the parse, so request and
  // given must both outlive it. Values that need no further reading go straight into request; the
  // others wait in given for readOptions.
  app.add_option("--runs", given.runs, "How many times to run each program (default 5), or auto: until precise");
  app.add_option("--precision", given.precision, "With --runs auto: the 95% interval of every median within this (default 2%)");
  // The parser checks this range itself, so a value outside it does not reach readOptions. The
  // value lands in request.rule at once, before it is known whether --runs is auto.
  app.add_option("--max-runs", request.rule.maxRuns, "With --runs auto: at most this many runs (default 30)")->check(CLI::Range(5, 1000));
  app.add_option("--max-time", given.maxTime, "With --runs auto: no new round after this time (default 10m)");
  app.add_option("--answer", request.settings.answer, "The time limit in minutes that every run is given (default 0)");
  app.add_option("--memory-cap", given.memoryCap,
                 "The memory each run (each copy) may take (e.g. 2G, 512MiB): a run that needs more ends at the cap")
      ->transform(memorySize());
  app.add_option("--timeout", given.timeout, "End a run that takes longer than this (e.g. 90s, 10m) as failed (default none)");
  app.add_option("--copies", given.copies, "Copies of the program at once in each run, or all: one per usable CPU (default 1)");
  app.add_option("--baseline", request.baselinePath,
                 "A recording of one copy of the same build: the summary then tells each copy's slowdown and the throughput");
  app.add_option("--name", request.names,
                 "The name in the result (default: the host's name); with several programs, one each, in their order")
      ->check(CLI::Validator([](const std::string& name) { return name.empty() ? "the name is empty" : ""; }, "NAME"));
  app.add_option("--program", request.programPaths,
                 "The program to run (default: plimbench beside plimbench-record); repeated: run in turns");
  app.add_option("--huge-pages", request.hugePages,
                 "on: huge pages as the program was built (the default build's own choice); off: none for it (Linux); "
                 "with several programs, once for all or once each, in their order")
      ->check(CLI::IsMember({"on", "off"}));
  app.add_option("-o,--output", request.output,
                 "The result file (default: NAME-DATE.json in this folder); with several programs, the folder for NAME.json each");
  app.add_flag("--html", request.html, "Also write each result's page beside it (the result file's name, .html)");
}

// What the options give read into the request and checked, each on its own and against the
// others; the status of wrong arguments where they are, said why.
std::optional<int> readOptions(CLI::App& app, RecordRequest& request, const PLIM_given& given) {
  results::Settings& settings = request.settings;
  results::RunsRule& rule = request.rule;
  std::vector<std::string>& names = request.names;
  std::vector<std::string>& programPaths = request.programPaths;
  const std::vector<std::string>& hugePages = request.hugePages;
  const std::string& runs = given.runs;
  const std::string& precision = given.precision;
  const std::string& maxTime = given.maxTime;
  const std::string& timeout = given.timeout;
  const std::string& copies = given.copies;
  // The optional stays empty without the option, which is how startWarnings knows that there is no
  // cap to compare.
  if (app.count("--memory-cap") > 0) settings.memoryCapBytes = given.memoryCap;
  if (!timeout.empty()) {
    settings.timeoutMs = results::parseDuration(timeout);
    if (!settings.timeoutMs) return badArgument("--timeout: '" + timeout + "' is no duration (such as 500ms, 90s, 10m or 1h)");
  }
  if (runs == "auto") {
    const auto share = results::parsePrecision(precision);
    if (!share) return badArgument("--precision: '" + precision + "' is no percentage from above 0 to below 100 (such as 2%)");
    const auto limit = results::parseDuration(maxTime);
    if (!limit) return badArgument("--max-time: '" + maxTime + "' is no duration (such as 90s, 10m or 1h)");
    // maxRuns is already in the rule from the parse, so the copy into settings.runsRule must come
    // after these two assignments to carry all three limits.
    rule.precision = *share;
    rule.maxTimeMs = *limit;
    settings.runsRule = rule;
    // With the rule in charge no count is fixed beforehand; 0 lies outside the 1 to 1000 that a
    // typed number may have, so it cannot be mistaken for one.
    settings.runs = 0;
  } else {
    const auto [end, problem] = std::from_chars(runs.data(), runs.data() + runs.size(), settings.runs);
    if (problem != std::errc{} || end != runs.data() + runs.size() || settings.runs < 1 || settings.runs > 1000) {
      return badArgument("--runs: '" + runs + "' is neither a number from 1 to 1000 nor auto");
    }
    // Defaults are in place whether or not these were typed, so only the parser's count can tell.
    // Refusing them shows the user that they would have had no effect on a fixed number of runs.
    for (const char* option : {"--precision", "--max-runs", "--max-time"}) {
      if (app.count(option) > 0) return badArgument(std::string(option) + " applies only with --runs auto");
    }
  }
  const std::optional<std::int32_t> copyCount = copiesOf(copies);
  if (!copyCount) return badArgument("--copies: '" + copies + "' is neither a number from 1 to 1024 nor all");
  settings.copies = *copyCount;
  // The default program must be in the list before the checks below, which compare the numbers of
  // names and settings with the number of programs.
  if (programPaths.empty()) programPaths.push_back(programBeside());
  const bool several = programPaths.size() > 1;
  // With several programs the counts must be equal: three programs with two names, or with none,
  // are refused. With one program, no name or one will do.
  if (several ? names.size() != programPaths.size() : names.size() > 1) {
    return badArgument("--name: " + std::to_string(names.size()) + " names for " + std::to_string(programPaths.size()) +
                       (several ? " programs: with several programs, give each its own --name"
                                : " program"));
  }
  // One setting passes for any number of programs; two settings for three programs, or two for
  // one, are refused. setUpRecording relies on this when it indexes the list.
  if (hugePages.size() > 1 && hugePages.size() != programPaths.size()) {
    return badArgument("--huge-pages: " + std::to_string(hugePages.size()) + " settings for " +
                       std::to_string(programPaths.size()) + " programs: give one for all or one each");
  }
  // Only off needs the platform's switch. The arguments are well formed at this point, so the
  // refusal goes through fail directly, without badArgument's pointer to --help.
  if (std::find(hugePages.begin(), hugePages.end(), "off") != hugePages.end()) {
    if (const auto missing = platform::hugePageSwitchMissing()) {
      return fail(recorderName, badInputStatus, "--huge-pages off: " + std::string(*missing));
    }
  }
  std::set<std::string> fileNames;
  for (const std::string& name : names) {
    // Names are compared as the file names they turn into, since two that differ as typed may come
    // out the same. The second field of insert's result is false for one already there. With one
    // program nothing can collide and the insert is skipped.
    if (several && !fileNames.insert(results::safeFileName(name)).second) {
      return badArgument("--name: '" + name + "' names the same file as another program's name");
    }
  }
  return std::nullopt;
}

}  // namespace

int badArgument(const std::string& message) {
  return fail(recorderName, badInputStatus, message + " (see " + recorderName + " --help)");
}

std::variant<RecordRequest, int> recordRequest(int argc, char** argv) {
  RecordRequest request;
  CLI::App app(
      "Runs plimbench several times with the same answer and writes a result file: the machine,\n"
      "the build (read from the program itself), the settings, every run's table, console output\n"
      "and resource use, and warnings about what makes the times less trustworthy. Several programs\n"
      "run in turns, one result file each. Prints the medians and spread.\n",
      recorderName);
  describe(
      app,
      "[--runs N|auto] [--precision P%] [--max-runs N] [--max-time DURATION] [--answer MINUTES]\n"
      "       [--memory-cap SIZE] [--timeout DURATION] [--copies K|all]\n       [--baseline FILE] [--name NAME] [--program PATH] [--huge-pages on|off] [-o FILE] [--html]",
      "Exit status: 0 when every result was written and every run succeeded; 1 when a result could\n"
      "not be written, a run failed or ran over its --timeout, or no run recorded a time; 2 when the\n"
      "arguments are wrong, a program carries no build facts, the copies do not fit or the baseline\n"
      "is of another build or machine; 129 (SIGHUP), 130 (SIGINT) or 143 (SIGTERM) when stopped,\n"
      "after the finished runs are written, marked interrupted (no file when none had finished).");
  PLIM_given given;
  addOptions(app, request, given);
  // The parse must come first: it fills given and the counts that readOptions asks for. The status
  // 0 after --help leaves here too, so a returned status does not by itself mean a failure.
  if (const auto status = parse(app, argc, argv)) return *status;
  if (const auto status = readOptions(app, request, given)) return *status;
  return request;
}

}  // namespace plimbench::companions
