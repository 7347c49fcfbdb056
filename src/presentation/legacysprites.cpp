// legacysprites.cpp
#include "presentation/legacysprites.h"

#include <string>

#include "foundation/debuglog.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/videopages.h"

namespace {

// Converts between 4-bit sprites packed in integer arrays and 8-bit frames or video pages. The
// drawing routines unpack the buffer into a temporary frame, build a temporary palette, draw and
// then free both. The grab routine packs page pixels back into a buffer, and the two byte routines
// copy packed bytes to and from page memory without treating them as pixels. Sizes are checked
// against the array bounds before any pixel data is touched, and the unpacking helpers rely on
// that.
constexpr int32_t kFoldWidth = 320;

// The 64-bit sums keep a huge size from wrapping past the check. A count of 0 passes even just
// past the last element, so a sprite without pixels needs only its two size elements.
bool holds(const IntArray& buf, int64_t first, int64_t count) {
    return first >= buf.lbound() && first + count - 1 <= buf.ubound();
}

// The size in front of a buffer; false (logged) when it is bad or the
// pixels run past the array.
bool buffer_size(const char* routine, const IntArray& buf, int32_t start, int32_t& w, int32_t& h) {
    if (holds(buf, start, 2)) {
        w = buf[start];
        h = buf[start + 1];
        // Rounds up to whole elements: 5 by 3 is 15 pixels, and (15 + 3) / 4 = 4 elements.
        if (w >= 0 && h >= 0 && holds(buf, int64_t(start) + 2, (int64_t(w) * h + 3) / 4)) return true;
    }
    debug(std::string(routine) + ": sprite buffer at " + std::to_string(start) + " is too short");
    return false;
}

// Pixel i in storage order; call only after buffer_size has accepted the buffer. Pixel 5 is in
// element start + 3, shifted right by 8.
int32_t nibble(const IntArray& buf, int32_t start, int64_t i) {
    return (buf[int32_t(start + 2 + i / 4)] >> (12 - 4 * (i % 4))) & 15;
}

// For example x = 650, y = 10 becomes x = 10, y = 12. A negative x is left alone.
void fold(int32_t& x, int32_t& y) {
    if (x > kFoldWidth - 1) {
        y += x / kFoldWidth;
        x %= kFoldWidth;
    }
}

// The page, with its clip reset to the whole page.
Frame* whole_page(int32_t page, const char* routine) {
    Frame* f = page_frame(page, routine);
    if (f) setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, f);
    return f;
}

// Byte k of the page's memory from (x, y), or null past its end.
uint8_t* page_memory(Frame* f, int32_t x, int32_t y, int64_t k) {
    if (f->w <= 0) return nullptr;
    // Counts in visible pixels, not in pitch, so a run goes on at the next row without touching
    // row padding. On a page 320 wide, x = 318, y = 0, k = 5 gives 323, which is row 1, column 3.
    const int64_t linear = int64_t(y) * f->w + x + k;
    if (linear < 0 || linear >= int64_t(f->w) * f->h) return nullptr;
    return f->image + linear / f->w * f->pitch + linear % f->w;
}

}  // namespace

Frame* legacy_sprite_to_frame(const IntArray& buf, int32_t start) {
    int32_t w, h;
    if (!buffer_size("legacy_sprite_to_frame", buf, start, w, h)) return nullptr;
    Frame* f = frame_new(w, h, 1, false, false);
    if (!f) return nullptr;
    // The buffer runs down columns and the frame along rows: i % h is the row and i / h the
    // column. With h = 3, pixel 7 lands in row 1, column 2. If h is 0 the loop doesn't run, so
    // nothing divides by zero.
    for (int64_t i = 0; i < int64_t(w) * h; ++i)
        f->image[(i % h) * f->pitch + i / h] = uint8_t(nibble(buf, start, i));
    return f;
}

Palette16* legacy_palette_from_words(const IntArray& pal, int32_t byteoffset) {
    // Sixteen bytes from an odd offset touch nine elements instead of eight: offset 5 covers bytes
    // 5 to 20, which are elements 2 to 10.
    if (byteoffset < 0 || !holds(pal, byteoffset / 2, (byteoffset % 2 + 16 + 1) / 2)) {
        debug("legacy_palette_from_words: palette buffer at byte " + std::to_string(byteoffset) + " is too short");
        return nullptr;
    }
    Palette16* p = palette16_new();
    if (!p) return nullptr;
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t b = byteoffset + i;
        p->col[i] = uint8_t(pal[b / 2] >> (b % 2 ? 8 : 0));
    }
    return p;
}

void legacy_sprite_draw_scaled(const IntArray& buf, int32_t start, const IntArray& pal, int32_t paloffset,
                               int32_t x, int32_t y, int32_t page, int32_t scale, bool transparent) {
    fold(x, y);
    // The page is looked up before anything is allocated, so this early return has nothing to
    // free. The clip reset stays in force after the draw.
    if (!whole_page(page, "legacy_sprite_draw")) return;
    Frame* sprite = legacy_sprite_to_frame(buf, start);
    Palette16* p = legacy_palette_from_words(pal, paloffset);
    if (sprite && p) frame_draw(sprite, p, x, y, scale, transparent, page);
    frame_unload(&sprite);
    palette16_free(&p);
}

