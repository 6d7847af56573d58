// The memo tree's allocation layer.
#include "solvers/plim_pool.hpp"

#include <algorithm>
#include <new>
#include <optional>

#include "platform/huge_pages.hpp"
#include "platform/memory_ceiling.hpp"

namespace plimbench {

PLIM_pool::~PLIM_pool() { returnSlabs(); }

std::size_t PLIM_pool::hugePage() noexcept {
  if (hugePage_ != 0) return hugePage_;
  hugePage_ = 1;
  if (pages_ != PLIM_slabPages::huge) return hugePage_;
  const std::optional<std::size_t> page = platform::hugePageBytes();
  // A huge page larger than the largest slab (arm64 with 64 KiB pages has 512 MiB ones) would
  // make each slab a huge page or more of address space for what may be a small pass.
  if (page && *page <= sizes_.largestBytes && *page > __STDCPP_DEFAULT_NEW_ALIGNMENT__) hugePage_ = *page;
  return hugePage_;
}

void PLIM_pool::takeSlab() {
  const std::size_t page = hugePage();
  // Slabs smaller than a huge page could hold none: they stay where the allocator puts them.
  const std::size_t alignment = page > 1 && nextSlabBytes_ >= page ? page : 1;
  const std::size_t slabBytes = roundUp(nextSlabBytes_, alignment);
  // The global operator new gives at least its default alignment, so a slab never needs to
  // move further than to the next boundary less that.
  const std::size_t storageSize =
      alignment == 1 ? slabBytes : slabBytes + alignment - __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  // Everything the slab maps is asked for, the room to move it included. Raises
  // std::bad_alloc before anything here changes.
  if (!platform::memoryAllows(storageSize)) throw std::bad_alloc();
  void* const storage = ::operator new(storageSize);
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(storage) % alignment;
  std::byte* const slab =
      static_cast<std::byte*>(storage) + (misalignment == 0 ? 0 : alignment - misalignment);
  // Refused advice leaves the slab on ordinary pages, as it would be without it.
  if (alignment > 1) static_cast<void>(platform::adviseHugePages(slab, slabBytes));
  platform::poisonMemory(storage, storageSize);
  platform::unpoisonMemory(slab, sizeof(Slab));
  newestSlab_ = ::new (slab) Slab{newestSlab_, storage, storageSize, slabBytes, alignment};
  next_ = slab + firstBlockOffset_;
  end_ = slab + slabBytes;
  ++counts_.slabsTaken;
  nextSlabBytes_ = std::min(nextSlabBytes_ * 2, sizes_.largestBytes);
}

void PLIM_pool::returnSlabs() noexcept {
  while (newestSlab_ != nullptr) {
    const Slab slab = *newestSlab_;
    // Handed back to the platform allocator as a whole, as it was taken.
    platform::unpoisonMemory(slab.storage, slab.storageBytes);
    ::operator delete(slab.storage);
    newestSlab_ = slab.previous;
    ++counts_.slabsReturned;
  }
  next_ = nullptr;
  end_ = nullptr;
  nextSlabBytes_ = sizes_.firstBytes;
}

}  // namespace plimbench
