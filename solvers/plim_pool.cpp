// The memo tree's allocation layer.
#include "solvers/plim_pool.hpp"

#include <algorithm>
#include <new>
#include <optional>

#include "platform/huge_pages.hpp"
#include "platform/memory_ceiling.hpp"

namespace plimbench {
namespace {

// The stretch of a slab provided at a time: large enough that the call costs little beside the
// pages it provides, small enough that a pass never has much provided that it does not use.
constexpr std::size_t stretchBytes = std::size_t{2} << 20;

}  // namespace

std::optional<PLIM_touchCosts> probeFirstTouch(std::byte* huge, std::byte* small, std::size_t bytes) noexcept {
  const std::optional<std::uint64_t> hugeNanoseconds = platform::firstTouchNanoseconds(huge, bytes);
  const std::optional<std::uint64_t> smallNanoseconds = platform::firstTouchNanoseconds(small, bytes);
  if (!hugeNanoseconds || !smallNanoseconds) return std::nullopt;
  return PLIM_touchCosts{*hugeNanoseconds, *smallNanoseconds};
}

std::optional<std::uint64_t> provideTimed(std::byte* address, std::size_t bytes, bool huge) noexcept {
  static_cast<void>(huge);
  const std::optional<std::uint64_t> start = platform::threadCpuNanoseconds();
  if (!platform::populatePages(address, bytes)) return std::nullopt;
  const std::optional<std::uint64_t> end = platform::threadCpuNanoseconds();
  return start && end ? *end - *start : 0;
}

std::size_t PLIM_hugePageChoice::probeOn(std::byte* slab, std::size_t page, std::size_t slabBytes,
                                         bool& huge) noexcept {
  huge = false;
  std::size_t provided = 0;
  if (state_ == State::undecided) {
    state_ = State::small;
    chose_ = false;
    dropped_ = false;
    if (!platform::adviseHugePages(slab, page)) return 0;
    // Refused only where the system gives no huge pages unasked anyway.
    static_cast<void>(platform::adviseSmallPages(slab + page, page));
    probed_ = system_.probe(slab, slab + page, page);
    if (!probed_) return 0;
    provided = 2 * page;
    smallNanoseconds_ = probed_->smallNanoseconds;
    huge = hugePagesPay(*probed_);
    chose_ = huge;
  } else {
    // On huge pages so far: what ordinary pages cost now, for the huge ones that follow.
    static_cast<void>(platform::adviseSmallPages(slab, page));
    const std::optional<std::uint64_t> small = system_.provide(slab, page, false);
    // Without a measure the last one stands.
    if (small) {
      smallNanoseconds_ = *small;
      provided = page;
    }
    huge = true;
  }
  smallBytes_ = page;
  hugeNanoseconds_ = 0;
  hugeBytes_ = 0;
  state_ = huge ? State::huge : State::small;
  if (huge) static_cast<void>(platform::adviseHugePages(slab + provided, slabBytes - provided));
  return provided;
}

bool PLIM_hugePageChoice::provide(std::byte* address, std::size_t bytes, bool huge) noexcept {
  const std::optional<std::uint64_t> nanoseconds = system_.provide(address, bytes, huge);
  if (!nanoseconds) return false;
  if (!huge || forced_ || state_ != State::huge) return true;
  hugeNanoseconds_ += *nanoseconds;
  hugeBytes_ += bytes;
  // Per byte, by cross-multiplying: some 10^9 ns by some 10^8 bytes at most.
  if (!hugePagesPay({hugeNanoseconds_ * smallBytes_, smallNanoseconds_ * hugeBytes_})) {
    state_ = State::small;
    dropped_ = true;
  }
  return true;
}

void PLIM_hugePageChoice::passEnded() noexcept {
  state_ = State::undecided;
  hugeNanoseconds_ = 0;
  hugeBytes_ = 0;
}

PLIM_pool::~PLIM_pool() { returnSlabs(); }

std::size_t PLIM_pool::hugePage() noexcept {
  if (hugePage_ != 0) return hugePage_;
  hugePage_ = 1;
  if (pages_ == PLIM_slabPages::ordinary) return hugePage_;
  const std::optional<std::size_t> page = platform::hugePageBytes();
  // A huge page larger than the largest slab (arm64 with 64 KiB pages has 512 MiB ones) would
  // make each slab a huge page or more of address space for what may be a small pass.
  if (page && *page <= sizes_.largestBytes && *page > __STDCPP_DEFAULT_NEW_ALIGNMENT__) hugePage_ = *page;
  return hugePage_;
}

bool PLIM_pool::nextSlabHuge() const noexcept {
  if (pages_ != PLIM_slabPages::chosen) return pages_ == PLIM_slabPages::huge;
  return choice_->nextSlabHuge();
}

bool PLIM_pool::nextSlabProbes(std::size_t page) const noexcept {
  return pages_ == PLIM_slabPages::chosen && page > 1 && choice_->nextSlabProbes() && nextSlabBytes_ >= 2 * page;
}

void PLIM_pool::moveEnd() {
  if (static_cast<std::size_t>(slabEnd_ - next_) < stride_) {
    takeSlab();
  } else {
    provideNextBlock();
  }
}

void PLIM_pool::provideNextBlock() noexcept {
  // The slab holds the block: next_ + stride_ lies within it.
  while (end_ < next_ + stride_) {
    const std::size_t stretch = std::min(stretchBytes, static_cast<std::size_t>(slabEnd_ - end_));
    if (!populate_ || !(pages_ == PLIM_slabPages::chosen ? choice_->provide(end_, stretch, slabHuge_)
                                                         : platform::populatePages(end_, stretch))) {
      // The pages then come as the blocks are first written.
      populate_ = false;
      end_ = slabEnd_;
      return;
    }
    end_ += stretch;
    if (slabHuge_ && pages_ == PLIM_slabPages::chosen && !choice_->hugeNow()) {
      // Dropped midway: the rest of the slab, on huge-page boundaries as the stretches are, too.
      slabHuge_ = false;
      if (end_ < slabEnd_) static_cast<void>(platform::adviseSmallPages(end_, static_cast<std::size_t>(slabEnd_ - end_)));
    }
  }
}

void PLIM_pool::takeSlab() {
  const std::size_t page = hugePage();
  const bool probes = nextSlabProbes(page);
  // Slabs smaller than a huge page could hold none: they stay where the allocator puts them, as
  // do those of a pool that has chosen ordinary pages, and those before the choice.
  const std::size_t alignment = page > 1 && nextSlabBytes_ >= page && (probes || nextSlabHuge()) ? page : 1;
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
  // What is provided before the slab's blocks are handed out: the pages that were probed.
  std::size_t provided = 0;
  slabHuge_ = alignment > 1;
  if (probes) {
    provided = choice_->probeOn(slab, page, slabBytes, slabHuge_);
  } else if (slabHuge_) {
    // Refused advice leaves the slab on ordinary pages, as it would be without it.
    static_cast<void>(platform::adviseHugePages(slab, slabBytes));
  }
  platform::poisonMemory(storage, storageSize);
  platform::unpoisonMemory(slab, sizeof(Slab));
  newestSlab_ = ::new (slab) Slab{newestSlab_, storage, storageSize, slabBytes, alignment};
  next_ = slab + firstBlockOffset_;
  end_ = slab + provided;
  slabEnd_ = slab + slabBytes;
  ++counts_.slabsTaken;
  nextSlabBytes_ = std::min(nextSlabBytes_ * 2, sizes_.largestBytes);
  provideNextBlock();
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
  slabEnd_ = nullptr;
  nextSlabBytes_ = sizes_.firstBytes;
  if (choice_ != nullptr) choice_->passEnded();
}

}  // namespace plimbench
