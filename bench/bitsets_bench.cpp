// bitsets_bench.cpp - tag tests as the field and scripts make them
#include <benchmark/benchmark.h>

#include "foundation/bitsets.h"

namespace {

void BM_readbit_10M(benchmark::State& state) {
    IntArray tags(0, 1023);
    for (int i = 0; i <= 1023; ++i) tags[i] = i * 40503;
    for (auto _ : state) {
        int set = 0;
        for (int i = 0; i < 10000000; ++i) set += readbit(tags, 0, i & 16383);
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_readbit_10M)->Unit(benchmark::kMillisecond);

}  // namespace
