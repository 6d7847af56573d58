// What a recording's programs need of memory.
#include "results/recording/memory_need.hpp"

#include <algorithm>

#include "platform/memory_ceiling.hpp"
#include "results/model/wording.hpp"

namespace plimbench::results {

// Estimates the memory a pass needs and holds it against a cap or against the room for several
// copies. The estimate scales one measured peak by powers of two. capBelowFirstOrder compares it
// with a cap, while copiesFit multiplies a given need per copy and copiesRefusal words the
// resulting figures.
std::uint64_t memoryNeedEstimate(std::int32_t order) {
  constexpr std::uint64_t mib = std::uint64_t{1} << 20U;
  constexpr std::uint64_t firstSlabs = 2 * 64 * (std::uint64_t{1} << 10U);
  constexpr std::uint64_t peakAt22 = 211 * mib;
  constexpr std::int32_t measured = 22;
  std::uint64_t need = peakAt22;
  if (order >= measured) {
    // Beyond order 61 no machine has the memory: the figure stays at its largest.
    const auto doublings = static_cast<unsigned>(std::min(order - measured, 34));
    // The shift is held at 34 because 211 MiB doubled that often still fits in 64 bits.
    need = peakAt22 << doublings;
  } else {
    // Order 20 is two below the measured one, so 211 MiB is quartered to 52.75 MiB. The shift is
    // held at 63, since shifting a 64-bit value by 64 or more is undefined.
    need = peakAt22 >> static_cast<unsigned>(std::min(measured - order, 63));
  }
  // The floor of 128 KiB takes over from order 11 down, where halving gives about 105 KiB; order
  // 12 still gets 211 KiB.
  return std::max(need, firstSlabs);
}

std::optional<std::string> capBelowFirstOrder(std::uint64_t capBytes, std::int32_t firstOrder) {
  const std::uint64_t need = memoryNeedEstimate(firstOrder);
  if (capBytes >= need) return std::nullopt;
  return "the first order, " + std::to_string(firstOrder) + ", needs about " + sizeText(need) + "; the cap is " +
         sizeText(capBytes);
}

CopiesFit copiesFit(std::int32_t copies, std::uint64_t needPerCopy, std::optional<std::uint64_t> room) {
  CopiesFit fit;
  fit.copies = copies;
  fit.needPerCopy = needPerCopy;
  fit.room = room;
  const auto count = static_cast<std::uint64_t>(copies > 0 ? copies : 0);
  // The division tests for overflow without causing it, and a count of 0 skips it and needs
  // nothing. Three copies of 211 MiB need 633 MiB.
  fit.needed = count != 0 && needPerCopy > UINT64_MAX / count ? UINT64_MAX : count * needPerCopy;
  return fit;
}

CopiesFit copiesFitNow(std::int32_t copies, std::uint64_t needPerCopy) {
  return copiesFit(copies, needPerCopy, platform::memoryRoomNow());
}

std::string copiesRefusal(const CopiesFit& fit, std::int32_t firstOrder) {
  return std::to_string(fit.copies) + " copies of the first order, " + std::to_string(firstOrder) + ", need about " +
         sizeText(fit.needed) + " together (" + sizeText(fit.needPerCopy) + " each); the memory available " +
         "and any limit of a cgroup or job leave " + (fit.room ? sizeText(*fit.room) : std::string("no limit")) +
         " after their margins: run fewer copies, or free memory";
}

}  // namespace plimbench::results
