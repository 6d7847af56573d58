// The memo tree of the PLIM method.
#include "solvers/plim_tree.hpp"

#include "driver/working_state.hpp"

namespace plimbench {

PLIM_tree::~PLIM_tree() {
  delete one;
  delete zero;
  delete value;
}

std::int32_t* findNode(PLIM_tree* start, const unsigned char* mask) {
  PLIM_tree* node = start;
  const std::int32_t size = state.size;
  for (std::int32_t column = 0; column < size; ++column) {
    PLIM_tree*& child = mask[column] != 0 ? node->one : node->zero;
    // Linked in only once the allocation has succeeded, so the tree never holds a dangling
    // child if memory runs out here.
    if (child == nullptr) child = new PLIM_tree;
    node = child;
  }
  state.lastNode = node;
  return node->value;
}

}  // namespace plimbench
