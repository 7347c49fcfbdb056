// zonemaps.cpp
#include "gamedata/zonemaps.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/reload.h"
#include "foundation/reloadext.h"
#include "foundation/reloadnodes.h"
#include "foundation/typedvectors.h"
#include "presentation/tilemap.h"

namespace {

constexpr uint32_t kCrowdedBuckets = 256;
constexpr uint16_t kSlotBits = 0x7FFF;  // bits 0..14 of a tile's word
constexpr int kMaxRun = 255;            // a span byte

uint32_t crowded_key(int32_t x, int32_t y) { return (uint32_t(x) << 16) | (uint32_t(y) & 0xFFFF); }

// The table's bucket is the hash mod 256, which for the plain key would be
// the row alone; the hash is a one-to-one mix of the key instead, so equal
// hashes still mean equal keys and the rows spread over all buckets.
uint32_t crowded_hash(uint32_t key) {
    key ^= key >> 16;
    key *= 0x85EBCA6Bu;
    key ^= key >> 13;
    key *= 0xC2B2AE35u;
    key ^= key >> 16;
    return key;
}

size_t tile_index(const ZoneMap& zmap, int32_t x, int32_t y) { return size_t(y) * size_t(zmap.wide) + size_t(x); }

size_t block_index(const ZoneMap& zmap, int32_t x, int32_t y) {
    return (size_t(y / 4) * size_t(zmap.wide4) + size_t(x / 4)) * kZoneBlockSlots;
}

bool on_map(const ZoneMap& zmap, int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < zmap.wide && y < zmap.high; }

CrowdedZoneTile* crowded_tile(const ZoneMap& zmap, int32_t x, int32_t y) {
    if (!zmap.made) return nullptr;
    return static_cast<CrowdedZoneTile*>(hash_find(zmap.crowded, crowded_hash(crowded_key(x, y))));
}

// The tile's id list: its own when crowded, else its block's.
const uint16_t* tile_list(const ZoneMap& zmap, int32_t x, int32_t y, uint16_t word) {
    if (word & kZoneCrowdedBit) {
        const CrowdedZoneTile* c = crowded_tile(zmap, x, y);
        return c ? c->ids.data() : nullptr;
    }
    return zmap.zoneIDmap.data() + block_index(zmap, x, y);
}

uint16_t* tile_list(ZoneMap& zmap, int32_t x, int32_t y, uint16_t word) {
    return const_cast<uint16_t*>(tile_list(static_cast<const ZoneMap&>(zmap), x, y, word));
}

int first_slot_of(const uint16_t* list, int32_t id) {
    for (int i = 0; i < kZoneSlots; ++i)
        if (list[i] == id) return i;
    return -1;
}

int last_slot_of(const uint16_t* list, int32_t id) {
    for (int i = kZoneSlots - 1; i >= 0; --i)
        if (list[i] == id) return i;
    return -1;
}

int free_slot(const uint16_t* list) { return first_slot_of(list, 0); }

CrowdedZoneTile* make_crowded(ZoneMap& zmap, int32_t x, int32_t y, uint16_t& word) {
    const uint16_t* shared = zmap.zoneIDmap.data() + block_index(zmap, x, y);
    auto* c = new CrowdedZoneTile{};
    for (int i = 0; i < kZoneSlots; ++i)
        if (word & (1u << i)) c->ids[size_t(i)] = shared[i];
    c->hashed.hash = crowded_hash(crowded_key(x, y));
    hash_add(zmap.crowded, c);
    word |= kZoneCrowdedBit;
    return c;
}

// Users of slot i of the tile's block: the block's tiles (inside the map)
// whose word has bit i set.
int block_slot_users(const ZoneMap& zmap, int32_t x, int32_t y, int slot) {
    const int32_t x0 = x / 4 * 4, y0 = y / 4 * 4;
    const int32_t x1 = std::min(x0 + 4, zmap.wide), y1 = std::min(y0 + 4, zmap.high);
    int users = 0;
    for (int32_t ty = y0; ty < y1; ++ty)
        for (int32_t tx = x0; tx < x1; ++tx)
            if (zmap.bitmap[tile_index(zmap, tx, ty)] & (1u << slot)) ++users;
    return users;
}

// ---- Spans ------------------------------------------------------------------

void put_run(std::string& bytes, int64_t& run) {
    while (run > kMaxRun) {
        bytes += static_cast<char>(kMaxRun);
        bytes += '\0';
        run -= kMaxRun;
    }
}

// The run lengths of a zone along a row of the area: inside[c] for the
// columns from `first` (the area's first column on the map). The columns of
// the area left of the map count as outside.
std::string encode_row(const std::vector<uint8_t>& inside_at, int64_t first, const ZoneArea& area) {
    std::string bytes;
    size_t c = 0;
    while (c < inside_at.size() && !inside_at[c]) ++c;  // outside up to where the zone is met
    int64_t run = int64_t(c) + (first - area.x);
    bool inside = false;
    for (; c < inside_at.size(); ++c) {
        put_run(bytes, run);
        if (bool(inside_at[c]) == inside) {
            ++run;
        } else {
            bytes += static_cast<char>(run);
            inside = !inside;
            run = 1;
        }
    }
    put_run(bytes, run);
    if (run != 0) bytes += static_cast<char>(run);
    return bytes;
}

void reset(ZoneMap& zmap) {
    zmap = ZoneMap{};
}

// SetZoneTile once the id is known good, the tile on the map and the zone's
// entry found.
bool set_tile(ZoneMap& zmap, int32_t id, int32_t x, int32_t y, ZoneInfo& info) {
    uint16_t& word = zmap.bitmap[tile_index(zmap, x, y)];
    uint16_t* list = tile_list(zmap, x, y, word);
    if (!list) return false;
    int slot = first_slot_of(list, id);
    if (slot >= 0 && (word & (1u << slot))) return true;
    if ((word & kSlotBits) == kSlotBits) {
        debug("SetZoneTile: tile too full");
        return false;
    }
    if (slot < 0) slot = free_slot(list);
    if (slot < 0) {
        // Every slot of the block belongs to other tiles' zones.
        list = make_crowded(zmap, x, y, word)->ids.data();
        slot = free_slot(list);
    }
    list[slot] = uint16_t(id);
    word |= uint16_t(1u << slot);
    ++info.numtiles;
    return true;
}

// set_tile for the tiles x0..x1 of row y (all on the map), as loading
// sets them. Within one block the zone's slot is found once; crowded tiles
// and a block without a free slot go tile by tile.
void set_run(ZoneMap& zmap, int32_t id, int32_t x0, int32_t x1, int32_t y, ZoneInfo& info) {
    uint16_t* words = zmap.bitmap.data() + tile_index(zmap, 0, y);
    for (int32_t bx = x0; bx <= x1;) {
        const int32_t block_end = std::min(x1, bx / 4 * 4 + 3);
        uint16_t* list = zmap.zoneIDmap.data() + block_index(zmap, bx, y);
        int slot = first_slot_of(list, id);
        for (int32_t x = bx; x <= block_end; ++x) {
            uint16_t& word = words[x];
            if (word & kZoneCrowdedBit || slot < 0) {
                if (!set_tile(zmap, id, x, y, info))
                    debug("DeserializeZoneTiles: Too much overlapping at " + std::to_string(x) + " " + std::to_string(y));
                if (slot < 0) slot = first_slot_of(list, id);  // the tile may have taken a block slot
                continue;
            }
            const uint16_t bit = uint16_t(1u << slot);
            if (word & bit) continue;
            if ((word & kSlotBits) == kSlotBits) {
                debug("SetZoneTile: tile too full");
                debug("DeserializeZoneTiles: Too much overlapping at " + std::to_string(x) + " " + std::to_string(y));
                continue;
            }
            word |= bit;
            ++info.numtiles;
        }
        bx = block_end + 1;
    }
}

// The zones of row y within columns first..last, in order of first
// appearance (slot order within a tile), each with its membership there.
struct RowZones {
    std::vector<int32_t> ids;
    std::vector<std::vector<uint8_t>> inside;  // per id, per column from first
};

void row_zones(const ZoneMap& zmap, int32_t y, int64_t first, int64_t last, RowZones& row) {
    row.ids.clear();
    const size_t width = size_t(last - first + 1);
    for (int64_t x = first; x <= last; ++x) {
        const uint16_t word = zmap.bitmap[tile_index(zmap, int32_t(x), y)];
        if (!(word & kSlotBits)) continue;
        const uint16_t* list = tile_list(zmap, int32_t(x), y, word);
        if (!list) continue;
        for (int i = 0; i < kZoneSlots; ++i) {
            if (!(word & (1u << i))) continue;
            const int32_t id = list[i];
            size_t k = 0;
            while (k < row.ids.size() && row.ids[k] != id) ++k;
            if (k == row.ids.size()) {
                row.ids.push_back(id);
                if (row.inside.size() < row.ids.size()) row.inside.emplace_back();
                row.inside[k].assign(width, 0);
            }
            row.inside[k][size_t(x - first)] = 1;
        }
    }
}

}  // namespace

