// listmenus.cpp
#include "ui/listmenus.h"

#include <algorithm>
#include <cmath>

#include "foundation/messagescreens.h"
#include "foundation/numbers.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/menuitems.h"
#include "ui/menustate.h"

namespace {

// Draws lists as rows of text on a video page, and the scroll bar beside them. The forms that take
// item vectors go straight to draw_rows; the caption forms first pass through draw_captions, which
// builds temporary items for the visible rows and then calls draw_rows with a shifted state.
// Active lists share one blink phase, so an active draw is not a pure repaint: it also changes the
// colours of the next one. The scroll bar is drawn separately from the same state, where size
// means visible rows minus one. Positions are worked out in 64 bits and clamped only when handed
// to the drawing calls.
enum : int {
    kUiScrollTrack = 0,
    kUiMenuItem = 1,
    kUiDisabledItem = 2,
    kUiSelectedItem = 3,          // and 4: the two blink phases
    kUiSelectedDisabledItem = 5,  // and 6
    kUiHighlight = 7,
};
constexpr int64_t kEmptyCaptionBar = 9999;  // the highlight bar of an empty caption
constexpr int32_t kScrollbarWidth = 4;

int blink_phase = 0;  // flipped by every draw of an active list

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, so a far-off coordinate
// keeps its sign.
int32_t to_int(int64_t v) { return static_cast<int32_t>(limit_longint(v, INT32_MIN, INT32_MAX)); }

void draw_rows(const void* items, const MenuState& state, int32_t x, int32_t y, int32_t page, bool outlined,
               bool active, int32_t wide, bool highlight) {
    if (state.first != 0) {
        show_error_screen("Programmer error: standardmenu: state.first <> 0 not supported for BasicMenuItem menus!",
                          false);
        return;
    }
    Frame* f = page_frame(page, "standardmenu");
    if (!f) return;
    int tog = 0;
    if (active) {
        blink_phase ^= 1;
        tog = blink_phase;
    }
    // The page's right edge also limits the width: x = 300 on a page 320 wide leaves 20 pixels
    // whatever wide says.
    const int64_t w = std::min<int64_t>(wide, int64_t(f->w) - x);
    if (w <= 0) return;
    // From here to restoreclip there must be no early return, or the narrowed clip would stay in
    // force for later drawing.
    const ClipState saved = saveclip();
    shrinkclip(x, 0, to_int(int64_t(x) + w - 1), CLIP_TO_EDGE, f);

    const int64_t count = menu_item_count(items);
    // Inclusive, as size is one less than the rows shown: top 3 and size 4 give rows 3 to 7, cut
    // at the last item. state.last plays no part here.
    const int64_t last_row = std::min<int64_t>(int64_t(state.top) + state.size, count - 1);
    for (int64_t i = std::max<int64_t>(state.top, 0); i <= last_row; ++i) {
        const int64_t rowy = int64_t(y) + (i - state.top) * kMenuRowHeight;
        if (rowy >= f->h) break;                  // the rest are below the page
        if (rowy + kMenuRowHeight <= 0) continue;  // above it
        const BasicMenuItem& item = *menu_item(items, static_cast<int32_t>(i));
        const int32_t row = static_cast<int32_t>(rowy);
        const bool cursor = i == state.pt && active;
        if (item.bgcol) rectangle(f, x, row, static_cast<int32_t>(w), kMenuRowHeight, item.bgcol);
        if (cursor && highlight) {
            // The bar is 8 pixels per character, the row height doubling as the character width: a
            // caption of 5 characters gets 40 pixels.
            const int64_t t = int64_t(kMenuRowHeight) * static_cast<int64_t>(item.text.size());
            rectangle(f, x, row, to_int(t ? t : kEmptyCaptionBar), kMenuRowHeight, ui_colour(kUiHighlight));
        }
        // An item's own colour wins over the plain and the disabled colour, but the cursor colours
        // win over it. A disabled item under the cursor in phase 1 takes colour 5 + 1 = 6.
        int32_t c = item.col ? item.col : ui_colour(kUiMenuItem);
        if (item.disabled) {
            if (item.col == 0) c = ui_colour(kUiDisabledItem);
            if (cursor) c = ui_colour(kUiSelectedDisabledItem + tog);
        } else if (cursor) {
            c = ui_colour(kUiSelectedItem + tog);
        }
        if (outlined) {
            print_outlined(item.text, x, row, c, page, true);
        } else {
            set_text_color(c, 0);
            print_plain(item.text, x, row, page, true);
        }
    }
    restoreclip(saved);
}

// The caption forms draw through the item form. Only the rows that show on
// the page are built as items (colour 0, so the disabled colours apply), on
// a state shifted so that the first of them is item 0 on the top row: a list
// of any length, scrolled anywhere, builds no more than a page of items.
void draw_captions(const StrArray& captions, const MenuState& state, const IntArray* shaded, int32_t x, int32_t y,
                   int32_t page, bool outlined, bool active, int32_t wide, bool highlight) {
    const Frame* f = page_frame(page, "standardmenu");
    if (!f) return;
    const int64_t top = state.top;
    // The division drops the fraction, so a partly visible row is kept: y = -20 gives 2, and row 2
    // starts at -4 with its lower half showing.
    const int64_t first_row = std::max<int64_t>(0, -int64_t(y) / kMenuRowHeight);  // rows wholly above the page
    const int64_t last_row = std::min<int64_t>(state.size, (int64_t(f->h) - 1 - y) / kMenuRowHeight);
    const int64_t from = std::max<int64_t>(top + first_row, state.first);
    // May fall below from when nothing is visible. The vector is then made with no items, and
    // draw_rows is still called, so an active list goes on blinking.
    const int64_t to = std::min<int64_t>(top + last_row, state.last);
    BasicMenuItem* items = nullptr;
    new_basic_menu_item_vector(&items, to_int(std::max<int64_t>(to - from + 1, 0)));
    for (int32_t i = 0; i < array_length(items); ++i) {
        const int64_t index = from + i;
        // A row whose index lies outside the captions' bounds stays in the list as a blank item,
        // so the rows after it keep their places.
        if (index >= captions.lbound() && index <= captions.ubound()) items[i].text = captions[static_cast<int>(index)];
        if (shaded && index >= shaded->lbound() && index <= shaded->ubound())
            items[i].disabled = (*shaded)[static_cast<int>(index)] ? -1 : 0;
    }
    MenuState shifted = state;
    // The cursor moves by the same amount as the rows. If it lies off the page, the result is
    // negative or past the last item and no row matches it.
    shifted.pt = to_int(state.pt - from);
    shifted.top = 0;
    shifted.first = 0;
    shifted.last = array_length(items) - 1;
    shifted.size = to_int(std::max<int64_t>(to - from, 0));
    // y moves down by the rows left out: with top 10, y = -20 and from 12, drawing starts at -20 +
    // 2 * 8 = -4.
    draw_rows(items, shifted, x, to_int(y + (from - top) * kMenuRowHeight), page, outlined, active, wide, highlight);
    array_free(&items);
}

}  // namespace

