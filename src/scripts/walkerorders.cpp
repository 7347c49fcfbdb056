// walkerorders.cpp
#include "scripts/walkerorders.h"

#include "field/currentmap.h"
#include "field/walkercollision.h"
#include "foundation/numbers.h"

namespace {

// Turns raw script arguments into walker values without keeping any state: order_walk writes
// through its reference parameters, and wall_blocks_step builds a one-tile step and puts it to the
// wall check.
constexpr int32_t kUp = 0, kRight = 1, kDown = 2, kLeft = 3;
constexpr int32_t kDirections = 4;
constexpr int32_t kWalkFramesCounter = 2;  // counter steps per shown frame

// Unsigned subtraction keeps INT32_MIN defined: it negates to itself, where -v would overflow.
int32_t negated(int32_t v) { return int32_t(0u - uint32_t(v)); }

}  // namespace

int32_t tiles_to_pixels(int32_t tiles) { return int32_t(uint32_t(tiles) * uint32_t(kMapTileSize)); }

bool order_walk(int32_t& facing, int32_t& xgo, int32_t& ygo, int32_t direction, int32_t distance) {
    const int32_t pixels = tiles_to_pixels(distance);
    switch (direction) {
    case kUp: ygo = pixels; break;
    case kRight: xgo = negated(pixels); break;
    case kDown: ygo = negated(pixels); break;
    case kLeft: xgo = pixels; break;
    default: return false;
    }
    facing = direction;
    return true;
}

int32_t script_facing(int32_t direction) {
    // Widened first, because the absolute value of INT32_MIN does not fit 32 bits. Direction -5
    // gives facing 1.
    const int64_t d = direction < 0 ? -int64_t(direction) : int64_t(direction);
    return int32_t(d % kDirections);
}

int32_t script_walk_counter(int32_t frame) { return limit_int(frame, 0, 1) * kWalkFramesCounter; }

bool wall_blocks_step(int32_t tx, int32_t ty, int32_t direction) {
    int32_t xgo = 0, ygo = 0;
    if (!start_tile_step(xgo, ygo, direction)) return false;
    return check_wall_collision(tx, ty, xgo, ygo, false);
}
