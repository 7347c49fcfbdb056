// dissolves.cpp
#include "presentation/dissolves.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/randomgen.h"
#include "presentation/frame.h"

namespace {

// Rounds to the nearest integer, halves to even (the default rounding mode).
int32_t round_even(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Same rounding for pixel counts and thresholds, where width times height times a factor may pass
// 32 bits.
int64_t round_even64(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// One step of a dissolve on R, the masked copy of src already made. p = t / T.
struct Step {
    // frame_dissolved builds a Step only with T > 0 and 0 <= t <= T, so p stays within 0 to 1 and
    // the styles can divide by T.
    Frame* r;
    const Frame* src;
    int32_t T;
    int32_t t;
    double p;
};

uint8_t* image_row(Frame* f, int32_t y) { return f->image + int64_t(y) * f->pitch; }
uint8_t* mask_row(Frame* f, int32_t y) { return f->mask + int64_t(y) * f->pitch; }

// Transparency lives in the mask alone; the colour byte stays in the image.
void erase(Frame* f, int32_t x, int32_t y) { mask_row(f, y)[x] = 0; }

void erase_row(Frame* f, int32_t y) { std::memset(mask_row(f, y), 0, static_cast<size_t>(f->w)); }

// Row from's image and mask over row to.
void copy_row(Frame* f, int32_t from, int32_t to) {
    std::memcpy(image_row(f, to), image_row(f, from), static_cast<size_t>(f->w));
    std::memcpy(mask_row(f, to), mask_row(f, from), static_cast<size_t>(f->w));
}

// The top 20 bits of each state, 0 to 1048575, are compared with a threshold that grows with t.
// Dividing by T - 0.5 lifts it past that range at the end: T = 10, t = 10 gives 1103764, so no
// pixel survives. The seed depends only on width and t, so a step looks the same when drawn again.
void scatter(const Step& s) {
    Frame* r = s.r;
    uint32_t state = static_cast<uint32_t>(int64_t(r->w) * s.t);
    const int64_t threshold = round_even64(1048576.0 * s.t / (s.T - 0.5));
    for (int32_t y = 0; y < r->h; ++y)
        for (int32_t x = 0; x < r->w; ++x) {
            state = state * 1103515245u + 12345u;
            if (int64_t(state >> 12) < threshold) erase(r, x, y);
        }
}

// Pixels with x + y even go in the first half, the odd ones in the second, both in reading order.
// n counts pixels scanned, not erased: a 4x4 sprite with T = 8 and t = 2 scans 8 pixels and erases
// 4.
void checkerboard(const Step& s) {
    Frame* r = s.r;
    const double area = double(r->w) * r->h;
    int64_t n = round_even64(area * s.t * 2 / s.T);
    int32_t phase = 0;
    if (s.t > s.T / 2.0) {
        // Past halfway the whole even set is already gone, and n starts again from 0 for the odd
        // set.
        for (int32_t y = 0; y < r->h; ++y)
            for (int32_t x = (y & 1); x < r->w; x += 2) erase(r, x, y);
        phase = 1;
        n = round_even64(area * (s.t - s.T / 2.0) * 2 / s.T);
    }
    for (int32_t y = 0; y < r->h && n > 0; ++y)
        for (int32_t x = 0; x < r->w && n > 0; ++x, --n)
            if (((x + y + phase) & 1) == 0) erase(r, x, y);
}

// Erases the corner where x + y <= n. With w = 20, T = 10 and t = 5, n is 20: row 0 goes entirely,
// row 5 up to x = 15.
void diagonal(const Step& s) {
    Frame* r = s.r;
    const int64_t n = round_even64(double(s.t) * r->w * 2 / s.T);
    for (int32_t y = 0; y < r->h && y <= n; ++y) {
        const int64_t last = std::min<int64_t>(n - y, r->w - 1);
        for (int32_t x = 0; x <= last; ++x) erase(r, x, y);
    }
}

void sink(const Step& s) {
    Frame* r = s.r;
    const int32_t n = round_even(double(s.t) * r->h / s.T);
    // Bottom up, so that row y - n is still the original when it is copied down.
    for (int32_t y = r->h - 1; y >= 0; --y) {
        if (y >= n)
            copy_row(r, y - n, y);
        else
            erase_row(r, y);
    }
}

// Row y moves to h * p + y * (1 - p): with h = 10 and p = 0.5, row 0 lands on 5 and row 4 on 7.
// Row 9 gives 9.5, which rounds to 10, hence the clamp. Where rows share a target, the uppermost
// wins because it is copied last.
void squash(const Step& s) {
    Frame* r = s.r;
    for (int32_t y = r->h - 1; y >= 0; --y) {
        const int32_t ny = std::clamp(round_even(r->h * s.p + y * (1 - s.p)), 0, r->h - 1);
        if (y < ny) {
            copy_row(r, y, ny);
            erase_row(r, y);
        }
    }
}

// Columns fall at their own speed, each dragging its neighbours a little.
void melt(const Step& s) {
    Frame* r = s.r;
    const int32_t W = r->w, H = r->h;
    std::vector<int32_t> speed(static_cast<size_t>(H));
    // Speeds are 256ths of a row. Near p = 0 they are close to 256, which leaves pixels about
    // where they were; near p = 1 they fall to 0, so everything piles up at the bottom.
    for (int32_t i = 0; i < H; ++i)
        speed[i] = round_even(256 * std::exp(-std::exp(10 * s.p - 8 + 6.0 * i / H)));
    // Drop per column, 8 fraction bits, with a column of margin either side.
    std::vector<int64_t> drops(static_cast<size_t>(W) + 2, 0);
    int64_t* d = drops.data() + 1;
    for (int32_t y = H - 1; y >= 0; --y) {
        uint8_t* img = image_row(r, y);
        uint8_t* msk = mask_row(r, y);
        for (int32_t x = 0; x < W; ++x) {
            // Drops grow by at most a row per row, so the target never rises
            // above y; the clamp only guards that.
            const int32_t drop = static_cast<int32_t>(std::clamp<int64_t>(d[x] / 256, 0, H - 1));
            const int32_t target = std::max(H - 1 - drop, y);
            // Mask and colour are saved before the pixel is cleared, since target may be y itself.
            // A transparent pixel is moved too and can cover an opaque one that landed there
            // earlier.
            const uint8_t m = msk[x];
            const uint8_t colour = img[x];
            msk[x] = 0;
            image_row(r, target)[x] = colour;
            mask_row(r, target)[x] = m;
            d[x] += m == 0 ? speed[y] : speed[drop];
        }
        d[-1] = d[0];
        d[W] = d[W - 1];
        // Each row smooths every third column, so three rows cover them all. The neighbours read
        // are never columns changed in the same pass, and the margins set just above serve x = 0
        // and x = W - 1.
        for (int32_t x = y % 3; x < W; x += 3) d[x] = d[x - 1] / 4 + d[x] / 2 + d[x + 1] / 4;
    }
}

// Per column, the L pixels ending at row n are lifted by g rows and the rest down to n is erased.
// With n = 20, L = 3 and g = 2, rows 18 to 20 move to 16 to 18, and rows 0 to 15, 19 and 20 go.
void vaporise(const Step& s) {
    Frame* r = s.r;
    const int32_t n = round_even((r->h - 1) * s.p);
    const int32_t k = std::max(round_even(double(r->h) / s.T), 1);
    for (int32_t x = 0; x < r->w; ++x) {
        int32_t L = rand_below(k + 5);
        int32_t g = -2;
        // The cap on draws ends the loop even if the generator keeps returning high fractions.
        for (int32_t draws = 0; draws < 10000 && rand_fraction() >= 0.3; ++draws) ++g;
        g = std::max(g, 0);
        const int32_t e = std::max(n - g - L + 1, 0);
        int32_t from = std::max(n - L + 1, 0);
        // from never falls behind y, so each row is read before it is written.
        for (int32_t y = 0; y <= n; ++y) {
            if (y < e || L == 0) {
                erase(r, x, y);
            } else {
                image_row(r, y)[x] = image_row(r, from)[x];
                mask_row(r, y)[x] = mask_row(r, from)[x];
                ++from;
                --L;
            }
        }
    }
}

void streaks(const Step& s) {
    Frame* r = s.r;
    // On a sprite one or two pixels high the streak row would fall outside it.
    const int32_t n = std::clamp(round_even((r->h - 2) * s.p + 1), 0, r->h - 1);
    for (int32_t y = 0; y <= n - 2; ++y) erase_row(r, y);
    // Row n is smeared over rows n - 10 to n, and row n - 1 over the 11 rows above those. For n =
    // 30 that is rows 20 to 30 and 9 to 19.
    const int32_t streak_top = std::max(n - 10, 0);
    for (int32_t x = 0; x < r->w; ++x) {
        // Both source pixels are read first, because the smear of row n overwrites row n - 1.
        const uint8_t am = mask_row(r, n)[x], a = image_row(r, n)[x];
        const uint8_t bm = n > 0 ? mask_row(r, n - 1)[x] : 0, b = n > 0 ? image_row(r, n - 1)[x] : 0;
        if (!am) continue;
        for (int32_t y = n; y >= streak_top; --y) {
            image_row(r, y)[x] = a;
            mask_row(r, y)[x] = am;
        }
        if (!bm) continue;
        for (int32_t y = streak_top - 1; y >= streak_top - 11 && y >= 0; --y) {
            image_row(r, y)[x] = b;
            mask_row(r, y)[x] = bm;
        }
    }
}

// Styles 8 and 9: every source pixel moved into the blank R.
void squeeze(const Step& s, bool shrink_rows) {
    Frame* r = s.r;
    const Frame* src = s.src;
    const int32_t W = r->w, H = r->h;
    std::vector<int32_t> column(static_cast<size_t>(W));
    // Columns close in on the centre: with W = 11 and p = 0.5, x = 0 goes to 2 and x = 10 to 8.
    // Where several share a target, the last one written stays.
    for (int32_t x = 0; x < W; ++x) column[x] = round_even(x * (1 - s.p) + (W - 1) * 0.5 * s.p);
    for (int32_t y = 0; y < H; ++y) {
        const int32_t ty = shrink_rows ? round_even(y * (1 - s.p) + (H - 1) * s.p) : y;
        const uint8_t* simg = src->image + int64_t(y) * src->pitch;
        // Without a mask the image serves as its own, so colour 0 counts as transparent.
        const uint8_t* smsk = src->mask ? src->mask + int64_t(y) * src->pitch : simg;
        uint8_t* img = image_row(r, ty);
        uint8_t* msk = mask_row(r, ty);
        for (int32_t x = 0; x < W; ++x) {
            img[column[x]] = simg[x];
            msk[column[x]] = smsk[x];
        }
    }
}

// Shown or not as a whole; the gaps widen as the dissolve goes on.
void flicker(const Step& s) {
    int32_t acc = 0;
    for (int64_t k = 0; k <= s.t; ++k) {
        const double f = double(k) / s.T;
        const int32_t limit = round_even((1 - f) * 60 + f * 25);
        acc += round_even(k * 60.0 / s.T);
        if (acc > limit) {
            k += acc / limit;
            if (k > s.t) {
                frame_clear(s.r, 0);
                return;
            }
            acc %= 100;
        }
    }
}

}  // namespace

Frame* frame_dissolved(const Frame* src, int32_t T, int32_t t, int32_t style) {
    if (!src || !src->image) {
        debug("frame_dissolved null ptr");
        return nullptr;
    }
    // A dissolve of no length is over at once; without this every style
    // would divide by T.
    if (T <= 0 || T < t) return frame_duplicate(src, true, true);
    t = std::max(t, 0);
    Frame* r = frame_duplicate(src, style == DISSOLVE_SQUEEZE || style == DISSOLVE_SHRINK, true);
    // An empty sprite must stop here, since several styles clamp to h - 1 and would get a range
    // that ends below its start.
    if (!r || !r->mask || r->w == 0 || r->h == 0) return r;
    const Step s{r, src, T, t, double(t) / T};
    switch (style) {
        case DISSOLVE_SCATTER: scatter(s); break;
        case DISSOLVE_CHECKERBOARD: checkerboard(s); break;
        case DISSOLVE_DIAGONAL: diagonal(s); break;
        case DISSOLVE_SINK: sink(s); break;
        case DISSOLVE_SQUASH: squash(s); break;
        case DISSOLVE_MELT: melt(s); break;
        case DISSOLVE_VAPORISE: vaporise(s); break;
        case DISSOLVE_STREAKS: streaks(s); break;
        case DISSOLVE_SQUEEZE: squeeze(s, false); break;
        case DISSOLVE_SHRINK: squeeze(s, true); break;
        case DISSOLVE_FLICKER: flicker(s); break;
        default: break;
    }
    return r;
}

// Five styles take a fifth of the base and the others half, halves going to even: a base of 25
// gives 5 or 12.
int32_t default_dissolve_time(int32_t style, int32_t base) {
    switch (style) {
        case DISSOLVE_SQUASH:
        case DISSOLVE_VAPORISE:
        case DISSOLVE_STREAKS:
        case DISSOLVE_SQUEEZE:
        case DISSOLVE_SHRINK: return round_even(base / 5.0);
        default: return round_even(base / 2.0);
    }
}
