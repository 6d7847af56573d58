// A count of what a memo tree holds, taken by walking every node.
#pragma once

#include <cstdint>
#include <vector>

#include "solvers/plim_tree.hpp"

namespace plimbench::testing {

struct TreeCensus {
  std::uint64_t nodes = 0;
  std::uint64_t leavesWithValue = 0;
  std::uint64_t valuesAboveLeaves = 0;
  // Nodes at each level from the root (0) down to the leaves (`size`).
  std::vector<std::uint64_t> nodesAtLevel;
};

// Counts the tree under `root`, whose leaves stand at level `size`.
TreeCensus takeCensus(const PLIM_tree* root, std::int32_t size);

}  // namespace plimbench::testing
