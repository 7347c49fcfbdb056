// currentmap.cpp
#include "field/currentmap.h"

CurrentMap curmap;

std::vector<TileMap> maptiles;
TileMap passmap;
TileMap foemap;
ZoneMap zonemap;
XYPair mapsize{0, 0};

std::array<HeroWalker, kHeroWalkers> herowalk;
CaterpillarTrail trail;
XYPair camera{0, 0};

// Spelled out in part order: GCC 12 folds an initialising lambda that
// patches two entries of a value-initialised array into the wrong constant
// under -O2 (the NPC definitions came out "Never").
std::array<LumpReloadState, kLumpReloadParts> lump_reloading = {{
    {kReloadAlways},  // general map data
    {kReloadAlways},  // tile layers
    {kReloadAlways},  // wall map
    {kReloadAlways},  // foe map
    {kReloadAlways},  // zone map
    {kReloadMerge},   // NPC locations
    {kReloadAlways},  // NPC definitions
    {kReloadNever},   // scripts
}};
