// zonemaps.cpp
#include "gamedata/zonemaps.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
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

// The four tiles of one block row that share the zone's block slot, words
// at `words`, taken as one 64-bit value: false, with nothing changed, when
// one is crowded or one that lacks the zone is full, for the caller to go
// tile by tile.
bool set_four(uint16_t* words, int slot, ZoneInfo& info) {
    constexpr uint64_t kLanes = 0x0001000100010001ull;
    constexpr uint64_t kTop = 0x8000800080008000ull;  // the crowded bits
    uint64_t w;
    std::memcpy(&w, words, sizeof w);
    if (w & kTop) return false;
    const uint64_t bits = kLanes << slot;
    const uint64_t missing = ~w & bits;
    if (!missing) return true;
    // A lane whose 15 slot bits are all set turns into exactly bit 15 when 1 is added.
    const uint64_t full = ((w & ~kTop) + kLanes) & kTop;
    if (full & ((missing >> slot) << 15)) return false;
    w |= bits;
    std::memcpy(words, &w, sizeof w);
    // One bit per lane at most: multiplying by the lane pattern sums the
    // lanes into the top one (no popcount instruction on the base x86-64).
    info.numtiles += int32_t(((missing >> slot) * kLanes) >> 48);
    return true;
}

// set_tile for the tiles x0..x1 of row y (all on the map), as loading
// sets them. Within one block the zone's slot is found once, and it is
// remembered per block column (slot_hint, -1 unknown) for the rows below,
// checked before use; crowded tiles and a block without a free slot go tile
// by tile.
void set_run(ZoneMap& zmap, int32_t id, int32_t x0, int32_t x1, int32_t y, ZoneInfo& info, int8_t* slot_hint) {
    uint16_t* words = zmap.bitmap.data() + tile_index(zmap, 0, y);
    for (int32_t bx = x0; bx <= x1;) {
        const int32_t block_end = std::min(x1, bx / 4 * 4 + 3);
        uint16_t* list = zmap.zoneIDmap.data() + block_index(zmap, bx, y);
        int8_t& hint = slot_hint[bx / 4];
        int slot = hint >= 0 && list[hint] == id ? hint : first_slot_of(list, id);
        if (slot >= 0 && block_end - bx == 3 && set_four(words + bx, slot, info)) {
            hint = int8_t(slot);
            bx = block_end + 1;
            continue;
        }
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
        hint = int8_t(slot);
        bx = block_end + 1;
    }
}

// Encodes the rows of an area. Walking a row once, it gives each zone met a
// place (in order of first appearance, slot order within a tile) and keeps
// for each the column where its current run began; where a tile's zones
// differ from the last tile's, the runs of the zones that came or went end
// there. At most 64 zones can be followed in a row this way; a row with
// more is done again zone by zone.
struct RowEncoder {
    static constexpr size_t kMask = 64;
    std::vector<uint8_t> place_of;  // per zone id: its place in the row + 1, 0 when not met
    std::vector<int32_t> ids;
    std::vector<std::string> spans;
    std::vector<int64_t> run_start;

    RowEncoder() : place_of(size_t(kMaxZoneId) + 1, 0) {}

    static void put(std::string& bytes, int64_t run) {
        put_run(bytes, run);
        bytes += static_cast<char>(run);
    }

