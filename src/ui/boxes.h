// boxes.h - the box behind every window: a fill, a one-pixel edge and the
// sixteen border pieces of a box style
//
// A box style s (0..14) takes three words of the UI colour table: the fill
// 18 + 2s, the edge 19 + 2s and the border sprite set + 1 at 48 + s (0: no
// border pieces). centerbox and centerbox_fuzzy count styles from 1.
#pragma once
#include <cstdint>

struct Frame;

struct RectType {
    int32_t x, y, w, h;
};

constexpr int32_t kBoxStyleCount = 15;
constexpr int32_t kBoxBorderSpriteType = 7;  // 16 frames of 16 x 16

// UI colour words of a box style.
constexpr int box_fill_word(int style) { return 18 + 2 * style; }
constexpr int box_edge_word(int style) { return 19 + 2 * style; }
constexpr int box_border_word(int style) { return 48 + style; }

// edgebox fill modes.
enum : int32_t {
    kBoxSolid = 0,
    kBoxFuzzy = 1,  // dithered at the fuzz density
    kBoxNoFill = 2,
};
// edgebox border argument: -1 the edge line only; 0..14 the edge line and
// the border pieces of that box style; anything else the fill alone.
constexpr int32_t kBoxEdgeOnly = -1;
constexpr int32_t kBoxTranslucentFuzz = 50;

// The primitive. Each border piece reaches 8 pixels outside and 8 inside the
// outline and is clipped so that it stays on its own side of the box. The
// pieces are drawn with the whole Frame as the clip, which is left so.
void edgebox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t fillcol, int32_t edgecol, Frame* dest,
             int32_t fillmode = kBoxSolid, int32_t border = kBoxEdgeOnly, int32_t fuzz = kBoxTranslucentFuzz);
void edgebox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t fillcol, int32_t edgecol, int32_t page,
             int32_t fillmode = kBoxSolid, int32_t border = kBoxEdgeOnly, int32_t fuzz = kBoxTranslucentFuzz);

// The box of a style with its top-left corner at x, y; translucent: a
// dithered fill; no_border: the edge line without the border pieces.
void edgeboxstyle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t style, int32_t page, bool translucent = false,
                  bool no_border = false);
void edgeboxstyle_rect(const RectType& rect, int32_t style, int32_t page, bool translucent = false,
                       bool no_border = false);
// Centred on (cx, cy); the corner is rounded to the nearest pixel, halves to even.
void center_edgeboxstyle(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t style, int32_t page,
                         bool translucent = false, bool no_border = false);
// Style 1..15 is box style 0..14.
void centerbox(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t style, int32_t page);
void centerbox_fuzzy(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t style, int32_t page);
