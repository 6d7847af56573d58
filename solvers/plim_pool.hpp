// The memo tree's allocation layer: fixed-size blocks carved in order from large slabs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/address_sanitizer.hpp"

namespace plimbench {

// What a pool has handed out and taken back since it was made; the program's blocks and the
// slabs they come from are counted apart.
struct PLIM_poolCounts {
  std::uint64_t blocksHandedOut = 0;
  std::uint64_t blocksTakenBack = 0;
  std::uint64_t slabsTaken = 0;
  std::uint64_t slabsReturned = 0;
};

// Hands out blocks of one size and alignment, one after the other, from slabs taken with the
// global operator new, so that whatever limits that operator (an address-space limit, a test's
// replacement) limits the pool too: when a slab cannot be had, allocate() raises std::bad_alloc
// and the pool is as it was. A block given back is not reused; once every block handed out is
// back, all slabs go back to the system at once, so the next pass starts from nothing.
// In an AddressSanitizer build, slab space not yet handed out and blocks given back are marked
// unowned, so reads of released nodes and of bytes never handed out are reported as in the
// platform allocator. `blockSize` must be a multiple of `blockAlign`, and `blockAlign` at most the alignment of the
// global operator new; `slabBytes` must hold a block beside the slab's own link.
class PLIM_pool {
 public:
  constexpr PLIM_pool(std::size_t blockSize, std::size_t blockAlign, std::size_t slabBytes) noexcept
      : blockSize_(blockSize),
        // The first block sits right after the slab's link, on the block's own alignment.
        firstBlockOffset_((sizeof(Slab) + blockAlign - 1) / blockAlign * blockAlign),
        slabBytes_(slabBytes) {}
  ~PLIM_pool();

  PLIM_pool(const PLIM_pool&) = delete;
  PLIM_pool& operator=(const PLIM_pool&) = delete;

  void* allocate() {
    if (static_cast<std::size_t>(end_ - next_) < blockSize_) takeSlab();
    std::byte* const block = next_;
    next_ += blockSize_;
    ++counts_.blocksHandedOut;
    platform::unpoisonMemory(block, blockSize_);
    return block;
  }

  // `block` must come from this pool's allocate() and not have been given back before.
  void deallocate(void* block) noexcept {
    // Not reused, but a read through a stale pointer is still a fault worth reporting.
    platform::poisonMemory(block, blockSize_);
    ++counts_.blocksTakenBack;
    if (counts_.blocksTakenBack == counts_.blocksHandedOut) returnSlabs();
  }

  const PLIM_poolCounts& counts() const noexcept { return counts_; }

 private:
  struct Slab {
    Slab* previous;
  };

  void takeSlab();
  void returnSlabs() noexcept;

  std::size_t blockSize_;
  std::size_t firstBlockOffset_;
  std::size_t slabBytes_;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  Slab* newestSlab_ = nullptr;
  PLIM_poolCounts counts_;
};

}  // namespace plimbench
