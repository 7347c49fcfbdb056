// walkercollision.cpp
#include "field/walkercollision.h"

#include <algorithm>
#include <cstdlib>

#include "field/currentmap.h"
#include "field/mapgeometry.h"
#include "field/mapstandins.h"

namespace {

constexpr int32_t kUp = 0, kRight = 1, kDown = 2, kLeft = 3;

int32_t map_wide() { return std::max<int32_t>(mapsize.x, 1); }
int32_t map_high() { return std::max<int32_t>(mapsize.y, 1); }

// The neighbour of tile (x, y) in a direction, read across the edge of a
// wrapping map.
int32_t neighbour_tile(int32_t x, int32_t y, int32_t direction) {
    step_and_wrap(x, y, direction, 1, 1);
    return passmap_tile(x, y);
}

// One direction of check_wall_collision: a wall on the tile's own side or on
// the neighbour's facing side, else (riding) the vehicle's blocked-by rule
// for the neighbour.
bool side_blocked(int32_t tile, int32_t own_side, int32_t neighbour, int32_t facing_side, bool riding) {
    if ((tile & own_side) || (neighbour & facing_side)) return true;
    return riding && vehicle_pass_rule(standin_vehicle.dat.blocked_by, neighbour, false);
}

// The destination tile of a walker on one axis: its position less the
// pixels still to walk (at most one step), in tiles, truncated as integer
// division does.
int64_t destination_tile(int32_t pos, int32_t go) {
    return (int64_t(pos) - std::clamp(go, -kMapTileSize, kMapTileSize)) / kMapTileSize;
}

bool same_modulo(int64_t a, int64_t b, int64_t period) { return (a - b) % period == 0; }

bool near_on_axis(int32_t a, int32_t b, int32_t distance, int64_t map_pixels) {
    int64_t d = int64_t(a) - b;
    const int64_t period = map_pixels - distance;
    // A map no wider than the distance: everything on it is near.
    if (period < 1) return true;
    d %= period;
    return std::llabs(d) <= distance;
}

}  // namespace

bool start_tile_step(int32_t& xgo, int32_t& ygo, int32_t d) {
    switch (d) {
    case kUp: ygo = kMapTileSize; return true;
    case kRight: xgo = -kMapTileSize; return true;
    case kDown: ygo = -kMapTileSize; return true;
    case kLeft: xgo = kMapTileSize; return true;
    default: return false;
    }
}

void walk_step_axis(int32_t& go, int32_t& pos, int32_t speed) {
    const int32_t d = int32_t(std::min<int64_t>(speed, std::llabs(int64_t(go))));
    if (go > 0) {
        go -= d;
        pos -= d;
    } else if (go < 0) {
        go += d;
        pos += d;
    }
}

bool is_full_tile_step(int32_t offset) { return offset != 0 && offset % kMapTileSize == 0; }

int32_t passmap_tile(int32_t x, int32_t y) {
    if (map_wraps()) wrap_position(x, y, map_wide(), map_high());
    if (x < 0 || y < 0 || x >= passmap.wide || y >= passmap.high) return kWallAllSides;
    const size_t at = size_t(y) * size_t(passmap.wide) + size_t(x);
    return at < passmap.data.size() ? passmap.data[at] : kWallAllSides;
}

bool check_wall_collision(int32_t x, int32_t y, int32_t& xgo, int32_t& ygo, bool riding) {
    const int32_t tile = passmap_tile(x, y);
    bool blocked = false;
    auto cancel = [&](int32_t& go, int32_t own_side, int32_t direction, int32_t facing_side) {
        if (side_blocked(tile, own_side, neighbour_tile(x, y, direction), facing_side, riding)) {
            go = 0;
            blocked = true;
        }
    };
    if (is_full_tile_step(ygo) && ygo > 0) cancel(ygo, kWallUp, kUp, kWallDown);
    if (is_full_tile_step(ygo) && ygo < 0) cancel(ygo, kWallDown, kDown, kWallUp);
    if (is_full_tile_step(xgo) && xgo > 0) cancel(xgo, kWallLeft, kLeft, kWallRight);
    if (is_full_tile_step(xgo) && xgo < 0) cancel(xgo, kWallRight, kRight, kWallLeft);
    return blocked;
}

bool walkers_collide(int32_t x1, int32_t y1, int32_t xgo1, int32_t ygo1, int32_t x2, int32_t y2, int32_t xgo2,
                     int32_t ygo2) {
    const int64_t tx1 = destination_tile(x1, xgo1), ty1 = destination_tile(y1, ygo1);
    const int64_t tx2 = destination_tile(x2, xgo2), ty2 = destination_tile(y2, ygo2);
    if (map_wraps()) return same_modulo(tx1, tx2, map_wide()) && same_modulo(ty1, ty2, map_high());
    return tx1 == tx2 && ty1 == ty2;
}

bool walkers_near(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t distance) {
    if (map_wraps())
        return near_on_axis(x1, x2, distance, int64_t(map_wide()) * kMapTileSize) &&
               near_on_axis(y1, y2, distance, int64_t(map_high()) * kMapTileSize);
    return std::llabs(int64_t(x1) - x2) <= distance && std::llabs(int64_t(y1) - y2) <= distance;
}
