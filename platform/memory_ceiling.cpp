// Memory ceiling of the process: the rule and the parsing, the same on every platform.
#include "platform/memory_ceiling.hpp"

#include <algorithm>

#include "platform/kernel_text.hpp"

namespace plimbench::platform {
namespace {

constexpr std::uint64_t minimumMargin = std::uint64_t{256} << 20U;
constexpr std::uint64_t kibibyte = 1024;

// Set at start, before the prompt: the program has no other thread by then.
std::optional<std::uint64_t> fixedMachineMargin;

}  // namespace

std::uint64_t safetyMargin(std::uint64_t availableBytes) {
  return std::max(availableBytes / 8U, minimumMargin);
}

std::uint64_t machineMargin() {
  if (!fixedMachineMargin) fixMachineMargin(availableMemory());
  return *fixedMachineMargin;
}

void fixMachineMargin(std::optional<std::uint64_t> availableBytes) {
  // Unknown memory still keeps the least margin back.
  const std::uint64_t margin = safetyMargin(availableBytes.value_or(0U));
  fixedMachineMargin = std::max(fixedMachineMargin.value_or(0U), margin);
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
  constexpr std::string_view unit = " kB";
  PLIM_lines lines(meminfo);
  while (std::optional<std::string_view> line = lines.next()) {
    if (!line->starts_with(key)) continue;
    line->remove_prefix(key.size());
    if (!line->ends_with(unit)) return std::nullopt;
    line->remove_suffix(unit.size());
    // The kernel right-aligns the figure with blanks.
    line->remove_prefix(std::min(line->find_first_not_of(' '), line->size()));
    const std::optional<std::uint64_t> kib = wholeNumber(*line);
    if (!kib || *kib > noLimit / kibibyte) return std::nullopt;
    return *kib * kibibyte;
  }
  return std::nullopt;
}

}  // namespace plimbench::platform
