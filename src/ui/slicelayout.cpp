// slicelayout.cpp
#include "ui/slicelayout.h"

#include <algorithm>
#include <limits>

#include "foundation/debuglog.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/graphicscore.h"
#include "presentation/videopages.h"
#include "ui/slices.h"
#include "ui/slicesort.h"

// Works out where slices sit on the screen and draws them. DrawSlice has the attach parent place
// the slice, draws it, sorts its children and hands over to ChildDraw, whose default form calls
// DrawSlice for each child. A clipping slice sends its children through draw_slices_in_view, which
// draws on a temporary page and shifts the two draw offsets meanwhile; DrawSlice adds them to the
// screen position just for the Draw call. RefreshSliceScreenPos does the placing alone, for code
// that needs a position without drawing.
int32_t SliceDrawOffsetX = 0;
int32_t SliceDrawOffsetY = 0;

namespace {

// Positions come from scripts and may be anywhere in 32 bits: sums are
// made in 64 bits and wrap back as 32-bit arithmetic does.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(v); }

// Saturates instead of wrapping, so a far-off view rectangle stays far off: 3000000000 becomes
// 2147483647, where wrap32 would give -1294967296.
int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t part_of(int32_t code, int32_t size) {
    switch (code) {
        case 0: return 0;
        // Integer division: half of 7 is 3.
        case 1: return size / 2;
        case 2: return size;
        default: return 0;
    }
}

bool valid_page(int32_t page) {
    return page >= 0 && page < static_cast<int64_t>(vpages.size()) && vpages[static_cast<size_t>(page)];
}

}  // namespace

int32_t slice_align_point(int32_t code, int32_t screen, int32_t size, int32_t pad_lo, int32_t pad_hi) {
    switch (code) {
        case 0: return wrap32(int64_t(screen) + pad_lo);
        // With screen 100, size 50 and paddings 10 and 4 the start is 110, the centre 110 + 36 / 2
        // = 128 and the end 146.
        case 1: return wrap32(int64_t(screen) + pad_lo + (int64_t(size) - pad_lo - pad_hi) / 2);
        case 2: return wrap32(int64_t(screen) + size - pad_hi);
        default: return 0;
    }
}

Slice* GetSliceDrawAttachParent(Slice* sl) {
    if (!sl) {
        debug("GetSliceDrawAttachParent null ptr");
        return nullptr;
    }
    if (sl->Attach) return ScreenSlice;
    if (sl->Attached) return sl->Attached;
    if (!sl->Parent) return ScreenSlice;
    return sl->Parent;
}

int32_t SliceXAlign(const Slice* sl, const Slice* alignto) {
    if (!sl || !alignto) {
        debug("SliceXAlign null ptr");
        return 0;
    }
    return slice_align_point(sl->AlignHoriz, alignto->ScreenX, alignto->Width, alignto->PaddingLeft,
                       alignto->PaddingRight);
}

int32_t SliceYAlign(const Slice* sl, const Slice* alignto) {
    if (!sl || !alignto) {
        debug("SliceYAlign null ptr");
        return 0;
    }
    return slice_align_point(sl->AlignVert, alignto->ScreenY, alignto->Height, alignto->PaddingTop,
                       alignto->PaddingBottom);
}

int32_t SliceXAnchor(const Slice* sl) {
    if (!sl) {
        debug("SliceXAnchor null ptr");
        return 0;
    }
    return part_of(sl->AnchorHoriz, sl->Width);
}

int32_t SliceYAnchor(const Slice* sl) {
    if (!sl) {
        debug("SliceYAnchor null ptr");
        return 0;
    }
    return part_of(sl->AnchorVert, sl->Height);
}

int32_t SliceEdgeX(const Slice* sl, int32_t edge) {
    if (!sl) {
        debug("SliceEdgeX null ptr");
        return 0;
    }
    return part_of(edge, sl->Width);
}

int32_t SliceEdgeY(const Slice* sl, int32_t edge) {
    if (!sl) {
        debug("SliceEdgeY null ptr");
        return 0;
    }
    return part_of(edge, sl->Height);
}

void DefaultChildRefresh(Slice* par, Slice* ch) {
    if (!ch || !par) {
        debug("DefaultChildRefresh null ptr");
        return;
    }
    // A filling child takes its whole rectangle from the parent, so X, Y, alignment and anchor are
    // not read. Its Width and Height are overwritten for good, and go negative when the paddings
    // exceed the parent's size.
    if (ch->Fill) {
        ch->ScreenX = wrap32(int64_t(par->ScreenX) + par->PaddingLeft);
        ch->ScreenY = wrap32(int64_t(par->ScreenY) + par->PaddingTop);
        ch->Width = wrap32(int64_t(par->Width) - par->PaddingLeft - par->PaddingRight);
        ch->Height = wrap32(int64_t(par->Height) - par->PaddingTop - par->PaddingBottom);
        return;
    }
    // A child 100 wide, centred by both alignment and anchor in an unpadded parent 320 wide at 0,
    // with X 5, lands at 160 + 5 - 50 = 115.
    ch->ScreenX = wrap32(int64_t(SliceXAlign(ch, par)) + ch->X - SliceXAnchor(ch));
    ch->ScreenY = wrap32(int64_t(SliceYAlign(ch, par)) + ch->Y - SliceYAnchor(ch));
}

