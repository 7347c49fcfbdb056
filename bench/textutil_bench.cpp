// textutil_bench.cpp - word wrapping must stay close to linear in the text's length
#include "foundation/textutil.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Words of 1 to 12 letters, an occasional line feed.
std::string prose(size_t bytes) {
    std::mt19937 gen(11);
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes) {
        size_t word = 1 + gen() % 12;
        text.append(word, static_cast<char>('a' + gen() % 26));
        text += (gen() % 16 == 0) ? '\n' : ' ';
    }
    text.resize(bytes);
    return text;
}

// On a shared machine the fastest repetition is the steadiest figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Every size wraps pieces of the same 1 MB of prose, taken in turn, so the
// smaller size cannot profit from meeting the very same text (and branches)
// again on every iteration.
void BM_word_wrap(benchmark::State& state) {
    static const std::string all = prose(1000 * 1000);
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<std::string> pieces;
    for (size_t at = 0; at + size <= all.size(); at += size) pieces.push_back(all.substr(at, size));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(word_wrap(pieces[next], 38, "\n"));
        next = (next + 1) % pieces.size();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_word_wrap)
    ->Arg(100 * 1000)
    ->Arg(1000 * 1000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

// One long word: every line is a hard break.
void BM_word_wrap_no_spaces(benchmark::State& state) {
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) benchmark::DoNotOptimize(word_wrap(text, 38, "\n"));
}
BENCHMARK(BM_word_wrap_no_spaces)
    ->Arg(100 * 1000)
    ->Arg(1000 * 1000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

}  // namespace
