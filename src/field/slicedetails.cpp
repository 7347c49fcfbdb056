// slicedetails.cpp
#include "field/slicedetails.h"

#include <algorithm>

#include "field/sliceeditstate.h"
#include "field/slicedetailscreens.h"
#include "field/slicehighlight.h"
#include "field/slicetreeedits.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "presentation/frametiming.h"
#include "presentation/keyboard.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"
#include "ui/colorbrowser.h"
#include "ui/ellipseslices.h"
#include "ui/gridslices.h"
#include "ui/helpviewer.h"
#include "ui/listmenus.h"
#include "ui/menustate.h"
#include "ui/rectslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"
#include "ui/textfiles.h"
#include "ui/textslices.h"
#include "ui/valueedit.h"

namespace {

// Shows one slice's properties as a list and edits them in place. The loop in slice_editor_details
// rebuilds the list when asked, moves the cursor, hands the keys to the row under it and draws the
// tree with the list on top. Rows hold pointers straight into the slice and its type's data, so an
// edit needs no copying back, but the rows go stale once that data is replaced. A change therefore
// sets need_update, and the next pass rebuilds rows and captions before a row is edited again.
constexpr int kTickMs = 55;
constexpr int kVisibleRows = 23;
constexpr int kMostTextLength = 32767;
constexpr int32_t kMostPosition = 9999;

// The position in each table is the stored value, so 2 in the horizontal one is Right. The upper
// bounds given to the rows further down must match the last index.
const char* const kHorizCaptions[] = {"Left", "Center", "Right"};
const char* const kVertCaptions[] = {"Top", "Center", "Bottom"};
const char* const kTransCaptions[] = {"Solid", "Fuzzy", "Hollow"};
const char* const kAutoSortCaptions[] = {"None", "Custom", "by Y", "by top edge", "by center Y", "by bottom edge"};

// The detail row remembered between openings during the run.
int32_t remembered_row = 0;

// N comes from the table itself, so a value outside it is shown as a number instead of being read
// past the end: 3 in a three-entry table gives "3".
template <size_t N>
std::string caption_of(int32_t v, const char* const (&table)[N]) {
    return v >= 0 && size_t(v) < N ? table[v] : std::to_string(v);
}

std::string yes_no(int32_t v) { return v ? "YES" : "NO"; }
std::string number_or(int32_t v, int32_t special, const char* caption) {
    return v == special ? caption : std::to_string(v);
}

// The highest record of a sprite type's sets: the gen word its table names,
// with the table's adjustment (less one for backdrops).
int32_t highest_sprite_record(int32_t type) {
    if (type < sprite_types.lbound() || type > sprite_types.ubound()) return 0;
    const SpriteTypeInfo& info = sprite_types[type];
    if (info.countword <= 0 || info.countword > gen.ubound()) return 0;
    // A negative sum is raised to 0 so that the ranges built on it stay valid: a count of 0 with
    // an adjustment of -1 gives 0.
    return std::max(0, gen[info.countword] + info.countadjust);
}

int32_t sprite_frame_count(int32_t type) {
    if (type < sprite_types.lbound() || type > sprite_types.ubound()) return 1;
    // At least 1, because callers subtract one to get the highest frame and must not end up with
    // -1.
    return std::max(1, sprite_types[type].frames);
}

std::string sprite_type_name(int32_t type) {
    if (type < sprite_types.lbound() || type > sprite_types.ubound()) return std::to_string(type);
    return sprite_types[type].name;
}

bool uses_palettes(int32_t type) { return type != kBackdropSpriteType; }

// Captions and rows built side by side.
struct RowBuilder {
    StrArray& captions;
    std::vector<SliceDetailRow>& rows;
    int32_t count = 0;
    // Must be paired with exactly one added row, since a caption and its row are matched by index
    // alone. Code that calls this directly adds its row right after.
    void caption(const std::string& text) {
        // With count at 3 the bounds become 0..3, making room for index 3; the captions already
        // stored have to survive the resize.
        captions.redim(0, std::max(0, count));
        captions[count++] = text;
    }
    // Keeps the address of v, not its value, so v must be a field that lives as long as the row
    // does.
    void integer(const std::string& text, const char* key, int32_t& v, int32_t lo, int32_t hi, int32_t flags = 0) {
        caption(text);
        add_slice_detail_row(rows, key, kDetailInteger, &v, lo, hi, flags);
    }
    void truth(const std::string& label, const char* key, int32_t& v, int32_t flags = 0) {
        caption(label + yes_no(v));
        add_slice_detail_action(rows, key, &v, flags);
    }
};

// The style row asks for the style to be applied again, while the colour and border rows carry the
// flag that drops it, since values set by hand no longer belong to a style.
void add_rectangle_rows(RowBuilder& b, RectangleSliceData& d) {
    b.integer("Style: " + number_or(d.style, -1, "None"), "rect_style", d.style, -1, 14, kDetailRectStyle);
    b.integer("Background color: " + number_or(d.bgcol, -1, "default"), "rect_bg", d.bgcol, 0, 255,
              kDetailColour | kDetailRectColours);
    b.integer("Foreground color: " + number_or(d.fgcol, -1, "default"), "rect_fg", d.fgcol, 0, 255,
              kDetailColour | kDetailRectColours);
    const std::string border = d.border == -2 ? "None" : d.border == -1 ? "Line" : std::to_string(d.border);
    b.integer("Border: " + border, "rect_border", d.border, -2, 14, kDetailRectColours);
    b.integer("Translucency: " + caption_of(d.translucent, kTransCaptions), "rect_trans", d.translucent, 0, 2);
    // Present only for Fuzzy (1); stepping Translucency to or from it makes the next rebuild add
    // or drop this row.
    if (d.translucent == 1)
        b.integer("Fuzziness: " + std::to_string(d.fuzzfactor) + "%", "rect_fuzzfact", d.fuzzfactor, 0, 99);
}

void add_text_rows(RowBuilder& b, TextSliceData& d) {
    // A text row holds a string pointer instead of an integer, so its caption and row are added
    // separately here.
    b.caption("Text: " + d.s);
    add_slice_detail_text(b.rows, "text_text", &d.s);
    b.integer("Color: " + number_or(d.col, 0, "default"), "text_color", d.col, 0, 255, kDetailColour);
    b.truth("Outline: ", "text_outline", d.outline);
    b.truth("Wrap: ", "text_wrap", d.wrap);
    b.integer("Background Color: " + number_or(d.bgcol, 0, "default"), "text_bg", d.bgcol, 0, 255, kDetailColour);
}

void add_sprite_rows(RowBuilder& b, SpriteSliceData& d) {
    b.integer("Sprite Type: " + sprite_type_name(d.spritetype), "sprite_type", d.spritetype, 0, 9, kDetailSprite);
    b.integer("Sprite Number: " + std::to_string(d.record), "sprite_rec", d.record, 0,
              highest_sprite_record(d.spritetype), kDetailSprite);
    if (uses_palettes(d.spritetype)) {
        // The guard covers a gen array too short to hold the palette word; the row then offers
        // just -1 and 0.
        const int32_t highest_pal = gen.ubound() >= genMaxPal ? gen[genMaxPal] : 0;
        b.integer("Sprite Palette: " + number_or(d.pal, -1, "default"), "sprite_pal", d.pal, -1,
                  std::max(-1, highest_pal), kDetailSprite);
    }
    b.integer("Sprite Frame: " + std::to_string(d.frame), "sprite_frame", d.frame, 0,
              sprite_frame_count(d.spritetype) - 1);
    b.truth("Flip horiz.: ", "sprite_flip", d.fliph, kDetailSprite);
    b.truth("Flip vert.: ", "sprite_flip", d.flipv, kDetailSprite);
    b.truth("Transparent: ", "sprite_trans", d.trans);
}

void add_grid_rows(RowBuilder& b, GridSliceData& d) {
    b.integer("Rows: " + std::to_string(d.rows), "grid_rows", d.rows, 0, 99);
    b.integer("Columns: " + std::to_string(d.cols), "grid_cols", d.cols, 0, 99);
    b.truth("Show Grid: ", "grid_show", d.show);
}

void add_ellipse_rows(RowBuilder& b, EllipseSliceData& d) {
    // Here 0 is shown as transparent, whereas the text rows show 0 as default and the rectangle
    // rows use -1 for that.
    b.integer("Border Color: " + number_or(d.bordercol, 0, "transparent"), "bordercol", d.bordercol, 0, 255,
              kDetailColour);
    b.integer("Fill Color: " + number_or(d.fillcol, 0, "transparent"), "fillcol", d.fillcol, 0, 255, kDetailColour);
}

// What a change of a row brings with it.
void after_row_change(Slice* sl, const SliceDetailRow& row) {
    // The new value is already stored at this point, so the limits below are those of the new
    // sprite type.
    if (row.flags & kDetailSprite) {
        SpriteSliceData* d = GetSpriteSliceData(sl);
        // A sprite showing a Frame of its own has no file to load it again
        // from: reloading would only drop its picture.
        if (d && d->spritetype != kFrameSpriteType) {
            d->loaded = 0;
            d->paletted = uses_palettes(d->spritetype) ? -1 : 0;
            // The new type may have fewer records or frames: record 40 with a highest of 12
            // becomes 12, and frame 3 in a set of 2 frames becomes 1.
            d->record = std::min(d->record, highest_sprite_record(d->spritetype));
            d->frame = std::min(d->frame, sprite_frame_count(d->spritetype) - 1);
        }
    }
    if (row.flags & kDetailRectColours) {
        if (RectangleSliceData* d = GetRectangleSliceData(sl)) {
            d->style = -1;
            d->style_loaded = 0;
        }
    }
    if (row.flags & kDetailRectStyle) {
        // The chosen style number stays; clearing the mark alone is what gets its colours applied
        // again.
        if (RectangleSliceData* d = GetRectangleSliceData(sl)) d->style_loaded = 0;
    }
}

// Gives the slice a fresh record of the new type.
void change_slice_type(Slice* sl, int32_t type) {
    // Replacing a slice's data with a fresh record of the same type would lose its settings, so
    // nothing is done.
    if (type == sl->SliceType) return;
    Slice* fresh = NewSliceByType(type);
    ReplaceSliceType(sl, &fresh);
}

int32_t stepped_type(int32_t type, int dir) {
    const int32_t n = int32_t(editable_slice_types.size());
    int32_t at = -1;
    for (int32_t i = 0; i < n; ++i)
        if (editable_slice_types[size_t(i)] == type) at = i;
    // A type missing from the list enters at its start when stepping right and at its end when
    // stepping left. The list must not be empty.
    if (at < 0) return editable_slice_types[dir > 0 ? 0 : size_t(n - 1)];
    // Adding n keeps the sum from going negative: with 5 types, stepping left from 0 gives (0 - 1
    // + 5) % 5 = 4.
    return editable_slice_types[size_t((at + dir + n) % n)];
}

}  // namespace

