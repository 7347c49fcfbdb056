// dissolves_bench.cpp - a battle's worth of dissolving enemies in one tick:
// eight 80x80 sprites half-way through a dissolve, one style per run
#include <benchmark/benchmark.h>

#include "foundation/randomgen.h"
#include "presentation/dissolves.h"
#include "presentation/frame.h"

namespace {

constexpr int kEnemies = 8;
constexpr int32_t kTicks = 20;

void BM_EightDissolvesHalfWay(benchmark::State& state) {
    const int32_t style = static_cast<int32_t>(state.range(0));
    Frame* sprites[kEnemies];
    for (int i = 0; i < kEnemies; ++i) {
        sprites[i] = frame_new(80, 80);
        for (int p = 0; p < 80 * 80; ++p) sprites[i]->image[p] = static_cast<uint8_t>(1 + (p * 7 + i) % 255);
    }
    seed_mersenne_twister(42);
    for (auto _ : state) {
        for (Frame* s : sprites) {
            Frame* r = frame_dissolved(s, kTicks, kTicks / 2, style);
            benchmark::DoNotOptimize(r->mask[0]);
            frame_unload(&r);
        }
    }
    for (Frame*& s : sprites) frame_unload(&s);
}
BENCHMARK(BM_EightDissolvesHalfWay)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

}  // namespace
