// rectslices.h - Rectangle slices: a box with a fill, an edge and optional
// border pieces, in colours of its own or in those of a box style
#pragma once
#include <cstdint>

struct Slice;

struct RectangleSliceData {
    int32_t fgcol = 0;         // edge colour, a master-palette index
    int32_t border = -1;       // -2 none, -1 the edge line, 0..14 that box style's border pieces
    int32_t translucent = 0;   // edgebox fill mode: 0 solid, 1 dithered, 2 no fill
    int32_t fuzzfactor = 50;   // density of the dithered fill, percent
    int32_t bgcol = 0;         // fill colour
    int32_t style = -1;        // box style 0..14 whose colours and border it takes; -1 none
    int32_t style_loaded = 0;  // truth value: the style's colours have been copied in
};

// A Rectangle slice under the parent with a copy of dat, but border -1,
// style -1 and fuzzfactor 50.
Slice* NewRectangleSlice(Slice* parent, const RectangleSliceData& dat = {});
// The slice's record; null for a null slice (logged) or another type.
RectangleSliceData* GetRectangleSliceData(Slice* sl);
// Each argument left at its default keeps the property. Setting a colour or
// the border drops the style; a style given in the same call takes it back.
void ChangeRectangleSlice(Slice* sl, int32_t style = -2, int32_t bgcol = -1, int32_t fgcol = -1,
                          int32_t border = -3, int32_t translucent = -1, int32_t fuzzfactor = 0);
// Copies the colours and border of the record's style in (a style outside
// 0..14 is logged and changes nothing); either way the style counts as loaded.
void UpdateRectangleSliceStyle(RectangleSliceData* dat);
