// 10 MB written 4 bytes at a time: the buffered writer against stdio with a
// 64 KB buffer. Opening and closing are outside the timing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "foundation/bufferedfile.h"

namespace {

// A multiple of 4, so the loops below write exactly this much: 2,621,440 writes of 4 bytes in each
// iteration.
constexpr int64_t kTotal = 10 * 1024 * 1024;

// An unset or empty TMPDIR falls back to /tmp, so the name never lands in the root folder.
std::string bench_path(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

void BM_BufferedFileWrite4(benchmark::State& state) {
    const std::string path = bench_path("torvanel_bench_buffered.bin");
    const unsigned char word[4] = {1, 2, 3, 4};
    for (auto _ : state) {
        state.PauseTiming();
        BufferedFile* bf = OpenBufferedFile(path);
        state.ResumeTiming();
        for (int64_t n = 0; n < kTotal; n += 4) BufferedFileWrite(bf, word, 4);
        // The clock stops before the close, so whatever the close itself still has to do is not
        // counted, as with fclose in the stdio run.
        state.PauseTiming();
        CloseBufferedFile(bf);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_Fwrite4(benchmark::State& state) {
    const std::string path = bench_path("torvanel_bench_stdio.bin");
    const unsigned char word[4] = {1, 2, 3, 4};
    // The stream uses this array until fclose, so it must outlive the stream; static also keeps 64
    // KB off the stack.
    static char buffer[65536];
    for (auto _ : state) {
        state.PauseTiming();
        FILE* f = std::fopen(path.c_str(), "wb");
        // setvbuf has to come after the open and before the first write.
        std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
        state.ResumeTiming();
        for (int64_t n = 0; n < kTotal; n += 4) std::fwrite(word, 1, 4, f);
        state.PauseTiming();
        std::fclose(f);
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * kTotal);
}

}  // namespace

BENCHMARK(BM_BufferedFileWrite4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fwrite4)->Unit(benchmark::kMillisecond);
