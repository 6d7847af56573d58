// The memo tree's allocation layer: fixed-size blocks carved in order from slabs that grow with
// the pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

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
// slabs where the system has no huge pages, stay `ordinary`. `chosen`: as `huge` or as
// `ordinary`, by what a PLIM_hugePageChoice shared by the pools finds on this machine.
enum class PLIM_slabPages { ordinary, huge, chosen };

// What the first touch of fresh memory cost: one huge page, and the same bytes on ordinary
// pages, in nanoseconds of the thread's processor time (the system's work in providing them).
struct PLIM_touchCosts {
  std::uint64_t hugeNanoseconds;
  std::uint64_t smallNanoseconds;
};

// Huge pages pay where a fresh one costs less than the ordinary pages it replaces. Where the
// system provides them slowly (a virtual machine whose host takes freed memory back and must
// back every fresh 2 MiB again) the extra cost of every huge page outweighs the walk's gain in
// address translation; a tie keeps ordinary pages, whose cost is the smaller risk.
constexpr bool hugePagesPay(PLIM_touchCosts costs) noexcept {
  return costs.hugeNanoseconds < costs.smallNanoseconds;
}

// How a pool has the system provide its pages, and what that costs; tests put in their own.
struct PLIM_pageSystem {
  // Measures the first touch of `huge` (advised to be one huge page) and of `small` (as many
  // bytes, advised to stay on ordinary pages), each `bytes` long, fresh and unused; nullopt
  // where it cannot.
  std::optional<PLIM_touchCosts> (*probe)(std::byte* huge, std::byte* small, std::size_t bytes) noexcept;
  // Provides `bytes` from `address` at once (on huge pages when `huge`) and says what that cost
  // in nanoseconds; nullopt where the system refuses to provide ahead, and nothing was done.
  std::optional<std::uint64_t> (*provide)(std::byte* address, std::size_t bytes, bool huge) noexcept;
};

// The system's own: platform::firstTouchNanoseconds of each, the huge page first; and
// platform::populatePages timed by platform::threadCpuNanoseconds.
std::optional<PLIM_touchCosts> probeFirstTouch(std::byte* huge, std::byte* small, std::size_t bytes) noexcept;
std::optional<std::uint64_t> provideTimed(std::byte* address, std::size_t bytes, bool huge) noexcept;
inline constexpr PLIM_pageSystem systemPages{probeFirstTouch, provideTimed};

// Whether the slabs of `chosen` pools go on huge pages, decided afresh in every pass from what
// this machine's pages cost in it, and shared by the pools of the pass:
// - the first slab that holds two huge pages probes both kinds, its first huge page against as
//   many bytes of ordinary pages, and the pass goes on with huge pages only where they pay;
// - while it has them, the huge pages are timed as they are provided, and once those since the
//   latest probe cost more per byte than its ordinary pages, the rest of the pass goes on
//   ordinary pages; every further slab of two huge pages or more probes its first huge page's
//   worth of ordinary pages again, for the huge pages after it;
// - before the first such slab, and once ordinary pages are chosen, slabs stay where the
//   allocator puts them.
// All it probes is memory that the pass uses next, so the probes cost the pass no more than the
// difference between the kinds, and no time outside it. Refused advice for huge pages, or a probe
// that measures nothing, leaves ordinary pages.
class PLIM_hugePageChoice {
 public:
  constexpr explicit PLIM_hugePageChoice(PLIM_pageSystem system = systemPages) noexcept
      : system_(system) {}

  PLIM_hugePageChoice(const PLIM_hugePageChoice&) = delete;
  PLIM_hugePageChoice& operator=(const PLIM_hugePageChoice&) = delete;

  // Huge pages for every slab of a huge page or more, as in a `huge` pool, or for none, without
  // probing; nullopt goes back to choosing. Kept across passes. For measurements that compare
  // the choices.
  void force(std::optional<bool> huge) noexcept { forced_ = huge; }
  const std::optional<bool>& forced() const noexcept { return forced_; }

  // Of the current pass (or the one last ended): the first probe's costs and what it chose, and
  // whether ordinary pages were taken up later; nullopt before the probe and when forced.
  const std::optional<PLIM_touchCosts>& probed() const noexcept { return probed_; }
  std::optional<bool> chose() const noexcept { return chose_; }
  bool droppedLater() const noexcept { return dropped_; }

  // For the pool: whether its next slab goes on huge pages from its start, and whether it probes
  // (when it holds two huge pages).
  bool nextSlabHuge() const noexcept { return forced_.value_or(false); }
  // Whether what follows in the current slab goes on huge pages, once the slab has them.
  bool hugeNow() const noexcept { return forced_ ? *forced_ : state_ == State::huge; }
  bool nextSlabProbes() const noexcept { return !forced_ && state_ != State::small; }