void standardmenu(const BasicMenuItem* items, const MenuState& state, int32_t x, int32_t y, int32_t page,
                  bool outlined, bool active, int32_t wide, bool highlight) {
    // The pointer passes as const void*, so draw_rows depends on menu_item_count and menu_item to
    // find the rows, and reads just the BasicMenuItem part of each.
    draw_rows(items, state, x, y, page, outlined, active, wide, highlight);
}
void standardmenu(const SimpleMenuItem* items, const MenuState& state, int32_t x, int32_t y, int32_t page,
                  bool outlined, bool active, int32_t wide, bool highlight) {
    draw_rows(items, state, x, y, page, outlined, active, wide, highlight);
}
void standardmenu(const MenuDefItem* items, const MenuState& state, int32_t x, int32_t y, int32_t page,
                  bool outlined, bool active, int32_t wide, bool highlight) {
    draw_rows(items, state, x, y, page, outlined, active, wide, highlight);
}

void standardmenu(const StrArray& captions, const MenuState& state, int32_t x, int32_t y, int32_t page,
                  bool outlined, bool active, int32_t wide, bool highlight) {
    draw_captions(captions, state, nullptr, x, y, page, outlined, active, wide, highlight);
}

void standardmenu(const StrArray& captions, const MenuState& state, const IntArray& shaded, int32_t x, int32_t y,
                  int32_t page, bool outlined, bool active, int32_t wide, bool highlight) {
    // Checked against the captions' whole bounds, not the visible rows, so a short array is
    // refused wherever the list is scrolled.
    if (shaded.lbound() > captions.lbound() || shaded.ubound() < captions.ubound()) {
        fatal_error("standardmenu: shaded() too small");
        return;
    }
    draw_captions(captions, state, &shaded, x, y, page, outlined, active, wide, highlight);
}

