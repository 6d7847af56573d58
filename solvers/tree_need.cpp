// What a pass's memo tree takes from the platform allocator.
#include "solvers/tree_need.hpp"

#include <algorithm>
#include <cstddef>

#include "build_settings.hpp"
#include "solvers/plim_tree.hpp"

namespace plimbench {
namespace {

// glibc's malloc adds a size word to the request and rounds up to 16 bytes, 32 at the least: a
// node of 24 bytes and a value of 4 take 32 each.
constexpr std::uint64_t blockBytes(std::size_t request) {
  return std::max<std::uint64_t>(32U, (request + 8U + 15U) / 16U * 16U);
}

// From here on 2^(order+1) blocks of 32 bytes pass 64 bits.
constexpr std::int32_t largestCountedOrder = 56;

}  // namespace

std::uint64_t platformTreeBytes(std::int32_t order) {
  if (settings::poolAllocator) return 0;
  if (order > largestCountedOrder) return UINT64_MAX;
  const auto n = static_cast<std::uint64_t>(order);
  const std::uint64_t nodes = (std::uint64_t{1} << (n + 1U)) - n - 3U;
  const std::uint64_t values = (std::uint64_t{1} << n) - n - 1U;
  return nodes * blockBytes(sizeof(PLIM_tree)) + values * blockBytes(sizeof(std::int32_t));
}

}  // namespace plimbench