// ---- The map -------------------------------------------------------------------

void CreateZoneMap(ZoneMap& zmap, int32_t wide, int32_t high) {
    DeleteZoneMap(zmap);
    zmap.wide = std::max(wide, 0);
    zmap.high = std::max(high, 0);
    zmap.wide4 = (zmap.wide + 3) / 4;
    zmap.high4 = (zmap.high + 3) / 4;
    zmap.bitmap.assign(size_t(zmap.wide) * size_t(zmap.high), 0);
    zmap.zoneIDmap.assign(size_t(zmap.wide4) * size_t(zmap.high4) * kZoneBlockSlots, 0);
    hash_construct(zmap.crowded, int32_t(offsetof(CrowdedZoneTile, hashed)), kCrowdedBuckets);
    zmap.made = true;
}

void DeleteZoneMap(ZoneMap& zmap) {
    if (zmap.made) {
        uint32_t bucket = 0;
        void* current = nullptr;
        std::vector<CrowdedZoneTile*> records;
        while (void* item = hash_iter(zmap.crowded, bucket, current)) records.push_back(static_cast<CrowdedZoneTile*>(item));
        for (CrowdedZoneTile* c : records) {
            hash_remove(zmap.crowded, c);
            delete c;
        }
        hash_destruct(zmap.crowded);
    }
    reset(zmap);
}

