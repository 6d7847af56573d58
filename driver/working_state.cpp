// The working state of a run.
#include "driver/working_state.hpp"

#include <cstddef>
#include <new>

#include "platform/generator.hpp"
#include "platform/memory_ceiling.hpp"
#include "platform/wall_clock.hpp"
#include "solvers/plim_tree.hpp"
#include "solvers/tree_need.hpp"

namespace plimbench {
namespace {

// What a pass takes from the platform allocator: its matrix, row table and masks, and its memo
// tree where the PLIM method still runs and the tree has no slabs that ask for themselves.
std::uint64_t passNeed(std::int32_t order) {
  const auto count = static_cast<std::uint64_t>(order);
  const std::uint64_t setUp =
      count * count * sizeof(std::int32_t) + count * sizeof(std::int32_t*) + 2U * count;
  if (!state.memoEnabled) return setUp;
  const std::uint64_t tree = platformTreeBytes(order);
  return tree > UINT64_MAX - setUp ? UINT64_MAX : setUp + tree;
}

}  // namespace

PLIM_state state;

void setUpPass(std::int32_t order) {
  const auto count = static_cast<std::size_t>(order);
  // A pass that cannot have all it needs ends here, like one whose tree's next slab is refused
  // later; the kernel's out-of-memory killer would not wait for the tree's last node.
  if (!platform::memoryAllows(passNeed(order))) throw std::bad_alloc();
  // Each pointer is stored only once its allocation has succeeded, and the row table starts out
  // all null, so an allocation that fails midway leaves nothing dangling.
  pass = PLIM_pass{};
  pass.memoRoot = new PLIM_tree;
  pass.plainColumns = new unsigned char[count];
  pass.memoColumns = new unsigned char[count];
  pass.rows = new std::int32_t*[count]();
  pass.size = order;
  // Seeded afresh every pass: a matrix depends only on its order and on the second it was
  // made in.
  platform::seedGenerator(static_cast<std::uint32_t>(platform::readWallClock().seconds));
  for (std::int32_t i = 0; i < order; ++i) {
    pass.plainColumns[i] = 1;
    pass.memoColumns[i] = 1;
    pass.rows[i] = new std::int32_t[count];
    for (std::int32_t j = 0; j < order; ++j) pass.rows[i][j] = 1 + platform::nextRandom() % 9;
  }
}

void releasePass() {
  delete pass.memoRoot;
  delete[] pass.plainColumns;
  delete[] pass.memoColumns;
  if (pass.rows != nullptr) {
    for (std::int32_t i = 0; i < pass.size; ++i) delete[] pass.rows[i];
  }
  delete[] pass.rows;
  // Nothing reads these before the next set-up replaces them; cleared so that a stray use
  // fails loudly instead of touching freed memory. `size` keeps the finished pass's order.
  const std::int32_t finishedOrder = pass.size;
  pass = PLIM_pass{};
  pass.size = finishedOrder;
  // The next pass then starts from what the process holds without a tree, and the memory
  // ceiling limits that pass alone, not what this one left to the allocator.
  platform::returnFreedMemory();
}

}  // namespace plimbench
