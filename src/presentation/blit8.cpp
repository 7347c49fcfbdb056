// blit8.cpp
#include "presentation/blit8.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "presentation/frame.h"

namespace {

// ---- Rows in pixel order ---------------------------------------------------
// For a source that shares memory with the destination: each pixel is read
// after the pixels before it were written, as a plain loop does.

void row_copy_in_order(uint8_t* d, const uint8_t* s, int32_t n) { std::memmove(d, s, size_t(n)); }

void row_remap_in_order(uint8_t* d, const uint8_t* s, const uint8_t* remap, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = remap[s[i]];
}

void row_trans_in_order(uint8_t* d, const uint8_t* s, const uint8_t* m, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (m[i]) d[i] = s[i];
}

void row_trans_remap_in_order(uint8_t* d, const uint8_t* s, const uint8_t* m, const uint8_t* remap, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (m[i]) d[i] = remap[s[i]];
}

// ---- Rows of separate memory -------------------------------------------------
// Whole runs of pixels at a time, without a branch per pixel. A transparent
// store keeps the old pixel where the mask is 0, so storing the same pixels
// twice gives the same result: a row's last run may overlap the one before.

#if defined(__SSE2__)

// Where m is 0 the pixel of d, else that of s.
inline __m128i select_opaque(__m128i m, __m128i s, __m128i d) {
    const __m128i clear = _mm_cmpeq_epi8(m, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, s));
}

inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline __m128i load4(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
inline void store4(uint8_t* p, __m128i v) {
    const int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}

inline void trans16(uint8_t* d, const uint8_t* s, const uint8_t* m) {
    store16(d, select_opaque(load16(m), load16(s), load16(d)));
}
inline void trans8(uint8_t* d, const uint8_t* s, const uint8_t* m) {
    store8(d, select_opaque(load8(m), load8(s), load8(d)));
}
inline void trans4(uint8_t* d, const uint8_t* s, const uint8_t* m) {
    store4(d, select_opaque(load4(m), load4(s), load4(d)));
}

#endif

// Without vector instructions: the same selection a byte at a time, written
// so that the compiler can still vectorise it.
inline void trans_small(uint8_t* d, const uint8_t* s, const uint8_t* m, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t keep = uint8_t(-uint8_t(m[i] == 0));
        d[i] = uint8_t((d[i] & keep) | (s[i] & ~keep));
    }
}

void row_trans(uint8_t* d, const uint8_t* s, const uint8_t* m, int32_t n) {
    // The overlapping last run is worked out from the row as it was before
    // any store: reading back pixels just stored would stall the loads.
#if defined(__SSE2__)
    if (n >= 16) {
        const int32_t t = n - 16;
        const __m128i tail = select_opaque(load16(m + t), load16(s + t), load16(d + t));
        for (int32_t i = 0; i + 16 <= n; i += 16) trans16(d + i, s + i, m + i);
        store16(d + t, tail);
    } else if (n >= 8) {
        const __m128i tail = select_opaque(load8(m + n - 8), load8(s + n - 8), load8(d + n - 8));
        trans8(d, s, m);
        store8(d + n - 8, tail);
    } else if (n >= 4) {
        const __m128i tail = select_opaque(load4(m + n - 4), load4(s + n - 4), load4(d + n - 4));
        trans4(d, s, m);
        store4(d + n - 4, tail);
    } else {
        trans_small(d, s, m, n);
    }
#else
    trans_small(d, s, m, n);
#endif
}

void row_copy(uint8_t* d, const uint8_t* s, int32_t n) { std::memcpy(d, s, size_t(n)); }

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

// The table has no vector form: the pixels are looked up one by one and
// packed into a vector, which is laid over the row like an unmapped source.
inline uint64_t remap_word(const uint8_t* s, const uint8_t* remap, int k) {
    uint64_t w = 0;
    for (int i = 0; i < k; ++i) w |= uint64_t(remap[s[i]]) << (8 * i);
    return w;
}

