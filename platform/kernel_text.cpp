// Reading the texts of the kernel's files.
#include "platform/kernel_text.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace plimbench::platform {

std::optional<std::string_view> PLIM_lines::next() {
  const std::size_t end = rest_.find('\n');
  // An unfinished line stays in `rest_`: "a\nb" gives "a", then nullopt on this and every later
  // call, with "b" left for rest().
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = rest_.substr(0, end);
  rest_.remove_prefix(end + 1);
  return line;
}

std::string_view takeUntil(std::string_view& text, char separator) {
  const std::size_t end = std::min(text.find(separator), text.size());
  const std::string_view taken = text.substr(0, end);
  // Without a separator `end` is already the text's size, and one more would overrun it. "7 9" cut
  // at a blank leaves "9"; cutting that leaves an empty text.
  text.remove_prefix(std::min(end + 1, text.size()));
  return taken;
}

std::optional<std::uint64_t> wholeNumber(std::string_view text) {
  // from_chars alone would accept a figure followed by anything.
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace plimbench::platform
