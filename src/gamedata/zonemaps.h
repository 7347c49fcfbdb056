// zonemaps.h - zones: named sets of map tiles, up to 15 on one tile, and
// their tree document "zonemap" (the map's "z" lump, and the zone part of
// the field's map-state files)
//
// Each tile has a 16-bit word: bits 0..14 say which slots of its id list
// it is in, bit 15 that the tile is crowded. A tile's list is its 4 x 4
// block's 16 shared slots (15 used), or, for a crowded tile, 15 slots of its
// own, made when its block's slots ran out. A block slot goes free again with
// its last user; a crowded tile stays crowded.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/hashtable.h"

struct ReloadNode;
struct TileMap;

constexpr int kZoneSlots = 15;          // zones one tile can be in
constexpr int kZoneBlockSlots = 16;     // slots per 4 x 4 block; the last is never used
constexpr uint16_t kZoneCrowdedBit = 0x8000;
constexpr int32_t kMaxZoneId = 65535;   // ids live in 16-bit slots; 0 marks a free one
constexpr int32_t kMaxZoneMapSize = 32678;  // the largest map, in tiles each way

struct ZoneInfo {
    int32_t id = 0;
    std::string name;
    int32_t hidden = 0;    // kept at 0, never stored
    int32_t numtiles = 0;  // tiles in the zone
    std::array<int32_t, 3> extra{};
};

// A crowded tile's own id list.
struct CrowdedZoneTile {
    std::array<uint16_t, kZoneSlots> ids{};
    HashedItem hashed{};
};

struct ZoneMap {
    int32_t numzones = 0;
    std::vector<ZoneInfo> zones;  // in order of creation
    int32_t wide = 0, high = 0;
    int32_t wide4 = 0, high4 = 0;      // size in 4 x 4 blocks
    std::vector<uint16_t> bitmap;     // per tile, index y * wide + x
    std::vector<uint16_t> zoneIDmap;  // 16 slots per block, index (y / 4 * wide4 + x / 4) * 16
    ChainedHashTable crowded{};       // CrowdedZoneTile, keyed (x << 16) | y
    bool made = false;                // the hash table exists
};

// An area of a map, in tiles.
struct ZoneArea {
    int32_t x, y, w, h;
};

// Deletes what the map held, then makes it wide x high with every tile empty.
void CreateZoneMap(ZoneMap& zmap, int32_t wide, int32_t high);
void DeleteZoneMap(ZoneMap& zmap);

// The zone ids at the tile, in slot order.
void GetZonesAtTile(const ZoneMap& zmap, std::vector<int32_t>& out, int32_t x, int32_t y);
// The same ids ascending, as a temporary typed integer vector.
int32_t* GetSortedZonesAtTile(const ZoneMap& zmap, int32_t x, int32_t y);
bool CheckZoneAtTile(const ZoneMap& zmap, int32_t id, int32_t x, int32_t y);
// The zone's entry; an id not in the list gets a blank entry appended. The
// pointer holds until the next entry is appended.
ZoneInfo* GetZoneInfo(ZoneMap& zmap, int32_t id);
// False (logged) when the tile is in 15 zones already, or the id is not 1..65535.
bool SetZoneTile(ZoneMap& zmap, int32_t id, int32_t x, int32_t y);
void UnsetZoneTile(ZoneMap& zmap, int32_t id, int32_t x, int32_t y);

// Bit `bit` of each tile byte of the layer says whether the tile is in the
// zone; a layer without data is made at the zone map's size first.
void ZoneToTilemap(const ZoneMap& zmap, TileMap& tmap, int32_t id, int32_t bit);
// Logs a summary, and with x and y not -1 that tile's word and list.
void DebugZoneMap(const ZoneMap& zmap, int32_t x, int32_t y);

// The "zonemap" document of the whole map, or of the area when given.
void SaveZoneMap(const ZoneMap& zmap, const std::string& path, const ZoneArea* area = nullptr);
// Rebuilds the map from the document; a document that cannot be used leaves
// the map unchanged (logged).
void LoadZoneMap(ZoneMap& zmap, const std::string& path);
// Appends "rows" to parent for the area.
void SerializeZoneTiles(const ZoneMap& zmap, ReloadNode* parent, const ZoneArea& area);
// Sets tiles from parent's "rows".
void DeserializeZoneTiles(ZoneMap& zmap, ReloadNode* parent);
