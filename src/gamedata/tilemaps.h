// tilemaps.h - a map's tile layers, wall map and foe map in their lumps (the
// "t", "p" and "e" map lumps and the field's map-state files), and the
// current map's general map record `gmap`
//
// A tilemap file: 7 header bytes (written as zeros, ignored when read), the
// width and height as 16-bit words at bytes 7 and 9, then the layers from
// byte 11, one byte per tile, row-major, one after another. The layer count
// is not stored: it is what the file length holds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/boundedarray.h"
#include "presentation/tilemap.h"

// ---- The general map record ------------------------------------------------

// The current map's record of the ".map" lump, one element per 16-bit word;
// map loading sizes it 0..binsize_ubound(binMAP).
extern IntArray gmap;

enum GmapWord : int {
    gmapTileset = 0,               // default tileset of the map
    gmapMusic = 1,                 // N + 1 plays song N on arrival, 0 stops the music, -1 keeps it
    gmapMinimap = 2,               // 0: the minimap is not offered on this map
    gmapSaveAnywhere = 3,          // 0: saving is not offered on this map
    gmapNameDisplay = 4,           // ticks the map's name is shown on arrival
    gmapEdgeMode = 5,              // 0 the view stops at the edge, 1 the map wraps, 2 the edge tile shows
    gmapEdgeTile = 6,              // the tile shown outside the map in edge mode 2
    gmapAutorunScript = 7,
    gmapAutorunArg = 8,
    gmapHarmDamage = 9,            // HP a harm tile costs
    gmapHarmFlash = 10,            // colour the screen flashes on a harm tile, 0 none
    gmapFootOffset = 11,           // pixels every walkabout is drawn lower
    gmapAfterBattleScript = 12,
    gmapInsteadOfBattleScript = 13,
    gmapEachStepScript = 14,
    gmapOnKeyScript = 15,
    gmapWalkaboutLayering = 16,    // 2 heroes and NPCs share a layer, 1 NPCs above heroes, else heroes above
    gmapNPCStateMode = 17,         // 1 instances kept when the party leaves, above 1 always reloaded
    gmapTileStateMode = 18,        // the same for the tile layers
    gmapLayerVisible = 19,         // bit i - 1 shows layer i (1..7)
    gmapSaveOffsetX = 20,          // tile saved positions on this map are measured from
    gmapSaveOffsetY = 21,
    gmapLayer0Tileset = 22,        // 22..24: tilesets of layers 0..2 as N + 1, 0 the default
    gmapLayer3Tileset = 26,        // 26..30: tilesets of layers 3..7, the same rule (25 is not one)
    gmapLayersBelowWalkabouts = 31,  // map layers drawn below the walkabouts; stored 0 reads as 2
    gmapRestrictZone = 32,         // default zone NPCs stay in
    gmapAvoidZone = 33,            // default zone NPCs keep out of
};

// Word w of gmap, 0 for a word beyond the record (gmap is sized when a map
// loads; a few readers run before any has).
int32_t gmap_word(int w);

// Tile coordinates.
struct TileOffset {
    int32_t x = 0;
    int32_t y = 0;
};

// Words 20 and 21 of map's record in lumpbase + ".map": the tile saved
// positions on that map are measured from. A missing lump logs and gives
// (0, 0); so does a negative map number.
TileOffset get_map_save_offset(int map);

// ---- Tile layers -----------------------------------------------------------

constexpr int kTilemapHeaderBytes = 11;
constexpr int kTilemapMaxLayers = 8;
constexpr int32_t kTilemapMinWide = 16;
constexpr int32_t kTilemapMinHigh = 10;
constexpr int32_t kTilemapMaxSide = 32678;

struct TilemapInfo {
    int32_t wide = 0;
    int32_t high = 0;
    int32_t layers = 0;
};

void UnloadTilemap(TileMap& tmap);
void UnloadTilemaps(std::vector<TileMap>& layers);

// True when the file opens, its width is 16..32678, its height 10..32678 and
// it holds at least one whole layer; then layers is the count, at most 8.
// Width and height are filled in whenever the file opens.
bool GetTilemapInfo(const std::string& path, TilemapInfo& info);

// Layer 0 of the file. Width and height out of range are clamped and the
// layer is zero-filled past the end of the file; a file holding less than
// half the claimed layer, or none at all, is logged and gives one zeroed
// 16 x 10 layer.
void LoadTilemap(TileMap& tmap, const std::string& path);
// Every layer of the file (1 to 8), the same way; layer i is element i.
void LoadTilemaps(std::vector<TileMap>& layers, const std::string& path);
// The same of a file's bytes already in memory; path names it in messages.
void LoadTilemapsFromBytes(std::vector<TileMap>& layers, const std::string& file, const std::string& path);

// Replace the file with one layer, or with every layer (the header takes
// element 0's size; each layer is written at that size). False after
// logging when nothing could be written; the old file is then untouched.
bool SaveTilemap(const TileMap& tmap, const std::string& path);
bool SaveTilemaps(const std::vector<TileMap>& layers, const std::string& path);

// New zero-filled layers; the old data is freed first.
void CreateTilemap(TileMap& tmap, int32_t wide, int32_t high, int32_t layer);
void CreateTilemaps(std::vector<TileMap>& layers, int32_t wide, int32_t high, int32_t count);

// Live preview: the tiles that differ between the old and the new version
// of a lump (the editor changed them) are copied into the live layers; the
// others keep what the game changed while playing. Versions of another size
// (or layer count) are logged and change nothing.
void MergeTilemap(TileMap& live, const std::string& newpath, const std::string& oldpath);
void MergeTilemap(std::vector<TileMap>& live, const std::string& newpath, const std::string& oldpath);
