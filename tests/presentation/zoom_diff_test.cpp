// zoom_diff_test.cpp - the zoom routines give the same pixels as zooming
// block by block and then smoothing the whole image a pixel at a time, on
// random images, sizes, pitches and colour tables; that plain form is kept
// here as the reference
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "presentation/blit8.h"

namespace {

template <typename Pixel>
void reference_smooth(Pixel* img, int32_t width, int32_t height, int32_t pitch, int32_t zoom) {
    const int64_t rows = int64_t(height) * zoom;
    const int64_t cols = int64_t(width) * zoom;
    const int64_t last = zoom == 2 ? rows - 3 : rows - 2;
    const int64_t step = zoom == 2 ? 2 : 1;
    for (int64_t m = 1; m <= last; m += step) {
        Pixel* mid = img + m * pitch;
        const Pixel* top = mid - pitch;
        const Pixel* bot = mid + pitch;
        for (int64_t x = 1; x <= cols - 2; ++x) {
            if (top[x + 1] == bot[x - 1])
                mid[x] = top[x + 1];
            else if (top[x - 1] == bot[x + 1])
                mid[x] = top[x - 1];
        }
    }
}

template <typename In, typename Out, typename Convert>
void reference_zoom(const In* src, Out* dest, int32_t width, int32_t height, int32_t pitch, int32_t zoom,
                    int32_t smooth, Convert convert) {
    for (int32_t y = 0; y < height; ++y)
        for (int32_t k = 0; k < zoom; ++k)
            for (int32_t x = 0; x < width; ++x)
                for (int32_t j = 0; j < zoom; ++j)
                    dest[(int64_t(y) * zoom + k) * pitch + int64_t(x) * zoom + j] = convert(src[int64_t(y) * width + x]);
    if (smooth == 1 && (zoom == 2 || zoom == 3)) reference_smooth(dest, width, height, pitch, zoom);
}

struct Rng {
    std::mt19937 gen{777};
    int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
};

// Few colours, in blobs and runs, so that diagonal edges (what smoothing
// changes) are common.
template <typename Pixel>
std::vector<Pixel> random_image(Rng& r, int w, int h, int colours) {
    std::vector<Pixel> img(size_t(w) * size_t(h));
    for (size_t i = 0; i < img.size(); ++i) {
        const bool repeat = i > 0 && r.in(0, 2) != 0;
        const bool above = i >= size_t(w) && r.in(0, 1) == 0;
        img[i] = repeat ? img[i - 1] : above ? img[i - size_t(w)] : Pixel(r.in(0, colours - 1) * 0x01010101u);
    }
    return img;
}

struct Shape {
    int w, h, zoom, pitch, smooth;
};

Shape random_shape(Rng& r) {
    Shape s;
    s.w = r.in(1, 70);
    s.h = r.in(1, 20);
    s.zoom = r.in(1, 4);
    s.pitch = s.w * s.zoom + r.in(0, 5);
    s.smooth = r.in(0, 3) == 0 ? 0 : 1;
    return s;
}

// Random shapes through one zoom routine (zoom(src, dest, shape)) against
// the reference with the same conversion.
template <typename In, typename Out, typename Zoom, typename Convert>
void check_random_zooms(Rng& r, Zoom zoom, Convert convert) {
    for (int round = 0; round < 1500; ++round) {
        const Shape s = random_shape(r);
        const std::vector<In> src = random_image<In>(r, s.w, s.h, r.in(1, 8));
        const size_t size = size_t(s.pitch) * size_t(s.h * s.zoom);
        std::vector<Out> got(size, Out(0xEEEEEEEEu)), want(size, Out(0xEEEEEEEEu));
        zoom(src.data(), got.data(), s);
        reference_zoom(src.data(), want.data(), s.w, s.h, s.pitch, s.zoom, s.smooth, convert);
        ASSERT_EQ(got, want) << "round " << round << ": " << s.w << "x" << s.h << " zoom " << s.zoom << " smooth "
                             << s.smooth;
    }
}

TEST(ZoomDifferential, EightBit) {
    Rng r;
    check_random_zooms<uint8_t, uint8_t>(
        r, [](const uint8_t* src, uint8_t* dest, const Shape& s) { zoom_8bit(src, dest, s.w, s.h, s.pitch, s.zoom, s.smooth); },
        [](uint8_t v) { return v; });
}

// The colour table maps several pixel values to one colour: smoothing
// compares the colours, not the values.
TEST(ZoomDifferential, EightBitToThirtyTwoBit) {
    Rng r;
    std::vector<uint32_t> colours(256);
    for (uint32_t& c : colours) c = 0xFF000000u | uint32_t(r.in(0, 3)) * 0x00403020u;
    check_random_zooms<uint8_t, uint32_t>(
        r,
        [&](const uint8_t* src, uint32_t* dest, const Shape& s) {
            zoom_8bit_to_32bit(src, dest, s.w, s.h, s.pitch, s.zoom, s.smooth, colours.data());
        },
        [&](uint8_t v) { return colours[v]; });
}

TEST(ZoomDifferential, ThirtyTwoBit) {
    Rng r;
    check_random_zooms<uint32_t, uint32_t>(
        r,
        [](const uint32_t* src, uint32_t* dest, const Shape& s) {
            zoom_32bit(src, dest, s.w, s.h, s.pitch, s.zoom, s.smooth);
        },
        [](uint32_t v) { return v; });
}

// Rows wider than the buffers of zoom 2 and 3 take the other ways.
TEST(ZoomDifferential, WideRows) {
    Rng r;
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; ++i) colours[size_t(i)] = uint32_t(i % 3);
    for (int zoom : {2, 3})
        for (int w : {1023, 1024, 1025, 2047, 2048, 2049, 4100}) {
            const std::vector<uint8_t> src = random_image<uint8_t>(r, w, 3, 4);
            const size_t size = size_t(w) * size_t(zoom) * size_t(3 * zoom);
            std::vector<uint32_t> got(size), want(size);
            zoom_8bit_to_32bit(src.data(), got.data(), w, 3, w * zoom, zoom, 1, colours.data());
            reference_zoom(src.data(), want.data(), w, 3, w * zoom, zoom, 1, [&](uint8_t v) { return colours[v]; });
            ASSERT_EQ(got, want) << "zoom " << zoom << " width " << w;
        }
}

}  // namespace