// ---- Tiles ---------------------------------------------------------------------

void GetZonesAtTile(const ZoneMap& zmap, std::vector<int32_t>& out, int32_t x, int32_t y) {
    out.clear();
    if (!on_map(zmap, x, y)) return;
    const uint16_t word = zmap.bitmap[tile_index(zmap, x, y)];
    if (!(word & kSlotBits)) return;
    const uint16_t* list = tile_list(zmap, x, y, word);
    if (!list) return;
    for (int i = 0; i < kZoneSlots; ++i)
        if (word & (1u << i)) out.push_back(list[i]);
}

int32_t* GetSortedZonesAtTile(const ZoneMap& zmap, int32_t x, int32_t y) {
    std::vector<int32_t> ids;
    GetZonesAtTile(zmap, ids, x, y);
    std::sort(ids.begin(), ids.end());
    int32_t* vec = nullptr;
    array_new(&vec, int32_t(ids.size()), &vector_type_integer);
    std::copy(ids.begin(), ids.end(), vec);
    return static_cast<int32_t*>(array_temp(vec));
}

bool CheckZoneAtTile(const ZoneMap& zmap, int32_t id, int32_t x, int32_t y) {
    if (!on_map(zmap, x, y)) return false;
    const uint16_t word = zmap.bitmap[tile_index(zmap, x, y)];
    if (!(word & kSlotBits)) return false;
    const uint16_t* list = tile_list(zmap, x, y, word);
    if (!list) return false;
    const int slot = first_slot_of(list, id);
    return slot >= 0 && (word & (1u << slot));
}

ZoneInfo* GetZoneInfo(ZoneMap& zmap, int32_t id) {
    for (ZoneInfo& z : zmap.zones)
        if (z.id == id) return &z;
    ZoneInfo blank;
    blank.id = id;
    zmap.zones.push_back(blank);
    zmap.numzones = int32_t(zmap.zones.size());
    return &zmap.zones.back();
}

bool SetZoneTile(ZoneMap& zmap, int32_t id, int32_t x, int32_t y) {
    // An id that does not fit a 16-bit slot would turn into another zone, or
    // into 0, the free-slot mark.
    if (id < 1 || id > kMaxZoneId) {
        debug("SetZoneTile: bad zone id " + std::to_string(id));
        return false;
    }
    if (!on_map(zmap, x, y)) return false;
    if (CheckZoneAtTile(zmap, id, x, y)) return true;
    return set_tile(zmap, id, x, y, *GetZoneInfo(zmap, id));
}

void UnsetZoneTile(ZoneMap& zmap, int32_t id, int32_t x, int32_t y) {
    if (id < 1 || id > kMaxZoneId || !on_map(zmap, x, y)) return;
    uint16_t& word = zmap.bitmap[tile_index(zmap, x, y)];
    uint16_t* list = tile_list(zmap, x, y, word);
    if (!list) return;
    const int slot = last_slot_of(list, id);
    if (slot < 0 || !(word & (1u << slot))) return;
    --GetZoneInfo(zmap, id)->numtiles;
    const int users = (word & kZoneCrowdedBit) ? 1 : block_slot_users(zmap, x, y, slot);
    if (users == 1) list[slot] = 0;
    word &= uint16_t(~(1u << slot));
}