inline void trans_remap_small(uint8_t* d, const uint8_t* s, const uint8_t* m, const uint8_t* remap, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t keep = uint8_t(-uint8_t(m[i] == 0));
        d[i] = uint8_t((d[i] & keep) | (remap[s[i]] & ~keep));
    }
}

void row_trans_remap(uint8_t* d, const uint8_t* s, const uint8_t* m, const uint8_t* remap, int32_t n) {
#if defined(__SSE2__)
    // Runs of 16, 8 and 4 that do not overlap (each pixel looked up once),
    // then at most 3 pixels one at a time.
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_set_epi64x(int64_t(remap_word(s + i + 8, remap, 8)), int64_t(remap_word(s + i, remap, 8)));
        store16(d + i, select_opaque(load16(m + i), v, load16(d + i)));
    }
    if (i + 8 <= n) {
        const __m128i v = _mm_cvtsi64_si128(int64_t(remap_word(s + i, remap, 8)));
        store8(d + i, select_opaque(load8(m + i), v, load8(d + i)));
        i += 8;
    }
    if (i + 4 <= n) {
        const __m128i v = _mm_cvtsi32_si128(int32_t(remap_word(s + i, remap, 4)));
        store4(d + i, select_opaque(load4(m + i), v, load4(d + i)));
        i += 4;
    }
    trans_remap_small(d + i, s + i, m + i, remap, n - i);
#else
    trans_remap_small(d, s, m, remap, n);
#endif
}

// Byte spans of the rows [first row .. first row + rows) of an image.
bool spans_overlap(const uint8_t* a, const uint8_t* b, int64_t pitch_a, int64_t pitch_b, int64_t rows, int32_t n) {
    const uintptr_t a0 = reinterpret_cast<uintptr_t>(a), b0 = reinterpret_cast<uintptr_t>(b);
    const uintptr_t a1 = a0 + uintptr_t((rows - 1) * pitch_a + n);
    const uintptr_t b1 = b0 + uintptr_t((rows - 1) * pitch_b + n);
    return a0 < b1 && b0 < a1;
}

// The row loop for one kind of row, chosen once per blit.
template <typename Row>
void each_row(uint8_t* d, const uint8_t* s, const uint8_t* m, int64_t dpitch, int64_t spitch, int64_t rows,
              Row row) {
    for (int64_t y = 0; y < rows; ++y) {
        row(d, s, m);
        s += spitch;
        m += spitch;
        d += dpitch;
    }
}

// A fixed-size block: the width a compile-time constant, so each row is a
// few whole vector steps.
template <int32_t W>
void block_rows(uint8_t* d, const uint8_t* s, const uint8_t* m, int64_t dpitch, int64_t spitch, int32_t rows,
                bool transparent) {
    static_assert(W >= 16);
    if (!transparent) {
        for (int32_t y = 0; y < rows; ++y, s += spitch, d += dpitch) std::memcpy(d, s, W);
        return;
    }
    for (int32_t y = 0; y < rows; ++y, s += spitch, m += spitch, d += dpitch) row_trans(d, s, m, W);
}

// Smoothing pass over a zoomed image, in place: a middle-row pixel whose
// diagonal neighbours above and below agree takes their colour. A row reads
// only the rows above and below it, so each row is worked out many pixels at
// a time; at zoom 3 the row above is the one just smoothed, as row order
// requires.
template <typename Pixel>
inline Pixel smoothed_pixel(const Pixel* top, const Pixel* mid, const Pixel* bot, int64_t x) {
    if (top[x + 1] == bot[x - 1]) return top[x + 1];
    if (top[x - 1] == bot[x + 1]) return top[x - 1];
    return mid[x];
}

template <typename Pixel>
void smooth_row_in_order(Pixel* mid, const Pixel* top, const Pixel* bot, int64_t from, int64_t to) {
    for (int64_t x = from; x <= to; ++x) mid[x] = smoothed_pixel(top, mid, bot, x);
}

