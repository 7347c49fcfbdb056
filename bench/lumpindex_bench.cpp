// lumpindex_bench.cpp - indexing a lumped file grows with its lump count:
// 100,000 lumps against 10,000
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "bench_ratio.h"
#include "foundation/lumpfiles.h"
#include "foundation/lumpindex.h"

namespace {

// A lumped file of n small lumps, written byte by byte.
std::string make_game(int n) {
    const char* base = std::getenv("TMPDIR");
    const std::string path = std::string(base && *base ? base : "/tmp") + "/lumpindex_bench_" + std::to_string(n) + ".rpg";
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        bytes += "LUMP" + std::to_string(i) + ".DAT";
        bytes += '\0';
        unsigned char size[4];
        lump_size_to_bytes(8, size);
        bytes.append(reinterpret_cast<const char*>(size), 4);
        bytes += "datadata";
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    ::close(fd);
    return path;
}

void BM_IndexLumpFile100kAgainst10k(benchmark::State& state) {
    static const std::string small = make_game(10000), large = make_game(100000);
    LumpIndex* a = nullptr;
    LumpIndex* b = nullptr;
    // Linear growth is 10 times; the goal leaves room for the larger index
    // falling out of the cache.
    bench_ratio::against(
        state, 12.0, [&] { a = indexlumpfile(large, false); }, [&] { b = indexlumpfile(small, false); },
        [&] {
            delete_lump_index(a);
            delete_lump_index(b);
        });
    if (!a) state.SkipWithError("the index could not be made");
    delete_lump_index(a);
    delete_lump_index(b);
}
BENCHMARK(BM_IndexLumpFile100kAgainst10k)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
