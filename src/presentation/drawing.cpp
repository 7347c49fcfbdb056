// drawing.cpp
#include "presentation/drawing.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/numbers.h"
#include "presentation/blit8.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/videopages.h"

// One clip shared by the whole drawing code, with all four edges inclusive. It belongs to a single
// Frame, and routines that rely on it call ensure_clip first.
ClipState cliprect = {nullptr, 0, 0, 0, 0};
// Changed only by setclip_page; a plain setclip on another Frame leaves it alone.
int32_t clip_page = 0;

namespace {

// Row step of the dithered fill for fuzz factors 0..50 (100 - fuzz above 50).
constexpr int32_t kFuzzStep[51] = {50, 46, 42, 38, 38, 40, 41, 39, 26, 38, 30, 36, 42, 31, 39, 38, 41,
                                   26, 27, 28, 40, 35, 35, 31, 39, 50, 41, 30, 29, 28, 45, 37, 24, 43,
                                   23, 42, 21, 28, 11, 16, 20, 22, 18, 17, 19, 32, 17, 16, 15, 14, 50};

bool usable(const Frame* f, const char* routine) {
    if (f && f->image) return true;
    debug(std::string(routine) + " null ptr");
    return false;
}

// No bounds check: the caller must have clipped x and y already. The offset is worked out in 64
// bits.
uint8_t* pixel_at(Frame* f, int64_t x, int64_t y) { return f->image + y * f->pitch + x; }

// A rectangle in 64-bit, so that no size or sum of the caller's can overflow.
struct Rect {
    int64_t x, y, w, h;
};

// A negative size extends left or up and still includes the given point: x = 10, w = -3 becomes x
// = 8, w = 3, covering 8 to 10. A size of 0 stays 0 and draws nothing.
Rect normalised(int32_t x, int32_t y, int32_t w, int32_t h) {
    Rect r{x, y, w, h};
    if (r.w < 0) {
        r.x += r.w + 1;
        r.w = -r.w;
    }
    if (r.h < 0) {
        r.y += r.h + 1;
        r.h = -r.h;
    }
    return r;
}

// Cuts r to the clip rectangle; false when nothing is left.
bool clipped(Rect& r) {
    // The far edges are cut first, while x and y are still the caller's. With a clip of 0 to 99, x
    // = -5 and w = 200, w becomes 105 here and then 100 once x moves to 0.
    if (r.x + r.w > cliprect.right + 1) r.w = cliprect.right - r.x + 1;
    if (r.y + r.h > cliprect.bottom + 1) r.h = cliprect.bottom - r.y + 1;
    if (r.x < cliprect.left) {
        r.w -= cliprect.left - r.x;
        r.x = cliprect.left;
    }
    if (r.y < cliprect.top) {
        r.h -= cliprect.top - r.y;
        r.y = cliprect.top;
    }
    return r.w > 0 && r.h > 0;
}

bool inside_clip(int64_t x, int64_t y) {
    return x >= cliprect.left && x <= cliprect.right && y >= cliprect.top && y <= cliprect.bottom;
}

// Reads cliprect without checking whose it is, so ensure_clip(f) must come first. Only the low
// byte of colour is used.
void fill_rect(Frame* f, Rect r, int32_t colour) {
    if (!clipped(r)) return;
    for (int64_t y = r.y; y < r.y + r.h; ++y)
        std::memset(pixel_at(f, r.x, y), static_cast<uint8_t>(colour), static_cast<size_t>(r.w));
}

// Sets x0..x1 of row y, dropping what lies outside the Frame.
void span(Frame* f, int64_t y, int64_t x0, int64_t x1, int32_t colour) {
    if (y < 0 || y >= f->h) return;
    x0 = max_longint(x0, 0);
    x1 = min_longint(x1, f->w - 1);
    // Reversed ranges draw nothing; ellipse depends on this and passes empty spans freely.
    if (x1 < x0) return;
    std::memset(pixel_at(f, x0, y), static_cast<uint8_t>(colour), static_cast<size_t>(x1 - x0 + 1));
}

// A straight run of n pixels from (x, y), each step moving by (sx, sy).
void run(Frame* f, int64_t& x, int64_t& y, int64_t n, int sx, int sy, uint8_t colour) {
    for (int64_t i = 0; i < n; ++i) {
        *pixel_at(f, x, y) = colour;
        x += sx;
        y += sy;
    }
}

}  // namespace