#if defined(__SSE2__)
inline __m128i lanes_equal(__m128i a, __m128i b, uint8_t) { return _mm_cmpeq_epi8(a, b); }
inline __m128i lanes_equal(__m128i a, __m128i b, uint32_t) { return _mm_cmpeq_epi32(a, b); }
inline __m128i blend(__m128i where, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(where, a), _mm_andnot_si128(where, b));
}

// The 16 bytes of smoothed pixels from pixel x on; old gets those of mid.
template <typename Pixel>
inline __m128i smoothed_lanes(const Pixel* top, const Pixel* mid, const Pixel* bot, int64_t x, __m128i& old) {
    const __m128i up_right = load16(reinterpret_cast<const uint8_t*>(top + x + 1));
    const __m128i up_left = load16(reinterpret_cast<const uint8_t*>(top + x - 1));
    const __m128i first = lanes_equal(up_right, load16(reinterpret_cast<const uint8_t*>(bot + x - 1)), Pixel());
    const __m128i second = lanes_equal(up_left, load16(reinterpret_cast<const uint8_t*>(bot + x + 1)), Pixel());
    old = load16(reinterpret_cast<const uint8_t*>(mid + x));
    const __m128i kept = _mm_xor_si128(old, _mm_and_si128(_mm_xor_si128(old, up_left), second));
    return _mm_xor_si128(kept, _mm_and_si128(_mm_xor_si128(kept, up_right), first));
}
#endif

// One smoothed row written to out (which may be mid itself), from the row
// above as it ends up, the row itself and the row below as zoomed.
template <typename Pixel>
void smooth_row_into(Pixel* out, const Pixel* top, const Pixel* mid, const Pixel* bot, int64_t cols) {
    out[0] = mid[0];
    int64_t x = 1;
#if defined(__SSE2__)
    constexpr int64_t kLanes = 16 / int64_t(sizeof(Pixel));
    for (; x + kLanes - 1 <= cols - 2; x += kLanes) {
        __m128i old;
        store16(reinterpret_cast<uint8_t*>(out + x), smoothed_lanes(top, mid, bot, x, old));
    }
#endif
    for (; x <= cols - 2; ++x) out[x] = smoothed_pixel(top, mid, bot, x);
    if (cols > 1) out[cols - 1] = mid[cols - 1];
}

// Smooths the middle rows m = next, next + step, ... up to through (at most
// the last row that has one below it); returns the next row to do.
template <typename Pixel>
int64_t smooth_zoomed_rows(Pixel* img, int32_t width, int32_t height, int32_t pitch, int32_t zoom, int64_t next,
                           int64_t through) {
    const int64_t rows = int64_t(height) * zoom;
    const int64_t cols = int64_t(width) * zoom;
    const int64_t last = std::min(zoom == 2 ? rows - 3 : rows - 2, through);
    const int64_t step = zoom == 2 ? 2 : 1;
    // Rows that share memory (a pitch shorter than a row) keep the pixel order.
    const bool separate_rows = pitch >= cols;
    int64_t m = next;
    for (; m <= last; m += step) {
        Pixel* mid = img + m * pitch;
        const Pixel* top = mid - pitch;
        const Pixel* bot = mid + pitch;
        if (separate_rows)
            smooth_row_into(mid, top, mid, bot, cols);
        else
            smooth_row_in_order(mid, top, bot, 1, cols - 2);
    }
    return m;
}

