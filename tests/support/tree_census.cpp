// A count of what a memo tree holds, taken by walking every node.
#include "tests/support/tree_census.hpp"

namespace plimbench::testing {
namespace {

void count(const PLIM_tree* node, std::int32_t level, std::int32_t size, TreeCensus& census) {
  if (node == nullptr) return;
  ++census.nodes;
  ++census.nodesAtLevel[static_cast<std::size_t>(level)];
  if (node->value != nullptr) ++(level == size ? census.leavesWithValue : census.valuesAboveLeaves);
  count(node->zero, level + 1, size, census);
  count(node->one, level + 1, size, census);
}

}  // namespace

TreeCensus takeCensus(const PLIM_tree* root, std::int32_t size) {
  TreeCensus census;
  census.nodesAtLevel.assign(static_cast<std::size_t>(size) + 1, 0);
  count(root, 0, size, census);
  return census;
}

}  // namespace plimbench::testing
