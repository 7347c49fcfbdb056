// camera.cpp
#include "field/camera.h"

#include <cmath>
#include <cstdint>

#include "field/currentmap.h"
#include "field/mapgeometry.h"
#include "field/party.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "ui/gameslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"

namespace {

constexpr int32_t kEdgeCrop = 0;
constexpr int32_t kEdgeWrap = 1;
constexpr int32_t kDebugPanPixels = 5;

int32_t edge_mode() { return gmap.ubound() >= gmapEdgeMode ? gmap[gmapEdgeMode] : kEdgeCrop; }

// The map's size in pixels; a map that failed to load counts as one tile.
int32_t map_pixels(int32_t tiles) {
    return int32_t(limit_longint(int64_t(tiles < 1 ? 1 : tiles) * kMapTileSize, 0, INT32_MAX));
}

// A sum outside 32 bits wraps, as the map's coordinates do elsewhere.
int32_t wrapped(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Rounded to the nearest integer, halves to even, and kept within 32 bits.
int32_t nearest(double v) { return int32_t(limit_double(std::nearbyint(v), INT32_MIN, INT32_MAX)); }

void follow_walker() {
    const int32_t walker = gen[genCameraArg1];
    if (walker < 0 || walker >= kHeroWalkers) return;
    center_camera_on_walkabout(herowalk[size_t(walker)].sl);
}

void follow_npc() {
    const int32_t instance = gen[genCameraArg1];
    if (instance < 0 || instance >= kNPCInstances) return;
    Slice* walkabout = npc[size_t(instance)].sl;
    if (walkabout) center_camera_on_walkabout(walkabout);
}

void pan_step() {
    if (gen[genCameraArg2] > 0) {
        move_by_direction(camera.x, camera.y, gen[genCameraArg1], gen[genCameraArg3]);
        gen[genCameraArg2] -= 1;
    } else {
        gen[genCameraMode] = cameraStopped;
    }
}

// One axis of a focus: by the speed towards the target, or onto it, which
// ends that axis (speed 0).
void focus_axis(int32_t& at, int32_t target, int32_t& speed) {
    const int64_t distance = int64_t(target) - at;
    const int64_t magnitude = distance < 0 ? -distance : distance;
    if (magnitude > speed) {
        at = wrapped(int64_t(at) + (distance < 0 ? -int64_t(speed) : int64_t(speed)));
    } else {
        at = target;
        speed = 0;
    }
}

void focus_step() {
    focus_axis(camera.x, gen[genCameraArg1], gen[genCameraArg3]);
    focus_axis(camera.y, gen[genCameraArg2], gen[genCameraArg4]);
    clamp_camera(camera.x, camera.y);
    if (gen[genCameraArg3] == 0 && gen[genCameraArg4] == 0) gen[genCameraMode] = cameraStopped;
}

// A clamp that moved the camera on one axis ends the movement on it.
void stop_camera_axis(int speed_word) {
    if (gen[genCameraMode] == cameraPan) gen[genCameraMode] = cameraStopped;
    else if (gen[genCameraMode] == cameraFocus) gen[speed_word] = 0;
}

}  // namespace

void update_camera() {
    switch (gen[genCameraMode]) {
        case cameraFollowHero: follow_walker(); break;
        case cameraFollowNPC: follow_npc(); break;
        case cameraPan: pan_step(); break;
        case cameraFocus: focus_step(); break;
        default: break;
    }
    clamp_camera(camera.x, camera.y);
}

void center_camera_on_walkabout(Slice* walkabout) {
    if (!walkabout) {
        debug("NULL walkabout slice in center_camera_on_walkabout");
        return;
    }
    Slice* sprite = LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, walkabout);
    if (!sprite) {
        debug("null sprite slice in center_camera_on_walkabout");
        return;
    }
    RefreshSliceScreenPos(sprite);
    const Slice* root = SliceTable.MapRoot;
    const double root_x = root ? root->ScreenX : 0;
    const double root_y = root ? root->ScreenY : 0;
    int32_t page_w = 0, page_h = 0;
    drawn_page_size(page_w, page_h);
    camera.x = nearest(sprite->ScreenX + sprite->Width / 2.0 - root_x - page_w / 2);
    const int32_t y = nearest(sprite->ScreenY + sprite->Height / 2.0 - root_y - page_h / 2);
    camera.y = wrapped(int64_t(y) - sprite->Y);
}

void clamp_camera(int32_t& x, int32_t& y) {
    const int32_t wide = map_pixels(mapsize.x);
    const int32_t high = map_pixels(mapsize.y);
    switch (edge_mode()) {
        case kEdgeCrop: {
            const int32_t cx = limit_int(x, 0, wide - kCameraViewWidth);
            const int32_t cy = limit_int(y, 0, high - kCameraViewHeight);
            if (cx != x) stop_camera_axis(genCameraArg3);
            if (cy != y) stop_camera_axis(genCameraArg4);
            x = cx;
            y = cy;
            break;
        }
        case kEdgeWrap: {
            // The centre of the view wraps; reduced into the map first so
            // that adding the half view cannot pass 32 bits.
            int32_t cx = x, cy = y;
            wrap_position(cx, cy, wide, high);
            cx += kCameraViewWidth / 2;
            cy += kCameraViewHeight / 2;
            wrap_position(cx, cy, wide, high);
            x = cx - kCameraViewWidth / 2;
            y = cy - kCameraViewHeight / 2;
            break;
        }
        default: break;  // the edge tile shows beyond the map
    }
}

void debug_pan_camera() {
    gen[genCameraMode] = cameraPan;
    gen[genCameraArg2] = 1;
    gen[genCameraArg3] = kDebugPanPixels;
}