// At zoom 2 the rows around a smoothed row are the doubled source rows a and
// b themselves, which smoothing never changes, so the smoothed row is worked
// out from a and b directly instead of being copied and then smoothed: even
// pixel 2k becomes a[k-1] where a[k] != b[k-1] and a[k-1] == b[k], else
// a[k]; odd pixel 2k+1 becomes a[k+1] where a[k+1] == b[k], else a[k]; the
// first and last pixels stay a[0] and a[w-1].
//
// Writes pixels 2k and 2k + 1 of the smoothed row for k in [k0, k1) of a row
// w source pixels wide. a[j] and b[j] are source pixels k0 + j of rows a and
// b, from j = -1 (when k0 > 0) to j = k1 - k0 (when that pixel exists).
template <typename Pixel>
void smoothed_pairs_zoom2(const Pixel* a, const Pixel* b, Pixel* d, int32_t k0, int32_t k1, int32_t w) {
    auto even = [&](int32_t j) { return a[j] != b[j - 1] && a[j - 1] == b[j] ? a[j - 1] : a[j]; };
    auto odd = [&](int32_t j) { return a[j + 1] == b[j] ? a[j + 1] : a[j]; };
    auto one = [&](int32_t k) {
        const int32_t j = k - k0;
        d[2 * k] = k == 0 ? a[j] : even(j);
        d[2 * k + 1] = k <= w - 2 ? odd(j) : a[j];
    };
    int32_t k = k0;
    if (k == 0 && k < k1) one(k++);
#if defined(__SSE2__)
    constexpr int32_t kLanes = 16 / int32_t(sizeof(Pixel));
    constexpr int32_t P = sizeof(Pixel);
    for (; k + kLanes <= std::min(k1, w - 1); k += kLanes) {
        const auto* pa = reinterpret_cast<const uint8_t*>(a + (k - k0));
        const auto* pb = reinterpret_cast<const uint8_t*>(b + (k - k0));
        const __m128i here = load16(pa), left = load16(pa - P), right = load16(pa + P);
        const __m128i below = load16(pb), below_left = load16(pb - P);
        const __m128i take_left =
            _mm_andnot_si128(lanes_equal(here, below_left, Pixel()), lanes_equal(left, below, Pixel()));
        const __m128i e = blend(take_left, left, here);
        const __m128i o = blend(lanes_equal(right, below, Pixel()), right, here);
        auto* pd = reinterpret_cast<uint8_t*>(d + 2 * k);
        if constexpr (sizeof(Pixel) == 1) {
            store16(pd, _mm_unpacklo_epi8(e, o));
            store16(pd + 16, _mm_unpackhi_epi8(e, o));
        } else {
            store16(pd, _mm_unpacklo_epi32(e, o));
            store16(pd + 16, _mm_unpackhi_epi32(e, o));
        }
    }
#endif
    for (; k < k1; ++k) one(k);
}

// Zoom 2 with smoothing, each smoothed row made from the two source rows
// around it. A conversion goes through two buffers on the stack: rows up to
// their size are converted once each; wider rows a run at a time.
template <typename In, typename Out, typename Convert>
void zoom2_smoothed(const In* src, Out* dest, int32_t width, int32_t height, int32_t pitch, Convert convert) {
    constexpr int32_t kRun = 2048;
    constexpr bool kSame = std::is_same_v<In, Out>;
    Out buffers[2][kRun + 2];
    Out* ca = buffers[0];
    Out* cb = buffers[1];
    const bool whole_rows = !kSame && width <= kRun;
    if (whole_rows)
        for (int32_t x = 0; x < width; ++x) ca[x] = convert(src[x]);
    for (int32_t y = 0; y < height; ++y) {
        const In* a = src + int64_t(y) * width;
        Out* top = dest + int64_t(y) * 2 * pitch;
        if (whole_rows)
            for (int32_t x = 0; x < width; ++x) top[2 * x] = top[2 * x + 1] = ca[x];
        else
            for (int32_t x = 0; x < width; ++x) top[2 * x] = top[2 * x + 1] = convert(a[x]);
        Out* mid = top + pitch;
        if (y + 1 == height) {  // the last row has none below it: a copy
            std::memcpy(mid, top, size_t(width) * 2 * sizeof(Out));
            break;
        }
        const In* b = a + width;
        if constexpr (kSame) {
            smoothed_pairs_zoom2(a, b, mid, 0, width, width);
        } else if (whole_rows) {
            for (int32_t x = 0; x < width; ++x) cb[x] = convert(b[x]);
            smoothed_pairs_zoom2(ca, cb, mid, 0, width, width);
            std::swap(ca, cb);
        } else {
            for (int32_t k0 = 0; k0 < width; k0 += kRun) {
                const int32_t k1 = std::min(width, k0 + kRun);
                const int32_t from = std::max(0, k0 - 1), to = std::min(width - 1, k1);
                for (int32_t k = from; k <= to; ++k) {
                    ca[k - k0 + 1] = convert(a[k]);
                    cb[k - k0 + 1] = convert(b[k]);
                }
                smoothed_pairs_zoom2(ca + 1, cb + 1, mid, k0, k1, width);
            }
        }
    }
}

