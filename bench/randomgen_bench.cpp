// randomgen_bench.cpp - draws from the program's generator against the
// standard library's Mersenne twister making as many words
#include "foundation/randomgen.h"

#include <algorithm>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDraws = 10000000;

// On a shared machine the fastest repetition is the steadiest figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_rand_below(benchmark::State& state) {
    seed_mersenne_twister(5);
    for (auto _ : state) {
        int32_t sum = 0;
        for (int i = 0; i < kDraws; ++i) sum += rand_below(100);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_rand_below)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_std_mt19937_words(benchmark::State& state) {
    std::mt19937 gen(5);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int i = 0; i < kDraws; ++i) sum += gen();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_std_mt19937_words)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace
