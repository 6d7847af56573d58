// The exact size of each expansion of a matrix of order n, for the tests that check it and the
// microbenchmarks that report time per call.
#pragma once

#include <cstdint>

namespace plimbench::measures {

// The PLIM method from the top row: 1 + n·2^(n−1) − n² calls of memoMinor. Orders 2 to 62.
constexpr std::uint64_t memoCalls(std::uint64_t n) {
  return 1 + n * (std::uint64_t{1} << (n - 1)) - n * n;
}

// Leaves of its memo tree that hold a value, one per set of at least two columns: 2^n − n − 1.
constexpr std::uint64_t memoLeaves(std::uint64_t n) {
  return (std::uint64_t{1} << n) - n - 1;
}

// Nodes of its memo tree, root included: 2^(n+1) − n − 3.
constexpr std::uint64_t memoNodes(std::uint64_t n) {
  return (std::uint64_t{1} << (n + 1)) - n - 3;
}

// Blocks the expansion allocates, every node below the root and every value cell:
// 3·2^n − 2n − 5.
constexpr std::uint64_t memoAllocations(std::uint64_t n) {
  return 3 * (std::uint64_t{1} << n) - 2 * n - 5;
}

// The Laplace method from the top row: n!/k! calls at depth n − k, for k from n down to 2, in
// all the sum of n!/k!. Orders 2 to 20.
constexpr std::uint64_t plainCalls(std::uint64_t n) {
  std::uint64_t calls = 0;
  std::uint64_t callsAtDepth = 1;
  for (std::uint64_t k = n; k >= 2; --k) {
    calls += callsAtDepth;
    callsAtDepth *= k;
  }
  return calls;
}

// Its calls at depth n − 2, which take the two-by-two minor directly: n!/2.
constexpr std::uint64_t plainBaseCases(std::uint64_t n) {
  std::uint64_t halfFactorial = 1;
  for (std::uint64_t k = 3; k <= n; ++k) halfFactorial *= k;
  return halfFactorial;
}

}  // namespace plimbench::measures
