// cameracommands.cpp
#include "scripts/cameracommands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "field/camera.h"
#include "field/currentmap.h"
#include "foundation/gamestate.h"
#include "foundation/numbers.h"
#include "scripts/commandtable.h"
#include "scripts/scriptstate.h"

namespace {

// The tile whose centre the view centres on, as the view's top-left corner.
constexpr int32_t kFocusOffsetX = kCameraViewWidth / 2 - kMapTileSize / 2;   // 150
constexpr int32_t kFocusOffsetY = kCameraViewHeight / 2 - kMapTileSize / 2;  // 90

int32_t held_to_32_bits(int64_t v) { return int32_t(limit_longint(v, INT32_MIN, INT32_MAX)); }

void camera_follows_hero() {
    gen[genCameraMode] = cameraFollowHero;
    gen[genCameraArg1] = limit_int(script_args[0], 0, kHeroWalkers - 1);
}

void pan_camera() {
    gen[genCameraMode] = cameraPan;
    gen[genCameraArg1] = limit_int(script_args[0], 0, 3);
    const int32_t step = std::max(script_args[2], 1);
    gen[genCameraArg3] = step;
    // Ticks of panning: the distance in pixels over the step, to the nearest
    // whole tick (halves to even).
    const double ticks = double(std::max(script_args[1], 0)) * kMapTileSize / step;
    gen[genCameraArg2] = int32_t(limit_double(std::nearbyint(ticks), INT32_MIN, INT32_MAX));
}

void focus_camera() {
    gen[genCameraMode] = cameraFocus;
    gen[genCameraArg1] = held_to_32_bits(int64_t(script_args[0]) * kMapTileSize - kFocusOffsetX);
    gen[genCameraArg2] = held_to_32_bits(int64_t(script_args[1]) * kMapTileSize - kFocusOffsetY);
    const int32_t speed = held_to_32_bits(std::llabs(int64_t(script_args[2])));
    // The target is kept inside the map; keeping it there is no arrival, so
    // the speeds are set once the clamp is done (else a target beyond the
    // edge would stop the camera on that axis before it moved).
    clamp_camera(gen[genCameraArg1], gen[genCameraArg2]);
    gen[genCameraArg3] = speed;
    gen[genCameraArg4] = speed;
}

void put_camera() {
    gen[genCameraMode] = cameraStopped;
    camera.x = script_args[0];
    camera.y = script_args[1];
    clamp_camera(camera.x, camera.y);
}

void camera_pixel_x() { script_command_result = camera.x; }
void camera_pixel_y() { script_command_result = camera.y; }

const ScriptCommandEntry kCommands[] = {
    {38, camera_follows_hero, 1, "camerafollowshero"},
    {40, pan_camera, 3, "pancamera"},
    {41, focus_camera, 3, "focuscamera"},
    {137, put_camera, 2, "putcamera"},
    {142, camera_pixel_x, 0, "camerapixelx"},
    {143, camera_pixel_y, 0, "camerapixely"},
};

}  // namespace

void register_camera_commands() { register_command_family(kCommands); }
