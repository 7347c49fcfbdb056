// mapgeometry.cpp
#include "field/mapgeometry.h"

#include <algorithm>

#include "field/currentmap.h"
#include "field/party.h"
#include "presentation/frame.h"
#include "presentation/videopages.h"

namespace {

// Brings positions on the current map into range and turns them into screen positions. Positions
// may be pixels or tiles; the unit passed along scales the map's size to match. gmap's edge mode
// chooses between wrapping and clamping, except in map_to_screen, which is handed the mode by its
// caller. Scaling, remainders and screen offsets are worked out in 64 bits and narrowed at the
// end.
constexpr int32_t kEdgeWrap = 1;

// The map's size in tiles; a map that failed to load is never 0 wide, so
// nothing divides by it.
int32_t map_wide() { return std::max<int32_t>(mapsize.x, 1); }
int32_t map_high() { return std::max<int32_t>(mapsize.y, 1); }

// Sizes in pixels fit 32 bits (32678 tiles x 20); a scripted unit may not.
int32_t scaled(int32_t unit, int32_t tiles) {
    return int32_t(std::clamp<int64_t>(int64_t(unit) * tiles, INT32_MIN, INT32_MAX));
}

// The remainder in C++ keeps the sign of v, hence the added period and second remainder. With
// period 200, -5 gives 195, while 205 gives 5 again instead of 205.
int32_t wrap_one(int32_t v, int32_t period) {
    if (period < 1) period = 1;
    // Remainders in 64 bits: period + v mod period may pass INT32_MAX.
    const int64_t p = period;
    return int32_t((p + int64_t(v) % p) % p);
}

}  // namespace

void drawn_page_size(int32_t& w, int32_t& h) {
    w = 320;
    h = 200;
    if (dpage >= 0 && size_t(dpage) < vpages.size() && vpages[size_t(dpage)]) {
        w = vpages[size_t(dpage)]->w;
        h = vpages[size_t(dpage)]->h;
    }
}

// The bound is tested first so that a gmap too short to hold the edge mode counts as not wrapping
// and is not read past its end.
bool map_wraps() { return gmap.ubound() >= gmapEdgeMode && gmap[gmapEdgeMode] == kEdgeWrap; }

void wrap_position(int32_t& x, int32_t& y, int32_t width, int32_t height) {
    x = wrap_one(x, width);
    y = wrap_one(y, height);
}

void wrap_or_clamp_position(int32_t& x, int32_t& y, int32_t unit) {
    if (map_wraps()) {
        wrap_position(x, y, scaled(unit, map_wide()), scaled(unit, map_high()));
        return;
    }
    // The last position is one unit short of the far edge: 10 tiles at unit 20 allow 0 to 180. The
    // inner max keeps the upper bound from falling below 0, which std::clamp does not permit.
    x = std::clamp(x, 0, std::max(scaled(unit, map_wide() - 1), 0));
    y = std::clamp(y, 0, std::max(scaled(unit, map_high() - 1), 0));
}

// On a map that does not wrap the result may lie outside the map; nothing is clamped here.
void step_and_wrap(int32_t& x, int32_t& y, int32_t direction, int32_t distance, int32_t unit) {
    move_by_direction(x, y, direction, distance);
    if (map_wraps()) wrap_position(x, y, scaled(unit, map_wide()), scaled(unit, map_high()));
}

// Wrapping shifts by one map width at most, which suits a walker's small steps. On a map 200
// pixels wide, -4 becomes 196, but -250 only becomes -50.
bool map_edge_walker(int32_t& x, int32_t& y, int32_t& xgo, int32_t& ygo) {
    const int32_t w = scaled(kMapTileSize, map_wide());
    const int32_t h = scaled(kMapTileSize, map_high());
    if (map_wraps()) {
        if (x < 0) x += w;
        else if (x >= w) x -= w;
        if (y < 0) y += h;
        else if (y >= h) y -= h;
        return false;
    }
    bool clamped = false;
    const int32_t right = w - kMapTileSize, bottom = h - kMapTileSize;
    if (x < 0 || x > right) {
        x = std::clamp(x, 0, std::max(right, 0));
        xgo = 0;
        clamped = true;
    }
    if (y < 0 || y > bottom) {
        y = std::clamp(y, 0, std::max(bottom, 0));
        ygo = 0;
        clamped = true;
    }
    return clamped;
}

// Picks between the copy left of the view and the one a period further right, comparing how far
// each lies outside, with positions shifted by 10 pixels. For view 320 and period 400, offset 340
// gives r = -50; 400 - 50 - 320 = 30 is less than 50, so 340 stays. Offset 350 gives r = -40, and
// 40 is not less than 40, so the left copy at -50 wins.
int32_t wrapped_screen_offset(int32_t offset, int32_t view, int32_t period) {
    if (period < 1) period = 1;
    // In 64 bits: the sums below pass the 32-bit range for offsets near it.
    const int64_t p = period;
    int64_t r = int64_t(offset) % p + 10;
    if (r >= 0) r -= p;
    const int64_t out = (p + r) - view < -r ? p + r - 10 : r - 10;
    return int32_t(std::clamp<int64_t>(out, INT32_MIN, INT32_MAX));
}

bool map_to_screen(int32_t x, int32_t y, int32_t& screen_x, int32_t& screen_y, int32_t period_x, int32_t period_y,
                   int32_t edge_mode) {
    // Subtracted in 64 bits because a position far from the camera could overflow 32. The periods
    // matter only in the wrapping mode.
    const int64_t dx = int64_t(x) - camera.x, dy = int64_t(y) - camera.y;
    screen_x = int32_t(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX));
    screen_y = int32_t(std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX));
    if (edge_mode == kEdgeWrap) {
        int32_t view_w, view_h;
        drawn_page_size(view_w, view_h);
        screen_x = wrapped_screen_offset(screen_x, view_w, period_x);
        screen_y = wrapped_screen_offset(screen_y, view_h, period_y);
    }
    return true;
}
