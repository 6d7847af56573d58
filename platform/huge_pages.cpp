// Huge pages: the reading of their size, the same on every system.
#include "platform/huge_pages.hpp"

#include "platform/kernel_text.hpp"

#include <array>
#include <bit>
#include <limits>

namespace plimbench::platform {

std::optional<std::size_t> parseHugePageSize(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  const std::optional<std::uint64_t> bytes = wholeNumber(text);
  if (!bytes || !std::has_single_bit(*bytes) || *bytes > std::numeric_limits<std::size_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(*bytes);
}

std::size_t hugePageBytesFrom(PLIM_fileReader read) {
  // The size of a page-middle-directory entry's page, x86-64's and most arm64 kernels' alike.
  constexpr std::size_t usual = std::size_t{2} << 20U;
  // One number of at most ten digits and a line end.
  std::array<char, 32> buffer{};
  return parseHugePageSize(read("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", 0, buffer)).value_or(usual);
}

}  // namespace plimbench::platform
