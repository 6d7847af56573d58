// Recording a result: the runs in turns.
#include "results/recording/recording.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <tuple>
#include <utility>

#include "platform/process.hpp"
#include "platform/table_layout.hpp"
#include "results/model/times.hpp"
#include "results/model/saved_run.hpp"
#include "results/model/wording.hpp"
#include "results/recording/memory_need.hpp"
#include "results/recording/run_warnings.hpp"
#include "results/recording/stop_rule.hpp"

namespace plimbench::results {
namespace {

// The last line of a text that holds anything, without its line end.
std::string lastLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const std::size_t start = text.find_last_of("\r\n");
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

}  // namespace

std::string programInput(std::int32_t answer) { return std::to_string(answer) + "\n\n"; }

Ending runEnding(int exitStatus, bool endedBySignal, bool capped) {
  if (endedBySignal) return Ending::failed;
  if (exitStatus == 0) return Ending::normal;
  if (exitStatus == 3) return capped ? Ending::memoryCap : Ending::outOfMemory;
  return Ending::failed;
}

std::optional<std::int32_t> lastFinishedOrder(std::string_view console) {
  try {
    const std::vector<Row> table = readSavedRun(console).table;
    if (table.empty()) return std::nullopt;
    return table.back().order;
  } catch (const Refused&) {
    return std::nullopt;
  }
}

std::vector<std::size_t> roundOrder(std::int32_t round, std::size_t count) {
  std::vector<std::size_t> order;
  if (count == 0) return order;
  // The rows of a balanced Latin square: 0, 1, n-1, 2, n-2, ... shifted by the row. For an odd
  // count no square of count rows has each program after each other once, so the rows are then
  // taken forwards and backwards in turn, over twice as many rounds.
  const auto at = static_cast<std::size_t>(round) % (count % 2 == 0 ? count : 2 * count);
  const std::size_t shift = at % count;
  for (std::size_t place = 0; place < count; ++place) {
    const std::size_t step = (place + 1) / 2;
    const std::size_t base = place % 2 == 1 ? step : (count - step) % count;
    order.push_back((base + shift) % count);
  }
  if (at >= count) std::reverse(order.begin(), order.end());
  return order;
}

std::string failureReason(const Copy& copy, std::string_view standardError,
                          std::optional<std::int64_t> timeoutMs, std::string_view startError) {
  if (!startError.empty()) return "could not be started: " + std::string(startError);
  Copy ended = copy;
  ended.failure.reset();
  std::string reason = failureText(ended);
  if (copy.ending == Ending::timedOut && timeoutMs) {
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), "ran over its time limit of %g s and was ended",
                  static_cast<double>(*timeoutMs) / 1000);
    reason = text.data();
  }
  if (const std::string said = lastLine(standardError); !said.empty()) reason += "; it last said: " + said;
  return reason;
}

std::vector<std::string> recordingFailures(const Result& result, std::int32_t firstOrder, const MemoryLimits& limits) {
  std::vector<std::string> failures;
  // Stopped before its first run finished: nothing ran to its end, so nothing failed.
  if (!anythingToWrite(result)) return failures;
  const std::int32_t copies = copiesOf(result);
  bool anyTime = false;
  bool memoryEnd = false;
  for (std::size_t index = 0; index < result.runs.size(); ++index) {
    const std::vector<Copy>& list = result.runs[index].copies;
    for (std::size_t copy = 0; copy < list.size(); ++copy) {
      for (const Row& row : list[copy].table) anyTime = anyTime || row.plimMs || row.laplaceMs;
      memoryEnd = memoryEnd || list[copy].ending == Ending::memoryCap || list[copy].ending == Ending::outOfMemory;
      if (!counts(list[copy])) failures.push_back(runName(index, copy, copies) + " " + failureText(list[copy]));
    }
  }
  if (!anyTime) {
    std::string none = "no run recorded a single time";
    const std::optional<std::uint64_t> cap = result.settings ? result.settings->memoryCapBytes : std::nullopt;
    // A cap below the first order's need may stop a program before it can even end at its
    // memory end (a signal as it starts): it is said all the same.
    if (memoryEnd || (cap && capBelowFirstOrder(*cap, firstOrder))) none += ": " + memoryEndReason(firstOrder, cap, limits);
    failures.push_back(std::move(none));
  }
  return failures;
}

