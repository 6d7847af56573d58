// Recording a result.
#include "results/recording/recording.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "platform/process.hpp"
#include "platform/table_layout.hpp"
#include "results/model/times.hpp"
#include "results/model/saved_run.hpp"
#include "results/model/wording.hpp"
#include "results/statistics/statistics.hpp"

namespace plimbench::results {
namespace {

// The last line of a text that holds anything, without its line end.
std::string lastLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const std::size_t start = text.find_last_of("\r\n");
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

std::string warningFigure(const char* pattern, double value) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), pattern, value);
  return text.data();
}

std::string percent(double share) { return warningFigure("%.0f%%", 100 * share); }
std::string seconds(double value) { return warningFigure("%.2f s", value); }

// A page fault that takes longer than this provides a huge page, or memory the host gives slowly.
constexpr double slowFaultMs = 0.1;

// Why a run spent its system time, from its page faults.
std::string systemCause(const Resources& used) {
  const std::uint64_t faults = used.minorFaults + used.majorFaults;
  if (faults == 0) {
    return "not in page faults (there were none): look for what else the system did for it, such as " +
           std::to_string(used.voluntarySwitches) + " voluntary and " + std::to_string(used.involuntarySwitches) +
           " involuntary context switches";
  }
  std::string cause = "providing memory: " + std::to_string(faults) + " page faults, about " +
                      warningFigure("%.2g", 1000 * used.systemSeconds / static_cast<double>(faults)) + " ms each";
  // A few major faults are the program's own pages read back after its start; short of memory
  // means a real share of them.
  if (used.majorFaults > 0 && used.majorFaults * 100 >= faults) {
    return cause + ", " + std::to_string(used.majorFaults) +
           " of them major (read from disk or swap): the machine is short of memory; free memory or record a "
           "lower order";
  }
  // Ordinary pages fault in for some microseconds each; a huge page given slowly takes milliseconds.
  if (1000 * used.systemSeconds / static_cast<double>(faults) < slowFaultMs) {
    return cause + "; the memory came in small pages, one fault each: huge pages make the faults fewer (a build "
                   "with huge pages, or the system's huge-page mode)";
  }
  return cause + "; first touches of memory cost this much where the system gives memory slowly (huge pages on a "
                 "virtual machine whose host takes memory back): compare a recording with huge pages off";
}

// Why a run spent its system time, as a kind that runs can share.
std::string systemKind(const Resources& used) {
  const std::uint64_t faults = used.minorFaults + used.majorFaults;
  if (faults == 0) return "system";
  if (used.majorFaults > 0 && used.majorFaults * 100 >= faults) return "system-major";
  if (1000 * used.systemSeconds / static_cast<double>(faults) < slowFaultMs) return "system-small";
  return "system-slow";
}

// The warnings of one run's resources, as findings that groupedWarnings puts together.
void resourceWarnings(std::size_t run, const std::string& name, const Resources& used, std::vector<RunFinding>& findings) {
  if (used.wallSeconds < resourceFloorSeconds) return;
  const double processor = used.userSeconds + used.systemSeconds;
  if (used.wallSeconds > processor * (1 + waitLimit)) {
    findings.push_back({"wait", run, name, used.wallSeconds / processor - 1,
                        name + " waited for a CPU: " + seconds(used.wallSeconds) + " of wall time against " +
                            seconds(processor) + " on a CPU, " + percent(used.wallSeconds / processor - 1) +
                            " more; other programs or the host took the CPU from it: close them, run fewer copies than "
                            "CPUs, or record on a quieter machine"});
  }
  if (used.systemSeconds > systemLimit * used.wallSeconds) {
    findings.push_back({systemKind(used), run, name, used.systemSeconds / used.wallSeconds,
                        "the system spent " + percent(used.systemSeconds / used.wallSeconds) + " of " + name + " (" +
                            seconds(used.systemSeconds) + " of " + seconds(used.wallSeconds) + ") " + systemCause(used)});
  }
}