// Zoom 3 with smoothing, every destination row written once: each source
// row is tripled into a small buffer, and the three rows of its block are
// smoothed from it straight into place. Row 3y + 2 looks below into the
// next block's tripled row, made first. False (nothing done) for rows too
// wide for the buffers.
template <typename In, typename Out, typename Convert>
bool zoom3_smoothed(const In* src, Out* dest, int32_t width, int32_t height, int32_t pitch, Convert convert) {
    constexpr int64_t kMaxCols = 3 * 1024;
    const int64_t cols = int64_t(width) * 3;
    if (cols > kMaxCols) return false;
    Out tripled[2][kMaxCols];
    Out* here = tripled[0];
    Out* below = tripled[1];
    auto triple = [&](Out* row, int32_t y) {
        const In* s = src + int64_t(y) * width;
        for (int32_t x = 0; x < width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = convert(s[x]);
    };
    const size_t rowbytes = size_t(cols) * sizeof(Out);
    triple(here, 0);
    std::memcpy(dest, here, rowbytes);  // row 0 has none above it
    for (int32_t y = 0; y < height; ++y) {
        Out* r0 = dest + int64_t(y) * 3 * pitch;
        Out* r1 = r0 + pitch;
        Out* r2 = r1 + pitch;
        if (y > 0) smooth_row_into(r0, r0 - pitch, here, here, cols);
        smooth_row_into(r1, r0, here, here, cols);
        if (y + 1 == height) {  // the last row has none below it
            std::memcpy(r2, here, rowbytes);
            break;
        }
        triple(below, y + 1);
        smooth_row_into(r2, r1, here, below, cols);
        std::swap(here, below);
    }
    return true;
}

// Colours that are equal share one index: the smallest pixel value with that
// colour. Smoothing compares colours, and two pixels are equal as indices
// exactly when their colours are, so a zoom through a colour table can
// smooth the indices, a byte a pixel, to find what changes.
void colour_classes(const uint32_t* colours, uint8_t* classes) {
    constexpr uint32_t kSlots = 512;  // a power of two, at least twice 256
    int16_t slot[kSlots];
    std::fill(slot, slot + kSlots, int16_t(-1));
    for (int32_t v = 0; v < 256; ++v) {
        uint32_t h = (colours[v] * 0x9E3779B1u) >> 23;
        while (slot[h] >= 0 && colours[slot[h]] != colours[v]) h = (h + 1) & (kSlots - 1);
        if (slot[h] < 0) slot[h] = int16_t(v);
        classes[v] = uint8_t(slot[h]);
    }
}

// Source row s tripled, as colours and as colour indices, through a table
// of both: a colour in the low 32 bits, its index three times over above.
// The indices are written 8 bytes at a time, up to 2 bytes past the row.
void triple_row(uint32_t* colour_row, uint8_t* index_row, const uint8_t* s, const uint64_t* both, int32_t width) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i low_half = _mm_set1_epi64x(0xFFFFFFFF), high_half = _mm_set1_epi64x(int64_t(0xFFFFFFFF00000000));
    for (; x + 4 <= width; x += 4) {
        auto entry = [&](int32_t i) { return reinterpret_cast<const double*>(both + s[x + i]); };
        const __m128 e01 = _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd(entry(0)), entry(1)));
        const __m128 e23 = _mm_castpd_ps(_mm_loadh_pd(_mm_load_sd(entry(2)), entry(3)));
        const __m128i c = _mm_castps_si128(_mm_shuffle_ps(e01, e23, _MM_SHUFFLE(2, 0, 2, 0)));
        auto* o = reinterpret_cast<uint8_t*>(colour_row + 3 * x);
        store16(o, _mm_shuffle_epi32(c, _MM_SHUFFLE(1, 0, 0, 0)));
        store16(o + 16, _mm_shuffle_epi32(c, _MM_SHUFFLE(2, 2, 1, 1)));
        store16(o + 32, _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 3, 3, 2)));
        // The index words of pixels 0 and 1, 2 and 3 side by side, then each
        // pair closed up to 6 bytes.
        const __m128i t = _mm_castps_si128(_mm_shuffle_ps(e01, e23, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i six = _mm_or_si128(_mm_and_si128(t, low_half), _mm_srli_epi64(_mm_and_si128(t, high_half), 8));
        store8(index_row + 3 * x, six);
        store8(index_row + 3 * x + 6, _mm_unpackhi_epi64(six, six));
    }
#endif
    for (; x < width; ++x) {
        colour_row[3 * x] = colour_row[3 * x + 1] = colour_row[3 * x + 2] = uint32_t(both[s[x]]);
        const uint32_t tripled = uint32_t(both[s[x]] >> 32);
        std::memcpy(index_row + 3 * x, &tripled, 4);
    }
}

