// The memo tree of the PLIM method.
#include "solvers/plim_tree.hpp"

#include <new>

#include "build_settings.hpp"
#include "platform/compiler.hpp"
#include "solvers/pass_state.hpp"

namespace plimbench {
namespace {

// A pass of order 10 fits in the first slab of each pool; from order 17 on, all but the first
// 32 MiB of nodes lie in slabs of the largest size, large enough that the platform allocator
// maps each on its own and unmaps it when it is given back.
constexpr PLIM_slabSizes slabSizes{std::size_t{64} << 10, std::size_t{32} << 20};
// Huge pages where this machine provides them cheaply enough, as the first slab of two huge
// pages finds; one choice for nodes and cells, kept for the whole run.
constexpr PLIM_slabPages slabPages =
    settings::hugePages ? PLIM_slabPages::chosen : PLIM_slabPages::ordinary;

constinit PLIM_hugePageChoice pageChoice;
static_assert(alignof(PLIM_tree) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
constinit PLIM_pool nodePool(sizeof(PLIM_tree), alignof(PLIM_tree), slabSizes, slabPages, &pageChoice);
constinit PLIM_pool cellPool(sizeof(std::int32_t), alignof(std::int32_t), slabSizes, slabPages, &pageChoice);

// Where nodes and cells come from: their pool, or the platform allocator when the build asks
// for it (so that sanitizers and valgrind see every block).
void* takeBlock(PLIM_pool& pool, std::size_t bytes) {
  if constexpr (settings::poolAllocator) {
    static_cast<void>(bytes);
    return pool.allocate();
  } else {
    return ::operator new(bytes);
  }
}

void giveBackBlock(PLIM_pool& pool, void* block) noexcept {
  if constexpr (settings::poolAllocator) {
    pool.deallocate(block);
  } else {
    ::operator delete(block);
  }
}

}  // namespace

void* PLIM_tree::operator new(std::size_t bytes) { return takeBlock(nodePool, bytes); }

void PLIM_tree::operator delete(void* node) noexcept {
  // A delete-expression may or may not call this for a null pointer.
  if (node != nullptr) giveBackBlock(nodePool, node);
}

PLIM_tree::~PLIM_tree() {
  // The zero subtree comes next after the one subtree, which near the leaves is a node or two:
  // fetching it now overlaps its cache miss with theirs.
  prefetch(zero);
  delete one;
  delete zero;
  if (value != nullptr) giveBackBlock(cellPool, value);
}

namespace {

// Out of the walk's loop: one step in a hundred creates a node. The child is linked in only once
// its allocation has succeeded, so the tree never holds a dangling child if memory runs out.
PLIMBENCH_NOINLINE PLIM_tree* addChild(PLIM_tree* parent, bool columnFree) {
  PLIM_tree*& child = columnFree ? parent->one : parent->zero;
  child = new PLIM_tree;
  return child;
}

}  // namespace

std::int32_t* findNode(PLIM_tree* start, const unsigned char* mask) {
  PLIM_tree* node = start;
  const std::int32_t size = pass.size;
  for (std::int32_t column = 0; column < size; ++column) {
    // A choice of value rather than of path: free and taken columns follow no pattern a branch
    // predictor could learn, and a wrong guess costs more than the whole step. Reading both
    // children lets the compiler select with a conditional move (which measured faster than
    // loading the one link whose place the mask byte gives).
    const bool columnFree = mask[column] != 0;
    PLIM_tree* child = columnFree ? node->one : node->zero;
    if (child == nullptr) child = addChild(node, columnFree);
    node = child;
  }
  pass.lastNode = node;
  return node->value;
}

std::int32_t* makeValueCell(std::int32_t value) {
  return ::new (takeBlock(cellPool, sizeof(std::int32_t))) std::int32_t(value);
}

PLIM_hugePageChoice& treeHugePageChoice() noexcept { return pageChoice; }

PLIM_poolCounts treeBlockCounts() noexcept {
  const PLIM_poolCounts& nodes = nodePool.counts();
  const PLIM_poolCounts& cells = cellPool.counts();
  return {nodes.blocksHandedOut + cells.blocksHandedOut, nodes.blocksTakenBack + cells.blocksTakenBack,
          nodes.slabsTaken + cells.slabsTaken, nodes.slabsReturned + cells.slabsReturned};
}

}  // namespace plimbench