void add_slice_detail_row(std::vector<SliceDetailRow>& rows, const std::string& helpkey, int32_t kind,
                          int32_t* value, int32_t low, int32_t high, int32_t flags) {
    SliceDetailRow row;
    row.value = value;
    row.kind = kind;
    row.low = low;
    row.high = high;
    row.flags = flags;
    row.helpkey = helpkey;
    rows.push_back(row);
}

void add_slice_detail_caption(std::vector<SliceDetailRow>& rows, const std::string& helpkey, int32_t flags) {
    add_slice_detail_row(rows, helpkey, kDetailCaption, nullptr, 0, 0, flags);
}

void add_slice_detail_action(std::vector<SliceDetailRow>& rows, const std::string& helpkey, int32_t* value,
                             int32_t flags) {
    // Truth values are stored as -1 for yes and 0 for no, hence these bounds.
    add_slice_detail_row(rows, helpkey, kDetailTruth, value, -1, 0, flags);
}

void add_slice_detail_text(std::vector<SliceDetailRow>& rows, const std::string& helpkey, std::string* text) {
    // Value is null here, so the flags must stay 0: the colour and lookup flags make the edit
    // function read through value.
    add_slice_detail_row(rows, helpkey, kDetailText, nullptr, 0, 0, 0);
    rows.back().text = text;
}

