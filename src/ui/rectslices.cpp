// rectslices.cpp
#include "ui/rectslices.h"

#include <string>

#include "foundation/debuglog.h"
#include "presentation/presentationhooks.h"
#include "ui/boxes.h"
#include "ui/slices.h"
#include "ui/typedslices.h"

namespace {

RectangleSliceData* data_of(Slice* sl) { return static_cast<RectangleSliceData*>(sl->SliceData); }

void draw_rectangle(Slice* sl, int32_t page) {
    RectangleSliceData* dat = data_of(sl);
    if (!dat) return;
    // The style's colours are looked up at the first drawing after style_loaded was cleared, which
    // is how loaded and cloned slices get theirs.
    if (dat->style >= 0 && !dat->style_loaded) UpdateRectangleSliceStyle(dat);
    edgebox(sl->ScreenX, sl->ScreenY, sl->Width, sl->Height, dat->bgcol, dat->fgcol, page, dat->translucent,
            dat->border, dat->fuzzfactor);
}

// What files keep and clones copy; a clone reads the style's colours again
// at its first drawing.
constexpr SliceProp<RectangleSliceData> kProps[] = {
    {"style", &RectangleSliceData::style, -1, false},
    {"fg", &RectangleSliceData::fgcol, 0, false},
    {"bg", &RectangleSliceData::bgcol, 0, false},
    {"trans", &RectangleSliceData::translucent, 0, false},
    {"border", &RectangleSliceData::border, -1, false},
    {"fuzzfactor", &RectangleSliceData::fuzzfactor, 50, false},
};

void load_rectangle(Slice* sl, ReloadNode* node) {
    RectangleSliceData* dat = data_of(sl);
    if (!dat) return;
    load_slice_props(*dat, node, kProps);
    // Makes the next drawing replace the colours and border just read with those of the style.
    // With a style of -1 the values from the file stand.
    dat->style_loaded = 0;
}

}  // namespace

Slice* NewRectangleSlice(Slice* parent, const RectangleSliceData& init) {
    auto* dat = new RectangleSliceData(init);
    // Overrides the caller's border, style and fuzzfactor; the colours and translucency of init
    // are kept. To give a new rectangle a style, call ChangeRectangleSlice afterwards.
    dat->border = -1;
    dat->style = -1;
    dat->fuzzfactor = 50;
    return new_typed_slice(parent, slRectangle, dat,
                           {draw_rectangle, dispose_slice_data<RectangleSliceData>,
                            clone_by_props<RectangleSliceData, kProps>, save_by_props<RectangleSliceData, kProps>,
                            load_rectangle});
}

RectangleSliceData* GetRectangleSliceData(Slice* sl) {
    return static_cast<RectangleSliceData*>(typed_slice_data(sl, slRectangle, "GetRectangleSliceData"));
}

// Each argument has its own range meaning "leave alone": negative colours, a border below -2, a
// style below -1, a translucent of -1 and a fuzzfactor of 0 or less. A border of -1 or -2 is
// therefore a real value that gets stored.
void ChangeRectangleSlice(Slice* sl, int32_t style, int32_t bgcol, int32_t fgcol, int32_t border,
                          int32_t translucent, int32_t fuzzfactor) {
    if (!slice_is_type_for_change(sl, slRectangle, "a rectangle", "ChangeRectangleSlice null ptr")) return;
    RectangleSliceData* dat = data_of(sl);
    if (style >= -1 && border >= -2)
        debug("WARNING: attempted to simultaneously set style and border on a rectangle slice");
    // Setting a colour or border by hand drops the style, or its next lookup would overwrite the
    // value. What the style had already filled in stays: a new bgcol on a loaded style 2 keeps
    // that style's fgcol and border.
    if (bgcol >= 0) {
        dat->bgcol = bgcol;
        dat->style = -1;
        dat->style_loaded = 0;
    }
    if (fgcol >= 0) {
        dat->fgcol = fgcol;
        dat->style = -1;
        dat->style_loaded = 0;
    }
    if (border >= -2) {
        dat->border = border;
        dat->style = -1;
        dat->style_loaded = 0;
    }
    // Comes after the colours and border, so a style of 0 or more given in the same call wins and
    // its lookup below replaces them.
    if (style >= -1) {
        dat->style = style;
        dat->style_loaded = 0;
    }
    if (translucent != -1) dat->translucent = translucent;
    if (fuzzfactor > 0) dat->fuzzfactor = fuzzfactor;
    // Looked up at once, so the record holds the style's colours without waiting for a drawing.
    if (dat->style >= 0 && !dat->style_loaded) UpdateRectangleSliceStyle(dat);
}

void UpdateRectangleSliceStyle(RectangleSliceData* dat) {
    if (!dat) return;
    const int32_t s = dat->style;
    if (s >= 0 && s < kBoxStyleCount) {
        dat->bgcol = ui_colour(box_fill_word(s));
        dat->fgcol = ui_colour(box_edge_word(s));
        dat->border = s;
    } else {
        debug("bad rect style " + std::to_string(s));
    }
    // Set for a bad style too, so that it is logged once and not at every drawing; its colours and
    // border stay as they were. Colours already looked up do not follow a later change of the UI
    // colours until style_loaded is cleared.
    dat->style_loaded = -1;
}