std::vector<platform::PLIM_processRequest> runRequests(const RecordingPlan& plan, std::size_t program) {
  const Settings& settings = plan.settings;
  const auto copies = static_cast<std::size_t>(std::max(settings.copies, 1));
  std::vector<platform::PLIM_processRequest> requests(copies);
  for (std::size_t copy = 0; copy < copies; ++copy) {
    platform::PLIM_processRequest& request = requests[copy];
    request.command = {plan.programs[program].path};
    request.input = programInput(settings.answer);
    request.memoryCapBytes = settings.memoryCapBytes;
    request.withoutHugePages = plan.programs[program].hugePages == false;
    if (settings.timeoutMs) request.timeout = std::chrono::milliseconds(*settings.timeoutMs);
    if (copies > 1 && copy < plan.cpus.size()) request.cpu = plan.cpus[copy];
  }
  return requests;
}

namespace {

// One program's share of a recording while it goes on.
struct ProgramRecord {
  Result result;
  std::vector<std::string> pinErrors;  // each told once
};

// Why `table` cannot be one of `program`'s build, nullopt where it can: a result file holds only
// tables that start at the build's first order and measure the build's methods.
std::optional<std::string> notOfTheBuild(const std::vector<Row>& table, const RecordedProgram& program) {
  if (table.front().order != program.firstOrder) {
    return "its table starts at order " + std::to_string(table.front().order) + ", but its build's first order is " +
           std::to_string(program.firstOrder);
  }
  const auto lacks = [&](const char* method) {
    return std::find(program.methods.begin(), program.methods.end(), method) == program.methods.end();
  };
  for (const Row& row : table) {
    for (const auto& [ms, method, name] :
         {std::tuple{row.plimMs, "plim", "PLIM"}, std::tuple{row.laplaceMs, "laplace", "Laplace"}}) {
      if (ms && lacks(method)) {
        return "its table measures " + std::string(name) + " at order " + std::to_string(row.order) +
               ", a method its build lacks";
      }
    }
  }
  return std::nullopt;
}

}  // namespace

Copy copyOfOutcome(const platform::PLIM_processOutcome& outcome, const Settings& settings, const RecordedProgram& program) {
  Copy copy;
  copy.cpu = outcome.pinnedCpu;
  copy.resources = outcome.resources;
  if (outcome.startError) {
    copy.ending = Ending::failed;
    copy.exitStatus = -1;
    copy.failure = failureReason(copy, {}, settings.timeoutMs, *outcome.startError);
    return copy;
  }
  copy.console = outcome.standardOutput;
  if (outcome.timedOut) {
    copy.ending = Ending::timedOut;
    copy.exitStatus = -1;
  } else if (outcome.statusError) {
    // A copy whose ending is unknown is never taken for one that ended normally.
    copy.ending = Ending::failed;
    copy.exitStatus = -1;
  } else if (outcome.endedBySignal) {
    // The signal itself, not a shell's 128 + n: the status means nothing then.
    copy.ending = Ending::failed;
    copy.exitStatus = -1;
    copy.signal = outcome.exitStatus;
  } else {
    copy.exitStatus = outcome.exitStatus;
    copy.ending = runEnding(outcome.exitStatus, false, settings.memoryCapBytes.has_value());
  }
  if (outcome.statusError && !outcome.timedOut) {
    copy.failure = "ended, but " + *outcome.statusError;
  } else if (!counts(copy)) {
    copy.failure = failureReason(copy, outcome.standardError, settings.timeoutMs);
  }
  std::optional<std::string> noTable;
  try {
    const Copy read = readSavedRun(copy.console);
    if (const std::optional<std::string> other = notOfTheBuild(read.table, program)) {
      if (counts(copy)) {
        copy.ending = Ending::failed;
        copy.failure = *other;
      }
      return copy;
    }
    copy.table = read.table;
    if (counts(copy) && read.failure) {
      copy.ending = Ending::failed;
      copy.failure = read.failure;
    }
  } catch (const Refused& refusal) {
    noTable = refusal.what();
  }
  // A program that ends at its memory end before its first line has no table to give (it writes
  // the table's head with that line); one that ends normally without one, or whose table is
  // refused, did not do what it was run for.
  if (noTable && copy.ending == Ending::normal) {
    copy.ending = Ending::failed;
    copy.failure = "ended normally without a table (" + *noTable + ")";
  } else if (noTable && counts(copy) && copy.console.find(platform::tableHead) != std::string::npos) {
    copy.ending = Ending::failed;
    copy.failure = "ended at its memory end (exit status " + std::to_string(copy.exitStatus) +
                   "), but its table was refused (" + *noTable + ")";
  }
  return copy;
}

