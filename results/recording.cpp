// Recording a result.
#include "results/recording.hpp"

#include <algorithm>
#include <array>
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
  return "in failure";
}


std::string warningFigure(const char* pattern, double value) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), pattern, value);
  return text.data();
}

std::string percent(double share) { return warningFigure("%.0f%%", 100 * share); }
std::string seconds(double value) { return warningFigure("%.2f s", value); }

// Where a run of copies begins: every copy 0, and a copy out of turn.
std::vector<std::size_t> firstCopies(const std::vector<PLIM_run>& runs) {
  std::vector<std::size_t> starts;
  for (std::size_t index = 0; index < runs.size(); ++index) {
    if (index == 0 || runs[index].copy == 0 || runs[index].copy != runs[index - 1].copy + 1) starts.push_back(index);
  }
  return starts;
}

// "run 3", or "run 2, copy 1" where the runs are of several copies.
std::string runName(const std::vector<PLIM_run>& runs, std::size_t index) {
  const std::vector<std::size_t> starts = firstCopies(runs);
  const auto after = std::upper_bound(starts.begin(), starts.end(), index);
  const auto run = static_cast<std::size_t>(after - starts.begin());
  const bool copies = std::any_of(runs.begin(), runs.end(), [](const PLIM_run& r) { return r.copy != 0; });
  std::string name = "run " + std::to_string(run);
  if (copies) name += ", copy " + std::to_string(index - *(after - 1) + 1);
  return name;
}

// Why a run spent its system time, from its page faults.
std::string systemCause(const PLIM_resources& used) {
  const std::uint64_t faults = used.minorFaults + used.majorFaults;
  if (faults == 0) {
    return "not in page faults (there were none): look for what else the system did for it, such as " +
           std::to_string(used.voluntarySwitches) + " voluntary and " + std::to_string(used.involuntarySwitches) +
           " involuntary context switches";
  }
  std::string cause = "providing memory: " + std::to_string(faults) + " page faults, about " +
                      warningFigure("%.2g", 1000 * used.systemSeconds / static_cast<double>(faults)) + " ms each";
  if (used.majorFaults > 0) {
    return cause + ", " + std::to_string(used.majorFaults) +
           " of them major (read from disk or swap): the machine is short of memory; free memory or record a "
           "lower order";
  }
  return cause + "; first touches of memory cost this much where the system gives memory slowly (huge pages on a "
                 "virtual machine whose host takes memory back): compare a recording with huge pages off";
}

// The warnings of one run's resources.
void resourceWarnings(const std::string& name, const PLIM_resources& used, std::vector<std::string>& warnings) {
  if (used.wallSeconds < resourceFloorSeconds) return;
  const double processor = used.userSeconds + used.systemSeconds;
  if (used.wallSeconds > processor * (1 + waitLimit)) {
    warnings.push_back(name + " waited for a CPU: " + seconds(used.wallSeconds) + " of wall time against " +
                       seconds(processor) + " on a CPU, " + percent(used.wallSeconds / processor - 1) +
                       " more; other programs or the host took the CPU from it: close them, run fewer copies than "
                       "CPUs, or record on a quieter machine");
  }
  if (used.systemSeconds > systemLimit * used.wallSeconds) {
    warnings.push_back("the system spent " + percent(used.systemSeconds / used.wallSeconds) + " of " + name + " (" +
                       seconds(used.systemSeconds) + " of " + seconds(used.wallSeconds) + ") " + systemCause(used));
  }
}

// Steal is the machine's, the same for every copy of a run: one warning a run, of its most.
void stealWarnings(const std::vector<PLIM_run>& runs, std::vector<std::string>& warnings) {
  const std::vector<std::size_t> starts = firstCopies(runs);
  for (std::size_t s = 0; s < starts.size(); ++s) {
    const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : runs.size();
    std::optional<double> most;
    for (std::size_t index = starts[s]; index < end; ++index) {
      const std::optional<PLIM_resources>& used = runs[index].resources;
      if (!used || used->wallSeconds < resourceFloorSeconds || !used->stealShare) continue;
      most = std::max(most.value_or(0.0), *used->stealShare);
    }
    if (!most || *most <= stealLimit) continue;
    warnings.push_back("the host took " + percent(*most) + " of the machine's time during run " + std::to_string(s + 1) +
                       " (steal): other guests used its CPUs; record when the host is quieter, or on a machine with "
                       "dedicated CPUs");
  }
}