void DefaultChildDraw(Slice* sl, int32_t page) {
    if (!sl) {
        debug("DefaultChildDraw null ptr");
        return;
    }
    if (!sl->Clip) {
        for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) DrawSlice(ch, page);
        return;
    }
    // The view is cut from the page, so the draw offsets are added here; the slice's own ScreenX
    // and ScreenY do not contain them at this point.
    const int64_t x = int64_t(sl->ScreenX) + sl->PaddingLeft + SliceDrawOffsetX;
    const int64_t y = int64_t(sl->ScreenY) + sl->PaddingTop + SliceDrawOffsetY;
    const int64_t w = int64_t(sl->Width) - sl->PaddingLeft - sl->PaddingRight;
    const int64_t h = int64_t(sl->Height) - sl->PaddingTop - sl->PaddingBottom;
    draw_slices_in_view(sl->FirstChild, nullptr, page, x, y, w, h, "DefaultChildDraw");
}

void draw_slices_in_view(Slice* first, Slice* stop, int32_t page, int64_t x, int64_t y, int64_t w, int64_t h,
                         const char* routine) {
    Frame* base = page_frame(page, routine);
    if (!base) return;
    Frame* view = frame_new_view(base, clamp32(x), clamp32(y), clamp32(w), clamp32(h));
    if (!view) return;
    // A narrower clip that the caller set on this page holds again afterwards.
    const ClipState saved = saveclip();
    const int32_t viewpage = registerpage(view);
    frame_unload(&view);
    // The view's origin on the page is the rectangle's corner clipped at 0.
    const int32_t origin_x = clamp32(std::max<int64_t>(x, 0));
    const int32_t origin_y = clamp32(std::max<int64_t>(y, 0));
    // For a rectangle at x 40 the offset drops by 40, so a slice at screen 45 is drawn at 5 in the
    // view. A clipping slice nested inside shifts it further by its own origin on that view.
    SliceDrawOffsetX = wrap32(int64_t(SliceDrawOffsetX) - origin_x);
    SliceDrawOffsetY = wrap32(int64_t(SliceDrawOffsetY) - origin_y);
    for (Slice* ch = first; ch && ch != stop; ch = ch->NextSibling) DrawSlice(ch, viewpage);
    freepage(viewpage);
    // Adding the same amounts back undoes the shift exactly, even if the sums wrapped, so nested
    // views each leave the offsets as they found them.
    SliceDrawOffsetX = wrap32(int64_t(SliceDrawOffsetX) + origin_x);
    SliceDrawOffsetY = wrap32(int64_t(SliceDrawOffsetY) + origin_y);
    // A clip that was set on some other frame is not put back.
    if (saved.frame == base) restoreclip(saved);
}

void DrawSlice(Slice* sl, int32_t page) {
    if (!sl) {
        debug("DrawSlice null ptr");
        return;
    }
    // Returning here leaves out the whole subtree, whose positions then stay as they last were.
    if (!sl->Visible) return;
    if (Slice* attach = GetSliceDrawAttachParent(sl)) attach->ChildRefresh(attach, sl);
    const int32_t sx = sl->ScreenX, sy = sl->ScreenY;
    // The offsets apply only while Draw runs. The true position must be back before ChildDraw,
    // because the children are placed from it and would otherwise get the offset twice.
    sl->ScreenX = wrap32(int64_t(sx) + SliceDrawOffsetX);
    sl->ScreenY = wrap32(int64_t(sy) + SliceDrawOffsetY);
    sl->Draw(sl, page);
    sl->ScreenX = sx;
    sl->ScreenY = sy;
    // Children are drawn in list order, later ones over earlier ones, so any sorting has to come
    // before ChildDraw.
    AutoSortChildren(sl);
    sl->ChildDraw(sl, page);
}

void DrawSliceAt(Slice* sl, int32_t x, int32_t y, int32_t w, int32_t h, int32_t page, bool ignore_offset) {
    if (!sl) {
        debug("DrawSliceAt null ptr");
        return;
    }
    if (!sl->Visible) return;
    // The stand-in parent lives only for this call, so it needs no tree
    // links and no operations of its own.
    Slice box{};
    box.SliceType = slContainer;
    box.ScreenX = x;
    box.ScreenY = y;
    box.Width = w;
    box.Height = h;
    const int32_t saved_x = sl->X, saved_y = sl->Y;
    // Placement reads X and Y from the slice itself, so they are set to 0 for the call and put
    // back at the end.
    if (ignore_offset) {
        sl->X = 0;
        sl->Y = 0;
    }
    // Overwrites sl's screen position, and its size if it fills, with values measured from the
    // box; they stay until the next refresh.
    DefaultChildRefresh(&box, sl);
    sl->Draw(sl, page);
    AutoSortChildren(sl);
    sl->ChildDraw(sl, page);
    if (ignore_offset) {
        sl->X = saved_x;
        sl->Y = saved_y;
    }
}

bool UpdateScreenSlice(int32_t page) {
    if (!valid_page(page)) {
        page_frame(page, "UpdateScreenSlice");  // logs the bad page
        return false;
    }
    resizepage(page);
    // Fetched after resizepage, so that the size read is the page's new one.
    const Frame* f = vpages[static_cast<size_t>(page)];
    const bool changed = ScreenSlice->Width != f->w || ScreenSlice->Height != f->h;
    ScreenSlice->Width = f->w;
    ScreenSlice->Height = f->h;
    return changed;
}

void RefreshSliceScreenPos(Slice* sl) {
    // The screen slice stays at 0,0: what is placed against it is measured
    // from the page's corner.
    if (!sl || sl == ScreenSlice) return;
    Slice* attach = GetSliceDrawAttachParent(sl);
    if (!attach) return;
    // Ancestors come first, because ChildRefresh measures from the attach parent's own screen
    // position. The recursion ends at a slice attached to ScreenSlice, and the positions are then
    // filled in from the top down.
    if (attach != ScreenSlice) RefreshSliceScreenPos(attach);
    attach->ChildRefresh(attach, sl);
}
