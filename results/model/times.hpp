// The times of a result as the figures take them: per order and method, from the runs that count,
// grouped by run with one time per copy.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "results/model/result.hpp"

namespace plimbench::results {

enum class Method { plim, laplace };
inline constexpr Method methods[] = {Method::plim, Method::laplace};

// As the table head names it: "PLIM", "Laplace".
std::string_view methodName(Method method);

// The cell of `row` for `method`, absent where the run did not measure it.
std::optional<std::int64_t> cellOf(const Row& row, Method method);

using CellKey = std::pair<std::int32_t, Method>;

// Each order and method's times from the runs that count (counts(Run)): index r of a cell is the
// r-th counting run's times, one per copy that reached the order, empty where none did. Runs that
// do not count are left out.
struct CountedTimes {
  std::size_t runs = 0;  // runs that count
  std::map<CellKey, std::vector<std::vector<std::int64_t>>> cells;
};
CountedTimes countedTimes(const std::vector<Run>& runs);

// The same times, each cell's times of all runs and copies in a row.
std::map<CellKey, std::vector<std::int64_t>> timesOf(const std::vector<Run>& runs);

}  // namespace plimbench::results
