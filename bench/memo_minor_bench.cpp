// Microbenchmarks of the PLIM method: a whole expansion and the release of its tree.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "driver/working_state.hpp"
#include "solvers/memo_minor.hpp"
#include "tests/support/expansion_counts.hpp"

namespace plimbench {
namespace {

void reportPerCall(benchmark::State& bench, std::int64_t n) {
  const auto calls = static_cast<double>(measures::memoCalls(static_cast<std::uint64_t>(n)));
  // Inverted rates: seconds per call and per walk step (one step per column per call).
  bench.counters["per_call"] = benchmark::Counter(
      calls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench.counters["per_step"] = benchmark::Counter(
      calls * static_cast<double>(n),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One expansion from the top row on a fresh tree, as the program times it.
void BM_memoMinor(benchmark::State& bench) {
  const auto order = static_cast<std::int32_t>(bench.range(0));
  for (auto _ : bench) {
    bench.PauseTiming();
    setUpPass(order);
    bench.ResumeTiming();
    benchmark::DoNotOptimize(memoMinor(0));
    bench.PauseTiming();
    releasePass();
    bench.ResumeTiming();
  }
  reportPerCall(bench, order);
}
BENCHMARK(BM_memoMinor)->DenseRange(9, 11)->DenseRange(16, 22, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Destruction of a finished tree, which the program does outside the timed span.
void BM_releaseTree(benchmark::State& bench) {
  const auto order = static_cast<std::int32_t>(bench.range(0));
  for (auto _ : bench) {
    bench.PauseTiming();
    setUpPass(order);
    benchmark::DoNotOptimize(memoMinor(0));
    bench.ResumeTiming();
    releasePass();
  }
}
BENCHMARK(BM_releaseTree)->DenseRange(16, 22, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace plimbench

BENCHMARK_MAIN();
