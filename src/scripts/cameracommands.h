// cameracommands.h - the script commands that steer the field camera: follow
// a caravan walker, pan, focus on a tile, put it at a pixel, and read where
// it is
//
// The camera's mode and its arguments are gen words 45..49 (field/camera.h);
// the drawn frames carry the movement out.
#pragma once

// Puts the family's commands into the command table.
void register_camera_commands();
