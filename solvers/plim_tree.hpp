// The memo tree of the PLIM method: a bitwise trie over free-column masks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solvers/plim_pool.hpp"

namespace plimbench {

// One node of the memo tree. A node at level k branches on column k: `one` leads to the masks
// in which column k is free, `zero` to those in which it is taken. Only the leaves, at level
// `size`, ever hold a value. Every node and every value cell is a separate allocation owned by
// its parent node; destroying the root releases the whole tree.
class PLIM_tree final {
 public:
  PLIM_tree() = default;
  ~PLIM_tree();

  PLIM_tree(const PLIM_tree&) = delete;
  PLIM_tree& operator=(const PLIM_tree&) = delete;

  // Nodes come from the tree's allocation layer, or from the platform allocator in a build
  // without it. Exhaustion raises std::bad_alloc.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* node) noexcept;

  PLIM_tree* zero = nullptr;
  PLIM_tree* one = nullptr;
  // The cached determinant of the minor whose mask leads here; absent until computed. Made
  // by makeValueCell.
  std::int32_t* value = nullptr;
};

// A value cell holding `value`, from the tree's allocation layer (or the platform allocator in a
// build without it); the node whose `value` it becomes gives it back when it is destroyed.
// Exhaustion raises std::bad_alloc.
std::int32_t* makeValueCell(std::int32_t value);

// Walks `size` levels down from `start` along `mask` (non-zero byte: column free), creating
// every missing node on the way. Stores the leaf reached in the working state's `lastNode` and
// returns its value cell, or nullptr when the leaf holds no value yet.
std::int32_t* findNode(PLIM_tree* start, const unsigned char* mask);

// The choice of huge pages that the tree's allocation layer shares between nodes and cells. The
// program only reads it; measurements may force it before a pass. Unused in a build without huge
// pages or without the layer.
PLIM_hugePageChoice& treeHugePageChoice() noexcept;

// Nodes and cells that the allocation layer has handed out and taken back so far, and the
// slabs it took for them from the global operator new. All zero in a build without the layer.
PLIM_poolCounts treeBlockCounts() noexcept;

}  // namespace plimbench