    // False when the row holds more zones than a mask follows.
    bool encode(const ZoneMap& zmap, int32_t y, int64_t first, int64_t last, const ZoneArea& area) {
        for (int32_t id : ids) place_of[size_t(id)] = 0;
        ids.clear();
        uint64_t before = 0;
        uint16_t last_word = 0;  // the last tile whose zones were looked up, and what it gave
        const uint16_t* last_list = nullptr;
        uint64_t last_here = 0;
        for (int64_t x = first; x <= last; ++x) {
            const uint16_t word = zmap.bitmap[tile_index(zmap, int32_t(x), y)];
            uint64_t here = 0;
            const uint16_t* list = (word & kSlotBits) ? tile_list(zmap, int32_t(x), y, word) : nullptr;
            if (list && list == last_list && word == last_word) {
                here = last_here;  // the same list and bits: the same zones
            } else if (list) {
                last_list = list;
                last_word = word;
                for (uint32_t bits = word & kSlotBits; bits && list; bits &= bits - 1) {
                    const int32_t id = list[std::countr_zero(bits)];
                    size_t place = place_of[size_t(id)];
                    if (!place) {
                        if (ids.size() == kMask) return false;
                        ids.push_back(id);
                        place = ids.size();
                        place_of[size_t(id)] = uint8_t(place);
                        if (spans.size() < place) {
                            spans.emplace_back();
                            run_start.push_back(0);
                        }
                        spans[place - 1].clear();
                        run_start[place - 1] = area.x;  // outside from the area's left edge
                    }
                    here |= uint64_t(1) << (place - 1);
                }
                last_here = here;
            }
            for (uint64_t changed = here ^ before; changed; changed &= changed - 1) {
                const int k = std::countr_zero(changed);
                put(spans[size_t(k)], x - run_start[size_t(k)]);
                run_start[size_t(k)] = x;
            }
            before = here;
        }
        for (size_t k = 0; k < ids.size(); ++k) {
            const int64_t run = last + 1 - run_start[k];
            if (run != 0) put(spans[k], run);
        }
        return true;
    }
};

// One zone's runs along a row, tested tile by tile: for rows with more zones
// than RowEncoder follows.
std::string encode_zone_row(const ZoneMap& zmap, int32_t id, int32_t y, int64_t first, int64_t last,
                            const ZoneArea& area) {
    std::string bytes;
    int64_t run_start = area.x;
    bool inside = false;
    for (int64_t x = first; x <= last; ++x)
        if (CheckZoneAtTile(zmap, id, int32_t(x), y) != inside) {
            RowEncoder::put(bytes, x - run_start);
            run_start = x;
            inside = !inside;
        }
    if (last + 1 - run_start != 0) RowEncoder::put(bytes, last + 1 - run_start);
    return bytes;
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
    RowEncoder encoder;
    std::vector<int32_t> order, here;
    for (int64_t y = area.y; y < int64_t(area.y) + area.h; ++y) {
        ReloadNode* row = AppendChildInt(rows, "y", y - area.y);
        if (y < 0 || y >= zmap.high || first > last) continue;
        if (encoder.encode(zmap, int32_t(y), first, last, area)) {
            for (size_t k = 0; k < encoder.ids.size(); ++k) {
                ReloadNode* zone = AppendChildInt(row, "zone", encoder.ids[k]);
                SetNodeBytes(AppendChild(zone, "spans"), encoder.spans[k].data(), int(encoder.spans[k].size()));
            }
            continue;
        }
        order.clear();
        for (int64_t x = first; x <= last; ++x) {
            GetZonesAtTile(zmap, here, int32_t(x), int32_t(y));
            for (int32_t id : here)
                if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
        }
        for (int32_t id : order) {
            const std::string spans = encode_zone_row(zmap, id, int32_t(y), first, last, area);
            ReloadNode* zone = AppendChildInt(row, "zone", id);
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
    // Slot hints per zone (by its place in the list) and block column.
    std::vector<int8_t> hints;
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
            const size_t place = size_t(&info - zmap.zones.data());
            if (hints.size() < (place + 1) * size_t(zmap.wide4)) hints.resize((place + 1) * size_t(zmap.wide4), -1);
            int8_t* zone_hints = hints.data() + place * size_t(zmap.wide4);
            int64_t x = 0;
            for (int i = 0; i + 1 < length; i += 2) {
                x += static_cast<uint8_t>(bytes[i]);
                const int count = static_cast<uint8_t>(bytes[i + 1]);
                // Tiles off the map are skipped, not set.
                const int64_t from = std::max<int64_t>(x, 0), to = std::min<int64_t>(x + count, zmap.wide) - 1;
                if (y >= 0 && y < zmap.high && from <= to)
                    set_run(zmap, int32_t(id), int32_t(from), int32_t(to), int32_t(y), info, zone_hints);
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
