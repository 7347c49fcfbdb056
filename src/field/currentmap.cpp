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

std::array<LumpReloadState, kLumpReloadParts> lump_reloading = [] {
    std::array<LumpReloadState, kLumpReloadParts> parts{};
    parts[reloadNPCLocations].mode = kReloadMerge;
    parts[reloadScripts].mode = kReloadNever;
    return parts;
}();