// A row as indices and as colours.
struct TwoRows {
    const uint8_t* index;
    const uint32_t* colour;
};

// One smoothed row, as indices into out and as colours into d. The indices
// are worked out 16 at a time; where none of them changes, the colours are
// those of mid, else they are worked out again from the colours.
void smooth_row_twice(uint8_t* out, uint32_t* d, TwoRows top, TwoRows mid, TwoRows bot, int64_t cols) {
    out[0] = mid.index[0];
    d[0] = mid.colour[0];
    int64_t x = 1;
#if defined(__SSE2__)
    for (; x + 15 <= cols - 2; x += 16) {
        __m128i old;
        const __m128i v = smoothed_lanes(top.index, mid.index, bot.index, x, old);
        store16(out + x, v);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, old)) == 0xFFFF) {
            for (int64_t q = x; q < x + 16; q += 4)
                store16(reinterpret_cast<uint8_t*>(d + q), load16(reinterpret_cast<const uint8_t*>(mid.colour + q)));
            continue;
        }
        for (int64_t q = x; q < x + 16; q += 4) {
            __m128i unused;
            store16(reinterpret_cast<uint8_t*>(d + q), smoothed_lanes(top.colour, mid.colour, bot.colour, q, unused));
        }
    }
#endif
    for (; x <= cols - 2; ++x) {
        out[x] = smoothed_pixel(top.index, mid.index, bot.index, x);
        d[x] = smoothed_pixel(top.colour, mid.colour, bot.colour, x);
    }
    if (cols > 1) {
        out[cols - 1] = mid.index[cols - 1];
        d[cols - 1] = mid.colour[cols - 1];
    }
}

