// The program as built, with two test seams: the first order of the run, so that tests of the
// dialogue, the output and the endings need not wait for passes of the default order, and
// optionally a made-up figure for the memory available at start, so that the program's own
// ceiling, not a limit set from outside, can stop a run.
// Usage: plimbench_probe FIRST_ORDER [AVAILABLE_BYTES]
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "driver/program.hpp"
#include "platform/memory_ceiling.hpp"

namespace {

template <typename Number>
bool parse(const char* text, Number& value) {
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  return result.ec == std::errc{} && result.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  plimbench::PLIM_settings settings;
  std::uint64_t availableBytes = 0;
  if (argc < 2 || argc > 3 || !parse(argv[1], settings.firstOrder) || settings.firstOrder < 2) return 2;
  if (argc == 3 && !parse(argv[2], availableBytes)) return 2;
  const std::optional<std::uint64_t> available =
      argc == 3 ? std::optional<std::uint64_t>(availableBytes) : plimbench::platform::availableMemory();
  return plimbench::runProgram(available, settings);
}
