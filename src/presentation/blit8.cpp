// blit8.cpp
#include "presentation/blit8.h"

#include <cstring>

#include "presentation/frame.h"

namespace {

// The four row loops of blit_rect_8bit. The transparent ones store every
// pixel (the old value where the mask is 0) so the compiler can work on
// many pixels per step.
void row_remap(uint8_t* d, const uint8_t* s, const uint8_t* remap, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        d[i] = remap[s[i]];
        d[i + 1] = remap[s[i + 1]];
        d[i + 2] = remap[s[i + 2]];
        d[i + 3] = remap[s[i + 3]];
    }
    for (; i < n; ++i) d[i] = remap[s[i]];
}

void row_trans(uint8_t* d, const uint8_t* s, const uint8_t* m, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = m[i] ? s[i] : d[i];
}

void row_trans_remap(uint8_t* d, const uint8_t* s, const uint8_t* m, const uint8_t* remap, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        if (m[i]) d[i] = remap[s[i]];
        if (m[i + 1]) d[i + 1] = remap[s[i + 1]];
        if (m[i + 2]) d[i + 2] = remap[s[i + 2]];
        if (m[i + 3]) d[i + 3] = remap[s[i + 3]];
    }
    for (; i < n; ++i)
        if (m[i]) d[i] = remap[s[i]];
}

// Smoothing pass over a zoomed image, in place: a middle-row pixel whose
// diagonal neighbours above and below agree takes their colour.
template <typename Pixel>
void smooth_zoomed(Pixel* img, int32_t width, int32_t height, int32_t pitch, int32_t zoom) {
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

// Zoom through a pixel conversion: the first row of each block row is
// built pixel by pixel, the other zoom - 1 rows are copies of it.
template <typename In, typename Out, typename Convert>
void zoom_rows(const In* src, Out* dest, int32_t width, int32_t height, int32_t pitch, int32_t zoom,
               int32_t smooth, Convert convert) {
    if (!src || !dest || width <= 0 || height <= 0 || zoom < 1) return;
    const size_t rowbytes = size_t(width) * size_t(zoom) * sizeof(Out);
    for (int32_t y = 0; y < height; ++y) {
        const In* s = src + int64_t(y) * width;
        Out* first = dest + int64_t(y) * zoom * pitch;
        Out* d = first;
        switch (zoom) {  // the common factors get loops the compiler can unroll
            case 1:
                for (int32_t x = 0; x < width; ++x) d[x] = convert(s[x]);
                break;
            case 2:
                for (int32_t x = 0; x < width; ++x) d[2 * x] = d[2 * x + 1] = convert(s[x]);
                break;
            case 3:
                for (int32_t x = 0; x < width; ++x) d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = convert(s[x]);
                break;
            case 4:
                for (int32_t x = 0; x < width; ++x)
                    d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = d[4 * x + 3] = convert(s[x]);
                break;
            default:
                for (int32_t x = 0; x < width; ++x) {
                    Out v = convert(s[x]);
                    for (int32_t k = 0; k < zoom; ++k) *d++ = v;
                }
        }
        for (int32_t k = 1; k < zoom; ++k) std::memcpy(first + int64_t(k) * pitch, first, rowbytes);
    }
    if (smooth == 1 && (zoom == 2 || zoom == 3)) smooth_zoomed(dest, width, height, pitch, zoom);
}

}  // namespace

void blit_rect_8bit(const Frame* src, Frame* dest, const uint8_t* remap, int32_t srcoffset, int32_t startx,
                    int32_t starty, int32_t endx, int32_t endy, bool transparent) {
    if (!src || !dest || endx < startx || endy < starty) return;
    const int32_t n = endx - startx + 1;
    const uint8_t* s = src->image + srcoffset;
    const uint8_t* m = (src->mask ? src->mask : src->image) + srcoffset;
    uint8_t* d = dest->image + int64_t(starty) * dest->pitch + startx;
    for (int32_t y = starty; y <= endy; ++y) {
        if (!transparent && !remap)
            std::memcpy(d, s, size_t(n));
        else if (!transparent)
            row_remap(d, s, remap, n);
        else if (!remap)
            row_trans(d, s, m, n);
        else
            row_trans_remap(d, s, m, remap, n);
        s += src->pitch;
        m += src->pitch;
        d += dest->pitch;
    }
}

void blit_scaled_8bit(const Frame* src, Frame* dest, const uint8_t* remap, int32_t originx, int32_t originy,
                      int32_t startx, int32_t starty, int32_t endx, int32_t endy, bool transparent,
                      int32_t scale) {
    if (!src || !dest || scale < 1 || endx < startx || endy < starty) return;
    const uint8_t* mask = src->mask ? src->mask : src->image;
    for (int32_t y = starty; y <= endy; ++y) {
        const int64_t rowstart = ((int64_t(y) - originy) / scale) * src->pitch;
        uint8_t* d = dest->image + int64_t(y) * dest->pitch;
        for (int32_t x = startx; x <= endx; ++x) {
            const int64_t i = rowstart + (int64_t(x) - originx) / scale;
            if (transparent && !mask[i]) continue;
            d[x] = remap ? remap[src->image[i]] : src->image[i];
        }
    }
}

void zoom_8bit(const uint8_t* src, uint8_t* dest, int32_t width, int32_t height, int32_t pitch, int32_t zoom,
               int32_t smooth) {
    zoom_rows(src, dest, width, height, pitch, zoom, smooth, [](uint8_t v) { return v; });
}

void zoom_8bit_to_32bit(const uint8_t* src, uint32_t* dest, int32_t width, int32_t height, int32_t pitch,
                        int32_t zoom, int32_t smooth, const uint32_t* colours) {
    if (!colours) return;
    zoom_rows(src, dest, width, height, pitch, zoom, smooth, [colours](uint8_t v) { return colours[v]; });
}

void zoom_32bit(const uint32_t* src, uint32_t* dest, int32_t width, int32_t height, int32_t pitch, int32_t zoom,
                int32_t smooth) {
    zoom_rows(src, dest, width, height, pitch, zoom, smooth, [](uint32_t v) { return v; });
}
