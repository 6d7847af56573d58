// Huge pages: the reading of their size, the same on every system.
#include "platform/huge_pages.hpp"

#include <bit>
#include <charconv>
#include <system_error>

namespace plimbench::platform {

std::optional<std::size_t> parseHugePageSize(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::size_t bytes = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, bytes);
  if (text.empty() || error != std::errc{} || stop != end || !std::has_single_bit(bytes)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace plimbench::platform
