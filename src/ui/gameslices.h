// gameslices.h - the fixed slices of the game's tree, which the field and
// the script engine find again by name
#pragma once
#include <cstdint>

struct Slice;

constexpr int32_t kMapLayerSlices = 8;  // map layers 0..7

// Every member is null while the game's tree does not exist.
struct SliceTableType {
    Slice* Root;
    Slice* MapRoot;
    Slice* MapLayer[kMapLayerSlices];
    Slice* ObsoleteOverhead;
    Slice* Backdrop;
    Slice* WalkaboutLayer;
    Slice* HeroLayer;
    Slice* NPCLayer;
    Slice* ScriptLayer;
    Slice* TextboxLayer;
    Slice* StringLayer;
};
extern SliceTableType SliceTable;

// Builds the game's tree: the root; the map root with the eight map layers,
// the obsolete overhead layer and the walkabout layers; the backdrop; the
// script, text box and string layers. A tree left from before is deleted first.
void SetupGameSlices();
// Under the map root: map layers 0..highest (at most 7; more is logged and
// cut), the obsolete overhead layer, and the walkabout layer holding the
// hero and NPC layers.
void SetupMapSlices(int32_t highest);
// Deletes the game's tree (logging it, one line per slice, when debugflag is
// nonzero) and nulls every member of SliceTable.
void DestroyGameSlices(int32_t debugflag = 0);
