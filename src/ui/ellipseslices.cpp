// ellipseslices.cpp
#include "ui/ellipseslices.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/services.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/videopages.h"
#include "ui/slices.h"
#include "ui/typedslices.h"

namespace {

// Draws ellipse slices from a cached picture. NewEllipseSlice hangs a record and its callbacks on
// the slice, and draw_ellipse compares the slice's size and colours with the last_ fields to
// decide whether the picture must be made again. ChangeEllipseSlice just writes colours into the
// record, so their effect shows at the next drawing. Ellipses above kMaxCachedEllipsePixels bypass
// the cache and go through draw_visible_part.
EllipseSliceData* data_of(Slice* sl) { return static_cast<EllipseSliceData*>(sl->SliceData); }

// Positions are worked out in 64 bits because ScreenX + Width can pass the 32-bit range; here they
// saturate instead of wrapping.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The ellipse of a w x h rectangle whose top-left corner is at (ox, oy) on
// dest. A side of 1 is all outline: the ellipse routine would take its
// radius of 0 for a circle.
// The clip the caller set on its page holds again afterwards.
void rasterise(Frame* dest, int64_t ox, int64_t oy, int64_t w, int64_t h, int32_t bordercol, int32_t fillcol) {
    const ClipState saved = saveclip();
    if (w == 1 || h == 1) {
        rectangle(dest, clamp32(ox), clamp32(oy), clamp32(w), clamp32(h), bordercol);
    } else {
        // Half of w - 1, so that both edge pixels belong to the ellipse: w = 5 gives rx = 2 and a
        // centre at ox + 2, covering ox to ox + 4.
        const double rx = double(w - 1) / 2, ry = double(h - 1) / 2;
        ellipse(dest, double(ox) + rx, double(oy) + ry, rx, bordercol, fillcol ? fillcol : -1, ry, 0);
    }
    restoreclip(saved);
}

// Too large to keep whole: only the part inside the page's clip, made afresh.
void draw_visible_part(const EllipseSliceData& dat, int64_t x, int64_t y, int64_t w, int64_t h, int32_t page) {
    Frame* dest = page_frame(page, "Ellipse slice");
    if (!dest) return;
    // cliprect is read next, so it has to be set up for this page first.
    ensure_clip(dest);
    const int64_t left = std::max<int64_t>(x, cliprect.left), right = std::min<int64_t>(x + w - 1, cliprect.right);
    const int64_t top = std::max<int64_t>(y, cliprect.top), bottom = std::min<int64_t>(y + h - 1, cliprect.bottom);
    if (left > right || top > bottom) return;
    Frame* part = frame_new(int32_t(right - left + 1), int32_t(bottom - top + 1), 1, true, false);
    if (!part) return;
    // The offset is zero or negative: with x = -50 and left = 0 the ellipse starts 50 pixels left
    // of the part, which then holds just its visible piece.
    rasterise(part, x - left, y - top, w, h, dat.bordercol, dat.fillcol);
    frame_draw(part, nullptr, int32_t(left), int32_t(top), 1, true, page);
    frame_unload(&part);
}

void draw_ellipse(Slice* sl, int32_t page) {
    EllipseSliceData* dat = data_of(sl);
    if (!dat) return;
    // Widened before llabs, since the magnitude of INT32_MIN does not fit in 32 bits.
    const int64_t w = std::llabs(int64_t(sl->Width)), h = std::llabs(int64_t(sl->Height));
    // Negative sizes extend left and up from the position.
    const int64_t x = std::min<int64_t>(sl->ScreenX, int64_t(sl->ScreenX) + sl->Width);
    // ScreenY 100 with Height -30 gives y = 70 and h = 30.
    const int64_t y = std::min<int64_t>(sl->ScreenY, int64_t(sl->ScreenY) + sl->Height);
    if (!dat->image || w != dat->last_width || h != dat->last_height || dat->bordercol != dat->last_bordercol ||
        dat->fillcol != dat->last_fillcol) {
        // Leaves before the unload, so a slice shrunk to nothing and then restored can reuse its
        // old picture.
        if (w == 0 || h == 0) return;
        frame_unload(&dat->image);
        // Exactly 2048 x 2048 is still cached. Past the limit image stays null, which brings each
        // later drawing back into this branch.
        if (w * h > kMaxCachedEllipsePixels) {
            draw_visible_part(*dat, x, y, w, h, page);
            return;
        }
        dat->image = frame_new(int32_t(w), int32_t(h), 1, true, false);
        if (dat->image) rasterise(dat->image, 0, 0, w, h, dat->bordercol, dat->fillcol);
        dat->last_width = int32_t(w);
        dat->last_height = int32_t(h);
        dat->last_bordercol = dat->bordercol;
        dat->last_fillcol = dat->fillcol;
    }
    if (!dat->image) {
        report_script_or_debug("null frame ptr for ellipse slice " + slice_address_text(sl), 7);
        return;
    }
    frame_draw(dat->image, nullptr, clamp32(x), clamp32(y), 1, true, page);
}

void dispose_ellipse(Slice* sl) {
    EllipseSliceData* dat = data_of(sl);
    if (dat) frame_unload(&dat->image);
    delete dat;
    sl->SliceData = nullptr;
}

// One table serves clone, save and load. The picture and the last_ fields are left out because
// they are derived from the size and colours.
constexpr SliceProp<EllipseSliceData> kProps[] = {
    {"bordercol", &EllipseSliceData::bordercol, 0, false},
    {"fillcol", &EllipseSliceData::fillcol, 0, false},
};

}  // namespace

Slice* NewEllipseSlice(Slice* parent, const EllipseSliceData& init) {
    auto* dat = new EllipseSliceData(init);
    dat->bordercol = 0;
    dat->fillcol = 0;
    dat->image = nullptr;  // the image is this slice's own, never the initial record's
    return new_typed_slice(parent, slEllipse, dat,
                           {draw_ellipse, dispose_ellipse, clone_by_props<EllipseSliceData, kProps>,
                            save_by_props<EllipseSliceData, kProps>, load_by_props<EllipseSliceData, kProps>});
}

EllipseSliceData* GetEllipseSliceData(Slice* sl) {
    return static_cast<EllipseSliceData*>(typed_slice_data(sl, slEllipse, "GetEllipseSliceData"));
}

void ChangeEllipseSlice(Slice* sl, int32_t bordercol, int32_t fillcol) {
    if (!slice_is_type_for_change(sl, slEllipse, "an ellipse", "ChangeEllipseSlice null ptr")) return;
    EllipseSliceData* dat = data_of(sl);
    if (bordercol >= 0) dat->bordercol = bordercol;
    if (fillcol >= 0) dat->fillcol = fillcol;
}
