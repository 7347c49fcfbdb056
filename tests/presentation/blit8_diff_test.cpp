// blit8_diff_test.cpp - the vector blitters and the layer drawing give the
// same pixels as plain per-pixel loops, on random images, rectangles, masks,
// maps and clips; the loops are kept here as the reference
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "presentation/blit8.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/tilemapdraw.h"

namespace {

// ---- Reference: the blit a pixel at a time ---------------------------------

void reference_blit(const Frame* src, Frame* dest, const uint8_t* remap, int32_t srcoffset, int32_t startx,
                    int32_t starty, int32_t endx, int32_t endy, bool transparent) {
    // Both ends of the rectangle are included: startx 3 and endx 9 give 7 pixels.
    const int32_t n = endx - startx + 1;
    const uint8_t* s = src->image + srcoffset;
    // Without a mask the source is its own mask, so pixels of value 0 are the transparent ones.
    // The test looks at the source value before any remapping.
    const uint8_t* m = (src->mask ? src->mask : src->image) + srcoffset;
    uint8_t* d = dest->image + int64_t(starty) * dest->pitch + startx;
    for (int32_t y = starty; y <= endy; ++y) {
        // An opaque row without a table moves as a whole, while the loop below goes left to right
        // and may read pixels it has just written. With source and destination one pixel apart in
        // the same row, memmove shifts the row but the loop spreads its first pixel. The overlap
        // test depends on this difference.
        if (!transparent && !remap) {
            std::memmove(d, s, size_t(n));
        } else {
            for (int32_t i = 0; i < n; ++i) {
                if (transparent && !m[i]) continue;
                d[i] = remap ? remap[s[i]] : s[i];
            }
        }
        // Steps by pitch, not width, since a view is narrower than the rows it lies in.
        s += src->pitch;
        m += src->pitch;
        d += dest->pitch;
    }
}

// ---- Reference: a layer drawn tile by tile through drawclipped ---------------

int64_t floor_mod(int64_t a, int64_t n) {
    // The remainder in C++ takes the sign of a, so -5 % 20 is -5; adding n gives 15.
    const int64_t r = a % n;
    return r < 0 ? r + n : r;
}

void reference_drawmap(const TileMap& map, int32_t x, int32_t y, const Frame* strip, Frame* dest, bool transparent,
                       int32_t mode, const TileMap* wall, bool noanim) {
    // A clip already set on dest is kept, which lets the caller draw through a narrower one. Any
    // other frame's clip is replaced by the full area of dest.
    if (cliprect.frame != dest) setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, dest);
    // A local header that is moved along the strip as a 20 x 20 window. It keeps the strip's pitch
    // but owns no pixels, so it is marked as an uncounted view and is never unloaded.
    Frame tile = *strip;
    tile.h = 20;
    tile.w = 20;
    tile.flags = FRAME_VIEW;
    tile.refcount = NOREFC;
    tile.arraylen = 1;
    tile.cacheentry = nullptr;
    tile.sprset = nullptr;
    // Tiles lie one below the other, so tile t starts t * 20 rows down.
    const int64_t tile_bytes = int64_t(20) * strip->pitch;
    // Division rounded down, also for negative positions: x = -1 and x = -20 both give column -1,
    // and x = -21 gives -2. The 64-bit arithmetic keeps 19 - x from overflowing near INT32_MIN.
    const int64_t first_col = x >= 0 ? x / 20 : -((int64_t(20) - 1 - x) / 20);
    const int64_t first_row = y >= 0 ? y / 20 : -((int64_t(20) - 1 - y) / 20);
    // The first tile starts at or left of the edge. For x = -5 it is column -1 drawn at -15, which
    // covers screen columns -15 to 4.
    const int32_t start_x = -int32_t(floor_mod(x, 20));
    const int32_t start_y = -int32_t(floor_mod(y, 20));
    int64_t row = first_row;
    for (int32_t sy = start_y; sy < dest->h; sy += 20, ++row) {
        int64_t col = first_col;
        for (int32_t sx = start_x; sx < dest->w; sx += 20, ++col) {
            const int32_t cx = int32_t(std::clamp<int64_t>(col, INT32_MIN, INT32_MAX));
            const int32_t cy = int32_t(std::clamp<int64_t>(row, INT32_MIN, INT32_MAX));
            int32_t t = maptile_at(map, cx, cy, mode, wall);
            // A negative number means there is no tile to draw, and it is dropped before animation
            // could change it.
            if (t < 0) continue;
            if (!noanim) t = animate_tile(t);
            // Checked after animation, which may change the number. A strip 40 rows high holds
            // tiles 0 and 1; tile 2 would need 60 and is skipped. A strip narrower than 20 draws
            // nothing.
            if (!(t >= 0 && int64_t(t + 1) * 20 <= strip->h && strip->w >= 20)) continue;
            tile.image = strip->image + t * tile_bytes;
            tile.mask = strip->mask ? strip->mask + t * tile_bytes : nullptr;
            drawclipped(&tile, dest, nullptr, sx, sy, transparent);
        }
    }
}

