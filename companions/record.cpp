// plimbench-record: runs the plimbench program several times (several builds in turns) and writes
// one result file per program with the machine, the build, the settings, every run's table and
// resource use, and the warnings.
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "command_line.hpp"
#include "page.hpp"
#include "progress_line.hpp"
#include "result_store.hpp"
#include "platform/huge_pages.hpp"
#include "platform/machine.hpp"
#include "platform/process.hpp"
#include "results/model/build_facts.hpp"
#include "results/comparison/comparison.hpp"
#include "results/comparison/copies.hpp"
#include "results/model/input.hpp"
#include "results/model/machine_facts.hpp"
#include "results/recording/arguments.hpp"
#include "results/recording/baseline.hpp"
#include "results/recording/memory_need.hpp"
#include "results/recording/progress.hpp"
#include "results/recording/recording.hpp"
#include "results/recording/run_warnings.hpp"
#include "results/recording/stop_rule.hpp"
#include "results/formats/report.hpp"
#include "results/model/result_file.hpp"

namespace {

namespace results = plimbench::results;
namespace platform = plimbench::platform;
namespace fs = std::filesystem;

constexpr const char* program = "plimbench-record";
constexpr int lostOutputStatus = plimbench::companions::failedStatus;
constexpr int failedRunsStatus = plimbench::companions::failedStatus;

int fail(int status, const std::string& message) { return plimbench::companions::fail(program, status, message); }

void warn(const std::string& warning) { plimbench::companions::say(program, "warning: " + warning); }

// Now in UTC: the date as the default file name has it, and the moment as ISO 8601.
struct PLIM_now {
  std::string date;
  std::string moment;
};

PLIM_now now() {
  const auto time = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  std::array<char, 16> dateText{};
  std::snprintf(dateText.data(), dateText.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  std::array<char, 16> clockText{};
  std::snprintf(clockText.data(), clockText.size(), "T%02d:%02d:%02dZ", static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
  return {dateText.data(), std::string(dateText.data()) + clockText.data()};
}

// The program beside this one.
std::string programBeside() {
  const std::optional<std::string> own = platform::ownProgramPath();
  const fs::path folder = own ? fs::path(*own).parent_path() : fs::path(".");
  return (folder / PLIMBENCH_PROGRAM_FILE_NAME).string();
}

// --html: the result's page, with its chart where gnuplot draws one; nullopt when a stop request
// came while it was drawn (its chart then missing).
std::optional<std::string> resultPage(results::NamedResult named) {
  std::vector<results::NamedResult> machines;
  machines.push_back(std::move(named));
  const results::Comparison summary = results::compareMachines(std::move(machines));
  std::vector<std::string> warnings;
  std::string page = plimbench::companions::drawnPage(summary, "", [&](const std::string& warning) { warnings.push_back(warning); });
  if (platform::stopRequested()) return std::nullopt;
  for (const std::string& warning : warnings) warn(warning);
  return page;
}

// The number of copies from --copies: a number from 1 to 1024, or "all" for every CPU the
// recording may use: its affinity, within a cgroup's CPU quota.
std::optional<std::int32_t> copiesOf(const std::string& text) {
  // The affinity lowered to a cgroup's CPU quota (rounded up), as the machine's facts count them.
  if (text == "all") {
    return static_cast<std::int32_t>(std::max<std::uint32_t>(platform::machineFacts().usableCpus.value_or(1), 1));
  }
  std::int32_t copies = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), copies);
  if (problem != std::errc{} || end != text.data() + text.size() || copies < 1 || copies > 1024) return std::nullopt;
  return copies;
}

// The outcome of the whole recording, told on standard error after the summary.
void tellRunsRule(const results::Result& result) {
  const auto& rule = *result.settings->runsRule;
  const int percent = static_cast<int>(rule.precision * 1000 + 0.5);
  const std::string precision = std::to_string(percent / 10) + (percent % 10 != 0 ? "." + std::to_string(percent % 10) : "") + "%";
  std::string said = std::to_string(result.settings->runs) + " runs each: ";
  if (rule.stoppedBy == "precise") {
    said += "every median of " + results::milliseconds(results::shortMs) + " ms or more is within ±" + precision +
            " (95% interval)";
  } else if (rule.stoppedBy == "runs") {
    said += "stopped at --max-runs " + std::to_string(rule.maxRuns) + " before every median was within ±" + precision;
  } else if (rule.stoppedBy == "time") {
    said += "stopped at --max-time before every median was within ±" + precision;
  } else {
    said += "interrupted before every median was within ±" + precision;
  }
  if (const auto worst = results::leastPrecise(result.runs); worst && !worst->unjudged.empty()) {
    said += "; " + results::unjudgedText(worst->unjudged);
  }
  plimbench::companions::say(program, said);
}

int recordMain(int argc, char** argv) {
  CLI::App app(
      "Runs plimbench several times with the same answer and writes a result file: the machine,\n"
      "the build (read from the program itself), the settings, every run's table, console output\n"
      "and resource use, and warnings about what makes the times less trustworthy. Several programs\n"
      "run in turns, one result file each. Prints the medians and spread.\n",
      program);
  plimbench::companions::describe(
      app,
      "[--runs N|auto] [--precision P%] [--max-runs N] [--max-time DURATION] [--answer MINUTES]\n"
      "       [--memory-cap SIZE] [--timeout DURATION] [--copies K|all]\n       [--baseline FILE] [--name NAME] [--program PATH] [--huge-pages on|off] [-o FILE] [--html]",
      "Exit status: 0 when every result was written and every run succeeded; 1 when a result could\n"
      "not be written, a run failed or ran over its --timeout, or no run recorded a time; 2 when the\n"
      "arguments are wrong, a program carries no build facts, the copies do not fit or the baseline\n"
      "is of another build or machine; 129 (SIGHUP), 130 (SIGINT) or 143 (SIGTERM) when stopped,\n"
      "after the finished runs are written, marked interrupted (no file when none had finished).");
  results::Settings settings;
  std::string runs = "5";
  std::string precision = "2%";
  results::RunsRule rule;
  std::string maxTime = "10m";
  std::uint64_t memoryCap = 0;
  std::string timeout;
  std::string copies = "1";
  std::vector<std::string> names;
  std::vector<std::string> programPaths;
  std::string output;
  std::string baselinePath;
  app.add_option("--runs", runs, "How many times to run each program (default 5), or auto: until precise");
  app.add_option("--precision", precision, "With --runs auto: the 95% interval of every median within this (default 2%)");
  app.add_option("--max-runs", rule.maxRuns, "With --runs auto: at most this many runs (default 30)")->check(CLI::Range(5, 1000));
  app.add_option("--max-time", maxTime, "With --runs auto: no new round after this time (default 10m)");
  app.add_option("--answer", settings.answer, "The time limit in minutes that every run is given (default 0)");
  app.add_option("--memory-cap", memoryCap,
                 "The memory each run (each copy) may take (e.g. 2G, 512MiB): a run that needs more ends at the cap")
      ->transform(plimbench::companions::memorySize());
  app.add_option("--timeout", timeout, "End a run that takes longer than this (e.g. 90s, 10m) as failed (default none)");
  app.add_option("--copies", copies, "Copies of the program at once in each run, or all: one per usable CPU (default 1)");
  app.add_option("--baseline", baselinePath,
                 "A recording of one copy of the same build: the summary then tells each copy's slowdown and the throughput");
  app.add_option("--name", names,
                 "The name in the result (default: the host's name); with several programs, one each, in their order")
      ->check(CLI::Validator([](const std::string& given) { return given.empty() ? "the name is empty" : ""; }, "NAME"));
  app.add_option("--program", programPaths,
                 "The program to run (default: plimbench beside plimbench-record); repeated: run in turns");
  std::vector<std::string> hugePages;
  app.add_option("--huge-pages", hugePages,
                 "on: huge pages as the program was built (the default build's own choice); off: none for it (Linux); "
                 "with several programs, once for all or once each, in their order")
      ->check(CLI::IsMember({"on", "off"}));
  app.add_option("-o,--output", output,
                 "The result file (default: NAME-DATE.json in this folder); with several programs, the folder for NAME.json each");
  bool html = false;
  app.add_flag("--html", html, "Also write each result's page beside it (the result file's name, .html)");
  if (const auto status = plimbench::companions::parse(app, argc, argv)) return *status;
  const auto badArgument = [](const std::string& message) {
    return fail(plimbench::companions::badInputStatus, message + " (see " + program + " --help)");
  };
  if (app.count("--memory-cap") > 0) settings.memoryCapBytes = memoryCap;
  if (!timeout.empty()) {
    settings.timeoutMs = results::parseDuration(timeout);
    if (!settings.timeoutMs) return badArgument("--timeout: '" + timeout + "' is no duration (such as 500ms, 90s, 10m or 1h)");
  }
  if (runs == "auto") {
    const auto share = results::parsePrecision(precision);
    if (!share) return badArgument("--precision: '" + precision + "' is no percentage from above 0 to below 100 (such as 2%)");
    const auto limit = results::parseDuration(maxTime);
    if (!limit) return badArgument("--max-time: '" + maxTime + "' is no duration (such as 90s, 10m or 1h)");
    rule.precision = *share;
    rule.maxTimeMs = *limit;
    settings.runsRule = rule;
    settings.runs = 0;
  } else {
    const auto [end, problem] = std::from_chars(runs.data(), runs.data() + runs.size(), settings.runs);
    if (problem != std::errc{} || end != runs.data() + runs.size() || settings.runs < 1 || settings.runs > 1000) {
      return badArgument("--runs: '" + runs + "' is neither a number from 1 to 1000 nor auto");
    }
    for (const char* option : {"--precision", "--max-runs", "--max-time"}) {
      if (app.count(option) > 0) return badArgument(std::string(option) + " applies only with --runs auto");
    }
  }
  const std::optional<std::int32_t> copyCount = copiesOf(copies);
  if (!copyCount) return badArgument("--copies: '" + copies + "' is neither a number from 1 to 1024 nor all");
  settings.copies = *copyCount;
  if (programPaths.empty()) programPaths.push_back(programBeside());
  const bool several = programPaths.size() > 1;
  if (several ? names.size() != programPaths.size() : names.size() > 1) {
    return badArgument("--name: " + std::to_string(names.size()) + " names for " + std::to_string(programPaths.size()) +
                       (several ? " programs: with several programs, give each its own --name"
                                : " program"));
  }
  if (hugePages.size() > 1 && hugePages.size() != programPaths.size()) {
    return badArgument("--huge-pages: " + std::to_string(hugePages.size()) + " settings for " +
                       std::to_string(programPaths.size()) + " programs: give one for all or one each");
  }
  if (std::find(hugePages.begin(), hugePages.end(), "off") != hugePages.end()) {
    if (const auto missing = platform::hugePageSwitchMissing()) {
      return fail(plimbench::companions::badInputStatus, "--huge-pages off: " + std::string(*missing));
    }
  }
  std::set<std::string> fileNames;
  for (const std::string& name : names) {
    if (several && !fileNames.insert(results::safeFileName(name)).second) {
      return badArgument("--name: '" + name + "' names the same file as another program's name");
    }
  }

  results::RecordingPlan plan;
  std::vector<results::Build> builds;
  for (const std::string& path : programPaths) {
    try {
      builds.push_back(results::readBuildFacts(path));
    } catch (const results::Refused& refused) {
      return fail(plimbench::companions::badInputStatus, refused.what());
    }
    plan.programs.push_back({path, builds.back().firstOrder, std::nullopt, builds.back().methods});
    if (!hugePages.empty()) {
      // One setting stands for every program.
      const std::string& setting = hugePages.size() == 1 ? hugePages[0] : hugePages[plan.programs.size() - 1];
      plan.programs.back().hugePages = setting == "on";
    }
  }
  plan.settings = settings;
  if (settings.copies > 1) plan.cpus = platform::usableCpuList();
  // Each copy holds descriptors of its own while it runs: too few open files would fail copies in
  // every run ("cannot make a pipe").
  if (const auto refusal = platform::roomForPrograms(static_cast<std::size_t>(settings.copies))) {
    return fail(plimbench::companions::badInputStatus, "cannot run " + std::to_string(settings.copies) +
                                                           (settings.copies == 1 ? " copy: " : " copies at once: ") +
                                                           *refusal + "; nothing was run");
  }
  // K copies start at once and each takes its first order's memory: refused before any run
  // when the machine cannot hold them all, by the rule each copy applies to itself.
  if (settings.copies > 1) {
    for (const results::Build& build : builds) {
      const results::CopiesFit fit =
          results::copiesFitNow(settings.copies, results::memoryNeedEstimate(build.firstOrder));
      if (!fit.fits()) return fail(plimbench::companions::badInputStatus, results::copiesRefusal(fit, build.firstOrder));
    }
  }
  std::optional<results::NamedResult> baseline;
  if (!baselinePath.empty()) {
    try {
      baseline = results::readInput(baselinePath);
    } catch (const results::Refused& refused) {
      return fail(plimbench::companions::badInputStatus, std::string("--baseline: ") + refused.what());
    }
  }

  // Where the results go, checked before the first run: a recording of hours must not end in a
  // folder that is not there. An existing file stays as it is until its successor is complete.
  const PLIM_now started = now();
  results::Machine machine = results::thisMachine(several ? std::string() : (names.empty() ? "" : names[0]));
  if (!several) names = {machine.name};
  if (baseline) {
    for (std::size_t index = 0; index < builds.size(); ++index) {
      if (const auto mismatch = results::baselineMismatch(baseline->result, builds[index], machine)) {
        return fail(plimbench::companions::badInputStatus,
                    "--baseline " + baselinePath + ": no baseline for " +
                        (several ? names[index] : std::string("this recording")) + ": " + *mismatch +
                        "; it must be a result of one copy of the same build on this machine");
      }
    }
  }
  std::vector<fs::path> targets;
  const auto taken = [&targets](const fs::path& folder) {
    return [&targets, folder](const std::string& file) {
      return fs::exists(folder / file) || std::find(targets.begin(), targets.end(), folder / file) != targets.end();
    };
  };
  if (!several && !output.empty()) {
    std::error_code error;
    if (fs::is_directory(output, error) || !fs::path(output).has_filename()) {
      return badArgument("-o: " + output + " is a folder; with one program it names the file");
    }
    targets.emplace_back(output);
  } else if (several && !output.empty()) {
    // The folder named for the results is made where the folder around it is there; a name
    // mistyped further up is refused rather than made.
    std::error_code error;
    const fs::path folder = fs::path(output).has_filename() ? fs::path(output) : fs::path(output).parent_path();
    if (!fs::exists(folder, error) && fs::is_directory(plimbench::companions::folderOf(folder), error) &&
        fs::create_directory(folder, error)) {
      std::cerr << program << ": made the folder " << output << " for the results\n";
    }
    for (const std::string& name : names) targets.push_back(fs::path(output) / (results::safeFileName(name) + ".json"));
  } else {
    for (const std::string& name : names) targets.push_back(results::defaultResultName(name, started.date, taken(".")));
  }
  // A device, a pipe or a standard stream takes the result as it is; a link, beside its target.
  const plimbench::companions::OutputPlace place = plimbench::companions::outputPlace(targets[0].string());
  if (!several && place.kind == plimbench::companions::OutputPlace::Kind::refused) {
    return fail(plimbench::companions::badInputStatus,
                "the results cannot be written to " + targets[0].string() + ": " + place.refusal + "; nothing was run");
  }
  if (several || place.kind == plimbench::companions::OutputPlace::Kind::replaced) {
    if (const auto unwritable = plimbench::companions::unwritableFolder(
            several && !output.empty() ? fs::path(output) : plimbench::companions::folderOf(place.file))) {
      return fail(plimbench::companions::badInputStatus, "the results cannot be written: " + *unwritable + "; nothing was run");
    }
  }

  std::vector<std::string> startWarnings = results::machineWarnings(machine);
  if (settings.memoryCapBytes) {
    for (std::size_t index = 0; index < builds.size(); ++index) {
      if (const auto below = results::capBelowFirstOrder(*settings.memoryCapBytes, builds[index].firstOrder)) {
        startWarnings.push_back((several ? names[index] + ": " : std::string()) + *below +
                                ": every run will end at the cap before its first line");
      }
    }
  }
  for (const std::string& warning : startWarnings) warn(warning);

  const bool terminal = platform::standardErrorIsTerminal();
  const std::string rounds = settings.runsRule ? " (up to " + std::to_string(rule.maxRuns) + ")"
                                               : " of " + std::to_string(settings.runs);
  plimbench::companions::ProgressLine line(program, rounds, settings.runsRule ? rule.maxRuns : settings.runs,
                                           settings.runsRule ? std::optional(rule.maxTimeMs) : std::nullopt, names,
                                           terminal);
  const results::Progress progress = [&line](const results::RunUnderWay& run) { line.show(run); };
  // Seen before the runs take any of the memory: what explains runs that all end at their memory end.
  const results::MemoryLimits limits = results::memoryLimitsNow(settings.memoryCapBytes);
  std::vector<results::Result> recorded = results::recordInTurns(plan, progress, names);
  if (terminal) std::cerr << '\n';
  machine.loadAfter = platform::loadAverage();
  machine.cpuKhzAfter = platform::cpuFrequencyKhz();

  // A file size limit must fail the write, not end this process before it can say so.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  std::vector<std::string> failures;
  std::vector<std::string> unwritten;
  std::vector<std::size_t> kept;
  for (std::size_t index = 0; index < recorded.size(); ++index) {
    results::Result& result = recorded[index];
    result.machine = machine;
    result.machine.name = names[index];
    result.build = builds[index];
    result.recordedAt = started.moment;
    result.recorderVersion = PLIMBENCH_VERSION;
    const std::string prefix = several ? names[index] + ": " : "";
    for (const std::string& warning : result.warnings) warn(prefix + warning);
    result.warnings.insert(result.warnings.begin(), startWarnings.begin(), startWarnings.end());
    // Stopped before a single run finished: nothing to write, and no file of no runs.
    if (!results::anythingToWrite(result)) {
      unwritten.push_back(several ? names[index] : std::string());
      continue;
    }
    for (const std::string& failure : results::recordingFailures(result, builds[index].firstOrder, limits)) {
      failures.push_back(prefix + failure);
    }
    kept.push_back(index);
  }
  // The results first, so that nothing that happens while the pages are drawn can lose them; a
  // stop after the last run marks them too: the recording did not end as it would have.
  std::optional<int> stop;
  bool lost = false;
  std::vector<results::NamedResult> summary;
  for (const std::size_t index : kept) {
    results::Result& result = recorded[index];
    // The text made as late as its place allows, marked where a stop has come by then.
    const auto text = [&result] {
      if (platform::stopRequested()) result.interrupted = true;
      return results::writeResultFile(result);
    };
    const std::optional<std::string> place = plimbench::companions::keepResult(
        targets[index], text, [](const std::string& said) { fail(lostOutputStatus, said); });
    if (!place || *place != targets[index].string()) lost = true;
    if (place) summary.push_back({names[index], *place, result});
  }
  // Written again, marked, where a stop came while they were written, so that one that came at
  // any moment before a file was in place marks it; a device or pipe took its text as it was.
  const auto markInterrupted = [&summary, &lost] {
    for (results::NamedResult& written : summary) {
      if (written.result.interrupted) continue;
      written.result.interrupted = true;
      if (written.source == "standard output" ||
          plimbench::companions::outputPlace(written.source).kind != plimbench::companions::OutputPlace::Kind::replaced) {
        continue;
      }
      if (const auto why = plimbench::companions::writeWhole(written.source, results::writeResultFile(written.result))) {
        fail(lostOutputStatus, "the result in " + written.source + " could not be marked interrupted (" + *why +
                                   "); it holds every finished run all the same");
        lost = true;
      }
    }
  };
  stop = platform::stopRequested();
  if (stop) markInterrupted();
  // Every page drawn before any is written: a stop while one is drawn (its chart then missing)
  // writes none, and marks the results interrupted in their files.
  std::vector<std::string> pages;
  if (html && !stop) {
    for (const results::NamedResult& written : summary) {
      std::optional<std::string> page = resultPage(written);
      if (!page) break;
      pages.push_back(std::move(*page));
    }
    stop = platform::stopRequested();
    if (stop) markInterrupted();
  }
  for (std::size_t at = 0; !stop && at < pages.size(); ++at) {
    // A page goes beside a file; a result on a device, in a pipe or on standard output has none.
    if (summary[at].source == "standard output" ||
        plimbench::companions::outputPlace(summary[at].source).kind != plimbench::companions::OutputPlace::Kind::replaced) {
      plimbench::companions::say(program, "no page written for " + summary[at].source + ": it is no file to write one beside");
      continue;
    }
    const std::string file = fs::path(summary[at].source).replace_extension(".html").string();
    if (const auto why = plimbench::companions::writeWhole(file, pages[at])) {
      fail(lostOutputStatus, "the page could not be written to " + file + " (" + *why + ")");
      lost = true;
    } else {
      plimbench::companions::say(program, "page written to " + file);
    }
  }

  if (!summary.empty()) {
    // Every warning was said on standard error as it came: the summary does not say it again.
    std::vector<results::NamedResult> shown = summary;
    for (results::NamedResult& written : shown) written.result.warnings.clear();
    const results::Comparison comparison = results::compareMachines(std::move(shown));
    std::cout << results::writeReport(results::present(comparison), results::Format::text);
    if (baseline) {
      for (const results::NamedResult& written : summary) {
        std::cout << '\n' << (several ? written.name + ": " : std::string())
                  << results::scalingSummary(baseline->result, written.result);
      }
    }
    std::cout << std::flush;
  }
  for (const results::NamedResult& written : summary) {
    const std::size_t count = written.result.runs.size();
    plimbench::companions::say(program, std::to_string(count) + (count == 1 ? " run" : " runs") + " written to " +
                                            written.source + (written.result.interrupted ? ", marked interrupted" : ""));
  }
  if (settings.runsRule && !recorded.empty()) tellRunsRule(recorded[0]);
  for (const std::string& failure : failures) plimbench::companions::say(program, "failed: " + failure);
  if (!std::cout) return fail(lostOutputStatus, "the summary could not be written to standard output");
  if (lost) return lostOutputStatus;
  if (stop) {
    const std::string signal = platform::signalName(*stop);
    if (summary.empty()) {
      std::cerr << program << ": stopped by " << signal << " before any run finished; no result written\n";
      return 128 + *stop;
    }
    if (html) std::cerr << program << ": no page written: the stop came before it was finished\n";
    for (const std::string& name : unwritten) plimbench::companions::say(program, name + ": no run had finished; no result written");
    std::cerr << program << ": stopped by " << signal << "; the runs that finished are written\n";
    return 128 + *stop;
  }
  return failures.empty() ? 0 : failedRunsStatus;
}

}  // namespace

int main(int argc, char** argv) {
  platform::installStopHandler();
  return plimbench::companions::guardedMain(program, [&] { return recordMain(argc, argv); });
}
