// Test-only replacement of the global allocation operators that counts what passes through.
#include "tests/support/allocation_counter.hpp"

#include <cstdlib>
#include <new>

#include "solvers/plim_tree.hpp"

namespace {

plimbench::testing::AllocationCounts counts;

void* countedAllocate(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  ++counts.allocations;
  return block;
}

void countedRelease(void* block) noexcept {
  if (block == nullptr) return;
  ++counts.releases;
  std::free(block);
}

}  // namespace

namespace plimbench::testing {

AllocationCounts allocationCounts() {
  // The memo tree's allocation layer takes its slabs through the operators below and hands
  // out the nodes and cells itself: count the blocks the program asked for, not the slabs.
  const PLIM_poolCounts tree = treeBlockCounts();
  return {counts.allocations - tree.slabsTaken + tree.blocksHandedOut,
          counts.releases - tree.slabsReturned + tree.blocksTakenBack};
}

}  // namespace plimbench::testing

// Every form the program uses is replaced: a sanitizer runtime brings its own array forms, which
// would otherwise bypass the count.
void* operator new(std::size_t bytes) { return countedAllocate(bytes); }
void* operator new[](std::size_t bytes) { return countedAllocate(bytes); }
void operator delete(void* block) noexcept { countedRelease(block); }
void operator delete[](void* block) noexcept { countedRelease(block); }
void operator delete(void* block, std::size_t) noexcept { countedRelease(block); }
void operator delete[](void* block, std::size_t) noexcept { countedRelease(block); }
