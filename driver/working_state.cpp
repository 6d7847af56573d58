// The working state of a run.
#include "driver/working_state.hpp"

#include "platform/generator.hpp"
#include "platform/memory_ceiling.hpp"
#include "platform/wall_clock.hpp"
#include "solvers/plim_tree.hpp"

namespace plimbench {

PLIM_state state;

void setUpPass(std::int32_t order) {
  state.size = order;
  state.memoRoot = new PLIM_tree;
  state.plainColumns = new unsigned char[static_cast<std::size_t>(order)];
  state.memoColumns = new unsigned char[static_cast<std::size_t>(order)];
  state.rows = new std::int32_t*[static_cast<std::size_t>(order)];
  // Seeded afresh every pass: a matrix depends only on its order and on the second it was
  // made in.
  platform::seedGenerator(static_cast<std::uint32_t>(platform::readWallClock().seconds));
  for (std::int32_t i = 0; i < order; ++i) {
    state.plainColumns[i] = 1;
    state.memoColumns[i] = 1;
    state.rows[i] = new std::int32_t[static_cast<std::size_t>(order)];
    for (std::int32_t j = 0; j < order; ++j) state.rows[i][j] = 1 + platform::nextRandom() % 9;
  }
}

void releasePass() {
  delete state.memoRoot;
  delete[] state.plainColumns;
  delete[] state.memoColumns;
  for (std::int32_t i = 0; i < state.size; ++i) delete[] state.rows[i];
  delete[] state.rows;
  // Nothing reads these before the next set-up replaces them; cleared so that a stray use
  // fails loudly instead of touching freed memory.
  state.memoRoot = nullptr;
  state.lastNode = nullptr;
  state.plainColumns = nullptr;
  state.memoColumns = nullptr;
  state.rows = nullptr;
  // The next pass then starts from what the process holds without a tree, and the memory
  // ceiling limits that pass alone, not what this one left to the allocator.
  platform::returnFreedMemory();
}

}  // namespace plimbench
