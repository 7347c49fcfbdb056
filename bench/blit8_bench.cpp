// blit8_bench.cpp - page blits, sprite drawing and page zoom against a 55 ms tick
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "presentation/blit8.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"

namespace {

Frame* noisy_page() {
    Frame* f = frame_new(320, 200);
    for (int i = 0; i < 320 * 200; ++i) f->image[i] = static_cast<uint8_t>((i * 37) ^ (i >> 5));
    return f;
}

// The yardstick: one memcpy per row of a page.
void BM_PageRowsMemcpy(benchmark::State& state) {
    Frame* src = noisy_page();
    Frame* dest = frame_new(320, 200);
    for (auto _ : state) {
        for (int y = 0; y < 200; ++y) std::memcpy(dest->image + y * 320, src->image + y * 320, 320);
        benchmark::ClobberMemory();
    }
    frame_unload(&src);
    frame_unload(&dest);
}
BENCHMARK(BM_PageRowsMemcpy);

void BM_BlitRectOpaquePage(benchmark::State& state) {
    Frame* src = noisy_page();
    Frame* dest = frame_new(320, 200);
    for (auto _ : state) {
        blit_rect_8bit(src, dest, nullptr, 0, 0, 0, 319, 199, false);
        benchmark::ClobberMemory();
    }
    frame_unload(&src);
    frame_unload(&dest);
}
BENCHMARK(BM_BlitRectOpaquePage);

// 300 paletted 20 x 20 sprites with transparent pixels, drawn the way the
// game draws them (clip, palette table, transparent blit).
void BM_300TransparentPalettedSprites(benchmark::State& state) {
    Frame* page = frame_new(320, 200, 1, true);
    Frame* sprite = frame_new(20, 20);
    for (int i = 0; i < 400; ++i) sprite->image[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i % 16);
    Palette16 pal = {};
    for (int i = 0; i < 16; ++i) pal.col[i] = static_cast<uint8_t>(100 + i);
    pal.refcount = NOREFC;
    for (auto _ : state) {
        for (int n = 0; n < 300; ++n) drawclipped(sprite, page, &pal, (n * 53) % 330 - 10, (n * 29) % 210 - 10, true);
        benchmark::ClobberMemory();
    }
    frame_unload(&sprite);
    frame_unload(&page);
}
BENCHMARK(BM_300TransparentPalettedSprites);

void BM_ZoomPage(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    const int smooth = static_cast<int>(state.range(1));
    Frame* src = noisy_page();
    std::vector<uint8_t> dest(size_t(320 * zoom) * size_t(200 * zoom));
    for (auto _ : state) {
        zoom_8bit(src->image, dest.data(), 320, 200, 320 * zoom, zoom, smooth);
        benchmark::ClobberMemory();
    }
    frame_unload(&src);
}
BENCHMARK(BM_ZoomPage)->Args({4, 0})->Args({3, 1})->Args({2, 1});

void BM_ZoomPageTo32(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    Frame* src = noisy_page();
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; ++i) colours[size_t(i)] = 0x010101u * uint32_t(i);
    std::vector<uint32_t> dest(size_t(320 * zoom) * size_t(200 * zoom));
    for (auto _ : state) {
        zoom_8bit_to_32bit(src->image, dest.data(), 320, 200, 320 * zoom, zoom, 1, colours.data());
        benchmark::ClobberMemory();
    }
    frame_unload(&src);
}
BENCHMARK(BM_ZoomPageTo32)->Arg(2)->Arg(3);

}  // namespace

// ---- Goals: the smoothed zoom to 32 bits against copying its output ----------------

#include "bench_ratio.h"

namespace {

void BM_SmoothZoomTo32AgainstCopy(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    Frame* src = noisy_page();
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; ++i) colours[size_t(i)] = 0x010101u * uint32_t(i);
    const size_t pixels = size_t(320 * zoom) * size_t(200 * zoom);
    std::vector<uint32_t> dest(pixels), from(pixels, 1), to(pixels);
    bench_ratio::against(
        state, zoom == 3 ? 4.0 : 3.0,
        [&] {
            zoom_8bit_to_32bit(src->image, dest.data(), 320, 200, 320 * zoom, zoom, 1, colours.data());
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(to.data(), from.data(), pixels * 4);
            benchmark::ClobberMemory();
        });
    frame_unload(&src);
}
BENCHMARK(BM_SmoothZoomTo32AgainstCopy)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

#include <emmintrin.h>

namespace {

// Beside the smoothed zoom 3: each output row is one pass over its colour
// indices 16 at a time, reading the four diagonal neighbours and the pixel
// itself and storing the result, that writes the 16 tripled colours of each
// step into the destination, the row above being the one just written. This
// is that pass with the reads and stores alone (no compares, no tripling of
// the source rows), over a zoomed page, against the same copy of the output:
// what the memory pattern costs by itself.
void BM_SmoothZoom3Floor(benchmark::State& state) {
    constexpr int kCols = 960, kRows = 600;
    std::vector<uint32_t> img(size_t(kCols) * kRows), from(img.size(), 1), to(img.size());
    std::vector<uint32_t> colours(kCols, 5);
    std::vector<uint8_t> rows(4 * size_t(kCols), 3);
    bench_ratio::against(
        state, 4.0,
        [&] {
            uint8_t* top = rows.data();
            uint8_t* out = top + kCols;
            const uint8_t* mid = out + kCols;
            const uint8_t* bot = mid + kCols;
            for (int m = 0; m < kRows; ++m) {
                uint32_t* d = img.data() + size_t(m) * kCols;
                for (int x = 1; x + 15 <= kCols - 2; x += 16) {
                    auto at = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
                    const __m128i v = _mm_or_si128(_mm_or_si128(at(top + x + 1), at(bot + x - 1)),
                                                   _mm_or_si128(_mm_or_si128(at(top + x - 1), at(bot + x + 1)), at(mid + x)));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), v);
                    for (int q = x; q < x + 16; q += 4)
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + q),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours.data() + q)));
                }
                std::swap(top, out);
            }
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(to.data(), from.data(), img.size() * 4);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_SmoothZoom3Floor)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