void standardmenu(const StrArray& captions, int32_t last, int32_t size, int32_t pt, int32_t top, int32_t x, int32_t y,
                  int32_t page, bool outlined, int32_t wide, bool highlight) {
    MenuState state;
    state.active = -1;
    state.first = 0;
    state.last = last;
    state.size = size;
    state.pt = pt;
    state.top = top;
    // The active argument is what makes the cursor row blink; the drawing code does not read
    // state.active.
    draw_captions(captions, state, nullptr, x, y, page, outlined, true, wide, highlight);
}

void draw_scrollbar(const MenuState& state, const RectType& rect, int32_t count, int32_t boxstyle, int32_t page) {
    const int64_t rows = int64_t(state.size) + 1;
    // A list that fits still gets its bar when top has moved past first, since items above are
    // then hidden.
    if (count <= 0 || (state.first >= state.top && rows >= count)) return;
    Frame* f = page_frame(page, "draw_scrollbar");
    if (!f) return;
    const int64_t trackx = int64_t(rect.x) + rect.w - 6, tracky = int64_t(rect.y) + 2;
    const int64_t trackh = int64_t(rect.h) - 4;
    rectangle(f, to_int(trackx), to_int(tracky), kScrollbarWidth, to_int(trackh), ui_colour(kUiScrollTrack));
    // Pixels per item. On a 200-pixel-high rect the track is 196 high; with 49 items k is 4, so a
    // list scrolled by 5 and showing 25 rows has its thumb at 2 + 20 = 22, 100 pixels high.
    const double k = static_cast<double>(trackh) / count;
    const double thumb_top = static_cast<double>(tracky) + std::nearbyint(k * (double(state.top) - state.first));
    const double thumb_h = std::nearbyint(k * static_cast<double>(rows));
    // Limited before the cast, because converting a double outside the int32_t range is undefined.
    rectangle(f, to_int(trackx), static_cast<int32_t>(limit_double(thumb_top, INT32_MIN, INT32_MAX)), kScrollbarWidth,
              static_cast<int32_t>(limit_double(thumb_h, INT32_MIN, INT32_MAX)), ui_colour(box_edge_word(boxstyle)));
}

void draw_scrollbar(const MenuState& state, const RectType& rect, int32_t boxstyle, int32_t page) {
    // An empty list, with last one below first, counts 0 and so draws nothing.
    draw_scrollbar(state, rect, to_int(int64_t(state.last) - state.first + 1), boxstyle, page);
}

void draw_fullscreen_scrollbar(const MenuState& state, int32_t boxstyle, int32_t page) {
    draw_scrollbar(state, RectType{0, 0, 320, 200}, boxstyle, page);
}
