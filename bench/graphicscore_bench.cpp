// graphicscore_bench.cpp - one present of a 320 x 200 page through the SDL
// backend at zoom 3 with smoothing, on SDL's dummy video driver. The goal is
// a tenth of a 55 ms tick: under 5.5 ms a present.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/debuglog.h"
#include "presentation/frame.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/videopages.h"

namespace {

void BM_PresentPageZoom3Smooth(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    log_dir = std::filesystem::temp_directory_path().string() + "/";
    init_backend_list();
    prefer_backend(&sdl_backend);
    load_any_backend(true);
    gfx_backend_slots.gfx_setoption("z", "3");
    gfx_backend_slots.gfx_setoption("s", "1");
    init_graphics();
    MasterPalette pal;
    for (int i = 0; i < 256; ++i) pal[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i), 0};
    setpal(pal);
    // Diagonal stripes: edges for the smoothing filter everywhere.
    Frame* page = vpages[0];
    for (int y = 0; y < page->h; ++y)
        for (int x = 0; x < page->w; ++x) page->image[y * page->pitch + x] = static_cast<uint8_t>(((x + y) / 4) % 7 * 30);
    for (auto _ : state) present_page(0);
    close_graphics();
    init_backend_list();
}

}  // namespace

BENCHMARK(BM_PresentPageZoom3Smooth)->Unit(benchmark::kMillisecond);
