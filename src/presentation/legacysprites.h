// legacysprites.h - 4-bit sprites packed in integer arrays, the older form:
// element start is the width, start + 1 the height, then the pixels column
// by column from the left, each column from the top, four per element in its
// low 16 bits (the first in bits 12-15).
//
// In the drawing and page routines an x beyond 319 is folded into y
// (y += x div 320, x = x mod 320), and the page's clip is reset to the whole
// page first. A buffer too short for its size is logged and gives nothing.
#pragma once
#include <cstdint>

#include "foundation/boundedarray.h"

struct Frame;
struct Palette16;

// A new Frame of the buffer's size holding pixel values 0-15; null when
// the buffer is short.
Frame* legacy_sprite_to_frame(const IntArray& buf, int32_t start);
// 16 colours packed two per element, low byte first, from byte offset
// (counted from element 0); a scratch palette, or null when short.
Palette16* legacy_palette_from_words(const IntArray& pal, int32_t byteoffset);

void legacy_sprite_draw_scaled(const IntArray& buf, int32_t start, const IntArray& pal, int32_t paloffset,
                               int32_t x, int32_t y, int32_t page, int32_t scale, bool transparent);
void legacy_sprite_draw(const IntArray& buf, int32_t start, const IntArray& pal, int32_t paloffset, int32_t x,
                        int32_t y, int32_t page, bool transparent);
void legacy_sprite_draw_2x(const IntArray& buf, const IntArray& pal, int32_t paloffset, int32_t x, int32_t y,
                           int32_t page, bool transparent);
void legacy_sprite_draw_4x(const IntArray& buf, const IntArray& pal, int32_t paloffset, int32_t x, int32_t y,
                           int32_t page, bool transparent);
// Mirrored left-right; values go through the palette while decoding, and
// value 0 stays transparent when asked.
void legacy_sprite_draw_flipped(const IntArray& buf, int32_t start, const IntArray& pal, int32_t paloffset,
                                int32_t x, int32_t y, int32_t page, bool transparent);

// Stores w, h and the low nibbles of the page's pixels (0 outside the page).
void legacy_sprite_grab(IntArray& buf, int32_t start, int32_t x, int32_t y, int32_t w, int32_t h, int32_t page);
// Copies the (w * h + 1) div 2 bytes after w and h (two per element, high
// byte first) into the page's memory from (x, y) on, row after row; bytes
// past the page's end are dropped.
void legacy_bytes_to_page(const IntArray& buf, int32_t start, int32_t x, int32_t y, int32_t page);
// The reverse: stores w, h and (w * h + 1) div 2 bytes of the page's memory.
void legacy_bytes_from_page(IntArray& buf, int32_t start, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t page);