void ZoneToTilemap(const ZoneMap& zmap, TileMap& tmap, int32_t id, int32_t bit) {
    if (tmap.data.empty()) {
        tmap.wide = zmap.wide;
        tmap.high = zmap.high;
        tmap.layer = 0;
        tmap.data.assign(size_t(zmap.wide) * size_t(zmap.high), 0);
    }
    if (bit < 0 || bit > 7) return;
    const uint8_t mask = uint8_t(1u << bit);
    const int32_t wide = std::min(zmap.wide, tmap.wide), high = std::min(zmap.high, tmap.high);
    for (int32_t y = 0; y < high; ++y)
        for (int32_t x = 0; x < wide; ++x) {
            uint8_t& b = tmap.data[size_t(y) * size_t(tmap.wide) + size_t(x)];
            b = CheckZoneAtTile(zmap, id, x, y) ? uint8_t(b | mask) : uint8_t(b & ~mask);
        }
}

void DebugZoneMap(const ZoneMap& zmap, int32_t x, int32_t y) {
    const int64_t crowded = zmap.made ? zmap.crowded.count : 0;
    const int64_t buckets = zmap.made ? zmap.crowded.numBuckets : 0;
    const int64_t bytes = int64_t(zmap.wide) * zmap.high * 2 + int64_t(zmap.wide4) * zmap.high4 * 32 +
                          crowded * 44 + buckets * 4;
    debug("ZoneMap dump: " + std::to_string(zmap.wide) + "*" + std::to_string(zmap.high) + ", " +
          std::to_string(zmap.numzones) + " zones, " + std::to_string(crowded) + " crowded tiles, " +
          std::to_string(bytes) + "B memory used");
    if (x == -1 || y == -1 || !on_map(zmap, x, y)) return;
    const uint16_t word = zmap.bitmap[tile_index(zmap, x, y)];
    std::string binary;
    for (int i = 15; i >= 0; --i) binary += (word & (1u << i)) ? '1' : '0';
    binary.erase(0, std::min(binary.find('1'), binary.size() - 1));
    std::string line = " tile ";
    line += std::to_string(x);
    line += ',';
    line += std::to_string(y);
    line += ": ";
    line += binary;
    if (word & kZoneCrowdedBit) line += " (crowded tile)";
    debug(line);
    const uint16_t* list = tile_list(zmap, x, y, word);
    std::string slots;
    for (int i = 0; i < kZoneSlots && list; ++i) {
        slots += ' ';
        slots += std::to_string(i);
        slots += ':';
        slots += std::to_string(list[i]);
    }
    debug(slots);
}

// ---- The document ----------------------------------------------------------------

void SerializeZoneTiles(const ZoneMap& zmap, ReloadNode* parent, const ZoneArea& area) {
    ReloadNode* rows = AppendChild(parent, "rows");
    const int64_t first = std::max<int64_t>(0, area.x);
    const int64_t last = std::min<int64_t>(int64_t(zmap.wide) - 1, int64_t(area.x) + area.w - 1);
    RowZones zones;
    for (int64_t y = area.y; y < int64_t(area.y) + area.h; ++y) {
        ReloadNode* row = AppendChildInt(rows, "y", y - area.y);
        if (y < 0 || y >= zmap.high || first > last) continue;
        row_zones(zmap, int32_t(y), first, last, zones);
        for (size_t k = 0; k < zones.ids.size(); ++k) {
            const std::string spans = encode_row(zones.inside[k], first, area);
            ReloadNode* zone = AppendChildInt(row, "zone", zones.ids[k]);
            SetNodeBytes(AppendChild(zone, "spans"), spans.data(), int(spans.size()));
        }
    }
}

void SaveZoneMap(const ZoneMap& zmap, const std::string& path, const ZoneArea* area) {
    const ZoneArea whole{0, 0, zmap.wide, zmap.high};
    const ZoneArea& saved = area ? *area : whole;
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root = CreateNode(doc, "zonemap");
    SetRootNode(doc, root);
    SetChildInt(root, "w", saved.w);
    SetChildInt(root, "h", saved.h);
    ReloadNode* zones = AppendChild(root, "zones");
    for (const ZoneInfo& z : zmap.zones) {
        ReloadNode* zone = AppendChildInt(zones, "zone", z.id);
        if (z.numtiles == 0) MarkProvisional(zone);
        if (!z.name.empty()) SetChildString(zone, "name", z.name);
        for (int k = 0; k < 3; ++k)
            if (z.extra[size_t(k)] != 0) SetKeyValueNode(zone, "extra", k, z.extra[size_t(k)], "int");
    }
    SerializeZoneTiles(zmap, root, saved);
    SerializeBin(path, doc);
    FreeDocument(doc);
}