// A clip left from a Frame that has since gone (a restored clip, say) is
// never trusted beyond f's edges.
void ensure_clip(Frame* f) {
    if (f != cliprect.frame || cliprect.left < 0 || cliprect.top < 0 || cliprect.right >= f->w ||
        cliprect.bottom >= f->h)
        setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, f);
}

// A null f keeps the present Frame and changes only the edges. With no Frame at all, the clip
// stays as it was.
void setclip(int32_t left, int32_t top, int32_t right, int32_t bottom, Frame* f) {
    if (f) cliprect.frame = f;
    if (!cliprect.frame) {
        debug("setclip null ptr");
        return;
    }
    const int32_t w = cliprect.frame->w, h = cliprect.frame->h;
    // left and top may reach w and h, one past the last pixel, which gives an empty clip; right
    // and bottom stop at the last column and row.
    cliprect.left = limit_int(left, 0, w);
    cliprect.top = limit_int(top, 0, h);
    cliprect.right = limit_int(right, 0, w - 1);
    cliprect.bottom = limit_int(bottom, 0, h - 1);
}

void setclip_page(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t page) {
    Frame* f = page_frame(page, "setclip_page");
    // A page without a Frame leaves both clip_page and the clip untouched.
    if (!f) return;
    clip_page = page;
    setclip(left, top, right, bottom, f);
}

// Intersects the new edges with the current ones: a clip of 10 to 50 narrowed to 20 to 80 becomes
// 20 to 50. Ranges that don't meet, such as 10 to 50 with 60 to 80, leave left beyond right, and
// clipped drawing then does nothing.
void shrinkclip(int32_t left, int32_t top, int32_t right, int32_t bottom, Frame* f) {
    if (!f) {
        debug("shrinkclip null ptr");
        return;
    }
    if (f != cliprect.frame) setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, f);
    const int32_t w = cliprect.frame->w, h = cliprect.frame->h;
    cliprect.left = limit_int(max_int(cliprect.left, left), 0, w);
    cliprect.top = limit_int(max_int(cliprect.top, top), 0, h);
    cliprect.right = limit_int(min_int(cliprect.right, right), 0, w - 1);
    cliprect.bottom = limit_int(min_int(cliprect.bottom, bottom), 0, h - 1);
}

ClipState saveclip() { return cliprect; }

// The saved Frame pointer is put back unchecked; the next ensure_clip compares it and the edges
// with the Frame being drawn on. clip_page is not part of the saved state.
void restoreclip(const ClipState& saved) { cliprect = saved; }

// For an array of Frames that is going away. If the pointer stayed, a later Frame at the same
// address would pass for the old one and inherit its clip.
void clip_forget_frames(const Frame* first, int32_t count) {
    if (cliprect.frame && first && cliprect.frame >= first && cliprect.frame < first + count)
        cliprect.frame = nullptr;
}

void drawclipped(const Frame* src, Frame* dest, const Palette16* pal, int32_t x, int32_t y, bool transparent) {
    // The table lives on this stack frame, so the remap pointer is valid only during the call.
    uint8_t table[256];
    drawclipped_remap(src, dest, palette_table(pal, table), x, y, transparent);
}

void drawclipped_remap(const Frame* src, Frame* dest, const uint8_t* remap, int32_t x, int32_t y, bool transparent) {
    if (!usable(src, "drawclipped") || !usable(dest, "drawclipped")) return;
    // The clip rectangle must belong to dest, or the blit could run past it.
    ensure_clip(dest);
    // offset is the index of the first visible source pixel: columns cut on the left plus rows cut
    // at the top times the pitch. At x = -3, y = -2 with a pitch of 20 and a clip starting at 0,
    // it is 3 + 40 = 43.
    int64_t offset = 0;
    int64_t startx = x, starty = y;
    if (x < cliprect.left) {
        offset += cliprect.left - int64_t(x);
        startx = cliprect.left;
    }
    if (y < cliprect.top) {
        offset += (cliprect.top - int64_t(y)) * src->pitch;
        starty = cliprect.top;
    }
    const int64_t endx = min_longint(int64_t(x) + src->w - 1, cliprect.right);
    const int64_t endy = min_longint(int64_t(y) + src->h - 1, cliprect.bottom);
    // Must precede the narrowing casts: for a sprite wholly outside the clip, offset could exceed
    // 32 bits, while a visible part always starts within the source image.
    if (endx < startx || endy < starty) return;
    blit_rect_8bit(src, dest, remap, static_cast<int32_t>(offset), static_cast<int32_t>(startx),
                   static_cast<int32_t>(starty), static_cast<int32_t>(endx), static_cast<int32_t>(endy),
                   transparent);
}