void legacy_sprite_draw(const IntArray& buf, int32_t start, const IntArray& pal, int32_t paloffset, int32_t x,
                        int32_t y, int32_t page, bool transparent) {
    legacy_sprite_draw_scaled(buf, start, pal, paloffset, x, y, page, 1, transparent);
}

// The 2x and 4x forms take no start and read the sprite from element 0.
void legacy_sprite_draw_2x(const IntArray& buf, const IntArray& pal, int32_t paloffset, int32_t x, int32_t y,
                           int32_t page, bool transparent) {
    legacy_sprite_draw_scaled(buf, 0, pal, paloffset, x, y, page, 2, transparent);
}

void legacy_sprite_draw_4x(const IntArray& buf, const IntArray& pal, int32_t paloffset, int32_t x, int32_t y,
                           int32_t page, bool transparent) {
    legacy_sprite_draw_scaled(buf, 0, pal, paloffset, x, y, page, 4, transparent);
}

void legacy_sprite_draw_flipped(const IntArray& buf, int32_t start, const IntArray& pal, int32_t paloffset,
                                int32_t x, int32_t y, int32_t page, bool transparent) {
    fold(x, y);
    if (!whole_page(page, "legacy_sprite_draw_flipped")) return;
    int32_t w, h;
    if (!buffer_size("legacy_sprite_draw_flipped", buf, start, w, h)) return;
    Palette16* p = legacy_palette_from_words(pal, paloffset);
    if (!p) return;
    // The mask keeps a value 0 see-through even where the palette maps
    // another value to colour 0.
    Frame* sprite = frame_new(w, h, 1, false, true);
    if (sprite) {
        for (int64_t i = 0; i < int64_t(w) * h; ++i) {
            const int32_t v = nibble(buf, start, i);
            // Column 0 of the buffer goes to the last column: with w = 8, the first h pixels land
            // in column 7.
            const int64_t at = (i % h) * sprite->pitch + (w - 1 - i / h);
            sprite->image[at] = v == 0 && transparent ? 0 : p->col[v];
            sprite->mask[at] = v == 0 && transparent ? 0 : 1;
        }
        // No palette is passed because the pixels were already mapped through it above.
        frame_draw(sprite, nullptr, x, y, 1, transparent, page);
    }
    frame_unload(&sprite);
    palette16_free(&p);
}

void legacy_sprite_grab(IntArray& buf, int32_t start, int32_t x, int32_t y, int32_t w, int32_t h, int32_t page) {
    fold(x, y);
    Frame* f = whole_page(page, "legacy_sprite_grab");
    if (!f) return;
    // Checked before the first write, so a buffer that is too short is left unchanged.
    if (w < 0 || h < 0 || !holds(buf, start, 2 + (int64_t(w) * h + 3) / 4)) {
        debug("legacy_sprite_grab: sprite buffer at " + std::to_string(start) + " is too short");
        return;
    }
    buf[start] = w;
    buf[start + 1] = h;
    // The pixels are OR-ed in below, so old contents must go first. This also leaves the unused
    // nibbles of the last element at 0.
    for (int64_t i = 0; i < (int64_t(w) * h + 3) / 4; ++i) buf[int32_t(start + 2 + i)] = 0;
    for (int64_t i = 0; i < int64_t(w) * h; ++i) {
        const int32_t v = readpixel(f, int32_t(x + i / h), int32_t(y + i % h)) & 15;
        // The second pixel of an element shifts by 8, so a value of 10 is stored there as 0xA00.
        buf[int32_t(start + 2 + i / 4)] |= v << (12 - 4 * (i % 4));
    }
}

void legacy_bytes_to_page(const IntArray& buf, int32_t start, int32_t x, int32_t y, int32_t page) {
    fold(x, y);
    Frame* f = whole_page(page, "legacy_bytes_to_page");
    if (!f) return;
    int32_t w, h;
    if (!buffer_size("legacy_bytes_to_page", buf, start, w, h)) return;
    // Two pixels to a byte, rounded up: 15 pixels make 8 bytes in 4 elements, the same 4 that
    // buffer_size has checked.
    const int64_t count = (int64_t(w) * h + 1) / 2;
    for (int64_t k = 0; k < count; ++k) {
        uint8_t* at = page_memory(f, x, y, k);
        if (at) *at = uint8_t(buf[int32_t(start + 2 + k / 2)] >> (k % 2 ? 0 : 8));
    }
}

void legacy_bytes_from_page(IntArray& buf, int32_t start, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t page) {
    fold(x, y);
    Frame* f = whole_page(page, "legacy_bytes_from_page");
    if (!f) return;
    // -1 marks a negative size, so two negative sides can't multiply into a plausible count.
    const int64_t count = w < 0 || h < 0 ? -1 : (int64_t(w) * h + 1) / 2;
    if (count < 0 || !holds(buf, start, 2 + (count + 1) / 2)) {
        debug("legacy_bytes_from_page: sprite buffer at " + std::to_string(start) + " is too short");
        return;
    }
    buf[start] = w;
    buf[start + 1] = h;
    for (int64_t k = 0; k < count; ++k) {
        const uint8_t* at = page_memory(f, x, y, k);
        int32_t& word = buf[int32_t(start + 2 + k / 2)];
        // Each element is cleared at its first byte; with an odd count the low byte of the last
        // element stays 0. Bytes past the page's end are stored as 0.
        if (k % 2 == 0) word = 0;
        word |= (at ? *at : 0) << (k % 2 ? 0 : 8);
    }
}
