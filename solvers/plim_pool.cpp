// The memo tree's allocation layer.
#include "solvers/plim_pool.hpp"

#include <new>

#include "platform/memory_ceiling.hpp"

namespace plimbench {

PLIM_pool::~PLIM_pool() { returnSlabs(); }

void PLIM_pool::takeSlab() {
  // Raises std::bad_alloc before anything here changes.
  if (!platform::memoryAllows(slabBytes_)) throw std::bad_alloc();
  void* const storage = ::operator new(slabBytes_);
  auto* const slab = static_cast<std::byte*>(storage);
  newestSlab_ = ::new (storage) Slab{newestSlab_};
  next_ = slab + firstBlockOffset_;
  end_ = slab + slabBytes_;
  platform::poisonMemory(next_, slabBytes_ - firstBlockOffset_);
  ++counts_.slabsTaken;
}

void PLIM_pool::returnSlabs() noexcept {
  while (newestSlab_ != nullptr) {
    Slab* const previous = newestSlab_->previous;
    // Handed back to the platform allocator as a whole, as it was taken.
    platform::unpoisonMemory(newestSlab_, slabBytes_);
    ::operator delete(newestSlab_);
    newestSlab_ = previous;
    ++counts_.slabsReturned;
  }
  next_ = nullptr;
  end_ = nullptr;
}

}  // namespace plimbench
