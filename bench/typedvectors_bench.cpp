// typedvectors_bench.cpp - appending integers to a typed vector against std::vector
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/typedvectors.h"

namespace {

// Times 100,000 single int32_t appends through array_append and through push_back. Both containers
// start at size 0 in every iteration and are released before it ends, so growing and freeing the
// storage count towards both figures.
constexpr int kAppends = 100'000;

void BM_ArrayAppendInt(benchmark::State& state) {
    for (auto _ : state) {
        int32_t* v = nullptr;
        new_int_vector(&v, 0);
        for (int32_t i = 0; i < kAppends; ++i) array_append(&v, &i);
        benchmark::DoNotOptimize(v);
        array_free(&v);
    }
}
BENCHMARK(BM_ArrayAppendInt)->Unit(benchmark::kMicrosecond);

void BM_StdVectorPushBack(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < kAppends; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_StdVectorPushBack)->Unit(benchmark::kMicrosecond);

}  // namespace
