// The working state of a run.
#include "driver/working_state.hpp"

#include <cstddef>
#include <new>

#include "platform/generator.hpp"
#include "platform/memory_ceiling.hpp"
#include "platform/wall_clock.hpp"
#include "solvers/plim_tree.hpp"

namespace plimbench {

PLIM_state state;

void setUpPass(std::int32_t order) {
  const auto count = static_cast<std::size_t>(order);
  // A pass that could not even hold its matrix ends here, like one whose tree runs out later.
  if (!platform::memoryAllows(count * count * sizeof(std::int32_t))) throw std::bad_alloc();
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
