// Runs made up for the tests of a recording's units: one copy with an ending and a table, several
// copies together, and one copy with a time at each of some orders.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/model/result.hpp"

namespace plimbench::results::made_runs {

// A run of one copy.
inline Run run(Ending ending, int status, std::vector<Row> table, std::optional<std::string> failure = {}) {
  Copy copy;
  copy.ending = ending;
  copy.exitStatus = status;
  copy.table = std::move(table);
  copy.failure = std::move(failure);
  return Run{{copy}};
}

// A run of the copies of `runs`, in their order.
inline Run together(std::initializer_list<Run> runs) {
  Run made;
  for (const Run& one : runs) made.copies.insert(made.copies.end(), one.copies.begin(), one.copies.end());
  return made;
}

// A run of one copy whose time doubles with each of `orders` orders from 22.
inline Run timed(std::int64_t ms, Ending ending = Ending::normal, std::int32_t orders = 1) {
  Copy made;
  made.ending = ending;
  for (std::int32_t order = 22; order < 22 + orders; ++order) made.table.push_back({order, ms << (order - 22), std::nullopt});
  return Run{{made}};
}

}  // namespace plimbench::results::made_runs
