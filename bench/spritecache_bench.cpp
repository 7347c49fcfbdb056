// spritecache_bench.cpp - a cached frame_load costs little more than a bare
// lookup in the cache's hash table
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/gamestate.h"
#include "foundation/hashtable.h"
#include "presentation/frame.h"
#include "presentation/spritecache.h"

namespace {

constexpr int kSets = 64;

// Hero sets 0..63 in a fresh folder, each loaded once so all are cached and held.
struct CachedSets {
    std::string folder;
    Frame* held[kSets] = {};
    CachedSets() {
        folder = (std::filesystem::temp_directory_path() / "torvanel-bench-XXXXXX").string();
        if (!mkdtemp(folder.data())) return;
        lumpbase = folder + "/game";
        std::FILE* f = std::fopen((lumpbase + ".pt0").c_str(), "wb");
        const std::string set(32 * 40 * 8 / 2, '\x12');
        for (int i = 0; i < kSets && f; ++i) std::fwrite(set.data(), 1, set.size(), f);
        if (f) std::fclose(f);
        init_sprite_types();
        sprite_cache_init();
        for (int i = 0; i < kSets; ++i) held[i] = frame_load(0, i);
    }
    ~CachedSets() {
        for (Frame*& f : held) frame_unload(&f);
        sprite_empty_cache();
        std::filesystem::remove_all(folder);
    }
};

void BM_CachedFrameLoad(benchmark::State& state) {
    CachedSets sets;
    int i = 0;
    for (auto _ : state) {
        Frame* f = frame_load(0, i);
        benchmark::DoNotOptimize(f);
        --f->refcount;  // gives the reference back without timing frame_unload
        i = (i + 1) % kSets;
    }
}
BENCHMARK(BM_CachedFrameLoad);

void BM_BareHashLookup(benchmark::State& state) {
    CachedSets sets;
    int i = 0;
    for (auto _ : state) {
        void* item = hash_find(sprcache, uint32_t(i));
        benchmark::DoNotOptimize(item);
        i = (i + 1) % kSets;
    }
}
BENCHMARK(BM_BareHashLookup);

}  // namespace
