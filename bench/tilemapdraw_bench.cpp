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
