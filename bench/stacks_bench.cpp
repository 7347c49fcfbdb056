// stacks_bench.cpp - the interpreter's reserve / set-position pattern on a word stack
#include <benchmark/benchmark.h>

#include "foundation/stacks.h"

namespace {

constexpr int kPairs = 10'000'000;

// One iteration: 10 M pairs of a reservation, two inline pushes and a return
// to a depth of 0 or 1 word, so the depth keeps changing the
// way a running script's does; the stack has already grown to its size.
void BM_ReserveAndSetPosition(benchmark::State& state) {
    WordStack s{};
    init_word_stack(s);
    reserve_word_stack(s, 64);
    const int32_t* block = s.base;
    const int32_t capacity = s.capacity;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            const int32_t depth = s.top;
            reserve_word_stack(s, 3);
            s.base[s.top++] = i;
            s.base[s.top++] = depth;
            setstackposition(s, i & 1);
        }
        benchmark::ClobberMemory();
        setstackposition(s, 0);
    }
    if (s.base != block || s.capacity != capacity) state.SkipWithError("the steady state allocated");
    state.counters["pairs"] = kPairs;
    free_word_stack(s);
}
BENCHMARK(BM_ReserveAndSetPosition)->Unit(benchmark::kMillisecond);

}  // namespace
