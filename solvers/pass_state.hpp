// The pass record the solvers work on: the current pass's matrix, each solver's free-column
// mask and the memo tree. The driver sets it up and releases it around every pass.
#pragma once

#include <cstdint>

namespace plimbench {

class PLIM_tree;

struct PLIM_pass {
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
};

// The solvers read the matrix and their masks here and nowhere else: no solver takes them as
// arguments.
extern PLIM_pass pass;

}  // namespace plimbench