// Steal is the machine's, the same for every copy of a run: one finding a run, of its most.
void stealWarnings(const std::vector<Run>& runs, std::vector<RunFinding>& findings) {
  for (std::size_t index = 0; index < runs.size(); ++index) {
    std::optional<double> most;
    for (const Copy& copy : runs[index].copies) {
      const std::optional<Resources>& used = copy.resources;
      if (!used || used->wallSeconds < resourceFloorSeconds || !used->stealShare) continue;
      most = std::max(most.value_or(0.0), *used->stealShare);
    }
    if (!most || *most <= stealLimit) continue;
    findings.push_back({"steal", index + 1, "run " + std::to_string(index + 1), *most,
                        "the host took " + percent(*most) + " of the machine's time during run " +
                            std::to_string(index + 1) +
                            " (steal): other guests used its CPUs; record when the host is quieter, or on a machine with "
                            "dedicated CPUs"});
  }
}

// The first run, timed by its slowest copy, against every later one, at each order and method
// where all of them count.
std::optional<std::string> firstRunWarning(const std::vector<Run>& runs) {
  // Each run's time per order and method: its slowest copy's, where the run counts.
  std::vector<std::map<CellKey, std::int64_t>> times;
  for (const Run& run : runs) {
    auto& slowest = times.emplace_back();
    if (!counts(run)) continue;
    for (const Copy& copy : run.copies) {
      for (const Row& row : copy.table) {
        for (const Method method : methods) {
          if (const auto time = cellOf(row, method)) {
            const auto [at, added] = slowest.emplace(CellKey{row.order, method}, *time);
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
    const Summary others = summarise(rest);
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

Ending runEnding(int exitStatus, bool endedBySignal, bool capped) {
  if (endedBySignal) return Ending::failed;
  if (exitStatus == 0) return Ending::normal;
  if (exitStatus == 3) return capped ? Ending::memoryCap : Ending::outOfMemory;
  return Ending::failed;
}

std::optional<std::int32_t> orderUnderWay(std::string_view console) {
  try {
    const std::vector<Row> table = readSavedRun(console).table;
    if (table.empty()) return std::nullopt;
    return table.back().order + 1;
  } catch (const Refused&) {
    return std::nullopt;
  }
}

std::uint64_t memoryNeedEstimate(std::int32_t order) {
  constexpr std::uint64_t mib = std::uint64_t{1} << 20U;
  constexpr std::uint64_t firstSlabs = 2 * 64 * (std::uint64_t{1} << 10U);
  constexpr std::uint64_t peakAt22 = 211 * mib;
  constexpr std::int32_t measured = 22;
  std::uint64_t need = peakAt22;
  if (order >= measured) {
    // Beyond order 61 no machine has the memory: the figure stays at its largest.
    const auto doublings = static_cast<unsigned>(std::min(order - measured, 34));
    need = peakAt22 << doublings;
  } else {
    need = peakAt22 >> static_cast<unsigned>(std::min(measured - order, 63));
  }
  return std::max(need, firstSlabs);
}

std::optional<std::int64_t> parseDuration(std::string_view text) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end == text.data() || number <= 0) return std::nullopt;
  const std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
  static constexpr std::array<std::pair<std::string_view, std::int64_t>, 4> units{
      {{"ms", 1}, {"s", 1000}, {"m", 60 * 1000}, {"h", 60 * 60 * 1000}}};
  constexpr std::int64_t year = std::int64_t{366} * 24 * 60 * 60 * 1000;
  for (const auto& [name, milliseconds] : units) {
    if (unit != name) continue;
    if (number > year / milliseconds) return std::nullopt;
    return number * milliseconds;
  }
  return std::nullopt;
}

std::optional<double> parsePrecision(std::string_view text) {
  if (!text.ends_with('%')) return std::nullopt;
  text.remove_suffix(1);
  // from_chars of a double is not in every standard library this builds with.
  const std::string number(text);
  if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos ||
      std::count(number.begin(), number.end(), '.') > 1 || number == ".") {
    return std::nullopt;
  }
  const double percent = std::strtod(number.c_str(), nullptr);
  if (!(percent > 0 && percent < 100)) return std::nullopt;
  return percent / 100;
}

std::string safeFileName(std::string_view name) {
  std::string stem;
  for (const char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
    stem.push_back(kept ? c : '_');
  }
  if (stem.empty()) stem = "_";
  return stem;
}

std::string defaultResultName(std::string_view name, std::string_view date,
                              const std::function<bool(const std::string&)>& taken) {
  std::string stem = safeFileName(name) + "-" + std::string(date);
  std::string file = stem + ".json";
  for (int copy = 2; taken(file); ++copy) file = stem + "-" + std::to_string(copy) + ".json";
  return file;
}

std::vector<std::string> groupedWarnings(const std::vector<RunFinding>& findings) {
  std::vector<std::string> kinds;
  for (const RunFinding& finding : findings) {
    if (std::find(kinds.begin(), kinds.end(), finding.kind) == kinds.end()) kinds.push_back(finding.kind);
  }
  std::vector<std::string> warnings;
  for (const std::string& kind : kinds) {
    std::vector<const RunFinding*> group;
    for (const RunFinding& finding : findings) {
      if (finding.kind == kind) group.push_back(&finding);
    }
    if (group.size() == 1) {
      warnings.push_back(group.front()->alone);
      continue;
    }
    double least = group.front()->figure;
    double most = least;
    std::vector<std::int32_t> numbers;
    bool numbered = true;
    std::vector<std::string> labels;
    for (const RunFinding* finding : group) {
      least = std::min(least, finding->figure);
      most = std::max(most, finding->figure);
      labels.push_back(finding->label);
      numbers.push_back(static_cast<std::int32_t>(finding->run));
      // Runs named by their copies, or orders, are listed by name.
      numbered = numbered && finding->run > 0 && finding->label == "run " + std::to_string(finding->run);
    }
    std::string which;
    if (numbered) {
      which = "runs " + numbersText(numbers);
    } else {
      for (std::size_t i = 0; i < labels.size(); ++i) {
        which += (i == 0 ? "" : i + 1 == labels.size() ? " and " : kind == "spread" ? ", " : "; ") + labels[i];
      }
    }
    const std::string range = percent(least) == percent(most) ? percent(least) : percent(least) + " to " + percent(most);
    if (kind == "wait") {
      warnings.push_back(which + " waited for a CPU: " + range +
                         " more wall time than CPU time; other programs or the host took the CPU from them: close them, run "
                         "fewer copies than CPUs, or record on a quieter machine");
    } else if (kind == "steal") {
      warnings.push_back("the host took " + range + " of the machine's time during " + which +
                         " (steal): other guests used its CPUs; record when the host is quieter, or on a machine with "
                         "dedicated CPUs");
    } else if (kind == "spread") {
      warnings.push_back("at order " + which + " the runs spread by " + range +
                         " of their median, more than 5%: the machine was busy or changed its speed between runs");
    } else {
      const std::string cause =
          kind == "system-major" ? "providing memory, many of its page faults major (read from disk or swap): the machine "
                                   "is short of memory; free memory or record a lower order"
          : kind == "system-small"
              ? "providing memory in small pages, one fault each: huge pages make the faults fewer (a build with huge "
                "pages, or the system's huge-page mode)"
          : kind == "system-slow"
              ? "providing memory at a slow page fault each: first touches of memory cost this much where the system "
                "gives memory slowly (huge pages on a virtual machine whose host takes memory back): compare a "
                "recording with huge pages off"
              : "not in page faults: look for what else the system did for them, such as context switches";
      warnings.push_back("the system spent " + range + " of " + which + " " + cause);
    }
  }
  return warnings;
}

std::vector<std::string> runWarnings(const std::vector<Run>& runs) {
  std::vector<std::string> warnings;
  std::size_t most = 1;
  for (const Run& run : runs) most = std::max(most, run.copies.size());
  const auto copies = static_cast<std::int32_t>(most);
  for (std::size_t index = 0; index < runs.size(); ++index) {
    for (std::size_t copy = 0; copy < runs[index].copies.size(); ++copy) {
      const Copy& ended = runs[index].copies[copy];
      const std::string name = runName(index, copy, copies);
      if (!counts(ended)) {
        warnings.push_back(name + " failed: " + failureText(ended));
      } else if (ended.ending == Ending::outOfMemory) {
        warnings.push_back(name + " ran out of memory without a memory cap (exit status " +
                           std::to_string(ended.exitStatus) + "); its times up to there count");
      }
    }
  }
  std::vector<RunFinding> spreads;
  for (const auto& [key, times] : timesOf(runs)) {
    if (times.size() < 2) continue;
    const Summary summary = summarise(times);
    // Short orders and a step of the clock are no spread worth a warning.
    if (summary.median < spreadFloorMs || static_cast<double>(summary.most - summary.least) < resolutionMs) continue;
    const auto spread = static_cast<double>(summary.most - summary.least);
    if (spread <= spreadLimit * summary.median) continue;
    std::array<char, 200> text{};
    std::snprintf(text.data(), text.size(),
                  "order %d, %s: the %zu runs spread by %lld ms, more than 5%% of their median of %.1f ms",
                  static_cast<int>(key.first), std::string(methodName(key.second)).c_str(), summary.count,
                  static_cast<long long>(summary.most - summary.least), summary.median);
    spreads.push_back({"spread", 0, std::to_string(key.first) + " " + std::string(methodName(key.second)),
                       spread / summary.median, text.data()});
  }
  for (std::string& warning : groupedWarnings(spreads)) warnings.push_back(std::move(warning));
  std::vector<RunFinding> findings;
  for (std::size_t index = 0; index < runs.size(); ++index) {
    // A run that failed or was ended says nothing of the machine: a program that hangs is off a
    // CPU without waiting for one.
    if (!counts(runs[index])) continue;
    for (std::size_t copy = 0; copy < runs[index].copies.size(); ++copy) {
      if (const auto& used = runs[index].copies[copy].resources) {
        resourceWarnings(index + 1, runName(index, copy, copies), *used, findings);
      }
    }
  }
  stealWarnings(runs, findings);
  for (std::string& warning : groupedWarnings(findings)) warnings.push_back(std::move(warning));
  if (std::optional<std::string> warning = firstRunWarning(runs)) warnings.push_back(std::move(*warning));
  return warnings;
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

std::optional<Imprecision> leastPrecise(const std::vector<Run>& runs) {
  std::vector<Run> counting;
  std::copy_if(runs.begin(), runs.end(), std::back_inserter(counting), [](const Run& run) { return counts(run); });
  if (counting.size() < 2) return std::nullopt;
  std::optional<Imprecision> worst;
  std::set<std::int32_t> unjudged;
  bool judged = false;
  for (const auto& [key, times] : timesOf(counting)) {
    // Only what every counting run reached: a run that stopped early says nothing of the rest.
    if (times.size() != counting.size()) continue;
    const double middle = median(times);
    if (middle < shortMs) {
      unjudged.insert(key.first);
      continue;
    }
    const auto stream = static_cast<std::uint64_t>(key.first) * 2 + (key.second == Method::plim ? 0U : 1U);
    const std::optional<Interval> interval = medianInterval(times, stream);
    if (!interval) return std::nullopt;
    const double share = std::max(middle - interval->low, interval->high - middle) / middle;
    if (!worst || share > worst->share) worst = Imprecision{share, key.first, {}};
    judged = true;
  }
  // No order every run reached is no sign of precision.
  if (!judged && unjudged.empty()) return Imprecision{std::numeric_limits<double>::infinity(), 0, {}};
  if (!worst) worst = Imprecision{};
  // An order judged for one method is judged; the other's short median does not undo that.
  worst->unjudged.assign(unjudged.begin(), unjudged.end());
  return worst;
}

std::string unjudgedText(const std::vector<std::int32_t>& orders) {
  if (orders.empty()) return "";
  return (orders.size() == 1 ? "order " : "orders ") + ordersText(orders) + " not judged: " +
         (orders.size() == 1 ? "a median" : "medians") + " under 100 ms, too short to time that precisely in whole milliseconds";
}

std::optional<std::string> autoRunsEnd(const RunsRule& rule, std::int32_t rounds, std::int64_t elapsedMs,
                                       const std::vector<std::optional<Imprecision>>& programs) {
  const bool precise = std::all_of(programs.begin(), programs.end(), [&](const std::optional<Imprecision>& worst) {
    return worst && worst->share <= rule.precision;
  });
  if (rounds >= autoFirstRuns && precise) return "precise";
  if (rounds >= rule.maxRuns) return "runs";
  if (elapsedMs >= rule.maxTimeMs) return "time";
  return std::nullopt;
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

std::optional<std::string> capBelowFirstOrder(std::uint64_t capBytes, std::int32_t firstOrder) {
  const std::uint64_t need = memoryNeedEstimate(firstOrder);
  if (capBytes >= need) return std::nullopt;
  return "the first order, " + std::to_string(firstOrder) + ", needs about " + sizeText(need) + "; the cap is " +
         sizeText(capBytes);
}

std::vector<std::string> recordingFailures(const Result& result, std::int32_t firstOrder) {
  std::vector<std::string> failures;
  // Stopped before its first run finished: nothing ran to its end, so nothing failed.
  if (!anythingToWrite(result)) return failures;
  const std::int32_t copies = copiesOf(result);
  bool anyTime = false;
  for (std::size_t index = 0; index < result.runs.size(); ++index) {
    const std::vector<Copy>& list = result.runs[index].copies;
    for (std::size_t copy = 0; copy < list.size(); ++copy) {
      for (const Row& row : list[copy].table) anyTime = anyTime || row.plimMs || row.laplaceMs;
      if (!counts(list[copy])) failures.push_back(runName(index, copy, copies) + " " + failureText(list[copy]));
    }
  }
  if (!anyTime) {
    std::string none = "no run recorded a single time";
    const std::optional<std::uint64_t> cap = result.settings ? result.settings->memoryCapBytes : std::nullopt;
    if (cap) {
      const std::optional<std::string> below = capBelowFirstOrder(*cap, firstOrder);
      none += below ? ": " + *below
                    : ": none finished the first order, " + std::to_string(firstOrder) + ", under the cap of " +
                          sizeText(*cap);
    }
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

// The copy that one process of a run was: its ending from how the process ended, and a failure
// where the program ended normally but its output holds no table, or a time below 0 ms, or where
// its table is not of its build.
Copy copyOf(const platform::PLIM_processOutcome& outcome, const Settings& settings, const RecordedProgram& program) {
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

// Makes one run of a program: all its copies at once. False when a stop request ended it, in
// which case nothing of it is kept.
bool runOnce(const RecordingPlan& plan, std::size_t program, std::int32_t round, ProgramRecord& record,
             const Progress& progress) {
  const Settings& settings = plan.settings;
  const std::int32_t firstOrder = plan.programs[program].firstOrder;
  const auto copies = static_cast<std::size_t>(std::max(settings.copies, 1));
  if (progress) progress({program, round, firstOrder});
  std::string seen;
  std::optional<std::int32_t> shown = firstOrder;
  std::vector<platform::PLIM_processRequest> requests = runRequests(plan, program);
  for (std::size_t copy = 0; copy < copies; ++copy) {
    platform::PLIM_processRequest& request = requests[copy];
    // The first copy stands for all in the progress: they measure the same orders.
    if (progress && copy == 0) {
      request.onStandardOutput = [&seen, &shown, &progress, program, round](std::string_view piece) {
        seen += piece;
        const std::optional<std::int32_t> order = orderUnderWay(seen);
        if (order && order != shown) progress({program, round, order});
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
    run.copies.push_back(copyOf(outcome, settings, plan.programs[program]));
  }
  record.result.runs.push_back(std::move(run));
  return true;
}

}  // namespace

std::vector<Result> recordInTurns(const RecordingPlan& plan, const Progress& progress) {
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

  std::vector<Result> results;
  for (ProgramRecord& record : records) {
    Result& result = record.result;
    // The runs this program made; an interrupted round leaves some programs one run ahead.
    result.settings->runs = static_cast<std::int32_t>(result.runs.size());
    if (result.settings->runsRule) result.settings->runsRule->stoppedBy = stoppedBy.value_or("");
    result.interrupted = interrupted;
    for (std::string& warning : runWarnings(result.runs)) result.warnings.push_back(std::move(warning));
    results.push_back(std::move(result));
  }
  return results;
}

bool anythingToWrite(const Result& result) { return !result.runs.empty(); }

}  // namespace plimbench::results
