// frame.cpp
#include "presentation/frame.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/debuglog.h"
#include "presentation/drawing.h"
#include "presentation/spritecache.h"
#include "presentation/spritesets.h"

namespace {

// Offsets into a Frame's pixels are 32-bit, so one image may hold at most
// this many bytes; larger requests are refused rather than attempted.
constexpr int64_t kMaxImageBytes = INT32_MAX;

std::string hex(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
    return buf;
}

// A null Frame and a Frame whose image is gone, as after frame_freemem, are treated alike: the
// message carries the caller's routine name and the answer is false, so the caller can simply
// return.
bool has_pixels(const Frame* f, const char* routine) {
    if (f && f->image) return true;
    debug(std::string(routine) + " null ptr");
    return false;
}

uint8_t* alloc_pixels(int64_t bytes, bool zeroed) {
    // malloc and calloc may return null for zero bytes, which frame_new would take for a lack of
    // memory. Asking for at least one byte keeps null as a sign of failure alone.
    size_t n = static_cast<size_t>(bytes > 0 ? bytes : 1);  // a 0x0 image still has an address
    return static_cast<uint8_t*>(zeroed ? std::calloc(n, 1) : std::malloc(n));
}

// Copies w x h pixels between buffers of different pitches.
void copy_rows(uint8_t* dst, int32_t dpitch, const uint8_t* src, int32_t spitch, int32_t w, int32_t h) {
    // A negative width would turn into a huge size_t in the memcpy below.
    if (w <= 0) return;
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(dst + int64_t(y) * dpitch, src + int64_t(y) * spitch, static_cast<size_t>(w));
}

void fill_rows(uint8_t* dst, int32_t pitch, int32_t w, int32_t h, uint8_t value) {
    if (w <= 0) return;
    // Rows without a gap form one block, so a single memset covers them. A view narrower than its
    // base has a pitch greater than w and must go row by row, or the fill would run into base
    // pixels outside the view.
    if (pitch == w) {
        std::memset(dst, value, static_cast<size_t>(int64_t(w) * h));
        return;
    }
    for (int32_t y = 0; y < h; ++y) std::memset(dst + int64_t(y) * pitch, value, static_cast<size_t>(w));
}

void flip_rows_horiz(uint8_t* buf, int32_t pitch, int32_t w, int32_t h) {
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = buf + int64_t(y) * pitch;
        // The indices meet in the middle: for w = 5 columns 0 and 4 swap, then 1 and 3, and column
        // 2 stays. Bytes beyond w are left alone, as in a view they belong to the rest of the
        // base.
        for (int32_t i = 0, j = w - 1; i < j; ++i, --j) std::swap(row[i], row[j]);
    }
}

void flip_rows_vert(uint8_t* buf, int32_t pitch, int32_t w, int32_t h) {
    for (int32_t i = 0, j = h - 1; i < j; ++i, --j)
        std::swap_ranges(buf + int64_t(i) * pitch, buf + int64_t(i) * pitch + w, buf + int64_t(j) * pitch);
}

// Writes src turned a quarter turn into dst (dst is src.h wide).
void rotate_pixels(const uint8_t* src, int32_t spitch, int32_t sw, int32_t sh, uint8_t* dst,
                   bool clockwise) {
    const int32_t dw = sh;
    for (int32_t y = 0; y < sh; ++y)
        for (int32_t x = 0; x < sw; ++x) {
            // In a source 3 wide and 2 high, pixel (0,0) goes to (1,0), the top right, when
            // clockwise, and to (0,2), the bottom left, otherwise. The result is 2 wide and 3 high
            // without row gaps, so dw also serves as its pitch.
            int64_t dx = clockwise ? sh - 1 - y : y;
            int64_t dy = clockwise ? x : sw - 1 - x;
            dst[dy * dw + dx] = src[int64_t(y) * spitch + x];
        }
}

