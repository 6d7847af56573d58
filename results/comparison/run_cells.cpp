// The figures of each run and cell, for the exports.
#include "results/comparison/run_cells.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace plimbench::results {
namespace {

// Takes its own copy to sort, so the caller's order stays. The values must not be empty; an even
// count averages the middle two: 40, 10, 30, 20 gives (20 + 30) / 2 = 25.
double copiesMedian(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The milliseconds of a copy's whole table, both methods.
double tableMs(const Copy& copy) {
  double total = 0;
  for (const Row& row : copy.table) {
    for (const Method method : methods) {
      if (const auto ms = cellOf(row, method)) total += static_cast<double>(*ms);
    }
  }
  return total;
}

}  // namespace

// Gathers each run's copies in `times` first, then folds them into `cells`, so a run adds one
// entry to both vectors of a cell and the two stay parallel. A run that lacks a cell adds nothing
// there, so equal indexes in two cells may be different runs.
std::vector<RunCell> runCellsOf(const Result& result) {
  std::map<CellKey, RunCell> cells;
  for (const Run& run : result.runs) {
    if (!counts(run)) continue;
    // This run's copies' times and processor times, by cell.
    std::map<CellKey, std::pair<std::vector<double>, std::vector<std::optional<double>>>> times;
    for (const Copy& copy : run.copies) {
      const double total = tableMs(copy);
      const bool share = copy.resources.has_value() && total > 0;
      const double cpuMs = share ? (copy.resources->userSeconds + copy.resources->systemSeconds) * 1000 : 0;
      for (const Row& row : copy.table) {
        for (const Method method : methods) {
          const auto ms = cellOf(row, method);
          if (!ms) continue;
          auto& [real, cpu] = times[{row.order, method}];
          real.push_back(static_cast<double>(*ms));
          // With 3000 ms of processor time and a table of 6000 ms, a cell of 1500 ms gets 750 ms.
          cpu.push_back(share ? std::optional(cpuMs * static_cast<double>(*ms) / total) : std::nullopt);
        }
      }
    }
    for (auto& [key, figures] : times) {
      RunCell& cell = cells[key];
      cell.order = key.first;
      cell.method = key.second;
      const double real = copiesMedian(figures.first);
      // One copy without a share sends the whole run to its real time, so the zeros filled in
      // below never reach a figure.
      const bool shared = std::all_of(figures.second.begin(), figures.second.end(), [](const auto& cpu) { return cpu.has_value(); });
      std::vector<double> cpu;
      for (const auto& value : figures.second) cpu.push_back(value.value_or(0));
      cell.realMs.push_back(real);
      cell.cpuMs.push_back(shared ? copiesMedian(cpu) : real);
      cell.cpuShared = cell.cpuShared && shared;
    }
  }
  std::vector<RunCell> ordered;
  for (const Method method : methods) {
    // The map's keys sort by order before method, so one pass per method picks out its cells with
    // the orders ascending.
    for (auto& [key, cell] : cells) {
      if (key.second == method) ordered.push_back(std::move(cell));
    }
  }
  return ordered;
}

}  // namespace plimbench::results
