// tilemaps_bench.cpp - loading and merging large tile-layer lumps, next to
// plain reads of the same files
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/paths.h"
#include "gamedata/tilemaps.h"

namespace {

// Generates four tile-layer files in a temporary folder, then times LoadTilemaps and MergeTilemap
// on them. Each benchmark takes its paths and byte counts from the one shared Fixture, which is
// built on first use, outside the timed loops. The plain_read benchmarks report the same byte
// totals as the routines they are set against, so the throughput figures compare directly.
constexpr int kSide = 1000;
constexpr int kLayers = 8;
constexpr size_t kLayerBytes = size_t(kSide) * kSide;

// The 11-byte header holds the side at bytes 7-8 and again at 9-10, low byte first (1000 is E8
// 03), and zeros before that. One byte per tile follows, layer after layer.
std::string tilemap_file(int layers, int seed, int changed_every) {
    std::string bytes(11, '\0');
    bytes[7] = char(kSide & 0xFF);
    bytes[8] = char(kSide >> 8);
    bytes[9] = char(kSide & 0xFF);
    bytes[10] = char(kSide >> 8);
    bytes.resize(11 + kLayerBytes * size_t(layers));
    for (size_t i = 11; i < bytes.size(); ++i) {
        const size_t t = i - 11;
        // The t / kSide term shifts every row by one more: tile 1000 gets 7001 & 0xFF = 89, where
        // t * 7 alone would give 88.
        bytes[i] = char((t * 7 + t / kSide) & 0xFF);
        // Zero is tested first because it would be a division by zero in the remainder. With 100,
        // tiles 0, 100, 200 and so on change, which are columns 0 to 900 of every row; a 255 plus
        // seed 1 wraps to 0.
        if (changed_every && t % size_t(changed_every) == 0) bytes[i] = char(bytes[i] + seed);
    }
    return bytes;
}

struct Fixture {
    std::string dir, big, big_new, one_old, one_new;
    int64_t big_bytes = 0, one_bytes = 0;
    Fixture() {
        const char* base = std::getenv("TMPDIR");
        dir = std::string(base && *base ? base : "/tmp") + "/tilemapbench-XXXXXX";
        // mkdtemp fills in the X's in place and needs them at the very end, so the slash is added
        // only afterwards.
        if (!mkdtemp(dir.data())) std::abort();
        dir += "/";
        log_dir = dir;
        big = dir + "eight.t";
        big_new = dir + "eight-new.t";
        one_old = dir + "one-old.t";
        one_new = dir + "one-new.t";
        // The editor changed one tile in a hundred.
        write_file_bytes(big, tilemap_file(kLayers, 0, 0));
        write_file_bytes(big_new, tilemap_file(kLayers, 1, 100));
        write_file_bytes(one_old, tilemap_file(1, 0, 0));
        write_file_bytes(one_new, tilemap_file(1, 1, 100));
        // 8,000,011 bytes. This must match what tilemap_file wrote: plain_read sizes its request
        // by it and aborts if the file is shorter.
        big_bytes = 11 + int64_t(kLayerBytes) * kLayers;
        one_bytes = 11 + int64_t(kLayerBytes);
    }
    ~Fixture() { delete_folder(dir, true); }
};

Fixture& fixture() {
    // The static is destroyed at normal exit, which deletes the folder.
    static Fixture f;
    return f;
}

// The yardstick: the whole file read with one read call into a buffer that
// is already there, the least a load of it can cost.
void plain_read(const std::string& path, std::vector<char>& buf) {
    int fd = ::open(path.c_str(), O_RDONLY);
    // A short read aborts too, so no timing covers less than the full buffer.
    if (fd < 0 || ::read(fd, buf.data(), buf.size()) != ssize_t(buf.size())) std::abort();
    ::close(fd);
    benchmark::DoNotOptimize(buf.data());
}

void BM_LoadTilemaps_8x1000x1000(benchmark::State& state) {
    Fixture& f = fixture();
    // Declared outside the loop, so passes after the first load into an array that is already
    // filled.
    std::vector<TileMap> layers;
    for (auto _ : state) {
        LoadTilemaps(layers, f.big);
        benchmark::DoNotOptimize(layers.data());
    }
    if (layers.size() != size_t(kLayers)) state.SkipWithError("wrong layer count");
    state.SetBytesProcessed(state.iterations() * f.big_bytes);
}
BENCHMARK(BM_LoadTilemaps_8x1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into a new array each time: every layer is allocated afresh.
void BM_LoadTilemaps_fresh_8x1000x1000(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Its destruction at the end of each pass is timed as well.
        std::vector<TileMap> layers;
        LoadTilemaps(layers, f.big);
        benchmark::DoNotOptimize(layers.data());
    }
    state.SetBytesProcessed(state.iterations() * f.big_bytes);
}
BENCHMARK(BM_LoadTilemaps_fresh_8x1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_plain_read_8x1000x1000(benchmark::State& state) {
    Fixture& f = fixture();
    // The vector zeroes its bytes here, so the buffer's memory is already touched before timing
    // starts.
    std::vector<char> buf(size_t(f.big_bytes));
    for (auto _ : state) plain_read(f.big, buf);
    state.SetBytesProcessed(state.iterations() * f.big_bytes);
}
BENCHMARK(BM_plain_read_8x1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MergeTilemap_1000x1000(benchmark::State& state) {
    Fixture& f = fixture();
    TileMap live;
    LoadTilemap(live, f.one_old);
    for (auto _ : state) {
        // live is not reloaded between passes, so each merge starts from the result of the one
        // before.
        MergeTilemap(live, f.one_new, f.one_old);
        benchmark::DoNotOptimize(live.data.data());
    }
    // Two files go into each merge, hence twice 1,000,011 bytes.
    state.SetBytesProcessed(state.iterations() * 2 * f.one_bytes);
}
BENCHMARK(BM_MergeTilemap_1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_plain_read_both_1000x1000(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> a(size_t(f.one_bytes)), b(size_t(f.one_bytes));
    for (auto _ : state) {
        plain_read(f.one_new, a);
        plain_read(f.one_old, b);
    }
    state.SetBytesProcessed(state.iterations() * 2 * f.one_bytes);
}
BENCHMARK(BM_plain_read_both_1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The array form over all eight layers, against plain reads of both versions.
void BM_MergeTilemaps_8x1000x1000(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<TileMap> live;
    LoadTilemaps(live, f.big);
    for (auto _ : state) {
        MergeTilemap(live, f.big_new, f.big);
        benchmark::DoNotOptimize(live.data());
    }
    state.SetBytesProcessed(state.iterations() * 2 * f.big_bytes);
}
BENCHMARK(BM_MergeTilemaps_8x1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_plain_read_both_8x1000x1000(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> a(size_t(f.big_bytes)), b(size_t(f.big_bytes));
    for (auto _ : state) {
        plain_read(f.big_new, a);
        plain_read(f.big, b);
    }
    state.SetBytesProcessed(state.iterations() * 2 * f.big_bytes);
}
BENCHMARK(BM_plain_read_both_8x1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
