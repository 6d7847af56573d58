// Memory ceiling of the process: the rule and the parsing, the same on every platform.
#include "platform/memory_ceiling.hpp"

#include <algorithm>
#include <charconv>

namespace plimbench::platform {
namespace {

constexpr std::uint64_t minimumMargin = std::uint64_t{256} << 20U;
constexpr std::uint64_t kibibyte = 1024;

}  // namespace

std::optional<std::uint64_t> leadingNumber(std::string_view text) {
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data() + start) return std::nullopt;
  return value;
}

std::uint64_t safetyMargin(std::uint64_t availableBytes) {
  return std::max(availableBytes / 8U, minimumMargin);
}

std::uint64_t memoryCeiling(std::optional<std::uint64_t> availableBytes, std::uint64_t bytesInUse,
                            std::uint64_t currentLimit) {
  if (!availableBytes) return currentLimit;
  const std::uint64_t margin = safetyMargin(*availableBytes);
  const std::uint64_t room = *availableBytes > margin ? *availableBytes - margin : 0U;
  // Saturates instead of wrapping into a tiny limit.
  const std::uint64_t ceiling = room > noLimit - bytesInUse ? noLimit : bytesInUse + room;
  return std::min(ceiling, currentLimit);
}

std::optional<std::uint64_t> parseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view key = "MemAvailable:";
  std::size_t at = 0;
  while (at < meminfo.size()) {
    const std::size_t lineEnd = std::min(meminfo.find('\n', at), meminfo.size());
    const std::string_view line = meminfo.substr(at, lineEnd - at);
    at = lineEnd + 1;
    if (!line.starts_with(key)) continue;
    const std::optional<std::uint64_t> kib = leadingNumber(line.substr(key.size()));
    if (!kib || !line.ends_with(" kB") || *kib > noLimit / kibibyte) return std::nullopt;
    return *kib * kibibyte;
  }
  return std::nullopt;
}

}  // namespace plimbench::platform