namespace {

// Makes one run of a program: all its copies at once. False when a stop request ended it, in
// which case nothing of it is kept.
bool runOnce(const RecordingPlan& plan, std::size_t program, std::int32_t round, ProgramRecord& record,
             const Progress& progress) {
  const Settings& settings = plan.settings;
  const std::int32_t firstOrder = plan.programs[program].firstOrder;
  const auto copies = static_cast<std::size_t>(std::max(settings.copies, 1));
  if (progress) progress({program, round, firstOrder, false});
  std::string seen;
  std::optional<std::int32_t> shown;
  std::vector<platform::PLIM_processRequest> requests = runRequests(plan, program);
  for (std::size_t copy = 0; copy < copies; ++copy) {
    platform::PLIM_processRequest& request = requests[copy];
    // The first copy stands for all in the progress: they measure the same orders.
    if (progress && copy == 0) {
      request.onStandardOutput = [&seen, &shown, &progress, program, round](std::string_view piece) {
        seen += piece;
        const std::optional<std::int32_t> order = lastFinishedOrder(seen);
        if (order && order != shown) progress({program, round, order, true});
        if (order) shown = order;
      };
    }
  }
  const std::vector<platform::PLIM_processOutcome> outcomes =
      copies == 1 ? std::vector<platform::PLIM_processOutcome>{platform::runProcess(requests[0])}
                  : platform::runProcesses(requests);
  for (const platform::PLIM_processOutcome& outcome : outcomes) {
    if (outcome.interrupted) return false;
  }
  Run run;
  for (std::size_t copy = 0; copy < outcomes.size(); ++copy) {
    const platform::PLIM_processOutcome& outcome = outcomes[copy];
    if (outcome.pinError &&
        std::find(record.pinErrors.begin(), record.pinErrors.end(), *outcome.pinError) == record.pinErrors.end()) {
      record.pinErrors.push_back(*outcome.pinError);
      record.result.warnings.push_back("copy " + std::to_string(copy + 1) + " of run " + std::to_string(round) +
                                       " could not be pinned to a CPU of its own: " + *outcome.pinError);
    }
    run.copies.push_back(copyOfOutcome(outcome, settings, plan.programs[program]));
  }
  record.result.runs.push_back(std::move(run));
  return true;
}

}  // namespace

std::vector<Result> recordInTurns(const RecordingPlan& plan, const Progress& progress,
                                  const std::vector<std::string>& names) {
  const auto started = std::chrono::steady_clock::now();
  std::vector<ProgramRecord> records(plan.programs.size());
  for (std::size_t program = 0; program < records.size(); ++program) {
    records[program].result.settings = plan.settings;
    records[program].result.settings->hugePages = plan.programs[program].hugePages;
  }
  const std::optional<RunsRule>& rule = plan.settings.runsRule;
  std::optional<std::string> stoppedBy;
  bool interrupted = false;
  std::int32_t rounds = 0;
  while (!interrupted) {
    if (rule) {
      std::vector<std::optional<Imprecision>> worst;
      for (const ProgramRecord& record : records) worst.push_back(leastPrecise(record.result.runs));
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      stoppedBy = autoRunsEnd(*rule, rounds, elapsed.count(), worst);
      if (stoppedBy) break;
    } else if (rounds >= plan.settings.runs) {
      break;
    }
    if (platform::stopRequested()) {
      interrupted = true;
      break;
    }
    for (const std::size_t program : roundOrder(rounds, plan.programs.size())) {
      if (platform::stopRequested() || !runOnce(plan, program, rounds + 1, records[program], progress)) {
        interrupted = true;
        break;
      }
    }
    if (!interrupted) ++rounds;
  }

  // Each program's page-fault warnings quote every program of the recording side by side.
  std::vector<ProgramRuns> recorded;
  for (std::size_t program = 0; program < records.size(); ++program) {
    const bool named = program < names.size() && !names[program].empty();
    recorded.push_back({named ? names[program] : "program " + std::to_string(program + 1), plan.programs[program].hugePages,
                        &records[program].result.runs});
  }
  // Every program's warnings before any result moves out: each quotes the runs of all.
  for (ProgramRecord& record : records) {
    for (std::string& warning : runWarnings(record.result.runs, recorded)) record.result.warnings.push_back(std::move(warning));
  }
  std::vector<Result> results;
  for (ProgramRecord& record : records) {
    Result& result = record.result;
    // The runs this program made; an interrupted round leaves some programs one run ahead.
    result.settings->runs = static_cast<std::int32_t>(result.runs.size());
    if (result.settings->runsRule) result.settings->runsRule->stoppedBy = stoppedBy.value_or("");
    result.interrupted = interrupted;
    results.push_back(std::move(result));
  }
  return results;
}

bool anythingToWrite(const Result& result) { return !result.runs.empty(); }

}  // namespace plimbench::results