// ---- Random material ----------------------------------------------------------

struct Rng {
    // The fixed seed gives the same rounds on each run of a build, so a round number in a failure
    // can be found again. An added or removed draw shifts all the random values after it.
    std::mt19937 gen{12345};
    int in(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    bool chance(int percent) { return in(0, 99) < percent; }
};

// Pixels where about one in `holes` is 0 (0: none), so masks and
// transparent sources have runs of both kinds.
void fill(Rng& r, uint8_t* p, size_t n, int holes) {
    for (size_t i = 0; i < n; ++i) {
        // With holes at 1 the draw can only be 0, so the whole buffer becomes 0. Other bytes start
        // at 1, which leaves this as the one source of zeros.
        const bool zero = holes > 0 && r.in(0, holes - 1) == 0;
        p[i] = zero ? 0 : uint8_t(r.in(1, 255));
    }
}

Frame* random_frame(Rng& r, int w, int h, bool with_mask) {
    Frame* f = frame_new(w, h, 1, false, with_mask);
    // The pixels may have no zeros at all, but the mask draws from 1 to 3 and so can come out
    // fully transparent.
    fill(r, f->image, size_t(f->pitch) * size_t(h), r.in(0, 4));
    if (with_mask) fill(r, f->mask, size_t(f->pitch) * size_t(h), r.in(1, 3));
    return f;
}

// Copies whole rows by pitch, so a stray write past the width is compared too.
std::vector<uint8_t> pixels(const Frame* f) { return {f->image, f->image + size_t(f->pitch) * size_t(f->h)}; }

TEST(BlitDifferential, RandomRectanglesMatchThePixelLoop) {
    Rng r;
    uint8_t remap[256];
    // 7 is odd, so the 256 entries all differ after wrapping to a byte. Entry 0 becomes 255, which
    // makes a remapped opaque 0 visible.
    for (int i = 0; i < 256; ++i) remap[i] = uint8_t(255 - i * 7);
    for (int round = 0; round < 3000; ++round) {
        // Widths from 1 to 70 give very short rows as well as long ones with pixels left over
        // after wide steps.
        const int sw = r.in(1, 70), sh = r.in(1, 12);
        Frame* src = random_frame(r, sw, sh, r.chance(50));
        // At least as large as the source in both directions, so any part of the source fits.
        Frame* dest = random_frame(r, r.in(sw, 90), r.in(sh, 16), false);
        // Copied before the blit, so pixels skipped as transparent must also still agree.
        Frame* expect = frame_duplicate(dest);
        // A sub-rectangle of the source placed anywhere it fits.
        const int sx = r.in(0, sw - 1), sy = r.in(0, sh - 1);
        const int w = r.in(1, sw - sx), h = r.in(1, sh - sy);
        const int dx = r.in(0, dest->w - w), dy = r.in(0, dest->h - h);
        const bool transparent = r.chance(60);
        const uint8_t* table = r.chance(50) ? remap : nullptr;
        const int32_t offset = sy * src->pitch + sx;
        blit_rect_8bit(src, dest, table, offset, dx, dy, dx + w - 1, dy + h - 1, transparent);
        reference_blit(src, expect, table, offset, dx, dy, dx + w - 1, dy + h - 1, transparent);
        ASSERT_EQ(pixels(dest), pixels(expect))
            << "round " << round << ": " << w << "x" << h << " transparent " << transparent << " remap "
            << (table != nullptr);
        frame_unload(&src);
        frame_unload(&dest);
        frame_unload(&expect);
    }
}

// A Frame drawn onto itself (a view of the same pixels, shifted) is read
// pixel by pixel after the pixels before it were written.
TEST(BlitDifferential, OverlappingSourceAndDestination) {
    Rng r;
    uint8_t remap[256];
    // This table undoes itself: 0x10 becomes 0x4A, and 0x4A becomes 0x10. A pixel read again after
    // being written therefore shows up as its old value.
    for (int i = 0; i < 256; ++i) remap[i] = uint8_t(i ^ 0x5A);
    for (int round = 0; round < 1000; ++round) {
        Frame* page = random_frame(r, 64, 24, false);
        Frame* copy = frame_duplicate(page);
        const int w = r.in(1, 40), h = r.in(1, 12);
        const int vx = r.in(0, 64 - w), vy = r.in(0, 24 - h);
        const int dx = r.in(0, 64 - w), dy = r.in(0, 24 - h);
        // Each view shares the pixels of its own page, so both blits change their source while
        // they run. The views are unloaded before the pages they point into.
        Frame* view = frame_new_view(page, vx, vy, w, h);
        Frame* copy_view = frame_new_view(copy, vx, vy, w, h);
        const bool transparent = r.chance(50);
        const uint8_t* table = r.chance(50) ? remap : nullptr;
        blit_rect_8bit(view, page, table, 0, dx, dy, dx + w - 1, dy + h - 1, transparent);
        reference_blit(copy_view, copy, table, 0, dx, dy, dx + w - 1, dy + h - 1, transparent);
        ASSERT_EQ(pixels(page), pixels(copy)) << "round " << round;
        frame_unload(&view);
        frame_unload(&copy_view);
        frame_unload(&page);
        frame_unload(&copy);
    }
}

TEST(BlitDifferential, WholeTilesMatchTheRectangleBlit) {
    Rng r;
    for (int round = 0; round < 500; ++round) {
        // Three tiles high and up to 5 columns wider than a tile, so the blitter has to step by
        // the strip's pitch.
        Frame* strip = random_frame(r, 20 + r.in(0, 5), 60, r.chance(50));
        Frame* dest = random_frame(r, 50, 40, false);
        Frame* expect = frame_duplicate(dest);
        // The largest offsets, 30 and 20, put the tile's last pixel at (49, 39), the corner of
        // dest.
        const int t = r.in(0, 2), dx = r.in(0, 30), dy = r.in(0, 20);
        const bool transparent = r.chance(70);
        const int32_t offset = t * 20 * strip->pitch;
        blit_tile20_8bit(strip->image + offset, strip->mask ? strip->mask + offset : nullptr, strip->pitch,
                         dest->image + dy * dest->pitch + dx, dest->pitch, transparent);
        reference_blit(strip, expect, nullptr, offset, dx, dy, dx + 19, dy + 19, transparent);
        ASSERT_EQ(pixels(dest), pixels(expect)) << "round " << round;
        frame_unload(&strip);
        frame_unload(&dest);
        frame_unload(&expect);
    }
}

TileMap random_map(Rng& r, int layer) {
    TileMap m;
    m.wide = r.in(1, 24);
    m.high = r.in(1, 18);
    m.layer = layer;
    m.data.resize(size_t(m.wide * m.high));
    for (uint8_t& t : m.data) t = uint8_t(r.chance(20) ? 0 : r.in(0, 255));
    return m;
}

TEST(BlitDifferential, MapLayersMatchTileByTileDrawing) {
    Rng r;
    for (int round = 0; round < 1500; ++round) {
        const TileMap map = random_map(r, r.in(0, 2));
        TileMap wall = random_map(r, 0);
        if (r.chance(50)) {  // the wall map usually covers the layer
            wall.wide = map.wide;
            wall.high = map.high;
            // The data is resized along with wide and high, since a map needs wide * high bytes.
            // Without this branch the wall map may have another size than the layer.
            wall.data.assign(map.data.size(), 0);
            for (uint8_t& b : wall.data) b = uint8_t(r.chance(40) ? 0x80 : r.in(0, 0x7F));
        }
        // Strips of up to 160 tiles, some too short for the higher tiles.
        Frame* strip = random_frame(r, r.chance(10) ? 19 : 20, 20 * r.in(1, 160), r.chance(50));
        Frame* dest = random_frame(r, r.in(1, 130), r.in(1, 90), false);
        Frame* expect = frame_duplicate(dest);
        // The outside tile and the animation offsets are settings shared by both drawings, so they
        // are chosen once before either starts.
        set_outside_tile(r.chance(50) ? -1 : r.in(0, 200));
        set_anim_offsets(r.in(-300, 300), r.in(-300, 300));
        // One position in ten may lie near the limits of 32 bits, far outside the map, and the
        // rest stay close around it.
        const int32_t x = r.chance(10) ? r.in(-2000000000, 2000000000) : r.in(-500, 500);
        const int32_t y = r.chance(10) ? r.in(-2000000000, 2000000000) : r.in(-500, 500);
        const bool transparent = r.chance(60), noanim = r.chance(30);
        const int32_t mode = r.in(0, 2);
        const TileMap* w = r.chance(80) ? &wall : nullptr;
        const int cl = r.in(0, dest->w - 1), ct = r.in(0, dest->h - 1);
        const int cr = r.in(cl, dest->w - 1), cb = r.in(ct, dest->h - 1);
        const bool narrow = r.chance(50);
        if (narrow) setclip(cl, ct, cr, cb, dest);
        drawmap_frame(map, x, y, strip, dest, transparent, mode, w, noanim);
        // The clip belongs to one frame at a time and still names dest here. It is set again for
        // expect, or the reference would draw to the full edges.
        if (narrow)
            setclip(cl, ct, cr, cb, expect);
        else
            setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, expect);
        reference_drawmap(map, x, y, strip, expect, transparent, mode, w, noanim);
        ASSERT_EQ(pixels(dest), pixels(expect)) << "round " << round << " at " << x << "," << y << " mode " << mode;
        setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, expect);
        frame_unload(&strip);
        frame_unload(&dest);
        frame_unload(&expect);
    }
    // These settings outlive the test, so they are put back for the tests that follow.
    set_outside_tile(-1);
    set_anim_offsets(0, 0);
}

}  // namespace