void frame_draw_onto(const Frame* src, const Palette16* pal, int32_t x, int32_t y, int32_t scale,
                     bool transparent, Frame* dest) {
    if (!usable(src, "frame_draw_onto") || !usable(dest, "frame_draw_onto")) return;
    ensure_clip(dest);
    // Unscaled drawing takes the plain blit; zero and negative scales are logged and draw nothing.
    if (scale == 1) {
        drawclipped(src, dest, pal, x, y, transparent);
        return;
    }
    if (scale < 1) {
        debug("frame_draw_onto: invalid scale " + std::to_string(scale));
        return;
    }
    // The scaled extent is cut to the clip in destination pixels: a sprite 20 wide at x = -10 with
    // scale 3 ends at 49. The original x and y are passed on beside the clipped corners.
    const int64_t startx = max_longint(cliprect.left, x);
    const int64_t endx = min_longint(cliprect.right, int64_t(x) + int64_t(scale) * src->w - 1);
    const int64_t starty = max_longint(cliprect.top, y);
    const int64_t endy = min_longint(cliprect.bottom, int64_t(y) + int64_t(scale) * src->h - 1);
    if (endx < startx || endy < starty) return;
    uint8_t table[256];
    blit_scaled_8bit(src, dest, palette_table(pal, table), x, y, static_cast<int32_t>(startx),
                     static_cast<int32_t>(starty), static_cast<int32_t>(endx), static_cast<int32_t>(endy),
                     transparent, scale);
}

void frame_draw(const Frame* src, const Palette16* pal, int32_t x, int32_t y, int32_t scale, bool transparent,
                int32_t page) {
    if (!src) {
        debug("trying to draw null frame");
        return;
    }
    Frame* dest = page_frame(page, "frame_draw");
    if (dest) frame_draw_onto(src, pal, x, y, scale, transparent, dest);
}

// Values above 15 (which no 4-bit sprite holds) are drawn unchanged instead
// of reading past the record.
const uint8_t* palette_table(const Palette16* pal, uint8_t (&table)[256]) {
    // No palette means no remapping: the result is null and table stays unfilled. Otherwise the
    // result points into the caller's array, which must outlive its use.
    if (!pal) return nullptr;
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    std::memcpy(table, pal->col, 16);
    return table;
}

void putpixel(Frame* f, int32_t x, int32_t y, int32_t colour) {
    if (!usable(f, "putpixel")) return;
    // The Frame's own edges are the only limit here. The clip is neither obeyed nor reset, unlike
    // in the page version below.
    if (x >= 0 && x < f->w && y >= 0 && y < f->h) *pixel_at(f, x, y) = static_cast<uint8_t>(colour);
}

void putpixel(int32_t x, int32_t y, int32_t colour, int32_t page) {
    Frame* f = page_frame(page, "putpixel");
    if (!f || !usable(f, "putpixel")) return;
    ensure_clip(f);
    if (inside_clip(x, y)) *pixel_at(f, x, y) = static_cast<uint8_t>(colour);
}

// Outside the Frame the result is 0, the same as a pixel of colour 0. The clip plays no part.
int32_t readpixel(const Frame* f, int32_t x, int32_t y) {
    if (!usable(f, "readpixel")) return 0;
    if (x < 0 || x >= f->w || y < 0 || y >= f->h) return 0;
    return f->image[int64_t(y) * f->pitch + x];
}

int32_t readpixel(int32_t x, int32_t y, int32_t page) {
    Frame* f = page_frame(page, "readpixel");
    if (!f || !usable(f, "readpixel")) return 0;
    ensure_clip(f);
    // Limited to the clip rather than the page, so a pixel that exists but lies outside the clip
    // also reads as 0 and is logged.
    if (!inside_clip(x, y)) {
        debug("attempt to readpixel off-screen " + std::to_string(x) + "," + std::to_string(y) + " on page " +
              std::to_string(page));
        return 0;
    }
    return *pixel_at(f, x, y);
}

void rectangle(Frame* f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    if (!usable(f, "rectangle")) return;
    ensure_clip(f);
    fill_rect(f, normalised(x, y, w, h), colour);
}

void rectangle_page(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t page) {
    Frame* f = page_frame(page, "rectangle_page");
    if (f) rectangle(f, x, y, w, h, colour);
}

