// ellipseslices.h - Ellipse slices: an outlined, optionally filled ellipse
// filling the slice's rectangle, rasterised only when its size or colours
// change
#pragma once
#include <cstdint>

struct Frame;
struct Slice;

struct EllipseSliceData {
    int32_t bordercol = 0;
    int32_t fillcol = 0;  // 0: no fill
    // What the cached image was drawn with.
    int32_t last_width = 0;
    int32_t last_height = 0;
    int32_t last_bordercol = 0;
    int32_t last_fillcol = 0;
    Frame* image = nullptr;  // owned; null until first drawn
};

// Ellipses of more pixels than this are not kept whole: each drawing
// rasterises only the part that lands inside the clip.
constexpr int64_t kMaxCachedEllipsePixels = int64_t(1) << 22;

// An Ellipse slice with a copy of dat, but both colours 0.
Slice* NewEllipseSlice(Slice* parent, const EllipseSliceData& dat = {});
// The slice's record; null for a null slice (logged) or another type.
EllipseSliceData* GetEllipseSliceData(Slice* sl);
// Sets each colour that is 0 or more.
void ChangeEllipseSlice(Slice* sl, int32_t bordercol = -1, int32_t fillcol = -1);
