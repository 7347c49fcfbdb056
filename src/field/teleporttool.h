// teleporttool.h - the debug key's teleport: a scaled picture of a map, a
// target tile moved over it, and the party put there, on that map
#pragma once
#include <cstdint>

#include "ui/colorbrowser.h"  // XYPair

struct Frame;

struct TeleportPreview {
    Frame* frame = nullptr;  // null: nothing to show
    int32_t zoom = 0;        // pixels a tile
    XYPair tiles{1, 1};      // the map's size in tiles
};

// The largest picture the tool makes, in pixels a side.
constexpr int32_t kTeleportPreviewMaxSide = 4096;

// The preview of map (-1: the current map as loaded, with its tilesets)
// at clamp(min(320 / width, 200 / height), 5, 20) pixels a tile, replacing
// the one in preview. A map whose tile layers cannot be read, or whose
// picture would pass kTeleportPreviewMaxSide, leaves preview as it was
// (logged): false.
bool teleport_map_preview(TeleportPreview& preview, int32_t map);
void free_teleport_preview(TeleportPreview& preview);

// Runs the tool until the player teleports (use in position mode) or
// cancels from its menu. On a teleport the leader stands on the target
// tile and curmap.id is the target map; true when that is another map,
// which the caller then brings in.
bool teleport_tool();
