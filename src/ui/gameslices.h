// gameslices.h - the fixed slices of the game's tree, which the field and
// the script engine find again by name
#pragma once
#include <cstdint>

struct Slice;

// Every member is null while the game's tree does not exist.
struct SliceTableType {
    Slice* Root;
    Slice* MapRoot;
    Slice* MapLayer[8];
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

// Deletes the game's tree (logging it, one line per slice, when debugflag is
// nonzero) and nulls every member of SliceTable.
void DestroyGameSlices(int32_t debugflag = 0);
