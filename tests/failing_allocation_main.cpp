// plimbench with one chosen allocation failing, for the sweep over every allocation of a run.
//
// Usage: plimbench_failing_allocation FIRST_ORDER K
// Runs the program from FIRST_ORDER, PLIM method only, on a clock that puts the second pass
// over a limit of one minute, and fails the K-th allocation counted from the start of the run.
// With K = 0 nothing fails, and the number of allocations the run made is written to standard
// error at its end.
#include "driver/benchmark_run.hpp"
#include "platform/abnormal_end.hpp"
#include "platform/console.hpp"
#include "platform/wall_clock.hpp"
#include "tests/support/failing_allocation.hpp"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string_view>

namespace {

// Three readings per pass (seed, start, end); the sixth ends the second pass 61 s after it began.
plimbench::platform::PLIM_reading secondPassOverAMinute() {
  constexpr std::int64_t start = 1'700'000'000;
  static int reads = 0;
  ++reads;
  return {reads < 6 ? start : start + 61, 0};
}

template <typename Number>
bool parse(std::string_view text, Number& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t firstOrder = 0;
  std::uint64_t failing = 0;
  if (argc != 3 || !parse(argv[1], firstOrder) || firstOrder < 2 || !parse(argv[2], failing)) {
    std::cerr << "usage: plimbench_failing_allocation FIRST_ORDER K\n";
    return 2;
  }
  plimbench::platform::installAbnormalEnd();
  std::ios::sync_with_stdio(false);
  plimbench::platform::PLIM_console console{std::cin, std::cout};
  plimbench::platform::setWallClockSource(secondPassOverAMinute);

  plimbench::testing::failAllocationNumber(failing);
  const int status = plimbench::runBenchmark(console, {firstOrder, true, false});
  const std::uint64_t made = plimbench::testing::allocationsCounted();
  if (failing == 0) std::cerr << made << '\n';
  return status;
}
