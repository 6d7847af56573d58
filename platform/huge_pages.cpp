// Huge pages: the reading of their size, the same on every system.
#include "platform/huge_pages.hpp"

#include "platform/kernel_text.hpp"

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

}  // namespace plimbench::platform
