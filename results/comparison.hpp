// A comparison of machines: per order and method each machine's summary and each other
// machine's ratio to the base, the geometric means of those ratios, and what differs between
// the inputs' builds and settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/result.hpp"
#include "results/statistics.hpp"

namespace plimbench::results {

enum class PLIM_method { plim, laplace };
inline constexpr PLIM_method methods[] = {PLIM_method::plim, PLIM_method::laplace};

// As the table head names it: "PLIM", "Laplace".
std::string_view methodName(PLIM_method method);

// The cell of `row` for `method`, absent where the run did not measure it.
std::optional<std::int64_t> cellOf(const PLIM_row& row, PLIM_method method);

// One machine of a comparison, as read from its input.
struct PLIM_named_result {
  std::string name;
  std::string source;  // the path it was read from, "standard input" for -
  PLIM_result result;
};

// One order and method: index i of `summaries` and `ratios` is the i-th machine.
struct PLIM_compared_cell {
  std::int32_t order = 0;
  PLIM_method method = PLIM_method::plim;
  std::vector<std::optional<PLIM_summary>> summaries;  // absent where the machine has no time
  std::vector<std::optional<PLIM_ratio>> ratios;       // absent for the base, and where no ratio can be stated
};

struct PLIM_mean_ratio {
  std::size_t machine = 0;
  PLIM_method method = PLIM_method::plim;
  std::size_t orders = 0;  // the orders that have a ratio
  PLIM_ratio ratio;
};

// A fact of the build, settings or machine that is not the same for all inputs: its value for
// each machine, "-" where not recorded.
struct PLIM_difference {
  std::string fact;
  std::vector<std::string> values;
};

struct PLIM_comparison {
  std::vector<PLIM_named_result> machines;  // the base first
  std::vector<PLIM_compared_cell> cells;    // by order, PLIM before Laplace, where any machine has a time
  std::vector<PLIM_mean_ratio> means;       // by machine, then method
  std::vector<PLIM_difference> differences;
  std::vector<std::string> notes;     // about the inputs themselves: what is not recorded
  std::vector<std::string> warnings;  // the inputs' own, each after its machine's name
};

// Compares `machines` (the base first, at least one). The resampled ratios are dropped once the
// means are made.
PLIM_comparison compareMachines(std::vector<PLIM_named_result> machines);

}  // namespace plimbench::results
