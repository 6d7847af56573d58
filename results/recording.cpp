// Recording a result.
#include "results/recording.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/process.hpp"
#include "results/comparison.hpp"
#include "results/saved_run.hpp"
#include "results/statistics.hpp"

namespace plimbench::results {
namespace {

// The last line of a text that holds anything, without its line end.
std::string lastLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  // The line ends at the tail are already gone, so a line end found here precedes the last line.
  // Without one the whole text is that line, and a text of nothing but line ends gives an empty
  // string.
  const std::size_t start = text.find_last_of("\r\n");
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

std::string endingWords(PLIM_ending ending) {
  switch (ending) {
    case PLIM_ending::normal: return "normally";
    case PLIM_ending::memoryCap: return "at the memory cap";
    case PLIM_ending::outOfMemory: return "out of memory";
    case PLIM_ending::failed: return "in failure";
    case PLIM_ending::timedOut: return "at its time limit";
  }
  // An enum can hold a value outside its named ones, so the function still needs a return after
  // the switch; such a value reads as a failure.
  return "in failure";
}

}  // namespace

std::string programInput(std::int32_t answer) { return std::to_string(answer) + "\n\n"; }

// The signal test comes first because exitStatus then carries the signal's number, to which
// recordRuns adds 128. Signal 3 would otherwise pass for the program's out-of-memory status.
PLIM_ending runEnding(int exitStatus, bool endedBySignal, bool capped) {
  if (endedBySignal) return PLIM_ending::failed;
  if (exitStatus == 0) return PLIM_ending::normal;
  if (exitStatus == 3) return capped ? PLIM_ending::memoryCap : PLIM_ending::outOfMemory;
  return PLIM_ending::failed;
}

// Parses the whole output so far and takes the order after the last row. Output that the reader
// refuses gives nullopt instead of an exception, so the progress callback in recordRuns can call
// this on partial text.
std::optional<std::int32_t> orderUnderWay(std::string_view console) {
  try {
    const std::vector<PLIM_row> table = readSavedRun(console).table;
    if (table.empty()) return std::nullopt;
    return table.back().order + 1;
  } catch (const PLIM_refused&) {
    return std::nullopt;
  }
}

std::optional<std::uint64_t> parseMemorySize(std::string_view text) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars takes neither leading spaces nor a sign for an unsigned number, so " 64M" and "-1"
  // are refused here, as is a number too large for 64 bits.
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  std::string unit(end, text.data() + text.size());
  // Only ASCII letters are raised, independent of the locale. "64m" becomes 64 with unit "M",
  // which gives 64 << 20 = 67108864 bytes.
  std::transform(unit.begin(), unit.end(), unit.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  static constexpr std::array<std::pair<const char*, unsigned>, 9> units{{
      {"", 0}, {"K", 10}, {"M", 20}, {"G", 30}, {"T", 40}, {"KIB", 10}, {"MIB", 20}, {"GIB", 30}, {"TIB", 40}}};
  for (const auto& [name, shift] : units) {
    if (unit != name) continue;
    // The limit is shifted down rather than the number up, so the test itself can't overflow. For
    // T the largest number accepted is 16777215.
    if (number == 0 || number > (UINT64_MAX >> shift)) return std::nullopt;
    return number << shift;
  }
  return std::nullopt;
}

std::string defaultResultName(std::string_view name, std::string_view date,
                              const std::function<bool(const std::string&)>& taken) {
  std::string stem;
  // Works byte by byte, so a character of several bytes in UTF-8 becomes as many underscores.
  for (const char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
    stem.push_back(kept ? c : '_');
  }
  stem += "-" + std::string(date);
  std::string file = stem + ".json";
  // The unnumbered name counts as the first, hence the start at 2. The loop ends only when `taken`
  // returns false.
  for (int copy = 2; taken(file); ++copy) file = stem + "-" + std::to_string(copy) + ".json";
  return file;
}

std::vector<std::string> runWarnings(const std::vector<PLIM_run>& runs,
                                     const std::vector<std::string>& standardErrors) {
  std::vector<std::string> warnings;
  for (std::size_t index = 0; index < runs.size(); ++index) {
    const PLIM_run& run = runs[index];
    // Reaching the memory cap is an expected end of a capped run and calls for no warning.
    if (run.ending == PLIM_ending::normal || run.ending == PLIM_ending::memoryCap) continue;
    std::string warning = "run " + std::to_string(index + 1) + " ended " + endingWords(run.ending) +
                          " (exit status " + std::to_string(run.exitStatus) + ")";
    // The list may be shorter than the runs or empty, as it is by default; the warning then ends
    // after the exit status.
    if (index < standardErrors.size()) {
      if (const std::string said = lastLine(standardErrors[index]); !said.empty()) warning += ": " + said;
    }
    warnings.push_back(std::move(warning));
  }
  for (const auto& [key, times] : timesOf(runs)) {
    // A single time has no spread to judge.
    if (times.size() < 2) continue;
    const PLIM_summary summary = summarise(times);
    const auto spread = static_cast<double>(summary.most - summary.least);
    // With a median of 1000 ms, a spread of 40 ms passes and one of 60 ms is warned of. Comparing
    // with a product instead of dividing by the median keeps a median of 0 from being a divisor.
    if (spread <= spreadLimit * summary.median) continue;
    std::array<char, 200> text{};
    std::snprintf(text.data(), text.size(),
                  "order %d, %s: the %zu runs spread by %lld ms, more than 5%% of their median of %.1f ms",
                  static_cast<int>(key.first), std::string(methodName(key.second)).c_str(), summary.count,
                  static_cast<long long>(summary.most - summary.least), summary.median);
    warnings.emplace_back(text.data());
  }
  return warnings;
}

PLIM_result recordRuns(const PLIM_recordingPlan& plan, std::int32_t firstOrder, const PLIM_progress& progress) {
  PLIM_result result;
  result.settings = plan.settings;
  std::vector<std::string> standardErrors;
  for (std::int32_t index = 1; index <= plan.settings.runs; ++index) {
    if (progress) progress(index, firstOrder);
    platform::PLIM_processRequest request;
    request.command = {plan.program};
    request.input = programInput(plan.settings.answer);
    request.memoryCapBytes = plan.settings.memoryCapBytes;
    std::string seen;
    // The first order was announced just above, so it counts as shown and the callback does not
    // report it again.
    std::optional<std::int32_t> shown = firstOrder;
    if (progress) {
      // The callback holds references to locals of this pass of the loop, so it must not be called
      // once the pass is over.
      request.onStandardOutput = [&](std::string_view piece) {
        seen += piece;
        // A piece can end in the middle of a line, so the text gathered so far is read anew each
        // time. Progress is told only when the order found differs from the one last shown.
        const std::optional<std::int32_t> order = orderUnderWay(seen);
        if (order && order != shown) progress(index, order);
        if (order) shown = order;
      };
    }
    const platform::PLIM_processOutcome outcome = platform::runProcess(request);

    PLIM_run run;
    if (outcome.startError) {
      run.ending = PLIM_ending::failed;
      run.exitStatus = -1;
      // A run that did not start still adds one entry to both lists. runWarnings matches them by
      // index, so skipping either would attach later messages to the wrong run.
      standardErrors.push_back("could not be started: " + *outcome.startError);
      result.runs.push_back(std::move(run));
      continue;
    }
    // The shell's convention for signals: a run ended by signal 9 is recorded with status 137.
    // runEnding below gets the raw status and the flag instead.
    run.exitStatus = outcome.endedBySignal ? 128 + outcome.exitStatus : outcome.exitStatus;
    run.ending = runEnding(outcome.exitStatus, outcome.endedBySignal, plan.settings.memoryCapBytes.has_value());
    run.console = outcome.standardOutput;
    standardErrors.push_back(outcome.standardError);
    // Output that can't be read does not end the recording: the run keeps its console text and its
    // ending, its table stays empty, and a warning gives the reason.
    try {
      run.table = readSavedRun(run.console).table;
    } catch (const PLIM_refused& refusal) {
      result.warnings.push_back("run " + std::to_string(index) + ": its output is no table: " + refusal.what());
    }
    result.runs.push_back(std::move(run));
  }
  // Needs the complete list of runs, since spreads are taken across them. These warnings follow
  // those about unreadable output.
  for (std::string& warning : runWarnings(result.runs, standardErrors)) result.warnings.push_back(std::move(warning));
  return result;
}

}  // namespace plimbench::results
