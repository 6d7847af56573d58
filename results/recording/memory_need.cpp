// What a recording's programs need of memory.
#include "results/recording/memory_need.hpp"

#include <algorithm>

#include "platform/memory_ceiling.hpp"
#include "platform/memory_room.hpp"
#include "results/model/wording.hpp"

namespace plimbench::results {

// Scales the one measured figure by shifting: order 24 gives 211 MiB << 2, or 844 MiB, and order
// 20 gives 211 MiB >> 2, or 52.75 MiB. From order 11 down the shifted figure (105.5 KiB there) is
// less than the two slabs' 128 KiB, which are returned instead.
std::uint64_t memoryNeedEstimate(std::int32_t order) {
  constexpr std::uint64_t mib = std::uint64_t{1} << 20U;
  constexpr std::uint64_t firstSlabs = 2 * 64 * (std::uint64_t{1} << 10U);
  constexpr std::uint64_t peakAt22 = 211 * mib;
  constexpr std::int32_t measured = 22;
  std::uint64_t need = peakAt22;
  if (order >= measured) {
    // Beyond order 61 no machine has the memory: the figure stays at its largest.
    const auto doublings = static_cast<unsigned>(std::min(order - measured, 34));
    // 211 MiB takes 28 bits, so even the largest shift of 34 stays within 64 bits.
    need = peakAt22 << doublings;
  } else {
    // The bound of 63 keeps the shift below the width of the type, beyond which its result is
    // undefined.
    need = peakAt22 >> static_cast<unsigned>(std::min(measured - order, 63));
  }
  return std::max(need, firstSlabs);
}

std::optional<std::string> capBelowFirstOrder(std::uint64_t capBytes, std::int32_t firstOrder) {
  const std::uint64_t need = memoryNeedEstimate(firstOrder);
  // A cap equal to the need is not below it and gives no warning.
  if (capBytes >= need) return std::nullopt;
  return "the first order, " + std::to_string(firstOrder) + ", needs about " + sizeText(need) + "; the cap is " +
         sizeText(capBytes);
}

MemoryLimits memoryLimitsNow(std::optional<std::uint64_t> capBytes) {
  MemoryLimits limits;
  const platform::PLIM_addressSpaceLimits addressSpace = platform::addressSpaceLimits();
  // Without a cap the runs live under the soft limit as it stands. With one, only a hard limit
  // below the cap is kept, as the cap cannot be raised past it; otherwise addressSpace stays empty
  // and the cap speaks for itself.
  if (!capBytes) {
    limits.addressSpace = addressSpace.soft;
  } else if (addressSpace.hard && *addressSpace.hard < *capBytes) {
    limits.addressSpace = addressSpace.hard;
  }
  if (const std::optional<std::uint64_t> available = platform::availableMemory()) {
    limits.machineRoom = platform::machineRoom(*available, platform::machineMargin());
  }
  // The least room of all, the machine's included: a cgroup's where it is the less.
  const std::optional<std::uint64_t> room = platform::memoryRoomNow();
  // Kept only where it is strictly less than the machine's room, so that one and the same limit is
  // not listed twice under two names. Where the available memory could not be read, any room found
  // is put down to the cgroup.
  if (room && (!limits.machineRoom || *room < *limits.machineRoom)) limits.cgroupRoom = room;
  return limits;
}

std::string memoryEndReason(std::int32_t firstOrder, std::optional<std::uint64_t> capBytes, const MemoryLimits& limits) {
  if (capBytes) {
    // A cap too small for the first order explains the end by itself, so the other limits are not
    // weighed.
    if (const std::optional<std::string> below = capBelowFirstOrder(*capBytes, firstOrder)) return *below;
  }
  const std::string none = "none finished the first order, " + std::to_string(firstOrder) + ", ";
  // Ends the texts of the other limits. It holds true where it is printed, since such a limit is
  // chosen over a cap only when it is strictly smaller.
  const std::string belowCap = capBytes ? ", below the cap of " + sizeText(*capBytes) : std::string();
  // One candidate: its figure, and the words that follow "none finished the first order" if it is
  // chosen. The texts are built for all candidates up front, so each tests its optional before
  // reading it.
  struct Limit {
    std::optional<std::uint64_t> bytes;
    std::string said;
  };
  // In the order a tie is told: the cap that was asked for first.
  const Limit known[] = {
      {capBytes, capBytes ? "under the cap of " + sizeText(*capBytes) : ""},
      {limits.addressSpace, limits.addressSpace ? "under the address-space limit (RLIMIT_AS) of " +
                                                      sizeText(*limits.addressSpace) +
                                                      " that plimbench-record runs under" + belowCap
                                                : ""},
      {limits.cgroupRoom, limits.cgroupRoom ? "under the memory limit of the cgroup that plimbench-record runs in "
                                              "(a container's or a service's), which leaves " +
                                                  sizeText(*limits.cgroupRoom) + belowCap
                                            : ""},
      {limits.machineRoom, limits.machineRoom ? "with the machine's available memory, which leaves " +
                                                    sizeText(*limits.machineRoom) + " after the program's margin" +
                                                    belowCap
                                              : ""},
  };
  const Limit* tightest = nullptr;
  for (const Limit& limit : known) {
    // The strict comparison lets the earlier entry win a tie: with a cap and a cgroup room of 1
    // GiB each, the cap is named. Absent limits are passed over.
    if (limit.bytes && (!tightest || *limit.bytes < *tightest->bytes)) tightest = &limit;
  }
  if (!tightest) return none + "and no limit on its memory was seen";
  return none + tightest->said;
}

CopiesFit copiesFit(std::int32_t copies, std::uint64_t needPerCopy, std::optional<std::uint64_t> room) {
  CopiesFit fit;
  fit.copies = copies;
  fit.needPerCopy = needPerCopy;
  fit.room = room;
  // Zero or a negative number of copies counts as none and needs 0 bytes; cast directly, a
  // negative number would become a huge one.
  const auto count = static_cast<std::uint64_t>(copies > 0 ? copies : 0);
  // Dividing the maximum by the count tells an overflow before the product is formed, and the test
  // for 0 guards that division. Held at the maximum, an overflowing need still exceeds any smaller
  // room, where a wrapped one could seem to fit.
  fit.needed = count != 0 && needPerCopy > UINT64_MAX / count ? UINT64_MAX : count * needPerCopy;
  return fit;
}

CopiesFit copiesFitNow(std::int32_t copies, std::uint64_t needPerCopy) {
  return copiesFit(copies, needPerCopy, platform::memoryRoomNow());
}

std::string copiesRefusal(const CopiesFit& fit, std::int32_t firstOrder) {
  // Meant for a fit whose fits() is false, which implies that room is set; "no limit" only keeps
  // the text whole for other callers.
  return std::to_string(fit.copies) + " copies of the first order, " + std::to_string(firstOrder) + ", need about " +
         sizeText(fit.needed) + " together (" + sizeText(fit.needPerCopy) + " each); the memory available " +
         "and any limit of a cgroup or job leave " + (fit.room ? sizeText(*fit.room) : std::string("no limit")) +
         " after their margins: run fewer copies, or free memory";
}

}  // namespace plimbench::results