void DeserializeZoneTiles(ZoneMap& zmap, ReloadNode* parent) {
    ReloadNode* rows = FindChildByName(parent, "rows");
    if (!rows) {
        debug("DeserializeZoneTiles: No 'rows' node!");
        return;
    }
    for (ReloadNode* row = FirstChildNode(rows, "y"); row; row = NextSiblingNode(row, "y")) {
        const int64_t y = GetNodeInt(row);
        for (ReloadNode* zone = FirstChildNode(row, "zone"); zone; zone = NextSiblingNode(zone, "zone")) {
            const int64_t id = GetNodeInt(zone);
            if (id <= 0 || id > kMaxZoneId) {
                debug("DeserializeZoneTiles: bad zone id " + std::to_string(id));
                continue;
            }
            ReloadNode* spans = FindChildByName(zone, "spans");
            const char* bytes = spans ? GetNodeStringData(spans) : nullptr;
            const int length = spans && bytes ? GetNodeStringLen(spans) : 0;
            ZoneInfo& info = *GetZoneInfo(zmap, int32_t(id));
            int64_t x = 0;
            for (int i = 0; i + 1 < length; i += 2) {
                x += static_cast<uint8_t>(bytes[i]);
                const int count = static_cast<uint8_t>(bytes[i + 1]);
                // Tiles off the map are skipped, not set.
                const int64_t from = std::max<int64_t>(x, 0), to = std::min<int64_t>(x + count, zmap.wide) - 1;
                if (y >= 0 && y < zmap.high && from <= to)
                    set_run(zmap, int32_t(id), int32_t(from), int32_t(to), int32_t(y), info);
                x += count;
            }
        }
    }
}

void LoadZoneMap(ZoneMap& zmap, const std::string& path) {
    // Every node is read: loading it whole at once is quicker than node by node.
    ReloadDocument* doc = LoadDocument(path, LOAD_WHOLE_DOCUMENT);
    if (!doc) return;
    ReloadNode* root = GetRootNode(doc);
    const std::string root_name = root ? GetNodeName(root) : "";
    if (root_name != "zonemap") {
        debug(path + " does not appear to be a zonemap: root is named " + root_name);
        FreeDocument(doc);
        return;
    }
    const int64_t w = GetChildInt(root, "w"), h = GetChildInt(root, "h");
    // The size bounds what is allocated: anything past the largest map is as bad as 0.
    if (w <= 0 || h <= 0 || w > kMaxZoneMapSize || h > kMaxZoneMapSize) {
        debug("LoadZoneMap: " + path + " - bad size " + std::to_string(w) + "*" + std::to_string(h));
        FreeDocument(doc);
        return;
    }
    ReloadNode* zones = FindChildByName(root, "zones");
    if (!zones) {
        debug("LoadZoneMap: 'zones' missing");
        FreeDocument(doc);
        return;
    }
    CreateZoneMap(zmap, int32_t(w), int32_t(h));
    for (ReloadNode* zone = FirstChildNode(zones, "zone"); zone; zone = NextSiblingNode(zone, "zone")) {
        const int64_t id = GetNodeInt(zone);
        if (id < 1 || id > kMaxZoneId) {
            debug("LoadZoneMap: " + path + " - bad zone id");
            FreeDocument(doc);
            return;  // the zones read so far stay; no tiles
        }
        ZoneInfo info;
        info.id = int32_t(id);
        info.name = GetChildString(zone, "name");
        for (ReloadNode* extra = FirstChildNode(zone, "extra"); extra; extra = NextSiblingNode(extra, "extra")) {
            const int64_t k = GetNodeInt(extra);
            if (k < 0 || k > 2)
                debug("LoadZoneMap: " + path + " - unprocessed extra num " + std::to_string(k));
            else
                info.extra[size_t(k)] = int32_t(GetChildInt(extra, "int"));
        }
        zmap.zones.push_back(info);
        zmap.numzones = int32_t(zmap.zones.size());
    }
    DeserializeZoneTiles(zmap, root);
    FreeDocument(doc);
}
