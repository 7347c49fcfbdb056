// tilemapdraw_bench.cpp - drawing 8 map layers costs little more than
// drawing the same tiles straight with drawclipped, and scrolling a million
// tiles out (wrapped) costs what drawing at 0, 0 does
#include <benchmark/benchmark.h>

#include <vector>

#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/tilemapdraw.h"
#include "presentation/videopages.h"

namespace {

constexpr int kLayers = 8;

struct Scene {
    std::vector<TileMap> layers;
    TilesetCacheEntry tileset;
    Scene() {
        init_video_state();
        set_outside_tile(-1);
        tileset.spr = frame_new(20, 3200);
        for (int i = 0; i < 20 * 3200; ++i) tileset.spr->image[i] = uint8_t(i % 7);  // some transparent pixels
        for (int l = 0; l < kLayers; ++l) {
            TileMap m;
            m.wide = 64;
            m.high = 50;
            m.layer = l;
            for (int i = 0; i < 64 * 50; ++i) m.data.push_back(uint8_t(1 + (i * 7 + l) % 159));
            layers.push_back(std::move(m));
        }
    }
    ~Scene() { frame_unload(&tileset.spr); }
};

void BM_DrawmapLayers(benchmark::State& state) {
    Scene scene;
    const int32_t x = int32_t(state.range(0));
    for (auto _ : state) {
        for (const TileMap& layer : scene.layers) drawmap(layer, x, x, &scene.tileset, 1, layer.layer > 0);
        benchmark::ClobberMemory();
    }
}
// 0: at the map's corner; 20000000: a million tiles out in both directions.
BENCHMARK(BM_DrawmapLayers)->Arg(0)->Arg(20000000);

// The same 16 x 10 tiles a layer, drawn from views made once beforehand.
void BM_DirectDrawclipped(benchmark::State& state) {
    Scene scene;
    std::vector<Frame*> tiles;
    for (int t = 0; t < 160; ++t) tiles.push_back(frame_new_view(scene.tileset.spr, 0, 20 * t, 20, 20));
    Frame* page = vpages[1];
    for (auto _ : state) {
        for (const TileMap& layer : scene.layers)
            for (int row = 0; row < 10; ++row)
                for (int col = 0; col < 16; ++col)
                    drawclipped(tiles[layer.data[size_t(row * 64 + col)]], page, nullptr, col * 20, row * 20,
                                layer.layer > 0);
        benchmark::ClobberMemory();
    }
    for (Frame*& t : tiles) frame_unload(&t);
}
BENCHMARK(BM_DirectDrawclipped);

}  // namespace

// ---- Goals: a field frame and one layer against a page copy ---------------------

#include <cstring>

#include "bench_ratio.h"
#include "presentation/palette16.h"

namespace {

constexpr int kPageBytes = 320 * 200;

// The yardstick of page drawing: one page's bytes copied with memcpy.
struct PageCopy {
    std::vector<uint8_t> from = std::vector<uint8_t>(kPageBytes, 7), to = std::vector<uint8_t>(kPageBytes);
    void operator()() {
        std::memcpy(to.data(), from.data(), kPageBytes);
        benchmark::ClobberMemory();
    }
};

// What the field draws each tick: the page cleared, eight map layers
// scrolled to a new position, and 60 paletted 20 x 20 walkabout sprites.
void BM_FieldFrame(benchmark::State& state) {
    Scene scene;
    Frame* sprite = frame_new(20, 20);
    for (int i = 0; i < 400; ++i) sprite->image[i] = uint8_t(i % 5 == 0 ? 0 : i % 16);
    Palette16 pal = {};
    for (int i = 0; i < 16; ++i) pal.col[i] = uint8_t(100 + i);
    pal.refcount = NOREFC;
    PageCopy copy;
    int tick = 0;
    bench_ratio::against(
        state, 240.0,
        [&] {
            Frame* page = vpages[1];
            frame_clear(page, 0);
            const int32_t x = 7 + (tick * 3) % 1280, y = 3 + (tick * 2) % 1000;
            for (const TileMap& layer : scene.layers) drawmap(layer, x, y, &scene.tileset, 1, layer.layer > 0);
            for (int n = 0; n < 60; ++n)
                drawclipped(sprite, page, &pal, (n * 53 + tick) % 330 - 10, (n * 29 + tick) % 210 - 10, true);
            ++tick;
            benchmark::ClobberMemory();
        },
        copy);
    // The frame's own budget: under 2% of a 10 ms tick.
    state.counters["budget_us"] = 200;
    state.counters["budget_met"] = state.counters["ours_us"] <= 200 ? 1 : 0;
    frame_unload(&sprite);
}
BENCHMARK(BM_FieldFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One transparent layer over the whole page, scrolled so that every edge
// tile is cut by the clip.
void BM_TransparentLayer(benchmark::State& state) {
    Scene scene;
    PageCopy copy;
    int tick = 0;
    bench_ratio::against(
        state, 25.0,
        [&] {
            const int32_t x = 7 + (tick * 3) % 1280, y = 3 + (tick * 2) % 1000;
            drawmap(scene.layers[1], x, y, &scene.tileset, 1, true);
            ++tick;
            benchmark::ClobberMemory();
        },
        copy);
}
BENCHMARK(BM_TransparentLayer)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
