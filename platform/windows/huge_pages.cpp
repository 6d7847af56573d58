// Huge pages on Windows: none. Its large pages need the "Lock pages in memory" privilege, which
// ordinary users do not hold, and cannot be paged out; the program runs on ordinary pages.
#include "platform/huge_pages.hpp"

namespace plimbench::platform {

std::optional<std::size_t> hugePageBytes() { return std::nullopt; }

bool adviseHugePages(void* address, std::size_t bytes) noexcept {
  static_cast<void>(address);
  static_cast<void>(bytes);
  return false;
}

bool adviseSmallPages(void* address, std::size_t bytes) noexcept {
  static_cast<void>(address);
  static_cast<void>(bytes);
  return false;
}

// Windows commits a page at its first touch and has no call that does so ahead for a range.
bool populatePages(void* address, std::size_t bytes) noexcept {
  static_cast<void>(address);
  static_cast<void>(bytes);
  return false;
}

// Never needed: with no huge pages there is nothing to weigh small pages against.
std::optional<std::uint64_t> threadCpuNanoseconds() noexcept { return std::nullopt; }

std::optional<std::uint64_t> firstTouchNanoseconds(void* address, std::size_t bytes) noexcept {
  static_cast<void>(address);
  static_cast<void>(bytes);
  return std::nullopt;
}

std::optional<std::string_view> hugePageSwitchMissing() {
  return "Windows has no switch for a program's huge pages (it gives ordinary programs none anyway)";
}

bool switchHugePages(bool on) noexcept { return on; }

}  // namespace plimbench::platform
