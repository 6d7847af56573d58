// The times of the runs that count.
#include "results/model/times.hpp"

namespace plimbench::results {

// Turns a list of runs into times grouped by order and method. countedTimes drops the runs that
// counts() rejects and files each measured cell under the index of its counting run. timesOf then
// flattens that grouping for callers that don't care which run a time came from.
std::string_view methodName(Method method) { return method == Method::plim ? "PLIM" : "Laplace"; }

std::optional<std::int64_t> cellOf(const Row& row, Method method) {
  return method == Method::plim ? row.plimMs : row.laplaceMs;
}

CountedTimes countedTimes(const std::vector<Run>& runs) {
  CountedTimes counted;
  for (const Run& run : runs) {
    if (!counts(run)) continue;
    ++counted.runs;
    for (const Copy& copy : run.copies) {
      for (const Row& row : copy.table) {
        for (const Method method : methods) {
          if (const auto ms = cellOf(row, method)) {
            // Resizing pads the counting runs that had no time here: an order first reached in the
            // third one gets two empty lists, then its own. For further copies of the same run the
            // size is already right, so their times join the same list.
            auto& cell = counted.cells[{row.order, method}];
            cell.resize(counted.runs);
            cell.back().push_back(*ms);
          }
        }
      }
    }
  }
  // Cells that the last counting runs did not reach are still short, so they are padded to give
  // all cells one entry per counting run.
  for (auto& [key, cell] : counted.cells) cell.resize(counted.runs);
  return counted;
}

std::map<CellKey, std::vector<std::int64_t>> timesOf(const std::vector<Run>& runs) {
  std::map<CellKey, std::vector<std::int64_t>> times;
  for (const auto& [key, cell] : countedTimes(runs).cells) {
    std::vector<std::int64_t>& flat = times[key];
    for (const auto& run : cell) flat.insert(flat.end(), run.begin(), run.end());
  }
  return times;
}

}  // namespace plimbench::results
