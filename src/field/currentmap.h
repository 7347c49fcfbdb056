// currentmap.h - the state of the map being played: which map it is, its
// tile layers, wall, foe and zone maps, its size, the party's walkers and
// their trail, the camera, and the live-preview marks of each part
//
// The general map record `gmap` is declared in gamedata/tilemaps.h, the NPC
// definitions and instances in gamedata/npcs.h and the doors in
// gamedata/doors.h; this header brings them in, so that the map's whole
// state is one include away.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/doors.h"
#include "gamedata/npcs.h"
#include "gamedata/tilemaps.h"
#include "gamedata/zonemaps.h"
#include "presentation/tilemap.h"
#include "ui/colorbrowser.h"  // XYPair

struct Slice;

// ---- Which map -------------------------------------------------------------

struct CurrentMap {
    int32_t id = 0;        // the map being played
    int32_t lastmap = -1;  // the map whose state is saved when it is left; -1 none yet
    // -1 while the party has just come through a door into the map it left,
    // or a loaded game is put into the world: a ridden vehicle is kept.
    int32_t same = 0;
    std::string name;
};

extern CurrentMap curmap;

// Parts of a map's changeable state; sets of them are handled in bit order.
enum MapStatePart : int32_t {
    mapstateGmap = 1,
    mapstateNPCLocations = 2,
    mapstateNPCDefinitions = 4,
    mapstateTiles = 8,
    mapstatePassmap = 16,
    mapstateZonemap = 32,
};
constexpr int32_t kMapStateAllParts = 63;

// ---- The map's layers ------------------------------------------------------

extern std::vector<TileMap> maptiles;  // layer i is element i
extern TileMap passmap;                // the wall bits of each tile
extern TileMap foemap;                 // the formation set of each tile
extern ZoneMap zonemap;
// Width and height in tiles, from layer 0 of the tile lump. Never below 1
// once a map is loaded; the geometry routines treat anything lower as 1.
extern XYPair mapsize;

constexpr int32_t kMapTileSize = 20;  // pixels a side

// ---- The party on the map --------------------------------------------------

constexpr int kHeroWalkers = 4;
constexpr int kTrailPoints = 16;      // caravan rank r stands at point 5r
constexpr int kTrailRankSpacing = 5;
constexpr int32_t kDefaultWalkSpeed = 4;

struct HeroWalker {
    Slice* sl = nullptr;  // its walkabout
    int32_t xgo = 0;      // pixels still to walk: positive left, negative right
    int32_t ygo = 0;      // positive up, negative down
    int32_t wtog = 0;     // walk-animation counter 0..3; the frame is wtog / 2
    int32_t speed = kDefaultWalkSpeed;  // pixels per tick; 0 stops the walker
    int32_t* zones = nullptr;           // sorted zone ids of its tile (a typed integer vector)
};

struct CaterpillarTrail {
    std::array<int32_t, kTrailPoints> catx{};  // map pixels
    std::array<int32_t, kTrailPoints> caty{};
    std::array<int32_t, kTrailPoints> catz{};  // height above the ground, drawn as a lift
    std::array<int32_t, kTrailPoints> catd{};  // direction 0 up, 1 right, 2 down, 3 left
};

extern std::array<HeroWalker, kHeroWalkers> herowalk;
extern CaterpillarTrail trail;  // point 0 is the leader

// The top-left corner of the view, in map pixels.
extern XYPair camera;

// ---- Live preview ----------------------------------------------------------

// Reload modes of a part.
constexpr int32_t kReloadMerge = -1;      // the editor's changes merged into the game's
constexpr int32_t kReloadNever = 0;
constexpr int32_t kReloadAlways = 1;
constexpr int32_t kReloadIfUnchanged = 2;  // only while the game has not changed the part

struct LumpReloadState {
    int32_t mode = kReloadAlways;
    bool dirty = false;    // scripts changed the part since it was loaded
    bool changed = false;  // the editor changed its lump since it was loaded
    uint32_t hash = 0;     // hash_file of the lump as last loaded
};

enum LumpReloadPart : int {
    reloadGmap = 0,
    reloadMaptiles = 1,
    reloadPassmap = 2,
    reloadFoemap = 3,
    reloadZonemap = 4,
    reloadNPCLocations = 5,
    reloadNPCDefinitions = 6,
    reloadScripts = 7,
};
constexpr int kLumpReloadParts = 8;

// Modes as at start-up: NPC locations merge, the scripts never reload, the
// rest always.
extern std::array<LumpReloadState, kLumpReloadParts> lump_reloading;
