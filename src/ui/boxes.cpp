// boxes.cpp
#include "ui/boxes.h"

#include <cmath>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/numbers.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"

namespace {

constexpr int kPieceSize = 16;
constexpr int kPieceReach = 8;  // how far a piece reaches past the outline, either way
constexpr int kBorderPieces = 16;

// Border pieces, by frame of the sprite set.
enum Piece : int {
    kTopLeft = 0, kTopNextLeft = 1, kTopMiddle = 2, kTopNextRight = 3, kTopRight = 4,
    kLeftBelowTop = 5, kRightBelowTop = 6, kLeftMiddle = 7, kRightMiddle = 8,
    kLeftAboveBottom = 9, kRightAboveBottom = 10,
    kBottomLeft = 11, kBottomNextLeft = 12, kBottomMiddle = 13, kBottomNextRight = 14, kBottomRight = 15,
};

int64_t ceil_div(int64_t a, int64_t b) { return -floor_div_longint(-a, b); }

// The box and its border set while the pieces are drawn. Everything is in
// 64 bits: a box given by a script may be as wide as an integer holds.
struct Border {
    Frame* dest;
    const Frame* pieces;
    const Palette16* pal;
    int64_t x, y, w, h;
    int64_t fw, fh;  // the Frame's size
};

// A bound that a piece's clip does not name: the Frame's own edge.
constexpr int64_t kFrameEdge = INT64_MIN;

// Draws one piece at (px, py) under the clip left..right, top..bottom (each
// kFrameEdge for the Frame's edge). A piece that the clip leaves nothing of
// is not drawn at all.
void piece(const Border& b, int frame, int64_t px, int64_t py, int64_t left, int64_t top, int64_t right,
           int64_t bottom) {
    const int64_t l = max_longint(max_longint(left == kFrameEdge ? 0 : left, px), 0);
    const int64_t t = max_longint(max_longint(top == kFrameEdge ? 0 : top, py), 0);
    const int64_t r = min_longint(min_longint(right == kFrameEdge ? b.fw - 1 : right, px + kPieceSize - 1), b.fw - 1);
    const int64_t bt =
        min_longint(min_longint(bottom == kFrameEdge ? b.fh - 1 : bottom, py + kPieceSize - 1), b.fh - 1);
    if (l > r || t > bt) return;
    // Meeting the Frame puts the piece within -15..width, so it fits 32 bits.
    setclip(static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(bt),
            b.dest);
    frame_draw_onto(&b.pieces[frame], b.pal, static_cast<int32_t>(px), static_cast<int32_t>(py), 1, true, b.dest);
}

// The steps k = 0, 1, ... of a repeated piece at start + 16k (while
// start + 16k <= limit) whose 16 pixels can meet 0..extent - 1.
struct StepRange {
    int64_t first, last;
};
StepRange visible_steps(int64_t start, int64_t limit, int64_t extent) {
    StepRange s{0, -1};
    if (limit < start) return s;
    s.last = floor_div_longint(limit - start, kPieceSize);
    s.first = max_longint(0, ceil_div(-(kPieceSize - 1) - start, kPieceSize));
    s.last = min_longint(s.last, floor_div_longint(extent - 1 - start, kPieceSize));
    return s;
}

void draw_border_pieces(const Border& b) {
    const int64_t x = b.x, y = b.y, w = b.w, h = b.h;
    const int64_t right = x + w - 1, bottom = y + h - 1;
    const int64_t E = kFrameEdge;

    // Repeated middle pieces of the top and bottom, then of the sides.
    const StepRange cols = visible_steps(x + 8, x + w - 24, b.fw);
    for (int64_t k = cols.first; k <= cols.last; ++k) {
        const int64_t px = x + 8 + kPieceSize * k;
        piece(b, kTopMiddle, px, y - kPieceReach, E, E, E, bottom);
        piece(b, kBottomMiddle, px, y + h - kPieceReach, E, y, E, E);
    }
    const StepRange rows = visible_steps(y + 8, y + h - 24, b.fh);
    for (int64_t k = rows.first; k <= rows.last; ++k) {
        const int64_t py = y + 8 + kPieceSize * k;
        piece(b, kLeftMiddle, x - kPieceReach, py, E, E, right, E);
        piece(b, kRightMiddle, x + w - kPieceReach, py, x, E, E, E);
    }

    // The pieces next to the corners; a narrow box has room for one middle
    // piece cut to the gap between the corners instead.
    if (w > 26) {
        piece(b, kTopNextRight, x + w - 24, y - kPieceReach, E, E, E, bottom);
        piece(b, kTopNextLeft, x + 8, y - kPieceReach, E, E, E, bottom);
        piece(b, kBottomNextRight, x + w - 24, y + h - kPieceReach, E, y, E, E);
        piece(b, kBottomNextLeft, x + 8, y + h - kPieceReach, E, y, E, E);
    } else if (w > 16) {
        piece(b, kTopMiddle, x + 8, y - kPieceReach, x + 8, E, x + w - 9, bottom);
        piece(b, kBottomMiddle, x + 8, y + h - kPieceReach, x + 8, y, x + w - 9, E);
    }
    if (h > 26) {
        piece(b, kLeftAboveBottom, x - kPieceReach, y + h - 24, E, E, right, E);
        piece(b, kLeftBelowTop, x - kPieceReach, y + 8, E, E, right, E);
        piece(b, kRightAboveBottom, x + w - kPieceReach, y + h - 24, x, E, E, E);
        piece(b, kRightBelowTop, x + w - kPieceReach, y + 8, x, E, E, E);
    } else if (h > 16) {
        piece(b, kLeftMiddle, x - kPieceReach, y + 8, E, y + 8, right, y + h - 9);
        piece(b, kRightMiddle, x + w - kPieceReach, y + 8, x, y + 8, E, y + h - 9);
    }

    piece(b, kTopLeft, x - kPieceReach, y - kPieceReach, E, E, right, bottom);
    piece(b, kTopRight, x + w - kPieceReach, y - kPieceReach, x, E, E, bottom);
    piece(b, kBottomLeft, x - kPieceReach, y + h - kPieceReach, E, y, right, E);
    piece(b, kBottomRight, x + w - kPieceReach, y + h - kPieceReach, x, y, E, E);
}

}  // namespace

