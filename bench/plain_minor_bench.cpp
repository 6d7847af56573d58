// Microbenchmark of the Laplace method: a whole expansion at the orders where it is practical.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "driver/working_state.hpp"
#include "solvers/plain_minor.hpp"
#include "tests/support/expansion_counts.hpp"

namespace plimbench {
namespace {

void BM_plainMinor(benchmark::State& bench) {
  const auto order = static_cast<std::int32_t>(bench.range(0));
  setUpPass(order);
  for (auto _ : bench) benchmark::DoNotOptimize(plainMinor(0));
  releasePass();
  bench.counters["per_call"] = benchmark::Counter(
      static_cast<double>(measures::plainCalls(static_cast<std::uint64_t>(order))),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_plainMinor)->DenseRange(8, 11)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace plimbench
