// textslices.cpp
#include "ui/textslices.h"

#include <algorithm>

#include "foundation/debuglog.h"
#include "foundation/numbers.h"
#include "foundation/textutil.h"
#include "presentation/drawing.h"
#include "presentation/presentationhooks.h"
#include "presentation/textlayout.h"
#include "presentation/textprint.h"
#include "ui/slices.h"
#include "ui/typedslices.h"

const std::string kKeepSliceText = std::string{char(1), char(255)};

namespace {

constexpr int32_t kLineHeight = 10;  // whatever the font
constexpr int32_t kCharWidth = 8;    // for wrapping and the cursor
constexpr int32_t kPageWidth = 320;
constexpr int kCursorColour = 7;     // UI colour words 7 and 8, by the blink phase

TextSliceData* data_of(Slice* sl) { return static_cast<TextSliceData*>(sl->SliceData); }


// Characters per line of a wrapping text. A slice narrower than one
// character wraps at the room left to the page's right edge; from an X at
// or past that edge there is none, and a line of at least one character
// keeps word_wrap from looping.
int wrap_width(const Slice* sl) {
    if (sl->Width > kCharWidth - 1) return sl->Width / kCharWidth;
    return static_cast<int>(std::max<int64_t>(1, floor_div_longint(int64_t(kPageWidth) - sl->X, kCharWidth)));
}

void draw_text(Slice* sl, int32_t page) {
    TextSliceData* dat = data_of(sl);
    if (!dat) return;
    static StrArray lines;  // reused: the text is wrapped again at every drawing
    WrapTextSlice(sl, lines);
    const int32_t colour = dat->col ? dat->col : ui_colour(kUiText);
    dat->insert_tog ^= 1;
    const int32_t cursor = dat->outline ? 9 : 8;

    int64_t last = lines.ubound();
    if (dat->line_limit != 0) last = std::min<int64_t>(last, int64_t(dat->line_limit) + dat->first_line - 1);
    const int64_t first = dat->first_line;

    int64_t count = 0;  // characters before the line, one per line break
    if (dat->show_insert)
        for (int64_t i = 0; i <= std::min<int64_t>(first - 1, lines.ubound()); ++i)
            count += int64_t(lines[int(i)].size()) + 1;

    for (int64_t i = std::max<int64_t>(first, 0); i <= last; ++i) {
        const std::string& line = lines[int(i)];
        const int64_t y64 = int64_t(sl->ScreenY) + (i - first) * kLineHeight;
        const int32_t y = static_cast<int32_t>(y64);
        if (dat->show_insert) {
            const int64_t len = int64_t(line.size());
            if (count <= dat->insert && dat->insert <= count + len)
                rectangle_page(static_cast<int32_t>(int64_t(sl->ScreenX) + (dat->insert - count) * kCharWidth), y,
                               cursor, cursor, ui_colour(kCursorColour + dat->insert_tog), page);
            count += len + 1;
        }
        if (dat->outline) {
            print_outlined(line, sl->ScreenX, y, colour, page, false);
        } else {
            set_text_color(colour, dat->bgcol);
            print_plain(line, sl->ScreenX, y, page, false);
        }
    }
}

// What files keep and clones copy besides the text; the cursor, the first
// line and the line limit stay each slice's own.
constexpr SliceProp<TextSliceData> kProps[] = {
    {"col", &TextSliceData::col, 0, false},
    {"outline", &TextSliceData::outline, 0, true},
    {"wrap", &TextSliceData::wrap, 0, true},
    {"bgcol", &TextSliceData::bgcol, 0, false},
};

void clone_text(Slice* src, Slice* dest) {
    const TextSliceData* from = data_of(src);
    TextSliceData* to = data_of(dest);
    if (!from || !to) return;
    to->s = from->s;
    copy_slice_props(*from, *to, kProps);
}

void save_text(Slice* sl, ReloadNode* node) {
    const TextSliceData* dat = data_of(sl);
    if (!dat) return;
    SaveProp(node, "s", dat->s);
    save_slice_props(*dat, node, kProps);
}

void load_text(Slice* sl, ReloadNode* node) {
    TextSliceData* dat = data_of(sl);
    if (!dat) return;
    dat->s = LoadPropStr(node, "s", "");
    load_slice_props(*dat, node, kProps);
}

}  // namespace

Slice* NewTextSlice(Slice* parent, const TextSliceData& init) {
    auto* dat = new TextSliceData(init);
    Slice* sl = new_typed_slice(parent, slText, dat,
                                {draw_text, dispose_slice_data<TextSliceData>, clone_text, save_text, load_text});
    sl->Width = textwidth(dat->s);
    return sl;
}

TextSliceData* GetTextSliceData(Slice* sl) {
    return static_cast<TextSliceData*>(typed_slice_data(sl, slText, "GetTextSliceData"));
}

void ChangeTextSlice(Slice* sl, const std::string& text, int32_t col, int32_t outline, int32_t wrap, int32_t bgcol) {
    if (!slice_is_type_for_change(sl, slText, "text", "ChangeTextSlice null ptr")) return;
    TextSliceData* dat = data_of(sl);
    if (text != kKeepSliceText) dat->s = text;
    if (col >= 0) dat->col = col;
    if (outline >= -1) dat->outline = slice_bool(outline);
    if (wrap >= -1) dat->wrap = slice_bool(wrap);
    if (bgcol >= 0) dat->bgcol = bgcol;
    UpdateTextSliceSize(sl);
}

void UpdateTextSliceSize(Slice* sl) {
    TextSliceData* dat = GetTextSliceData(sl);
    if (!dat) return;
    static StrArray lines;
    WrapTextSlice(sl, lines);
    int64_t n = dat->line_count;
    if (dat->line_limit > 0) n = std::min<int64_t>(n, dat->line_limit);
    sl->Height = static_cast<int32_t>(std::min<int64_t>(n * kLineHeight, INT32_MAX));
    if (!dat->wrap) sl->Width = textwidth(dat->s, 0, true, true);
}

void WrapTextSlice(Slice* sl, StrArray& lines) {
    TextSliceData* dat = GetTextSliceData(sl);
    if (!dat) {
        lines.clear_to(-1);
        return;
    }
    if (dat->wrap)
        split_text(word_wrap(dat->s, wrap_width(sl), "\n"), lines, "\n");
    else
        split_text(dat->s, lines, "\n");
    dat->line_count = lines.count();
}