// Zoom 3 with smoothing through a colour table, every destination row
// written once. Each source row is tripled twice, as colours and as colour
// indices (equal for equal colours), into small buffers that stay in the
// cache. Smoothing is worked out on the indices, 16 pixels a step; a step
// where they all stay copies the tripled colours, one where some change
// works its pixels out again from the colours of the row above, as written,
// and the tripled rows. False (nothing done) for rows too wide for the
// buffers.
bool zoom3_smoothed_paletted(const uint8_t* src, uint32_t* dest, int32_t width, int32_t height, int32_t pitch,
                             const uint32_t* colours) {
    constexpr int64_t kMaxCols = 3 * 1024;
    const int64_t cols = int64_t(width) * 3;
    if (cols > kMaxCols) return false;
    uint8_t classes[256];
    colour_classes(colours, classes);
    uint64_t both[256];  // a colour and its index three times over
    for (int32_t v = 0; v < 256; ++v) both[v] = colours[v] | uint64_t(classes[v]) * 0x010101u << 32;
    uint8_t indices[4][kMaxCols + 2];  // a tripled row is written up to 2 bytes past its end
    uint32_t tripled[2][kMaxCols];
    uint8_t* here = indices[0];   // source row y tripled
    uint8_t* below = indices[1];  // source row y + 1 tripled
    uint8_t* above = indices[2];  // the destination row last written
    uint8_t* out = indices[3];
    uint32_t* here_colours = tripled[0];
    uint32_t* below_colours = tripled[1];
    const size_t rowbytes = size_t(cols) * sizeof(uint32_t);
    auto smoothed = [&](uint32_t* d, const uint8_t* bot, const uint32_t* bot_colours) {
        smooth_row_twice(out, d, {above, d - pitch}, {here, here_colours}, {bot, bot_colours}, cols);
        std::swap(above, out);
    };
    triple_row(here_colours, here, src, both, width);
    std::memcpy(above, here, size_t(cols));
    std::memcpy(dest, here_colours, rowbytes);  // row 0 has none above it
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* r0 = dest + int64_t(y) * 3 * pitch;
        if (y > 0) smoothed(r0, here, here_colours);
        smoothed(r0 + pitch, here, here_colours);
        if (y + 1 == height) {  // the last row has none below it
            std::memcpy(r0 + 2 * int64_t(pitch), here_colours, rowbytes);
            break;
        }
        triple_row(below_colours, below, src + int64_t(y + 1) * width, both, width);
        smoothed(r0 + 2 * int64_t(pitch), below, below_colours);
        std::swap(here, below);
        std::swap(here_colours, below_colours);
    }
    return true;
}

// Zoom through a pixel conversion: the first row of each block row is
// built pixel by pixel, the other zoom - 1 rows are copies of it.
template <typename In, typename Out, typename Convert>
void zoom_rows(const In* src, Out* dest, int32_t width, int32_t height, int32_t pitch, int32_t zoom,
               int32_t smooth, Convert convert) {
    if (!src || !dest || width <= 0 || height <= 0 || zoom < 1) return;
    const size_t rowbytes = size_t(width) * size_t(zoom) * sizeof(Out);
    // Smoothing follows the zoom a block row behind, while the rows it reads
    // are still in the cache; it takes the rows in the same order as a pass
    // over the finished image would. Rows that share memory (a pitch shorter
    // than a row) are smoothed after the whole zoom, as later rows overwrite
    // earlier ones.
    const bool smoothing = smooth == 1 && (zoom == 2 || zoom == 3);
    const bool smooth_behind = smoothing && int64_t(pitch) >= int64_t(width) * zoom;
    if (smooth_behind && zoom == 2) {
        zoom2_smoothed(src, dest, width, height, pitch, convert);
        return;
    }
    if (smooth_behind && zoom == 3 && zoom3_smoothed(src, dest, width, height, pitch, convert)) return;
    int64_t next_smoothed = 1;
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
        // A middle row can be smoothed once the row below it is made.
        if (smooth_behind)
            next_smoothed = smooth_zoomed_rows(dest, width, height, pitch, zoom, next_smoothed,
                                               (int64_t(y) + 1) * zoom - 2);
    }
    if (smoothing) smooth_zoomed_rows(dest, width, height, pitch, zoom, next_smoothed, INT64_MAX);
}

}  // namespace

