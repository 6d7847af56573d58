// The program with a made-up figure for the memory available at start, so that an end-to-end
// test can have the program's own ceiling, not a limit set from outside, stop a run.
// Usage: plimbench_ceiling_probe AVAILABLE_BYTES
#include <charconv>
#include <cstdint>
#include <cstring>

#include "driver/program.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const char* text = argv[1];
  std::uint64_t availableBytes = 0;
  const auto [end, error] = std::from_chars(text, text + std::strlen(text), availableBytes);
  if (error != std::errc{} || *end != '\0') return 2;
  return plimbench::runProgram(availableBytes);
}
