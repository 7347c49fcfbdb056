// rectslices.cpp
#include "ui/rectslices.h"

#include <string>

#include "foundation/debuglog.h"
#include "presentation/presentationhooks.h"
#include "ui/boxes.h"
#include "ui/slicefiles.h"
#include "ui/slices.h"
#include "ui/typedslices.h"

namespace {

RectangleSliceData* data_of(Slice* sl) { return static_cast<RectangleSliceData*>(sl->SliceData); }

void draw_rectangle(Slice* sl, int32_t page) {
    RectangleSliceData* dat = data_of(sl);
    if (!dat) return;
    if (dat->style >= 0 && !dat->style_loaded) UpdateRectangleSliceStyle(dat);
    edgebox(sl->ScreenX, sl->ScreenY, sl->Width, sl->Height, dat->bgcol, dat->fgcol, page, dat->translucent,
            dat->border, dat->fuzzfactor);
}

void dispose_rectangle(Slice* sl) {
    delete data_of(sl);
    sl->SliceData = nullptr;
}

// The clone reads the style's colours again at its first drawing.
void clone_rectangle(Slice* src, Slice* dest) {
    const RectangleSliceData* from = data_of(src);
    RectangleSliceData* to = data_of(dest);
    if (!from || !to) return;
    to->style = from->style;
    to->fgcol = from->fgcol;
    to->bgcol = from->bgcol;
    to->translucent = from->translucent;
    to->border = from->border;
    to->fuzzfactor = from->fuzzfactor;
}

void save_rectangle(Slice* sl, ReloadNode* node) {
    const RectangleSliceData* dat = data_of(sl);
    if (!dat) return;
    SaveProp(node, "style", dat->style);
    SaveProp(node, "fg", dat->fgcol);
    SaveProp(node, "bg", dat->bgcol);
    SaveProp(node, "trans", dat->translucent);
    SaveProp(node, "border", dat->border);
    SaveProp(node, "fuzzfactor", dat->fuzzfactor);
}

void load_rectangle(Slice* sl, ReloadNode* node) {
    RectangleSliceData* dat = data_of(sl);
    if (!dat) return;
    dat->style = LoadProp(node, "style", -1);
    dat->fgcol = LoadProp(node, "fg", 0);
    dat->bgcol = LoadProp(node, "bg", 0);
    dat->translucent = LoadProp(node, "trans", 0);
    dat->border = LoadProp(node, "border", -1);
    dat->fuzzfactor = LoadProp(node, "fuzzfactor", 50);
    dat->style_loaded = 0;
}

}  // namespace

Slice* NewRectangleSlice(Slice* parent, const RectangleSliceData& init) {
    Slice* sl = NewSlice(parent);
    auto* dat = new RectangleSliceData(init);
    dat->border = -1;
    dat->style = -1;
    dat->fuzzfactor = 50;
    sl->SliceType = slRectangle;
    sl->SliceData = dat;
    sl->Draw = draw_rectangle;
    sl->Dispose = dispose_rectangle;
    sl->Clone = clone_rectangle;
    sl->Save = save_rectangle;
    sl->Load = load_rectangle;
    return sl;
}

RectangleSliceData* GetRectangleSliceData(Slice* sl) {
    return static_cast<RectangleSliceData*>(typed_slice_data(sl, slRectangle, "GetRectangleSliceData"));
}

void ChangeRectangleSlice(Slice* sl, int32_t style, int32_t bgcol, int32_t fgcol, int32_t border,
                          int32_t translucent, int32_t fuzzfactor) {
    if (!slice_is_type_for_change(sl, slRectangle, "a rectangle", "ChangeRectangleSlice null ptr")) return;
    RectangleSliceData* dat = data_of(sl);
    if (style >= -1 && border >= -2)
        debug("WARNING: attempted to simultaneously set style and border on a rectangle slice");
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
    if (style >= -1) {
        dat->style = style;
        dat->style_loaded = 0;
    }
    if (translucent != -1) dat->translucent = translucent;
    if (fuzzfactor > 0) dat->fuzzfactor = fuzzfactor;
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
    dat->style_loaded = -1;
}
