// Reading the runs of the older versions of the result file, 1 and 2, which list copies rather
// than runs.
#pragma once

#include <cstddef>
#include <vector>

#include "results/model/result.hpp"
#include "results/model/result_field.hpp"

namespace plimbench::results {

// Versions 1 and 2 list copies, not runs: the copies of a run are consecutive entries, each with
// its place among them ("copy", 0 where left out), 0 to K - 1 in turn.
std::vector<Run> readCopyEntries(const Field& runs, std::size_t copies);

}  // namespace plimbench::results