void blit_rect_8bit(const Frame* src, Frame* dest, const uint8_t* remap, int32_t srcoffset, int32_t startx,
                    int32_t starty, int32_t endx, int32_t endy, bool transparent) {
    if (!src || !dest || endx < startx || endy < starty) return;
    const int32_t n = endx - startx + 1;
    const int64_t rows = int64_t(endy) - starty + 1;
    const uint8_t* s = src->image + srcoffset;
    const uint8_t* m = (src->mask ? src->mask : src->image) + srcoffset;
    uint8_t* d = dest->image + int64_t(starty) * dest->pitch + startx;
    const int64_t sp = src->pitch, dp = dest->pitch;
    const bool alias = spans_overlap(d, s, dp, sp, rows, n) || (transparent && spans_overlap(d, m, dp, sp, rows, n));
    if (alias) {
        if (!transparent && !remap)
            each_row(d, s, m, dp, sp, rows, [n](uint8_t* d, const uint8_t* s, const uint8_t*) { row_copy_in_order(d, s, n); });
        else if (!transparent)
            each_row(d, s, m, dp, sp, rows,
                     [n, remap](uint8_t* d, const uint8_t* s, const uint8_t*) { row_remap_in_order(d, s, remap, n); });
        else if (!remap)
            each_row(d, s, m, dp, sp, rows,
                     [n](uint8_t* d, const uint8_t* s, const uint8_t* m) { row_trans_in_order(d, s, m, n); });
        else
            each_row(d, s, m, dp, sp, rows, [n, remap](uint8_t* d, const uint8_t* s, const uint8_t* m) {
                row_trans_remap_in_order(d, s, m, remap, n);
            });
        return;
    }
    if (!transparent && !remap)
        each_row(d, s, m, dp, sp, rows, [n](uint8_t* d, const uint8_t* s, const uint8_t*) { row_copy(d, s, n); });
    else if (!transparent)
        each_row(d, s, m, dp, sp, rows,
                 [n, remap](uint8_t* d, const uint8_t* s, const uint8_t*) { row_remap(d, s, remap, n); });
    else if (!remap)
        each_row(d, s, m, dp, sp, rows, [n](uint8_t* d, const uint8_t* s, const uint8_t* m) { row_trans(d, s, m, n); });
    else
        each_row(d, s, m, dp, sp, rows,
                 [n, remap](uint8_t* d, const uint8_t* s, const uint8_t* m) { row_trans_remap(d, s, m, remap, n); });
}

void blit_tile20_8bit(const uint8_t* src, const uint8_t* mask, int32_t srcpitch, uint8_t* dest, int32_t destpitch,
                      bool transparent) {
    constexpr int32_t kTile = 20;
    if (!src || !dest) return;
    const uint8_t* m = mask ? mask : src;
    const bool alias = spans_overlap(dest, src, destpitch, srcpitch, kTile, kTile) ||
                       (transparent && spans_overlap(dest, m, destpitch, srcpitch, kTile, kTile));
    if (alias) {
        for (int32_t y = 0; y < kTile; ++y) {
            uint8_t* d = dest + int64_t(y) * destpitch;
            const int64_t o = int64_t(y) * srcpitch;
            if (transparent)
                row_trans_in_order(d, src + o, m + o, kTile);
            else
                row_copy_in_order(d, src + o, kTile);
        }
        return;
    }
    block_rows<kTile>(dest, src, m, destpitch, srcpitch, kTile, transparent);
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
    // Rows that share memory (a pitch shorter than a row) take the general way.
    if (smooth == 1 && zoom == 3 && src && dest && width > 0 && height > 0 && int64_t(pitch) >= int64_t(width) * 3 &&
        zoom3_smoothed_paletted(src, dest, width, height, pitch, colours))
        return;
    zoom_rows(src, dest, width, height, pitch, zoom, smooth, [colours](uint8_t v) { return colours[v]; });
}

void zoom_32bit(const uint32_t* src, uint32_t* dest, int32_t width, int32_t height, int32_t pitch, int32_t zoom,
                int32_t smooth) {
    zoom_rows(src, dest, width, height, pitch, zoom, smooth, [](uint32_t v) { return v; });
}
