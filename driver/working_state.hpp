// The working state of a run: the one program-wide record that the driver and both solvers
// read and write, and the operations that set up and release each pass.
#pragma once

#include <cstdint>

#include "build_settings.hpp"
#include "driver/stamp.hpp"

namespace plimbench {

class PLIM_tree;

struct PLIM_state {
  // Order of the current pass: rows, entries per row and bytes per mask.
  std::int32_t size = 0;
  // `size` separately allocated rows of `size` entries, each from 1 to 9; never changed
  // during a pass.
  std::int32_t** rows = nullptr;
  // Free-column masks, one byte per column, non-zero while the column is free. Each solver
  // changes only its own and restores it before returning.
  unsigned char* memoColumns = nullptr;
  unsigned char* plainColumns = nullptr;
  // Root of the pass's memo tree, and the leaf the latest walk reached.
  PLIM_tree* memoRoot = nullptr;
  PLIM_tree* lastNode = nullptr;
  // Readings around the current timed solver call.
  Stamp startStamp;
  Stamp endStamp;
  // Limit of one method's run, in seconds once the answer has been converted.
  std::int32_t timeLimit = 0;
  // Whether each method is still measured; they only ever go from on to off.
  bool memoEnabled = settings::memoEnabled;
  bool plainEnabled = settings::plainEnabled;
};

// Everything above lives here and nowhere else.
extern PLIM_state state;

// Allocates and fills everything a pass of `order` (at least 2) needs: both masks all free, a
// fresh memo tree root, and a matrix of size^2 entries drawn after seeding the generator with
// the current calendar second. Raises std::bad_alloc when memory runs out.
void setUpPass(std::int32_t order);

// Gives back the memo tree with every cached value, both masks and the matrix, and clears the
// pointer fields; the memory goes back to the system, not only to the allocator. `size` keeps
// the order of the finished pass.
void releasePass();

}  // namespace plimbench