// Mirrors in place; refused on a shared Frame, whose holders would all see it.
void flip(Frame* f, bool vertical) {
    if (!has_pixels(f, vertical ? "frame_flip_vert" : "frame_flip_horiz")) return;
    // The NOREFC marker is negative and passes this test, so a non-counted Frame can be flipped.
    if (f->refcount >= 2) {
        debug(std::string(vertical ? "illegal vflip on " : "illegal hflip on ") + frame_describe(f));
        return;
    }
    auto mirror = vertical ? flip_rows_vert : flip_rows_horiz;
    mirror(f->image, f->pitch, f->w, f->h);
    // The mask has to turn with the image, or opaque and transparent pixels would no longer match
    // the picture.
    if (f->mask) mirror(f->mask, f->pitch, f->w, f->h);
}

// The new Frame has w and h swapped and a mask only if the source has one. The source stays as it
// was, and the caller owns the single reference to the result.
Frame* frame_rotated(const Frame* src, bool clockwise, const char* routine) {
    if (!has_pixels(src, routine)) return nullptr;
    Frame* out = frame_new(src->h, src->w, 1, false, src->mask != nullptr);
    if (!out) return nullptr;
    rotate_pixels(src->image, src->pitch, src->w, src->h, out->image, clockwise);
    if (src->mask) rotate_pixels(src->mask, src->pitch, src->w, src->h, out->mask, clockwise);
    return out;
}

}  // namespace

Frame* frame_new(int32_t w, int32_t h, int32_t count, bool clear, bool withmask) {
    // The signs are tested first, since two negative sizes give a positive product. The product is
    // taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits, but here is 4294967296 and gets
    // refused.
    if (w < 0 || h < 0 || int64_t(w) * h > kMaxImageBytes) {
        debug("frame_new: invalid size " + std::to_string(w) + "x" + std::to_string(h));
        return nullptr;
    }
    if (count < 1 || int64_t(count) * int64_t(sizeof(Frame)) > kMaxImageBytes) {
        debug("frame_new: invalid count " + std::to_string(count));
        return nullptr;
    }
    // The zeroed block matters on the failure path too: frame_free reads pointers such as sprset
    // that the loop below does not set.
    Frame* frames = static_cast<Frame*>(std::calloc(static_cast<size_t>(count), sizeof(Frame)));
    if (!frames) {
        debug("Could not create sprite frames, no memory");
        return nullptr;
    }
    bool failed = false;
    for (int32_t i = 0; i < count; ++i) {
        Frame& f = frames[i];
        f.refcount = 1;
        f.arraylen = count;
        if (i > 0) f.flags |= FRAME_ARRAYELEM;
        f.w = w;
        f.h = h;
        f.pitch = w;
        f.image = alloc_pixels(int64_t(h) * w, clear);
        if (withmask) f.mask = alloc_pixels(int64_t(h) * w, clear);
        // The loop goes on after a failure, so every record is filled in before frame_free walks
        // the array. Pixel pointers that stayed null do no harm there, as free accepts null.
        if (!f.image || (withmask && !f.mask)) failed = true;
    }
    if (failed) {
        debug("Could not allocate sprite frames, no memory");
        frame_free(frames);
        return nullptr;
    }
    return frames;
}

// The rectangle is cut to the base's bounds and the view points straight into the base's pixels,
// so drawing on one shows in the other. A reference on a counted owner keeps those pixels alive
// while the view exists.
Frame* frame_new_view(Frame* base, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!has_pixels(base, "frame_new_view")) return nullptr;
    Frame* view = static_cast<Frame*>(std::calloc(1, sizeof(Frame)));
    if (!view) {
        debug("Could not create sprite view, no memory");
        return nullptr;
    }
    int64_t left = x > 0 ? x : 0;
    int64_t top = y > 0 ? y : 0;
    // Cutting at the left or top also shortens the size. On a base 100 wide, x = -10 with w = 50
    // gives left 0 and width 40; x = 80 with w = 50 gives left 80 and width 20. The sums are
    // 64-bit so that extreme arguments cannot overflow.
    int64_t width = x < 0 ? int64_t(w) + x : w;
    int64_t height = y < 0 ? int64_t(h) + y : h;
    width = width < 0 ? 0 : (width > base->w - left ? base->w - left : width);
    height = height < 0 ? 0 : (height > base->h - top ? base->h - top : height);
    if (left >= base->w || top >= base->h || width <= 0 || height <= 0) {
        // An empty view points at the base's first pixel, never past its end.
        left = top = width = height = 0;
    }
    view->w = static_cast<int32_t>(width);
    view->h = static_cast<int32_t>(height);
    view->pitch = base->pitch;
    int64_t start = top * base->pitch + left;
    view->image = base->image + start;
    view->mask = base->mask ? base->mask + start : nullptr;
    view->refcount = 1;
    view->arraylen = 1;
    view->flags = FRAME_VIEW;
    // A view of a view hangs on the owner itself, so chains stay one link deep. The offset still
    // holds, because base->image already points into the owner's buffer.
    view->base = (base->flags & FRAME_VIEW) && base->base ? base->base : base;
    if (view->base->refcount != NOREFC) view->base->refcount++;
    return view;
}

