// The memo tree's allocation layer: fixed-size blocks carved in order from slabs that grow with
// the pass.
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

// How a pool lays out its slabs. `huge`: each slab of at least one huge page of the system
// (platform::hugePageBytes) starts on one and spans whole ones, and the system is advised to
// back it with them, so that walks across many slabs miss the TLB less; smaller slabs, and all
// slabs where the system has no huge pages, stay `ordinary`.
enum class PLIM_slabPages { ordinary, huge };

// The sizes of a pool's slabs: the first slab of a pass holds `firstBytes`, and each further one
// twice the one before, up to `largestBytes`, so that the address space a pass maps follows what
// it holds (within a factor of two) and a small pass fits under a small limit.
struct PLIM_slabSizes {
  std::size_t firstBytes;
  std::size_t largestBytes;
};

// Hands out blocks of one size and alignment, one after the other, from slabs taken with the
// global operator new, so that whatever limits that operator (an address-space limit, a test's
// replacement) limits the pool too: when a slab cannot be had, allocate() raises std::bad_alloc
// and the pool is as it was. A block given back is not reused; once every block handed out is
// back, all slabs go back to the system at once, so the next pass starts from nothing and from
// the first slab size again.
// In an AddressSanitizer build, slab space not yet handed out and blocks given back are marked
// unowned, so reads of released nodes and of bytes never handed out are reported as in the
// platform allocator; each block then starts on a granule of its own (platform::poisonGranule).
// `blockSize` must be a multiple of `blockAlign`, and `blockAlign` at most the alignment of the
// global operator new; every slab size must hold a block beside the slab's own header, and
// `firstBytes` must be at most `largestBytes`.
class PLIM_pool {
 public:
  constexpr PLIM_pool(std::size_t blockSize, std::size_t blockAlign, PLIM_slabSizes sizes,
                      PLIM_slabPages pages = PLIM_slabPages::ordinary) noexcept
      : blockSize_(blockSize),
        stride_(roundUp(blockSize, platform::poisonGranule)),
        // The first block sits right after the slab's header, on the block's own alignment.
        firstBlockOffset_(roundUp(sizeof(Slab), blockAlign > platform::poisonGranule
                                                    ? blockAlign
                                                    : platform::poisonGranule)),
        sizes_(sizes),
        pages_(pages),
        nextSlabBytes_(sizes.firstBytes) {}
  // Slabs all of one size.
  constexpr PLIM_pool(std::size_t blockSize, std::size_t blockAlign, std::size_t slabBytes,
                      PLIM_slabPages pages = PLIM_slabPages::ordinary) noexcept
      : PLIM_pool(blockSize, blockAlign, PLIM_slabSizes{slabBytes, slabBytes}, pages) {}
  ~PLIM_pool();

  PLIM_pool(const PLIM_pool&) = delete;
  PLIM_pool& operator=(const PLIM_pool&) = delete;

  void* allocate() {
    if (static_cast<std::size_t>(end_ - next_) < stride_) takeSlab();
    std::byte* const block = next_;
    next_ += stride_;
    ++counts_.blocksHandedOut;
    platform::unpoisonMemory(block, blockSize_);
    return block;
  }

  // `block` must come from this pool's allocate() and not have been given back before.
  void deallocate(void* block) noexcept {
    // Not reused, but a read through a stale pointer is still a fault worth reporting.
    platform::poisonMemory(block, stride_);
    ++counts_.blocksTakenBack;
    if (counts_.blocksTakenBack == counts_.blocksHandedOut) returnSlabs();
  }

  const PLIM_poolCounts& counts() const noexcept { return counts_; }

  // The newest slab: its bytes, header included, and the boundary it starts on (1 for an
  // ordinary slab); both 0 before the first slab.
  std::size_t slabBytes() const noexcept { return newestSlab_ != nullptr ? newestSlab_->bytes : 0; }
  std::size_t slabAlignment() const noexcept { return newestSlab_ != nullptr ? newestSlab_->alignment : 0; }

 private:
  // At the start of each slab, which lies somewhat after the start of the block that holds it
  // when it must start on a huge page.
  struct Slab {
    Slab* previous;
    void* storage;
    // What was taken from the global operator new: the slab and the room to move it onto its
    // boundary.
    std::size_t storageBytes;
    std::size_t bytes;
    std::size_t alignment;
  };

  static constexpr std::size_t roundUp(std::size_t bytes, std::size_t unit) noexcept {
    return (bytes + unit - 1) / unit * unit;
  }

  // The huge page size the slabs may use, 1 for none; read when the first slab is taken.
  std::size_t hugePage() noexcept;
  void takeSlab();
  void returnSlabs() noexcept;

  std::size_t blockSize_;
  // From one block to the next.
  std::size_t stride_;
  std::size_t firstBlockOffset_;
  PLIM_slabSizes sizes_;
  PLIM_slabPages pages_;
  // 0 until the first slab settles it.
  std::size_t hugePage_ = 0;
  std::size_t nextSlabBytes_;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  Slab* newestSlab_ = nullptr;
  PLIM_poolCounts counts_;
};

}  // namespace plimbench