void build_slice_detail_menu(MenuState& state, StrArray& captions, Slice* sl, std::vector<SliceDetailRow>& rows,
                             const std::vector<std::string>& names) {
    rows.clear();
    captions.clear_to(0);
    RowBuilder b{captions, rows};
    b.caption("Previous Menu");
    add_slice_detail_caption(rows, "detail", 0);
    if (sl) {
        // A negative lookup code locks both the type and the code: the type row loses its flag and
        // the code row becomes a plain caption, so the edit keys leave them alone.
        const bool fixed = sl->Lookup < 0;
        b.caption("Slice type: " + SliceTypeName(sl));
        add_slice_detail_caption(rows, "slicetype", fixed ? 0 : kDetailSliceType);
        b.integer("X: " + std::to_string(sl->X), "pos", sl->X, -kMostPosition, kMostPosition, kDetailPosition);
        b.integer("Y: " + std::to_string(sl->Y), "pos", sl->Y, -kMostPosition, kMostPosition, kDetailPosition);
        b.integer("Width: " + std::to_string(sl->Width), "size", sl->Width, 0, kMostPosition, kDetailSize);
        b.integer("Height: " + std::to_string(sl->Height), "size", sl->Height, 0, kMostPosition, kDetailSize);
        const std::string lookup = "Lookup code: " + lookup_code_name(sl->Lookup, names);
        if (fixed) {
            b.caption(lookup);
            add_slice_detail_caption(rows, "lookup", 0);
        } else {
            // With 4 names the codes run from 0 to 3. The range follows the names editor, because
            // the rows are rebuilt after it has run.
            b.integer(lookup, "lookup", sl->Lookup, 0, std::max(0, int32_t(names.size()) - 1), kDetailLookup);
        }
        switch (sl->SliceType) {
            case slRectangle:
                if (RectangleSliceData* d = GetRectangleSliceData(sl)) add_rectangle_rows(b, *d);
                break;
            case slText:
                if (TextSliceData* d = GetTextSliceData(sl)) add_text_rows(b, *d);
                break;
            case slSprite:
                if (SpriteSliceData* d = GetSpriteSliceData(sl)) add_sprite_rows(b, *d);
                break;
            case slGrid:
                if (GridSliceData* d = GetGridSliceData(sl)) add_grid_rows(b, *d);
                break;
            case slEllipse:
                if (EllipseSliceData* d = GetEllipseSliceData(sl)) add_ellipse_rows(b, *d);
                break;
            default: break;
        }
        b.truth("Visible: ", "vis", sl->Visible);
        b.truth("Fill Parent: ", "fill", sl->Fill);
        b.truth("Clip Children: ", "clip", sl->Clip);
        // Switching Fill removes or adds these four rows and shifts the ones after them, so a row
        // number has no fixed meaning.
        if (!sl->Fill) {
            b.integer("Align horiz. with: " + caption_of(sl->AlignHoriz, kHorizCaptions), "align", sl->AlignHoriz, 0, 2);
            b.integer("Align vert. with: " + caption_of(sl->AlignVert, kVertCaptions), "align", sl->AlignVert, 0, 2);
            b.integer("Anchor horiz. on: " + caption_of(sl->AnchorHoriz, kHorizCaptions), "anchor", sl->AnchorHoriz,
                      0, 2);
            b.integer("Anchor vert. on: " + caption_of(sl->AnchorVert, kVertCaptions), "anchor", sl->AnchorVert, 0,
                      2);
        }
        b.integer("Padding Top: " + std::to_string(sl->PaddingTop), "padding", sl->PaddingTop, -kMostPosition,
                  kMostPosition);
        b.integer("Padding Right: " + std::to_string(sl->PaddingRight), "padding", sl->PaddingRight, -kMostPosition,
                  kMostPosition);
        b.integer("Padding Bottom: " + std::to_string(sl->PaddingBottom), "padding", sl->PaddingBottom,
                  -kMostPosition, kMostPosition);
        b.integer("Padding Left: " + std::to_string(sl->PaddingLeft), "padding", sl->PaddingLeft, -kMostPosition,
                  kMostPosition);
        // Addresses instead of copies, so that the rows made in the loop write to the slice's own
        // fields.
        int32_t* extra[3] = {&sl->Extra0, &sl->Extra1, &sl->Extra2};
        for (int i = 0; i < 3; ++i)
            b.integer("Extra Data " + std::to_string(i) + ": " + std::to_string(*extra[i]), "extra", *extra[i],
                      INT32_MIN, INT32_MAX);
        b.integer("Auto-sort children: " + caption_of(sl->AutoSort, kAutoSortCaptions), "autosort", sl->AutoSort, 0,
                  5);
    }
    state.first = 0;
    state.last = int32_t(rows.size()) - 1;
    // Needs the new last: the list may have become shorter, or the cursor may come from another
    // slice's longer list.
    state.pt = std::clamp(state.pt, 0, state.last);
    // Scrolls just far enough to show the cursor. With size 22 and the cursor at 30, top must lie
    // in 8..30, so 3 becomes 8 and 35 becomes 30.
    state.top = std::clamp(state.top, std::max(0, state.pt - state.size), state.pt);
}