void drawbox(Frame* f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t thickness) {
    if (!usable(f, "drawbox")) return;
    ensure_clip(f);
    const Rect r = normalised(x, y, w, h);
    if (r.w == 0 || r.h == 0) return;
    // The thickness is held to the box, so a thick border becomes a solid fill. When one edge
    // already covers the full height or width, the opposite one is skipped; a thickness of 0 or
    // less draws nothing.
    const int64_t tw = min_longint(thickness, r.w), th = min_longint(thickness, r.h);
    fill_rect(f, {r.x, r.y, r.w, th}, colour);
    if (th < r.h) fill_rect(f, {r.x, r.y + r.h - th, r.w, th}, colour);
    fill_rect(f, {r.x, r.y, tw, r.h}, colour);
    if (tw < r.w) fill_rect(f, {r.x + r.w - tw, r.y, tw, r.h}, colour);
}

void drawbox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t thickness, int32_t page) {
    Frame* f = page_frame(page, "drawbox");
    if (f) drawbox(f, x, y, w, h, colour, thickness);
}

// Fills about fuzz percent of the pixels. acc gains fuzz per pixel and paints one each time it
// reaches 100, and every row starts step further on. With fuzz = 25 the step is 50: the first row
// paints columns 1, 5, 9, the second 3, 7, 11. At 100 each pixel is painted.
void fuzzyrect(Frame* f, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t fuzz) {
    if (!usable(f, "fuzzyrect")) return;
    ensure_clip(f);
    // Stored fuzz factors can lie outside 1..100; the step table has 51 entries.
    fuzz = limit_int(fuzz, 1, 100);
    // The table is mirrored around 50: fuzz = 80 uses entry 20, a step of 40.
    const int64_t step = fuzz <= 50 ? kFuzzStep[fuzz] : kFuzzStep[100 - fuzz];
    Rect r = normalised(x, y, w, h);
    const Rect whole = r;
    if (!clipped(r)) return;
    // The pattern keeps its place when clipped: start where it would have been.
    int64_t phase = ((r.x - whole.x) % 100) * fuzz + ((r.y - whole.y) % 100) * step;
    phase %= 100;
    const uint8_t c = static_cast<uint8_t>(colour);
    for (int64_t row = r.y; row < r.y + r.h; ++row) {
        phase = (phase + step) % 100;
        int64_t acc = phase;
        uint8_t* p = pixel_at(f, r.x, row);
        for (int64_t i = 0; i < r.w; ++i) {
            acc += fuzz;
            if (acc >= 100) {
                p[i] = c;
                acc -= 100;
            }
        }
    }
}

void fuzzyrect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour, int32_t page, int32_t fuzz) {
    Frame* f = page_frame(page, "fuzzyrect");
    if (f) fuzzyrect(f, x, y, w, h, colour, fuzz);
}

void drawline(Frame* f, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    if (!usable(f, "drawline")) return;
    ensure_clip(f);
    // A line with either end outside the clip is dropped whole, not shortened. With both ends
    // inside, every pixel between them is inside too, so run needs no checks.
    if (!inside_clip(x1, y1) || !inside_clip(x2, y2)) {
        debug("drawline: outside clipping");
        return;
    }
    // Always drawn downwards, leaving only the horizontal direction to vary.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const uint8_t c = static_cast<uint8_t>(colour);
    int64_t x = x1, y = y1;
    const int64_t dy = int64_t(y2) - y1;
    int64_t dx = int64_t(x2) - x1;
    const int xstep = dx < 0 ? -1 : 1;
    dx = dx < 0 ? -dx : dx;
    // Straight lines must leave before the division below, where a minor length of 0 would divide
    // by zero. Exact diagonals get their own single run.
    if (dx == 0) {
        run(f, x, y, dy + 1, 0, 1, c);
        return;
    }
    if (dy == 0) {
        run(f, x, y, dx + 1, xstep, 0, c);
        return;
    }
    if (dx == dy) {
        run(f, x, y, dy + 1, xstep, 1, c);
        return;
    }
    // Run-length slices: the line is minor + 1 straight runs along the major
    // axis, each followed by one step along the minor axis.
    const bool ymajor = dy > dx;
    const int64_t major = ymajor ? dy : dx, minor = ymajor ? dx : dy;
    const int msx = ymajor ? 0 : xstep, msy = ymajor ? 1 : 0;  // step within a run
    const int nsx = ymajor ? xstep : 0, nsy = ymajor ? 0 : 1;  // step between runs
    // From (0,0) to (10,3), whole is 3 with remainder 1, and the runs are 2, 3, 4 and 2 pixels
    // long: 11 in all, major + 1. The first and last are about half a run, which centres the
    // steps.
    const int64_t whole = major / minor;
    const int64_t adjup = (major % minor) * 2;
    const int64_t adjdown = minor * 2;
    int64_t error = (major % minor) - minor * 2;
    int64_t first = whole / 2 + 1;
    // Copied before first may be shortened. When whole is even and divides exactly, the odd pixel
    // belongs to the last run: 4 by 2 gives runs of 1, 2 and 2.
    const int64_t last = first;
    if (whole & 1)
        error += minor;
    else if (adjup == 0)
        --first;
    run(f, x, y, first, msx, msy, c);
    x += nsx;
    y += nsy;
    for (int64_t i = 0; i < minor - 1; ++i) {
        int64_t n = whole;
        error += adjup;
        if (error > 0) {
            ++n;
            // The error passed zero, so this run took one extra pixel and the debt is paid back.
            error -= adjdown;
        }
        run(f, x, y, n, msx, msy, c);
        x += nsx;
        y += nsy;
    }
    run(f, x, y, last, msx, msy, c);
}