  // Probes on `slab`, which starts on a huge page of `page` bytes and holds `slabBytes`, at least
  // two pages, and advises the rest of it as chosen. Returns the bytes from its start that it
  // provided; `huge` says whether the rest lies on huge pages.
  std::size_t probeOn(std::byte* slab, std::size_t page, std::size_t slabBytes, bool& huge) noexcept;
  // Provides a stretch of a slab, timing it where it lies on huge pages, and takes up ordinary
  // pages where those cost more than the latest probe's ordinary ones. False where the system
  // refuses to provide ahead.
  bool provide(std::byte* address, std::size_t bytes, bool huge) noexcept;
  // The pass has given its slabs back: the next one chooses afresh.
  void passEnded() noexcept;

 private:
  enum class State { undecided, huge, small };

  PLIM_pageSystem system_;
  std::optional<bool> forced_;
  State state_ = State::undecided;
  // The latest probe's ordinary pages, and what the huge pages provided since then cost.
  std::uint64_t smallNanoseconds_ = 0;
  std::uint64_t smallBytes_ = 0;
  std::uint64_t hugeNanoseconds_ = 0;
  std::uint64_t hugeBytes_ = 0;
  std::optional<PLIM_touchCosts> probed_;
  std::optional<bool> chose_;
  bool dropped_ = false;
};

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
// `firstBytes` must be at most `largestBytes`. A pool of `chosen` pages needs its `choice`, which
// must outlive it.
// Slab memory is provided a stretch at a time, as blocks reach it (platform::populatePages), so
// that the system provides the pages of a stretch in one call rather than a fault per page.
class PLIM_pool {
 public:
  constexpr PLIM_pool(std::size_t blockSize, std::size_t blockAlign, PLIM_slabSizes sizes,
                      PLIM_slabPages pages = PLIM_slabPages::ordinary,
                      PLIM_hugePageChoice* choice = nullptr) noexcept
      : blockSize_(blockSize),
        stride_(roundUp(blockSize, platform::poisonGranule)),
        // The first block sits right after the slab's header, on the block's own alignment.
        firstBlockOffset_(roundUp(sizeof(Slab), blockAlign > platform::poisonGranule
                                                    ? blockAlign
                                                    : platform::poisonGranule)),
        sizes_(sizes),
        pages_(pages),
        choice_(choice),
        nextSlabBytes_(sizes.firstBytes) {}
  // Slabs all of one size.
  constexpr PLIM_pool(std::size_t blockSize, std::size_t blockAlign, std::size_t slabBytes,
                      PLIM_slabPages pages = PLIM_slabPages::ordinary) noexcept
      : PLIM_pool(blockSize, blockAlign, PLIM_slabSizes{slabBytes, slabBytes}, pages) {}
  ~PLIM_pool();

  PLIM_pool(const PLIM_pool&) = delete;
  PLIM_pool& operator=(const PLIM_pool&) = delete;

  void* allocate() {
    if (static_cast<std::size_t>(end_ - next_) < stride_) moveEnd();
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
  // Whether the next slab goes on huge pages from its start (given that it holds one), and
  // whether it probes them.
  bool nextSlabHuge() const noexcept;
  bool nextSlabProbes(std::size_t page) const noexcept;
  // Provides the next stretch of the newest slab, or takes a new slab when it is used up.
  void moveEnd();
  // Provides the newest slab from end_ on, a stretch at a time, until the next block lies in
  // what is provided; all of the rest at once where the system refuses to provide ahead.
  void provideNextBlock() noexcept;
  void takeSlab();
  void returnSlabs() noexcept;

  std::size_t blockSize_;
  // From one block to the next.
  std::size_t stride_;
  std::size_t firstBlockOffset_;
  PLIM_slabSizes sizes_;
  PLIM_slabPages pages_;
  PLIM_hugePageChoice* choice_;
  // 0 until the first slab settles it.
  std::size_t hugePage_ = 0;
  std::size_t nextSlabBytes_;
  std::byte* next_ = nullptr;
  // The end of what has been provided of the newest slab, and of the slab itself.
  std::byte* end_ = nullptr;
  std::byte* slabEnd_ = nullptr;
  // Whether the newest slab lies on huge pages from end_ on.
  bool slabHuge_ = false;
  // Cleared once the system refuses to provide a stretch ahead: it would refuse every time.
  bool populate_ = true;
  Slab* newestSlab_ = nullptr;
  PLIM_poolCounts counts_;
};

}  // namespace plimbench
