// plimbench-record: runs the plimbench program several times (several builds in turns) and writes
// one result file per program with the machine, the build, the settings, every run's table and
// resource use, and the warnings.
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "command_line.hpp"
#include "page.hpp"
#include "progress_line.hpp"
#include "record_checks.hpp"
#include "record_request.hpp"
#include "result_store.hpp"
#include "result_targets.hpp"
#include "platform/machine.hpp"
#include "platform/process.hpp"
#include "results/comparison/comparison.hpp"
#include "results/comparison/copies.hpp"
#include "results/model/machine_facts.hpp"
#include "results/recording/memory_need.hpp"
#include "results/recording/progress.hpp"
#include "results/recording/recording.hpp"
#include "results/recording/stop_rule.hpp"
#include "results/formats/report.hpp"
#include "results/model/result_file.hpp"

namespace {

namespace results = plimbench::results;
namespace platform = plimbench::platform;
namespace companions = plimbench::companions;
namespace fs = std::filesystem;

constexpr const char* program = companions::recorderName;
constexpr int lostOutputStatus = companions::failedStatus;
constexpr int failedRunsStatus = companions::failedStatus;

int fail(int status, const std::string& message) { return companions::fail(program, status, message); }

void warn(const std::string& warning) { companions::say(program, "warning: " + warning); }

// Now in UTC: the date as the default file name has it, and the moment as ISO 8601.
struct PLIM_now {
  std::string date;
  std::string moment;
};

// Both texts come from a single reading of the clock, so the date and the moment cannot fall on
// different sides of midnight.
PLIM_now now() {
  const auto time = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  // The time since the start of the day, from zero to just under 24 hours, because the day was
  // rounded down and not to the nearest.
  const std::chrono::hh_mm_ss clock{time - day};
  // A four-digit year gives 10 characters and the terminator, which fit in 16; snprintf would cut
  // a longer text and not run past the array.
  std::array<char, 16> dateText{};
  std::snprintf(dateText.data(), dateText.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  std::array<char, 16> clockText{};
  std::snprintf(clockText.data(), clockText.size(), "T%02d:%02d:%02dZ", static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
  return {dateText.data(), std::string(dateText.data()) + clockText.data()};
}

// Whether the recording was interrupted, the one rule that its result files, its messages and its
// status follow: it was where a stop request has come by now, at any moment before its results
// are all in place. One during the runs ended them (recordInTurns marked the results so), one
// after them came while the results were written or their pages drawn. The signal that stopped it.
std::optional<int> interruption() { return platform::stopRequested(); }

// Marks `result` interrupted where the recording was by now; whether this newly marked it.
bool markInterruption(results::Result& result) {
  if (result.interrupted || !interruption()) return false;
  result.interrupted = true;
  return true;
}

// --html: the result's page, with its chart where gnuplot draws one; nullopt when a stop request
// came while it was drawn (its chart then missing).
std::optional<std::string> resultPage(results::NamedResult named) {
  std::vector<results::NamedResult> machines;
  machines.push_back(std::move(named));
  const results::Comparison summary = results::compareMachines(std::move(machines));
  std::vector<std::string> warnings;
  std::string page = companions::drawnPage(results::present(summary), "", [&](const std::string& warning) { warnings.push_back(warning); });
  if (interruption()) return std::nullopt;
  for (const std::string& warning : warnings) warn(warning);
  return page;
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
  companions::say(program, said);
}


// What the recording knows before its first run, every check passed.
struct PLIM_recording {
  companions::RecordRequest request;
  companions::RecordingSetUp setUp;
  PLIM_now started;
  results::Machine machine;
  // Each program's name, in the result and its file's name.
  std::vector<std::string> names;
  std::vector<fs::path> targets;
  std::vector<std::string> startWarnings;
};

// The recording that the arguments ask for, checked, its warnings said; or the status to end
// with, nothing run.
std::variant<PLIM_recording, int> prepareRecording(int argc, char** argv) {
  std::variant<companions::RecordRequest, int> request = companions::recordRequest(argc, argv);
  if (const int* status = std::get_if<int>(&request)) return *status;
  PLIM_recording recording;
  recording.request = std::move(std::get<companions::RecordRequest>(request));
  std::variant<companions::RecordingSetUp, int> setUp = companions::setUpRecording(recording.request);
  if (const int* status = std::get_if<int>(&setUp)) return *status;
  recording.setUp = std::move(std::get<companions::RecordingSetUp>(setUp));

  const bool several = recording.request.several();
  recording.started = now();
  recording.names = recording.request.names;
  recording.machine = results::thisMachine(several ? std::string() : (recording.names.empty() ? "" : recording.names[0]));
  if (!several) recording.names = {recording.machine.name};
  if (const auto status = companions::refuseBaseline(recording.request, recording.setUp, recording.machine, recording.names)) {
    return *status;
  }
  std::variant<std::vector<fs::path>, int> targets =
      companions::resultTargets(recording.request, recording.names, recording.started.date);
  if (const int* status = std::get_if<int>(&targets)) return *status;
  recording.targets = std::move(std::get<std::vector<fs::path>>(targets));

  recording.startWarnings = companions::startWarnings(recording.request, recording.setUp, recording.machine, recording.names);
  for (const std::string& warning : recording.startWarnings) warn(warning);
  return recording;
}

// What the runs made: each program's result, and the memory limits seen before them.
struct PLIM_runs {
  std::vector<results::Result> results;
  results::MemoryLimits limits;
};

// Runs the programs in turns, their progress shown, and notes the machine's facts after them.
PLIM_runs runInTurns(PLIM_recording& recording) {
  const results::Settings& settings = recording.request.settings;
  const results::RunsRule& rule = recording.request.rule;
  const bool terminal = platform::standardErrorIsTerminal();
  const std::string rounds = settings.runsRule ? " (up to " + std::to_string(rule.maxRuns) + ")"
                                               : " of " + std::to_string(settings.runs);
  companions::ProgressLine line(program, rounds, settings.runsRule ? rule.maxRuns : settings.runs,
                                settings.runsRule ? std::optional(rule.maxTimeMs) : std::nullopt, recording.names,
                                terminal);
  const results::Progress progress = [&line](const results::RunUnderWay& run) { line.show(run); };
  PLIM_runs runs;
  // Seen before the runs take any of the memory: what explains runs that all end at their memory end.
  runs.limits = results::memoryLimitsNow(settings.memoryCapBytes);
  runs.results = results::recordInTurns(recording.setUp.plan, progress, recording.names);
  if (terminal) std::cerr << '\n';
  recording.machine.loadAfter = platform::loadAverage();
  recording.machine.cpuKhzAfter = platform::cpuFrequencyKhz();
  return runs;
}

// Which results are written, and what the runs did wrong.
struct PLIM_sorted {
  std::vector<std::size_t> kept;
  // The names of the programs with no finished run (empty with one program).
  std::vector<std::string> unwritten;
  std::vector<std::string> failures;
};

// Each result completed with what the runs do not know, its warnings said; those with a
// finished run kept for writing.
PLIM_sorted completeResults(const PLIM_recording& recording, PLIM_runs& runs) {
  const bool several = recording.request.several();
  const std::vector<std::string>& names = recording.names;
  PLIM_sorted sorted;
  for (std::size_t index = 0; index < runs.results.size(); ++index) {
    results::Result& result = runs.results[index];
    result.machine = recording.machine;
    result.machine.name = names[index];
    result.build = recording.setUp.builds[index];
    result.recordedAt = recording.started.moment;
    result.recorderVersion = PLIMBENCH_VERSION;
    const std::string prefix = several ? names[index] + ": " : "";
    for (const std::string& warning : result.warnings) warn(prefix + warning);
    result.warnings.insert(result.warnings.begin(), recording.startWarnings.begin(), recording.startWarnings.end());
    // Stopped before a single run finished: nothing to write, and no file of no runs.
    if (!results::anythingToWrite(result)) {
      sorted.unwritten.push_back(several ? names[index] : std::string());
      continue;
    }
    for (const std::string& failure :
         results::recordingFailures(result, recording.setUp.builds[index].firstOrder, runs.limits)) {
      sorted.failures.push_back(prefix + failure);
    }
    sorted.kept.push_back(index);
  }
  return sorted;
}

// The results as they were written.
struct PLIM_written {
  // Each one written, named by where it went.
  std::vector<results::NamedResult> summary;
  // A result that did not go where it was meant to, or could not be marked interrupted there.
  bool lost = false;
  // The interruption as last taken.
  std::optional<int> stop;
};

// Takes the interruption as it stands now. Where it has come, the results are written again,
// marked, so that one that came at any moment before a file was in place marks it; a device or
// pipe took its text as it was.
void takeInterruption(PLIM_written& kept) {
  kept.stop = interruption();
  if (!kept.stop) return;
  for (results::NamedResult& written : kept.summary) {
    if (!markInterruption(written.result)) continue;
    if (written.source == "standard output" ||
        companions::outputPlace(written.source).kind != companions::OutputPlace::Kind::replaced) {
      continue;
    }
    if (const auto why = companions::writeWhole(written.source, results::writeResultFile(written.result))) {
      fail(lostOutputStatus, "the result in " + written.source + " could not be marked interrupted (" + *why +
                                 "); it holds every finished run all the same");
      kept.lost = true;
    }
  }
}

// The results first, so that nothing that happens while the pages are drawn can lose them; a
// stop after the last run marks them too: the recording did not end as it would have.
PLIM_written writeResults(const PLIM_recording& recording, std::vector<results::Result>& recorded,
                          const std::vector<std::size_t>& kept) {
  PLIM_written written;
  for (const std::size_t index : kept) {
    results::Result& result = recorded[index];
    // The text made as late as its place allows, marked where a stop has come by then.
    const auto text = [&result] {
      markInterruption(result);
      return results::writeResultFile(result);
    };
    const fs::path& target = recording.targets[index];
    const std::optional<std::string> place =
        companions::keepResult(target, text, [](const std::string& said) { fail(lostOutputStatus, said); });
    if (!place || *place != target.string()) written.lost = true;
    if (place) written.summary.push_back({recording.names[index], *place, result});
  }
  takeInterruption(written);
  return written;
}

// --html: every page drawn before any is written: a stop while one is drawn (its chart then
// missing) writes none, and marks the results interrupted in their files.
void writePages(PLIM_written& written) {
  std::vector<std::string> pages;
  for (const results::NamedResult& result : written.summary) {
    std::optional<std::string> page = resultPage(result);
    if (!page) break;
    pages.push_back(std::move(*page));
  }
  takeInterruption(written);
  for (std::size_t at = 0; !written.stop && at < pages.size(); ++at) {
    const std::string& source = written.summary[at].source;
    // A page goes beside a file; a result on a device, in a pipe or on standard output has none.
    if (source == "standard output" || companions::outputPlace(source).kind != companions::OutputPlace::Kind::replaced) {
      companions::say(program, "no page written for " + source + ": it is no file to write one beside");
      continue;
    }
    const std::string file = fs::path(source).replace_extension(".html").string();
    if (const auto why = companions::writeWhole(file, pages[at])) {
      fail(lostOutputStatus, "the page could not be written to " + file + " (" + *why + ")");
      written.lost = true;
    } else {
      companions::say(program, "page written to " + file);
    }
  }
}

// The summary on standard output, then on standard error where each result went, how the runs
// ended under --runs auto, and the runs that failed.
void tellSummary(const PLIM_recording& recording, const PLIM_written& written, const PLIM_runs& runs,
                 const PLIM_sorted& sorted) {
  const std::vector<results::NamedResult>& summary = written.summary;
  if (!summary.empty()) {
    // Every warning was said on standard error as it came: the summary does not say it again.
    std::vector<results::NamedResult> shown = summary;
    for (results::NamedResult& result : shown) result.result.warnings.clear();
    const results::Comparison comparison = results::compareMachines(std::move(shown));
    std::cout << results::writeReport(results::present(comparison), results::Format::text);
    if (const auto& baseline = recording.setUp.baseline) {
      for (const results::NamedResult& result : summary) {
        std::cout << '\n' << (recording.request.several() ? result.name + ": " : std::string())
                  << results::scalingSummary(baseline->result, result.result);
      }
    }
    std::cout << std::flush;
  }
  for (const results::NamedResult& result : summary) {
    const std::size_t count = result.result.runs.size();
    companions::say(program, std::to_string(count) + (count == 1 ? " run" : " runs") + " written to " + result.source +
                                 (result.result.interrupted ? ", marked interrupted" : ""));
  }
  if (recording.request.settings.runsRule && !runs.results.empty()) tellRunsRule(runs.results[0]);
  for (const std::string& failure : sorted.failures) companions::say(program, "failed: " + failure);
}

// The status to end with: a lost summary or result first, then a stop, then failed runs.
int endStatus(const PLIM_recording& recording, const PLIM_written& written, const PLIM_sorted& sorted) {
  if (!std::cout) return fail(lostOutputStatus, "the summary could not be written to standard output");
  if (written.lost) return lostOutputStatus;
  if (const std::optional<int> stop = written.stop) {
    const std::string signal = platform::signalName(*stop);
    if (written.summary.empty()) {
      std::cerr << program << ": stopped by " << signal << " before any run finished; no result written\n";
      return 128 + *stop;
    }
    if (recording.request.html) std::cerr << program << ": no page written: the stop came before it was finished\n";
    for (const std::string& name : sorted.unwritten) {
      companions::say(program, name + ": no run had finished; no result written");
    }
    std::cerr << program << ": stopped by " << signal << "; the runs that finished are written\n";
    return 128 + *stop;
  }
  return sorted.failures.empty() ? 0 : failedRunsStatus;
}

int recordMain(int argc, char** argv) {
  std::variant<PLIM_recording, int> prepared = prepareRecording(argc, argv);
  if (const int* status = std::get_if<int>(&prepared)) return *status;
  PLIM_recording& recording = std::get<PLIM_recording>(prepared);
  PLIM_runs runs = runInTurns(recording);

  // A file size limit must fail the write, not end this process before it can say so.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const PLIM_sorted sorted = completeResults(recording, runs);
  PLIM_written written = writeResults(recording, runs.results, sorted.kept);
  if (recording.request.html && !written.stop) writePages(written);
  tellSummary(recording, written, runs, sorted);
  return endStatus(recording, written, sorted);
}

}  // namespace

int main(int argc, char** argv) {
  platform::installStopHandler();
  return companions::guardedMain(program, [&] { return recordMain(argc, argv); });
}