void drawline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t page) {
    Frame* f = page_frame(page, "drawline");
    if (f) drawline(f, x1, y1, x2, y2, colour);
}

void floodfill(Frame* f, int32_t x, int32_t y, int32_t colour) {
    if (!usable(f, "floodfill")) return;
    ensure_clip(f);
    const uint8_t c = static_cast<uint8_t>(colour);
    // Filling with the colour already there must stop here: filled pixels would still match old
    // and be queued without end.
    if (!inside_clip(x, y) || *pixel_at(f, x, y) == c) return;
    const uint8_t old = *pixel_at(f, x, y);
    struct Point {
        int32_t x, y;
    };
    std::vector<Point> queue{{x, y}};
    for (size_t head = 0; head < queue.size(); ++head) {
        // A copy, not a reference, because push_back below may move the queue's storage.
        const Point p = queue[head];
        uint8_t* row = pixel_at(f, 0, p.y);
        // A pixel can be queued several times; once an earlier entry has coloured it, the later
        // ones are skipped here.
        if (row[p.x] != old) continue;
        row[p.x] = c;
        int32_t l = p.x, r = p.x;
        while (l > cliprect.left && row[l - 1] == old) row[--l] = c;
        while (r < cliprect.right && row[r + 1] == old) row[++r] = c;
        const uint8_t* above = p.y > cliprect.top ? row - f->pitch : nullptr;
        const uint8_t* below = p.y < cliprect.bottom ? row + f->pitch : nullptr;
        // Every matching pixel above and below the filled stretch becomes a new start. Diagonal
        // neighbours are not joined, and the null rows keep the fill within the clip.
        for (int32_t i = l; i <= r; ++i) {
            if (above && above[i] == old) queue.push_back({i, p.y - 1});
            if (below && below[i] == old) queue.push_back({i, p.y + 1});
        }
    }
}

