// gfx_fb_bench.cpp - presenting a page through the frame-buffer backend at
// depth 32 and zoom 2, against the page zoom alone on the same page: the
// backend's own work (lock, clipping, copy to the window) should at most
// double the cost of the zoom.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "presentation/blit8.h"
#include "presentation/fbwindow.h"
#include "presentation/gfx_fb.h"
#include "presentation/gfxbackend.h"

namespace {

std::vector<uint8_t> bench_page() {
    std::vector<uint8_t> page(320 * 200);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7 % 256);
    return page;
}

void BM_FbShowPage32Zoom2(benchmark::State& state) {
    fbwin_reset();
    gfx_fb_reset();
    init_backend_list();
    if (!load_backend(&fb_backend)) {
        state.SkipWithError("fb backend did not bind");
        return;
    }
    gfx_backend_slots.gfx_setoption("z", "2");
    gfx_backend_slots.gfx_setoption("d", "32");
    char info[64] = {};
    gfx_backend_slots.gfx_init(nullptr, "", info, 63);
    RGBcolor pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    gfx_backend_slots.gfx_setpal(pal);
    std::vector<uint8_t> page = bench_page();
    for (auto _ : state) {
        gfx_backend_slots.gfx_showpage(page.data(), 320, 200);
        benchmark::ClobberMemory();
    }
    init_backend_list();
    gfx_fb_reset();
    fbwin_reset();
}
BENCHMARK(BM_FbShowPage32Zoom2);

void BM_Zoom8To32Zoom2Alone(benchmark::State& state) {
    std::array<uint32_t, 256> colours;
    for (int i = 0; i < 256; ++i) colours[size_t(i)] = 0xFF000000u | 0x010101u * uint32_t(i);
    std::vector<uint8_t> page = bench_page();
    std::vector<uint32_t> dest(640 * 400);
    for (auto _ : state) {
        zoom_8bit_to_32bit(page.data(), dest.data(), 320, 200, 640, 2, 0, colours.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Zoom8To32Zoom2Alone);

}  // namespace
