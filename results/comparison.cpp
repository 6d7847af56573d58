// The comparison of machines, cell by cell.
#include "results/comparison.hpp"

#include <functional>
#include <map>
#include <set>
#include <utility>

namespace plimbench::results {
namespace {

using PLIM_times = std::map<std::pair<std::int32_t, PLIM_method>, std::vector<std::int64_t>>;

// Pools a machine's times over all its runs by order and method. A missing cell adds nothing, so a
// key that exists has at least one time; compareMachines relies on this when it looks keys up.
PLIM_times timesOf(const PLIM_result& result) {
  PLIM_times times;
  for (const PLIM_run& run : result.runs) {
    for (const PLIM_row& row : run.table) {
      for (const PLIM_method method : methods) {
        if (const auto ms = cellOf(row, method)) {
          times[{row.order, method}].push_back(*ms);
        }
      }
    }
  }
  return times;
}

// Each ratio's random numbers: apart for every machine, order and method.
std::uint64_t streamOf(std::size_t machine, std::int32_t order, PLIM_method method) {
  // The three parts occupy separate bits: the method bit 0, the order bits 1 to 32, the machine
  // bit 40 and up. Machine 1, order 10, Laplace gives 2^40 + 20 + 1. Going through uint32_t keeps
  // a negative order from spreading its sign into the machine's bits.
  return (static_cast<std::uint64_t>(machine) << 40U) ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(order)) << 1U) ^
         (method == PLIM_method::laplace ? 1U : 0U);
}

std::string yesNo(bool value) { return value ? "yes" : "no"; }

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

// The facts that tell builds, settings and memory set-ups apart; absent where not recorded.
using PLIM_fact = std::function<std::optional<std::string>(const PLIM_result&)>;

// Each entry pairs a label with a reader, and differencesOf reports in this order. A new fact
// needs only a new entry.
std::vector<std::pair<std::string, PLIM_fact>> facts() {
  // The field reader is captured by value because the returned closure outlives this call.
  const auto build = [](auto field) {
    return [field](const PLIM_result& result) -> std::optional<std::string> {
      return result.build ? std::optional<std::string>(field(*result.build)) : std::nullopt;
    };
  };
  // Unlike in build, the field itself returns an optional, so a single setting can be absent even
  // where settings were recorded.
  const auto settings = [](auto field) {
    return [field](const PLIM_result& result) -> std::optional<std::string> {
      return result.settings ? field(*result.settings) : std::nullopt;
    };
  };
  return {
      {"program version", build([](const PLIM_build& b) { return b.version; })},
      {"compiler", build([](const PLIM_build& b) { return b.compiler; })},
      {"optimisation", build([](const PLIM_build& b) { return b.optimisation; })},
      {"hardening", build([](const PLIM_build& b) { return b.hardening; })},
      {"target", build([](const PLIM_build& b) { return b.target; })},
      {"first order", build([](const PLIM_build& b) { return std::to_string(b.firstOrder); })},
      {"methods", build([](const PLIM_build& b) { return joined(b.methods); })},
      {"allocator", build([](const PLIM_build& b) { return b.allocator; })},
      {"huge pages", build([](const PLIM_build& b) { return yesNo(b.hugePages); })},
      {"huge-page mode", [](const PLIM_result& r) { return r.machine.hugePageMode; }},
      {"answer (min)", settings([](const PLIM_settings& s) -> std::optional<std::string> { return std::to_string(s.answer); })},
      {"memory cap (bytes)",
       settings([](const PLIM_settings& s) -> std::optional<std::string> {
         // "none" is a recorded value: a run without a cap differs from one with a cap, while a
         // result without settings yields nullopt and counts as unknown.
         return s.memoryCapBytes ? std::to_string(*s.memoryCapBytes) : "none";
       })},
  };
}