// Solves for the left and right ends of each row, then draws outline and interior from the
// difference with the row above. A minor_radius of 0 gives a circle and a fill of -1 leaves the
// inside untouched. The angle is in radians and turns the first radius anticlockwise on screen.
void ellipse(Frame* f, double cx, double cy, double radius, int32_t colour, int32_t fill, double minor_radius,
             double angle) {
    if (!usable(f, "ellipse")) return;
    ensure_clip(f);
    if (!is_finite_double(cx) || !is_finite_double(cy) || !is_finite_double(radius) ||
        !is_finite_double(minor_radius) || !is_finite_double(angle)) {
        debug("ellipse: invalid position, radius or angle");
        return;
    }
    // Spans are kept within this bound (far beyond any Frame), so every
    // value stays an exact integer; the sentinels lie beyond it.
    constexpr double kFar = 1e12;
    constexpr int64_t kNoStart = 4000000000000, kNoEnd = -4000000000000;
    // Casting a NaN or an oversized double to an integer is undefined, so NaN becomes 0 and the
    // rest is limited first. A radius of -0.5 makes r1 zero and can lead to NaN.
    auto to_span = [](double v) {
        return is_nan_double(v) ? 0 : static_cast<int64_t>(limit_double(v, -kFar, kFar));
    };

    // The half pixel puts the centre in the middle of its pixel. With cx = 10 and radius 5, the
    // middle row works out to 4.5 and 15.5, rounded inwards to columns 5 to 15, a width of 11.
    cx += 0.5;
    cy += 0.5;
    const double r1 = radius + 0.5;
    const double r2 = minor_radius == 0 ? r1 : minor_radius + 0.5;
    const double yfrac = (cy - std::floor(cy)) - 0.5;
    const double s = std::sin(-angle), k = std::cos(-angle);
    const double A = 1 / (r1 * r1), B = 1 / (r2 * r2);
    // Coefficients of the turned ellipse J * X * X + K * X * Y + L * Y * Y = 1, with X and Y
    // measured from the centre and Y counted upwards.
    const double J = k * k * A + s * s * B, K = (B - A) * 2 * s * k, L = s * s * A + k * k * B;

    // Rows run downwards from floor(cy) - R to floor(cy) + R; those outside
    // the clip (with one row to spare at each end) would be skipped, so the
    // loop starts and ends at the clip.
    const double R = std::nearbyint(max_double(r1, r2) + 1);
    const double fcy = std::floor(cy);
    const double first = max_double(fcy - R, double(cliprect.top) - 1);
    const double last = min_double(fcy + R, double(cliprect.bottom) + 1);
    // Returning here also keeps the casts below in range, as both bounds then lie near the clip.
    if (first > last) return;

    // ps and pe are the previous row's ends. The sentinels make the first row met count as having
    // nothing above it, so it is drawn entirely as outline.
    int64_t ps = kNoStart, pe = kNoEnd, xs = kNoStart, xe = kNoEnd;
    for (int64_t y = static_cast<int64_t>(first); y <= static_cast<int64_t>(last); ++y) {
        const double Y = (fcy - double(y)) + yfrac;
        const double b = Y * K, cc = L * Y * Y - 1;
        const double disc = b * b - 4 * J * cc;
        if (disc >= 0) {
            const double root = std::sqrt(disc);
            xs = to_span(std::ceil((-b - root) / (2 * J) + cx - 0.5));
            xe = to_span(std::floor((-b + root) / (2 * J) + cx - 0.5));
            // A thin shape can pass between two pixel centres; keeping one pixel stops the outline
            // from breaking.
            if (xs > xe && ps != kNoStart) xe = xs;
        }
        // Close the outline on the row above where the shape narrows.
        span(f, y - 1, ps, xs - 1, colour);
        span(f, y - 1, xe + 1, pe, colour);
        // This row: outline up to just inside the row above, its interior
        // filled, then outline from past the row above's end. Where this row
        // starts beyond the end of the row above (a thin slanting shape), that
        // outline starts left of the row, joining the two.
        const int64_t jump = max_longint(xs, ps - 1);
        if (jump > xe) {
            span(f, y, xs, xe, colour);
        } else {
            const int64_t m = min_longint(xe - 1, pe);
            span(f, y, xs, jump, colour);
            if (fill != -1) span(f, y, jump + 1, m, fill);
            span(f, y, m + 1, xe, colour);
        }
        ps = xs;
        pe = xe;
        // Leaves an empty range at xs for a following row that misses the shape. That row then
        // draws the whole of the last one as outline, closing the bottom, which is why R has a row
        // to spare.
        if (disc >= 0) xe = xs - 1;
    }
}

void replacecolor(Frame* f, int32_t oldcolour, int32_t newcolour, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!usable(f, "replacecolor")) return;
    ensure_clip(f);
    Rect r;
    // Four times -1 means the whole clip. Nothing is lost by reserving it, since as a rectangle it
    // would be one pixel outside the Frame.
    if (x == -1 && y == -1 && w == -1 && h == -1)
        r = {cliprect.left, cliprect.top, int64_t(cliprect.right) - cliprect.left + 1,
             int64_t(cliprect.bottom) - cliprect.top + 1};
    else
        r = normalised(x, y, w, h);
    if (!clipped(r)) return;
    const uint8_t from = static_cast<uint8_t>(oldcolour), to = static_cast<uint8_t>(newcolour);
    for (int64_t row = r.y; row < r.y + r.h; ++row) {
        uint8_t* p = pixel_at(f, r.x, row);
        for (int64_t i = 0; i < r.w; ++i)
            if (p[i] == from) p[i] = to;
    }
}