// A non-counted Frame is returned as well, but its count stays untouched: adding to NOREFC would
// destroy the marker.
Frame* frame_reference(Frame* f) {
    if (!f) return nullptr;
    if (f->refcount == NOREFC)
        debug("tried to reference a non-refcounted sprite!");
    else
        f->refcount++;
    return f;
}

void frame_unload(Frame** p) {
    if (!p || !*p) return;
    Frame* f = *p;
    clip_forget_frames(f, 1);
    if (f->refcount == FREEDREFC) {
        debug(frame_describe(f) + " already freed!");
        *p = nullptr;
        return;
    }
    // NOREFC is not lowered, yet being negative it leaves others below 1, so the first unload of a
    // non-counted Frame releases it.
    if (f->refcount != NOREFC) {
        f->refcount--;
        if (f->refcount < 0) debug(frame_describe(f) + " has refcount " + std::to_string(f->refcount));
    }
    // The cache's own reference is not a user. A cached sprite with a count of 2 drops to 1 here,
    // others becomes 0, and the sprite goes to sprite_to_cacheB instead of being freed.
    const int32_t others = f->refcount - ((f->flags & FRAME_CACHED) ? 1 : 0);
    if (others < 1) {
        // An element lies inside the block that starts at element 0 and cannot be freed by itself.
        if (f->flags & FRAME_ARRAYELEM) {
            debug("arrayelem with refcount = " + std::to_string(f->refcount));
            return;
        }
        if (f->flags & FRAME_VIEW) {
            // A view took no reference of a non-counted base, so it gives none back.
            Frame* base = f->base;
            if (base && base->refcount != NOREFC) frame_unload(&base);
            std::free(f);
        } else {
            for (int32_t i = 1; i < f->arraylen; ++i)
                if (f[i].refcount != 1) debug(frame_describe(&f[i]) + " array elem freed with bad refcount");
            if (f->flags & FRAME_CACHED)
                sprite_to_cacheB(f->cacheentry);
            else
                frame_free(f);
        }
    }
    *p = nullptr;
}

void frame_freemem(Frame* f) {
    if (!f) return;
    if (f->flags & FRAME_ARRAYELEM) {
        debug("can't free arrayelem!");
        return;
    }
    if (f->flags & FRAME_VIEW) {
        // The pixels belong to the base.
        f->image = f->mask = nullptr;
        f->refcount = FREEDREFC;
        return;
    }
    for (int32_t i = 0; i < f->arraylen; ++i) {
        std::free(f[i].image);
        std::free(f[i].mask);
        f[i].image = f[i].mask = nullptr;
        // The marker lets a later frame_unload report the Frame instead of releasing its pixels
        // again.
        f[i].refcount = FREEDREFC;
    }
    if (f->sprset) {
        spriteset_release(f->sprset);
        f->sprset = nullptr;
    }
}

void frame_free(Frame* f) {
    if (!f) return;
    if (f->flags & FRAME_ARRAYELEM) {
        debug("can't free arrayelem!");
        return;
    }
    // The clip must not outlive its Frame: a new Frame at the same address
    // would otherwise inherit a rectangle of the wrong size.
    clip_forget_frames(f, f->flags & FRAME_VIEW ? 1 : f->arraylen);
    if (f->flags & FRAME_VIEW) {
        Frame* base = f->base;
        // A base already marked FREEDREFC is skipped, as there is no count left to lower.
        if (base && base->refcount != NOREFC && base->refcount != FREEDREFC) frame_unload(&base);
        std::free(f);
        return;
    }
    frame_freemem(f);
    std::free(f);
}

