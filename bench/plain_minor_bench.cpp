// Microbenchmark of the Laplace method: a whole expansion at the orders where it is practical.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "driver/working_state.hpp"
#include "solvers/plain_minor.hpp"

namespace plimbench {
namespace {

// The sum of n!/k! for k from 2 to n: one call per minor met on every path.
double plainCalls(std::int64_t n) {
  double calls = 0;
  double atDepth = 1;
  for (std::int64_t k = n; k >= 2; --k) {
    calls += atDepth;
    atDepth *= static_cast<double>(k);
  }
  return calls;
}

void BM_plainMinor(benchmark::State& bench) {
  const auto order = static_cast<std::int32_t>(bench.range(0));
  setUpPass(order);
  for (auto _ : bench) benchmark::DoNotOptimize(plainMinor(0));
  releasePass();
  bench.counters["per_call"] = benchmark::Counter(
      plainCalls(order),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_plainMinor)->DenseRange(8, 11)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace plimbench
