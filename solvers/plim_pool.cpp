// The memo tree's allocation layer.
#include "solvers/plim_pool.hpp"

#include <new>
#include <optional>

#include "platform/huge_pages.hpp"
#include "platform/memory_ceiling.hpp"

namespace plimbench {

PLIM_pool::~PLIM_pool() { returnSlabs(); }

void PLIM_pool::settleSlabs() noexcept {
  slabAlignment_ = 1;
  if (pages_ != PLIM_slabPages::huge) return;
  const std::optional<std::size_t> page = platform::hugePageBytes();
  // A huge page larger than the slab (arm64 with 64 KiB pages has 512 MiB ones) would make each
  // slab a huge page or more of address space for what may be a small pass.
  if (!page || *page > slabBytes_ || *page <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return;
  slabAlignment_ = *page;
  slabBytes_ = roundUp(slabBytes_, *page);
}

std::size_t PLIM_pool::storageBytes() const noexcept {
  // The global operator new gives at least its default alignment, so a slab never needs to
  // move further than to the next boundary less that.
  if (slabAlignment_ == 1) return slabBytes_;
  return slabBytes_ + slabAlignment_ - __STDCPP_DEFAULT_NEW_ALIGNMENT__;
}

void PLIM_pool::takeSlab() {
  if (slabAlignment_ == 0) settleSlabs();
  // Everything the slab maps is asked for, the room to move it included. Raises
  // std::bad_alloc before anything here changes.
  const std::size_t storageSize = storageBytes();
  if (!platform::memoryAllows(storageSize)) throw std::bad_alloc();
  void* const storage = ::operator new(storageSize);
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(storage) % slabAlignment_;
  std::byte* const slab =
      static_cast<std::byte*>(storage) + (misalignment == 0 ? 0 : slabAlignment_ - misalignment);
  // Refused advice leaves the slab on ordinary pages, as it would be without it.
  if (slabAlignment_ > 1) static_cast<void>(platform::adviseHugePages(slab, slabBytes_));
  platform::poisonMemory(storage, storageSize);
  platform::unpoisonMemory(slab, sizeof(Slab));
  newestSlab_ = ::new (slab) Slab{newestSlab_, storage};
  next_ = slab + firstBlockOffset_;
  end_ = slab + slabBytes_;
  ++counts_.slabsTaken;
}

void PLIM_pool::returnSlabs() noexcept {
  const std::size_t storageSize = storageBytes();
  while (newestSlab_ != nullptr) {
    const Slab slab = *newestSlab_;
    // Handed back to the platform allocator as a whole, as it was taken.
    platform::unpoisonMemory(slab.storage, storageSize);
    ::operator delete(slab.storage);
    newestSlab_ = slab.previous;
    ++counts_.slabsReturned;
  }
  next_ = nullptr;
  end_ = nullptr;
}

}  // namespace plimbench