Frame* frame_duplicate(const Frame* src, bool clear, bool addmask) {
    if (!src || !src->image) return nullptr;
    Frame* copy = frame_new(src->w, src->h, 1, clear, src->mask != nullptr);
    if (!copy) return nullptr;
    if (!clear) {
        // The copy is packed, with pitch equal to w, even when the source is a view with a wider
        // pitch.
        copy_rows(copy->image, copy->pitch, src->image, src->pitch, src->w, src->h);
        if (src->mask) copy_rows(copy->mask, copy->pitch, src->mask, src->pitch, src->w, src->h);
    }
    // This must follow the pixel copy, because frame_add_mask fills the mask from the copy's own
    // image: pixels of colour 0 become transparent and all others opaque. With clear set, the mask
    // is all zero.
    if (!src->mask && addmask) frame_add_mask(copy, clear);
    return copy;
}

void frame_add_mask(Frame* f, bool zero) {
    if (!has_pixels(f, "frame_add_mask")) return;
    if (f->mask) return;
    if (f->flags & FRAME_VIEW) {
        // A view's mask must lie in its base's buffer, like its image.
        debug("frame_add_mask: can't add a mask to a view " + frame_describe(f));
        return;
    }
    // w * h bytes are enough because views were turned away above and frame_new sets pitch to w.
    f->mask = alloc_pixels(int64_t(f->w) * f->h, zero);
    if (!f->mask) {
        debug("frame_add_mask: no memory for " + frame_describe(f));
        return;
    }
    if (!zero) copy_rows(f->mask, f->pitch, f->image, f->pitch, f->w, f->h);
}

// Only the low 8 bits of colour are used, so 256 fills with 0. The mask is zeroed whatever the
// colour, which leaves the whole Frame transparent to masked drawing.
void frame_clear(Frame* f, int32_t colour) {
    if (!has_pixels(f, "frame_clear")) return;
    fill_rows(f->image, f->pitch, f->w, f->h, static_cast<uint8_t>(colour));
    if (f->mask) fill_rows(f->mask, f->pitch, f->w, f->h, 0);
}

void frame_flip_horiz(Frame* f) { flip(f, false); }

void frame_flip_vert(Frame* f) { flip(f, true); }

Frame* frame_rotated_90(const Frame* src) { return frame_rotated(src, false, "frame_rotated_90"); }

Frame* frame_rotated_270(const Frame* src) { return frame_rotated(src, true, "frame_rotated_270"); }

std::string frame_describe(const Frame* f) {
    if (!f) return "'(null)'";
    auto bit = [f](int32_t b) { return (f->flags & b) ? "1" : "0"; };
    std::string s = "'(0x" + hex(f) + ") " + std::to_string(f->arraylen) + "x" + std::to_string(f->w) + "x" +
                    std::to_string(f->h) + " img=0x" + hex(f->image) + " msk=0x" + hex(f->mask) +
                    " pitch=" + std::to_string(f->pitch) + " cached=" + bit(FRAME_CACHED) +
                    " aelem=" + bit(FRAME_ARRAYELEM) + " view=" + bit(FRAME_VIEW) + " base=0x" + hex(f->base) +
                    " refc=" + std::to_string(f->refcount) + "' ";
    if (f->sprset) {
        SpriteSetSummary ss = spriteset_summary(f->sprset);
        s += "spriteset:<" + std::to_string(ss.frame_count) + " frames: 0x" + hex(ss.frames) + "," +
             std::to_string(ss.animation_count) + " animations: 0x" + hex(ss.animations) + ">";
    }
    return s;
}

// This is more than a test: a Frame that fails is logged and its cache entry, if it has one, is
// forgotten.
bool frame_is_valid(Frame* f) {
    bool ok = f != nullptr;
    if (ok) {
        // NOREFC is let through, while FREEDREFC fails as a count below 1. The upper limit catches
        // counts too large to be plausible.
        if ((f->refcount != NOREFC && f->refcount <= 0) || f->refcount > 100000) ok = false;
        if (f->w < 0 || f->h < 0 || f->pitch < f->w || !f->image) ok = false;
    }
    if (!ok) {
        debug("Invalid sprite " + frame_describe(f));
        if (f && f->cacheentry) sprite_cache_forget(f->cacheentry);
    }
    return ok;
}