void slice_edit_detail_row(MenuState& state, Slice* sl, Slice* root, std::vector<SliceDetailRow>& rows,
                           std::vector<std::string>& names) {
    if (!sl || state.pt < 0 || size_t(state.pt) >= rows.size()) return;
    const SliceDetailRow row = rows[size_t(state.pt)];
    bool changed = false;
    // Read once, before a sub-screen can run, since those screens refresh the keys themselves and
    // would change the answer.
    const bool enter = enter_or_space();
    switch (row.kind) {
        case kDetailInteger:
            changed = grab_int(*row.value, row.low, row.high, kScLeft, kScRight, false, true, false);
            break;
        case kDetailTruth:
            changed = grab_int(*row.value, -1, 0, kScLeft, kScRight, false, true, false);
            // Enter flips whatever is there: 0 becomes -1, and any other value, not just -1,
            // becomes 0.
            if (enter) {
                *row.value = *row.value ? 0 : -1;
                changed = true;
            }
            break;
        case kDetailText:
            // Tests Enter alone, because Space has to reach the line editor as a typed character.
            if (keyval(kScEnter) > 1) {
                const std::string edited = edit_text_block(*row.text, "sliceedit_text_multiline");
                changed = edited != *row.text;
                *row.text = edited;
            } else {
                changed = edit_line_string(*row.text, kMostTextLength);
            }
            break;
        default: break;
    }
    // The row's value may live in data the type change below frees: it is
    // not touched after that.
    if (row.flags & kDetailSliceType) {
        // A local copy lets the arrow keys and the list end in a single comparison; cancelling the
        // list leaves it as it was, and then no data is replaced.
        int32_t type = sl->SliceType;
        if (keyval(kScLeft) > 1) type = stepped_type(type, -1);
        if (keyval(kScRight) > 1) type = stepped_type(type, 1);
        if (enter) browse_slice_type(type);
        if (type != sl->SliceType) {
            change_slice_type(sl, type);
            changed = true;
        }
    }
    if (enter && (row.flags & kDetailPosition)) {
        slice_editor_move_keys(sl->X, sl->Y, sl, root);
        // Set even if nothing moved, as the move screen does not report whether it changed a
        // number.
        changed = true;
    }
    if (enter && (row.flags & kDetailSize)) {
        slice_editor_move_keys(sl->Width, sl->Height, sl, root);
        changed = true;
    }
    if (enter && (row.flags & kDetailColour)) {
        // The integer keys have already run for this row, so the browser starts from the value
        // they left.
        const int32_t colour = color_browser(*row.value);
        changed = changed || colour != *row.value;
        *row.value = colour;
    }
    if (enter && (row.flags & kDetailLookup)) {
        *row.value = edit_slice_lookup_codes(names, *row.value);
        // The names may have been edited even if the code stays the same, so the captions need
        // rebuilding either way.
        changed = true;
    }
    if (!changed) return;
    // Uses just the flags of the copied row, not its value pointer, which a type change may have
    // left dangling.
    after_row_change(sl, row);
    // Runs for a change to whichever row, and also for a slice that has just become text.
    if (sl->SliceType == slText) UpdateTextSliceSize(sl);
    state.need_update = -1;
}

