// What one check of the memory room costs: the program makes one before every slab of the memo
// tree and one at the set-up of every pass (8 in a pass of order 22).
#include <benchmark/benchmark.h>

#include "platform/memory_ceiling.hpp"

namespace {

void BM_MemoryRoomNow(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plimbench::platform::memoryRoomNow());
}
BENCHMARK(BM_MemoryRoomNow)->Unit(benchmark::kMicrosecond);

}  // namespace