void edgebox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t fillcol, int32_t edgecol, Frame* dest,
             int32_t fillmode, int32_t border, int32_t fuzz) {
    if (!dest) {
        debug("edgebox: null ptr");
        return;
    }
    if (fillmode == kBoxFuzzy)
        fuzzyrect(dest, x, y, w, h, fillcol, fuzz);
    else if (fillmode == kBoxSolid)
        rectangle(dest, x, y, w, h, fillcol);

    if (border == kBoxEdgeOnly) {
        drawbox(dest, x, y, w, h, edgecol, 1);
        return;
    }
    if (border < 0 || border >= kBoxStyleCount) return;
    if (fillmode != kBoxNoFill) drawbox(dest, x, y, w, h, edgecol, 1);

    // A set that is missing or cannot be loaded leaves the fill and the edge;
    // the sprite loader reports the failure itself.
    const int32_t set = ui_colour(box_border_word(border)) - 1;
    SpriteAndPal border_set;
    if (set >= 0) load_sprite_and_pal(border_set, kBoxBorderSpriteType, set);
    if (!border_set.sprite || border_set.sprite->arraylen < kBorderPieces) {
        unload_sprite_and_pal(border_set);
        return;
    }
    setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, dest);
    draw_border_pieces({dest, border_set.sprite, border_set.pal, x, y, w, h, dest->w, dest->h});
    setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, dest);
    unload_sprite_and_pal(border_set);
}

void edgebox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t fillcol, int32_t edgecol, int32_t page,
             int32_t fillmode, int32_t border, int32_t fuzz) {
    if (Frame* f = page_frame(page, "edgebox")) edgebox(x, y, w, h, fillcol, edgecol, f, fillmode, border, fuzz);
}

void edgeboxstyle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t style, int32_t page, bool translucent,
                  bool no_border) {
    if (style < 0 || style >= kBoxStyleCount) {
        debug("edgeboxstyle: invalid boxstyle " + std::to_string(style));
        return;
    }
    edgebox(x, y, w, h, ui_colour(box_fill_word(style)), ui_colour(box_edge_word(style)), page,
            translucent ? kBoxFuzzy : kBoxSolid, no_border ? kBoxEdgeOnly : style, kBoxTranslucentFuzz);
}

void edgeboxstyle_rect(const RectType& rect, int32_t style, int32_t page, bool translucent, bool no_border) {
    edgeboxstyle(rect.x, rect.y, rect.w, rect.h, style, page, translucent, no_border);
}

void center_edgeboxstyle(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t style, int32_t page,
                         bool translucent, bool no_border) {
    // nearbyint rounds halves to the even neighbour; the centre and half the
    // size stay well inside what a double holds exactly.
    const double left = std::nearbyint(cx - w / 2.0), top = std::nearbyint(cy - h / 2.0);
    edgeboxstyle(static_cast<int32_t>(limit_double(left, INT32_MIN, INT32_MAX)),
                 static_cast<int32_t>(limit_double(top, INT32_MIN, INT32_MAX)), w, h, style, page, translucent,
                 no_border);
}

namespace {

void centred_box(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t style, int32_t page, bool translucent) {
    if (style < 0 || style > kBoxStyleCount)
        debug("Warning: invalid box style " + std::to_string(style) + " in centerbox");
    // The style below 0 or above 14 is refused and logged there.
    center_edgeboxstyle(cx, cy, w, h, style == INT32_MIN ? style : style - 1, page, translucent, false);
}

}  // namespace

void centerbox(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t style, int32_t page) {
    centred_box(cx, cy, w, h, style, page, false);
}

void centerbox_fuzzy(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t style, int32_t page) {
    centred_box(cx, cy, w, h, style, page, true);
}
