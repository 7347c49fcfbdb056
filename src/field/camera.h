// camera.h - the view's top-left corner on the map (`camera`, declared in
// field/currentmap.h): each drawn frame it follows a caravan walker or an
// NPC, pans, or moves towards a focus point, and is then kept in the map
//
// The mode is gen word 45 and its arguments gen words 46..49; both are
// saved with the game and set by scripts and the debug keys.
#pragma once
#include <cstdint>

struct Slice;

// Values of gen word 45; any other value stops the camera where it is.
enum CameraMode : int32_t {
    cameraStopped = -1,
    cameraFollowHero = 0,  // 46: the caravan walker 0..3
    cameraFollowNPC = 1,   // 46: the NPC instance
    cameraPan = 2,         // 46 direction, 47 ticks left, 48 pixels a tick
    cameraFocus = 3,       // 46, 47 target x, y; 48, 49 speeds, 0 once that axis arrived
};

// The width and height of the view the camera keeps inside the map.
constexpr int32_t kCameraViewWidth = 320;
constexpr int32_t kCameraViewHeight = 200;

// Once per drawn frame, before the map is drawn: one step of the mode, then
// clamp_camera. A walker or NPC the mode names that does not exist leaves
// the camera where it is.
void update_camera();
// The camera put so that the walkabout's sprite is in the middle of the
// drawn page, at the walker's ground position (its height and the map's
// foot offset left out).
void center_camera_on_walkabout(Slice* walkabout);
// Keeps a camera position inside the map by its edge mode: crop maps
// clamp (stopping a pan, or a focus on that axis), wrapping maps wrap the
// view's centre, edge-tile maps leave it.
void clamp_camera(int32_t& x, int32_t& y);
// One tick of panning by 5 pixels in the direction the caller put into gen
// word 46.
void debug_pan_camera();