void slice_editor_details(Slice* sl, SliceEditState& ses, Slice* root, std::vector<std::string>& names) {
    if (!sl) return;
    MenuState state;
    state.active = -1;
    // One less than the rows shown, since it is the distance from the top row to the bottom one:
    // 22 for 23 rows.
    state.size = kVisibleRows - 1;
    // May lie past the end of this slice's list; the first build brings it back into range.
    state.pt = remembered_row;
    state.need_update = -1;
    StrArray captions;
    std::vector<SliceDetailRow> rows;
    refresh_keys(true);
    for (;;) {
        setwait(kTickMs);
        refresh_keys(true);
        if (keyval(kScEsc) > 1) break;
        // The first pass gets here before the rows are built, so the bounds check is needed.
        if (keyval(kScF1) > 1 && size_t(state.pt) < rows.size()) show_help("sliceedit_" + rows[size_t(state.pt)].helpkey);
        if (keyval(kSliceEditKeyF4) > 1) ses.hide_list = !ses.hide_list;
        // Has to come before slice_edit_detail_row: after a type change the old rows still point
        // into the replaced data. The first pass builds because need_update starts at -1.
        if (UpdateScreenSlice(dpage) || state.need_update || rows.empty()) {
            build_slice_detail_menu(state, captions, sl, rows, names);
            state.need_update = 0;
        }
        menu_navigate(state);
        // Row 0 is "Previous Menu", which stays first whatever the slice's type.
        if (state.pt == 0 && enter_or_space()) break;
        slice_edit_detail_row(state, sl, root, rows, names);
        draw_edited_slice_tree(root, sl, dpage);
        if (!ses.hide_list) standardmenu(captions, state, 0, 0, dpage, true, true);
        show_slice_edit_frame();
    }
    // Esc and "Previous Menu" both end here, so either way out stores the row.
    remembered_row = state.pt;
    refresh_keys(false);
}