// The first run, timed by its slowest copy, against every later one, at each order and method
// where all of them count.
std::optional<std::string> firstRunWarning(const std::vector<PLIM_run>& runs) {
  const std::vector<std::size_t> starts = firstCopies(runs);
  // Each run's time per order and method: its slowest copy's, where no copy failed.
  std::vector<std::map<std::pair<std::int32_t, PLIM_method>, std::int64_t>> times;
  for (std::size_t s = 0; s < starts.size(); ++s) {
    const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : runs.size();
    auto& run = times.emplace_back();
    for (std::size_t index = starts[s]; index < end; ++index) {
      if (runs[index].ending != PLIM_ending::normal && runs[index].ending != PLIM_ending::memoryCap) {
        run.clear();
        break;
      }
      for (const PLIM_row& row : runs[index].table) {
        for (const PLIM_method method : methods) {
          if (const auto time = cellOf(row, method)) {
            const auto [at, added] = run.emplace(std::pair{row.order, method}, *time);
            if (!added) at->second = std::max(at->second, *time);
          }
        }
      }
    }
  }
  if (times.size() < 1 + firstRunOthers) return std::nullopt;
  std::vector<std::string> orders;
  double most = 0;
  for (const auto& [key, first] : times[0]) {
    std::vector<std::int64_t> rest;
    for (std::size_t run = 1; run < times.size(); ++run) {
      if (const auto found = times[run].find(key); found != times[run].end()) rest.push_back(found->second);
    }
    if (rest.size() < firstRunOthers) continue;
    const PLIM_summary others = summarise(rest);
    // Beyond the slowest later run by more than the later runs spread among themselves: where
    // all runs are alike, that befalls the first of five by chance at 3 to 5% of orders, where
    // merely being the slowest would at 20%.
    if (others.median < spreadFloorMs || first - others.most <= others.most - others.least ||
        static_cast<double>(first) <= others.median * (1 + spreadLimit)) {
      continue;
    }
    orders.push_back(std::to_string(key.first) + " " + std::string(methodName(key.second)));
    most = std::max(most, static_cast<double>(first) / others.median - 1);
  }
  if (orders.empty()) return std::nullopt;
  std::string list;
  for (const std::string& order : orders) list += (list.empty() ? "" : ", ") + order;
  return "run 1 was slower than every later run at " + std::string(orders.size() == 1 ? "order " : "orders ") + list +
         ", by up to " + percent(most) + " over their median: a first run pays for what later ones find ready (the "
         "program read from disk, memory the host has yet to give, a CPU clock still rising); run the program once "
         "before recording";
}

}  // namespace

std::string programInput(std::int32_t answer) { return std::to_string(answer) + "\n\n"; }

PLIM_ending runEnding(int exitStatus, bool endedBySignal, bool capped) {
  if (endedBySignal) return PLIM_ending::failed;
  if (exitStatus == 0) return PLIM_ending::normal;
  if (exitStatus == 3) return capped ? PLIM_ending::memoryCap : PLIM_ending::outOfMemory;
  return PLIM_ending::failed;
}

std::optional<std::int32_t> orderUnderWay(std::string_view console) {
  try {
    const std::vector<PLIM_row> table = readSavedRun(console).table;
    if (table.empty()) return std::nullopt;
    return table.back().order + 1;
  } catch (const PLIM_refused&) {
    return std::nullopt;
  }
}

std::string defaultResultName(std::string_view name, std::string_view date,
                              const std::function<bool(const std::string&)>& taken) {
  std::string stem;
  for (const char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
    stem.push_back(kept ? c : '_');
  }
  stem += "-" + std::string(date);
  std::string file = stem + ".json";
  for (int copy = 2; taken(file); ++copy) file = stem + "-" + std::to_string(copy) + ".json";
  return file;
}

std::vector<std::string> runWarnings(const std::vector<PLIM_run>& runs,
                                     const std::vector<std::string>& standardErrors) {
  std::vector<std::string> warnings;
  for (std::size_t index = 0; index < runs.size(); ++index) {
    const PLIM_run& run = runs[index];
    if (run.ending == PLIM_ending::normal || run.ending == PLIM_ending::memoryCap) continue;
    std::string warning = runName(runs, index) + " ended " + endingWords(run.ending) +
                          " (exit status " + std::to_string(run.exitStatus) + ")";
    if (index < standardErrors.size()) {
      if (const std::string said = lastLine(standardErrors[index]); !said.empty()) warning += ": " + said;
    }
    warnings.push_back(std::move(warning));
  }
  for (const auto& [key, times] : timesOf(runs)) {
    if (times.size() < 2) continue;
    const PLIM_summary summary = summarise(times);
    // Short orders and a step of the clock are no spread worth a warning.
    if (summary.median < spreadFloorMs || static_cast<double>(summary.most - summary.least) < resolutionMs) continue;
    const auto spread = static_cast<double>(summary.most - summary.least);
    if (spread <= spreadLimit * summary.median) continue;
    std::array<char, 200> text{};
    std::snprintf(text.data(), text.size(),
                  "order %d, %s: the %zu runs spread by %lld ms, more than 5%% of their median of %.1f ms",
                  static_cast<int>(key.first), std::string(methodName(key.second)).c_str(), summary.count,
                  static_cast<long long>(summary.most - summary.least), summary.median);
    warnings.emplace_back(text.data());
  }
  for (std::size_t index = 0; index < runs.size(); ++index) {
    if (runs[index].resources) resourceWarnings(runName(runs, index), *runs[index].resources, warnings);
  }
  stealWarnings(runs, warnings);
  if (std::optional<std::string> warning = firstRunWarning(runs)) warnings.push_back(std::move(*warning));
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
    std::optional<std::int32_t> shown = firstOrder;
    if (progress) {
      request.onStandardOutput = [&](std::string_view piece) {
        seen += piece;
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
      standardErrors.push_back("could not be started: " + *outcome.startError);
      result.runs.push_back(std::move(run));
      continue;
    }
    run.exitStatus = outcome.endedBySignal ? 128 + outcome.exitStatus : outcome.exitStatus;
    run.ending = runEnding(outcome.exitStatus, outcome.endedBySignal, plan.settings.memoryCapBytes.has_value());
    run.console = outcome.standardOutput;
    standardErrors.push_back(outcome.standardError);
    try {
      run.table = readSavedRun(run.console).table;
    } catch (const PLIM_refused& refusal) {
      result.warnings.push_back("run " + std::to_string(index) + ": its output is no table: " + refusal.what());
    }
    result.runs.push_back(std::move(run));
  }
  for (std::string& warning : runWarnings(result.runs, standardErrors)) result.warnings.push_back(std::move(warning));
  return result;
}

}  // namespace plimbench::results