// Keeps a fact only when at least two distinct recorded values exist. Values "a", "-", "b" are
// reported; "a", "-" are not, since an unrecorded value proves no difference.
std::vector<PLIM_difference> differencesOf(const std::vector<PLIM_named_result>& machines) {
  std::vector<PLIM_difference> differences;
  for (const auto& [fact, read] : facts()) {
    PLIM_difference difference{fact, {}};
    std::set<std::string> known;
    for (const PLIM_named_result& machine : machines) {
      const auto value = read(machine.result);
      // The dash holds the machine's place, so values stay in the order of the machines.
      difference.values.push_back(value.value_or("-"));
      if (value) {
        known.insert(*value);
      }
    }
    if (known.size() > 1) {
      differences.push_back(std::move(difference));
    }
  }
  return differences;
}

}  // namespace

std::string_view methodName(PLIM_method method) { return method == PLIM_method::plim ? "PLIM" : "Laplace"; }

std::optional<std::int64_t> cellOf(const PLIM_row& row, PLIM_method method) {
  return method == PLIM_method::plim ? row.plimMs : row.laplaceMs;
}

// The first machine is the base that the others are compared with. Times are gathered first, then
// cells are built from them, then means from the cells' ratios.
PLIM_comparison compareMachines(std::vector<PLIM_named_result> machines) {
  PLIM_comparison comparison;
  std::vector<PLIM_times> times;
  std::set<std::pair<std::int32_t, PLIM_method>> keys;
  for (const PLIM_named_result& machine : machines) {
    times.push_back(timesOf(machine.result));
    // The union of all machines' keys, sorted by order and then method: orders 8 and 10 on one
    // machine and 10 and 12 on another give cells for 8, 10 and 12.
    for (const auto& [key, cell] : times.back()) {
      keys.insert(key);
    }
  }

  // Each other machine's ratios per method, in order, for its geometric mean.
  std::map<std::pair<std::size_t, PLIM_method>, std::vector<PLIM_ratio>> ratiosByMethod;
  for (const auto& [order, method] : keys) {
    PLIM_compared_cell cell{order, method, {}, {}};
    for (std::size_t m = 0; m < machines.size(); ++m) {
      // Looked up with find, since operator[] would insert an empty list that then passes for a
      // measured cell.
      const auto found = times[m].find({order, method});
      cell.summaries.push_back(found == times[m].end() ? std::nullopt : std::optional(summarise(found->second)));
      const auto base = times[0].find({order, method});
      // An empty ratio is still added for the base and for a missing side, so index m means the
      // same machine in summaries, ratios and machines.
      if (m == 0 || found == times[m].end() || base == times[0].end()) {
        cell.ratios.emplace_back();
        continue;
      }
      cell.ratios.push_back(ratioOfMedians(base->second, found->second, streamOf(m, order, method)));
      if (cell.ratios.back()) {
        // The copy for the mean is taken before the cell's resampled values are cleared; swapping
        // the two lines would hand geometricMean ratios without them.
        ratiosByMethod[{m, method}].push_back(*cell.ratios.back());
        cell.ratios.back()->resampled.clear();
      }
    }
    comparison.cells.push_back(std::move(cell));
  }
  // Entries exist only where a ratio was found, so geometricMean never gets an empty list. The
  // means come out by machine, then method.
  for (auto& [key, ratios] : ratiosByMethod) {
    PLIM_ratio mean = geometricMean(ratios);
    mean.resampled.clear();
    // The list's size tells how many orders the mean rests on, which can be fewer than the cells
    // when some lack a ratio.
    comparison.means.push_back(PLIM_mean_ratio{key.first, key.second, ratios.size(), std::move(mean)});
  }

  comparison.differences = differencesOf(machines);
  for (const PLIM_named_result& machine : machines) {
    if (!machine.result.build) {
      comparison.notes.push_back(machine.name + ": saved runs: build and settings not recorded");
    }
    if (machine.result.runs.size() < 2) {
      comparison.notes.push_back(machine.name + ": " + std::to_string(machine.result.runs.size()) +
                                 " run: no spread, so no interval");
    }
    for (const std::string& warning : machine.result.warnings) {
      comparison.warnings.push_back(machine.name + ": " + warning);
    }
  }
  // Moved last, because the differences and notes above still read the machines.
  comparison.machines = std::move(machines);
  return comparison;
}

}  // namespace plimbench::results
