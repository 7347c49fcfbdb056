// zonemaps_test.cpp - zones on map tiles, their crowding, and the "zonemap" document
#include "gamedata/zonemaps.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "foundation/typedvectors.h"
#include "presentation/tilemap.h"
#include "support/tempdir.h"
#include "support/zonebuilder.h"

namespace {

// Holds the map under test and short ways to query it. Tests may call CreateZoneMap on zmap again;
// TearDown deletes whatever it holds last, before the temporary directory's own teardown.
class ZoneMaps : public TempDirTest {
protected:
    void TearDown() override {
        DeleteZoneMap(zmap);
        TempDirTest::TearDown();
    }
    std::vector<int32_t> zones_at(int32_t x, int32_t y) const {
        std::vector<int32_t> out;
        GetZonesAtTile(zmap, out, x, y);
        return out;
    }
    std::vector<int32_t> sorted_at(int32_t x, int32_t y) const {
        // The sorted list is an array_ vector owned by the caller, so it is copied into a
        // std::vector and then freed here.
        int32_t* v = GetSortedZonesAtTile(zmap, x, y);
        std::vector<int32_t> out(v, v + array_length(v));
        array_free(&v);
        return out;
    }
    // GetZoneInfo appends a zone it doesn't know, so asking for the tiles of an unused id gives 0
    // but also adds that id to the map.
    int32_t tiles_of(int32_t id) { return GetZoneInfo(zmap, id)->numtiles; }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
    ZoneMap zmap;
};

// ---- A model: a set of zones per tile ----------------------------------------

struct Model {
    // The plain answer to compare with: one set of ids per tile, stored row by row, and a tile
    // count per id. Ids start at 1, so counts has one entry more than there are ids and entry 0
    // stays unused.
    int32_t wide, high;
    std::vector<std::set<int32_t>> tiles;
    std::vector<int32_t> counts;  // by id
    Model(int32_t w, int32_t h, int ids) : wide(w), high(h), tiles(size_t(w) * size_t(h)), counts(size_t(ids) + 1) {}
    std::set<int32_t>& at(int32_t x, int32_t y) { return tiles[size_t(y) * size_t(wide) + size_t(x)]; }
};

// Every tile of the 4 x 4 block around (x, y) answers as the model says.
void expect_block_matches(ZoneMap& zmap, Model& model, int32_t x, int32_t y, int ids, int step) {
    // Rounds down to the block's corner: x = 10 gives 8. The map's edge may cut a block short, so
    // with a width of 37 the block at x = 36 has a single column. The whole block is checked
    // because its 16 tiles share slots, and changing one tile could disturb its neighbours.
    const int32_t x0 = x / 4 * 4, y0 = y / 4 * 4;
    for (int32_t ty = y0; ty < std::min(y0 + 4, model.high); ++ty)
        for (int32_t tx = x0; tx < std::min(x0 + 4, model.wide); ++tx) {
            const std::set<int32_t>& want = model.at(tx, ty);
            std::vector<int32_t> got;
            GetZonesAtTile(zmap, got, tx, ty);
            ASSERT_EQ(std::set<int32_t>(got.begin(), got.end()), want) << "step " << step << " tile " << tx << "," << ty;
            // The set comparison above hides repeats, so the size is compared as well.
            ASSERT_EQ(got.size(), want.size()) << "step " << step << ": an id listed twice";
            int32_t* sorted = GetSortedZonesAtTile(zmap, tx, ty);
            ASSERT_EQ(std::vector<int32_t>(sorted, sorted + array_length(sorted)),
                      std::vector<int32_t>(want.begin(), want.end()));
            array_free(&sorted);
            // Asks for every id, absent ones too, because a stale slot or bit would show as a zone
            // that shouldn't be there.
            for (int id = 1; id <= ids; ++id)
                ASSERT_EQ(CheckZoneAtTile(zmap, id, tx, ty), want.count(id) == 1)
                    << "step " << step << " tile " << tx << "," << ty << " zone " << id;
        }
}

// Steps by 4 so that each block is visited once, then compares the tile count of every id. Both
// helpers return void because the ASSERT macros leave a function with a plain return.
void expect_all_match(ZoneMap& zmap, Model& model, int ids, int step) {
    for (int32_t y = 0; y < model.high; y += 4)
        for (int32_t x = 0; x < model.wide; x += 4) expect_block_matches(zmap, model, x, y, ids, step);
    for (int id = 1; id <= ids; ++id) ASSERT_EQ(GetZoneInfo(zmap, id)->numtiles, model.counts[size_t(id)]) << step;
}

// Random sets and unsets, every step checked against the model; halfway the
// map is saved and loaded again and must still agree. Slot freeing and
// crowding are where such maps go wrong.
TEST_F(ZoneMaps, RandomChangesAgreeWithAPlainModel) {
    constexpr int32_t kWide = 37, kHigh = 23;
    constexpr int kIds = 40, kSteps = 20000;
    CreateZoneMap(zmap, kWide, kHigh);
    Model model(kWide, kHigh, kIds);
    // The seed is fixed, and mt19937 gives the same numbers for it everywhere, so a failing step
    // number can be reproduced.
    std::mt19937 rng(20261226);
    int too_full = 0;
    for (int step = 0; step < kSteps; ++step) {
        // Most changes fall in a few blocks round one spot, so blocks run out
        // of slots and tiles fill up; the rest anywhere on the map.
        const int32_t id = int32_t(rng() % kIds) + 1;
        const bool near = rng() % 10 < 7;
        // The busy spot is columns 10 to 18 and rows 8 to 13. It touches only six blocks, columns
        // 8 to 19 by rows 8 to 15, and 40 ids compete for their slots.
        const int32_t x = near ? 10 + int32_t(rng() % 9) : int32_t(rng() % kWide);
        const int32_t y = near ? 8 + int32_t(rng() % 6) : int32_t(rng() % kHigh);
        std::set<int32_t>& here = model.at(x, y);
        // Sets outnumber unsets, 58 to 42, so tiles in the busy spot tend to fill instead of
        // emptying out.
        if (rng() % 100 < 58) {
            // A set must succeed if the zone is already on the tile, even a full one, or if the
            // tile has fewer than kZoneSlots zones. Crowding of the block alone must never make it
            // fail.
            const bool fits = here.count(id) || here.size() < size_t(kZoneSlots);
            ASSERT_EQ(SetZoneTile(zmap, id, x, y), fits) << step;
            if (!fits) ++too_full;
            // insert reports whether the id was new, so setting a zone twice on one tile counts
            // once, as numtiles must. The erase below works the same way for a zone that wasn't
            // there.
            if (fits && here.insert(id).second) ++model.counts[size_t(id)];
        } else {
            UnsetZoneTile(zmap, id, x, y);
            if (here.erase(id)) --model.counts[size_t(id)];
        }
        expect_block_matches(zmap, model, x, y, kIds, step);
        ASSERT_EQ(tiles_of(id), model.counts[size_t(id)]) << step;
        if (step % 1000 == 999) expect_all_match(zmap, model, kIds, step);
        if (step == kSteps / 2) {
            SaveZoneMap(zmap, tmp.file("half.z"));
            ZoneMap reloaded;
            LoadZoneMap(reloaded, tmp.file("half.z"));
            // The copy is compared with the model and dropped; the walk goes on with the first
            // map. This shows that a map with freed slots behind it saves correctly, not just a
            // freshly filled one.
            expect_all_match(reloaded, model, kIds, step);
            DeleteZoneMap(reloaded);
        }
    }
    // These two checks guard the test itself: if the constants above change and the walk no longer
    // reaches crowded or full tiles, it would otherwise pass without trying them.
    EXPECT_GT(zmap.crowded.count, 0) << "the walk never crowded a tile";
    EXPECT_GT(too_full, 0) << "the walk never filled a tile";
    EXPECT_TRUE(logged("SetZoneTile: tile too full"));
}

TEST_F(ZoneMaps, FifteenZonesOnATileAndNoMore) {
    CreateZoneMap(zmap, 8, 8);
    for (int id = 1; id <= 15; ++id) EXPECT_TRUE(SetZoneTile(zmap, id, 2, 3)) << id;
    // Zone 7 is on the tile already, so the full tile still answers true, and its count stays 1.
    // Only the new id 16 is turned away, and it must not be counted.
    EXPECT_TRUE(SetZoneTile(zmap, 7, 2, 3)) << "already in it";
    EXPECT_EQ(tiles_of(7), 1);
    EXPECT_FALSE(SetZoneTile(zmap, 16, 2, 3));
    EXPECT_TRUE(logged("SetZoneTile: tile too full"));
    EXPECT_EQ(tiles_of(16), 0);
    EXPECT_EQ(zones_at(2, 3).size(), 15u);
    EXPECT_FALSE(CheckZoneAtTile(zmap, 16, 2, 3));
}

TEST_F(ZoneMaps, SixteenZonesInOneBlockCrowdTheLastTile) {
    CreateZoneMap(zmap, 8, 8);
    // Puts one zone on each tile of the first block, ids 100 to 115 from left to right and top to
    // bottom. The block can't share slots among 16 different zones, so the last one, 115 on tile
    // (3, 3), makes that tile crowded although it holds a single zone.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(SetZoneTile(zmap, 100 + i, i % 4, i / 4)) << i;
    EXPECT_EQ(zmap.crowded.count, 1);
    // The bitmap has one entry per tile, row by row: tile (3, 3) of a map 8 wide is entry 27.
    EXPECT_TRUE(zmap.bitmap[3 * 8 + 3] & kZoneCrowdedBit);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(zones_at(i % 4, i / 4), std::vector<int32_t>{100 + i}) << i;
        // Looks for each zone on each tile, so the crowded tile must not read its neighbours'
        // slots as its own, nor they its list.
        for (int j = 0; j < 16; ++j) EXPECT_EQ(CheckZoneAtTile(zmap, 100 + j, i % 4, i / 4), i == j);
    }
    // A crowded tile keeps its own list when its zones leave, and stays crowded.
    UnsetZoneTile(zmap, 115, 3, 3);
    EXPECT_TRUE(zones_at(3, 3).empty());
    EXPECT_TRUE(zmap.bitmap[3 * 8 + 3] & kZoneCrowdedBit);
    // Zone 101 also holds a slot of the block through tile (1, 0). The crowded tile must list it
    // in its own right, and exactly once.
    EXPECT_TRUE(SetZoneTile(zmap, 101, 3, 3));
    EXPECT_EQ(zones_at(3, 3), std::vector<int32_t>{101});
}

TEST_F(ZoneMaps, ABlockSlotGoesFreeWithItsLastTile) {
    CreateZoneMap(zmap, 8, 8);
    SetZoneTile(zmap, 9, 0, 0);
    SetZoneTile(zmap, 9, 1, 1);
    UnsetZoneTile(zmap, 9, 0, 0);  // one of two: the slot stays
    // zoneIDmap holds the slots of block after block, kZoneBlockSlots entries each, with 0 marking
    // a free slot. The first zone of the map takes entry 0, and the slot must stay taken while any
    // tile of the block uses it.
    EXPECT_EQ(zmap.zoneIDmap[0], 9);
    EXPECT_TRUE(CheckZoneAtTile(zmap, 9, 1, 1));
    UnsetZoneTile(zmap, 9, 1, 1);  // the last: freed
    EXPECT_EQ(zmap.zoneIDmap[0], 0);
    EXPECT_EQ(tiles_of(9), 0);
    UnsetZoneTile(zmap, 9, 1, 1);  // not in it: nothing
    EXPECT_EQ(tiles_of(9), 0);
    // The next block is a block of its own.
    SetZoneTile(zmap, 4, 4, 0);
    // Tile (4, 0) is in the second block, so its zone goes to that block's first slot even though
    // entry 0 has just been freed.
    EXPECT_EQ(zmap.zoneIDmap[kZoneBlockSlots], 4);
}

TEST_F(ZoneMaps, IdsOutsideSixteenBitsAreRefused) {
    CreateZoneMap(zmap, 4, 4);
    EXPECT_FALSE(SetZoneTile(zmap, 65536, 0, 0)) << "65536 would be stored as 0, the free mark";
    EXPECT_FALSE(SetZoneTile(zmap, 0, 0, 0));
    EXPECT_TRUE(zones_at(0, 0).empty());
    // 65535 is the largest id that fits a 16-bit slot.
    EXPECT_TRUE(SetZoneTile(zmap, 65535, 0, 0));
    EXPECT_EQ(zones_at(0, 0), std::vector<int32_t>{65535});
    EXPECT_TRUE(logged("SetZoneTile: bad zone id 65536"));
}

TEST_F(ZoneMaps, ZoneInfoAppendsAnUnknownZone) {
    CreateZoneMap(zmap, 4, 4);
    EXPECT_EQ(zmap.numzones, 0);
    ZoneInfo* info = GetZoneInfo(zmap, 12);
    EXPECT_EQ(info->id, 12);
    EXPECT_EQ(info->name, "");
    EXPECT_EQ(zmap.numzones, 1);
    // The pointer leads to the map's own entry, not to a copy: the name set through it is there at
    // the next lookup, and that lookup adds no second entry.
    info->name = "Harbour";
    EXPECT_EQ(GetZoneInfo(zmap, 12)->name, "Harbour");
    EXPECT_EQ(zmap.numzones, 1);
}

TEST_F(ZoneMaps, ZonesOntoATileLayer) {
    CreateZoneMap(zmap, 5, 3);
    SetZoneTile(zmap, 2, 1, 1);
    SetZoneTile(zmap, 2, 4, 2);
    TileMap layer;
    // The last argument is the bit to set: bit 3 gives the value 8. Tiles (1, 1) and (4, 2) of a
    // map 5 wide are entries 1 * 5 + 1 = 6 and 2 * 5 + 4 = 14. The layer starts empty and must
    // take the map's size.
    ZoneToTilemap(zmap, layer, 2, 3);
    ASSERT_EQ(layer.wide, 5);
    ASSERT_EQ(layer.data.size(), 15u);
    for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(layer.data[size_t(i)], i == 6 || i == 14 ? 8 : 0) << i;
    // With every bit set beforehand, only bit 0 may change: 0xFF stays where the zone is and
    // becomes 0xFE elsewhere. The other seven bits belong to other uses of the layer and must
    // survive.
    layer.data.assign(15, 0xFF);
    ZoneToTilemap(zmap, layer, 2, 0);  // bit 0 cleared where the zone is not
    EXPECT_EQ(layer.data[6], 0xFF);
    EXPECT_EQ(layer.data[0], 0xFE);
}

TEST_F(ZoneMaps, DebugSummaryAndTile) {
    CreateZoneMap(zmap, 8, 4);
    SetZoneTile(zmap, 5, 1, 1);
    SetZoneTile(zmap, 6, 1, 1);
    DebugZoneMap(zmap, 1, 1);
    // The memory figure is 2 bytes for each of the 32 tiles, 32 bytes for each of the 2 * 1
    // blocks, and 1024 more: 64 + 64 + 1024 = 1152. In "tile 1,1: 11" the two ones stand for slots
    // 0 and 1, which hold zones 5 and 6; all 15 slots are then listed, free ones as 0.
    EXPECT_EQ(read_log(),
              "ZoneMap dump: 8*4, 2 zones, 0 crowded tiles, " + std::to_string(8 * 4 * 2 + 2 * 1 * 32 + 256 * 4) +
                  "B memory used\r\n tile 1,1: 11\r\n 0:5 1:6 2:0 3:0 4:0 5:0 6:0 7:0 8:0 9:0 10:0 11:0 12:0 13:0 14:0\r\n");
}

// ---- The document ----------------------------------------------------------------

// The "spans" bytes of zone id in row y of a saved document.
std::string saved_spans(const std::string& path, int64_t y, int64_t id) {
    // Reads the file through the document functions and not through LoadZoneMap, so the writer is
    // checked apart from the reader. A missing document and a missing zone give different marker
    // texts, which tells the two apart in a failure message.
    ReloadDocument* doc = LoadDocument(path, 0);
    if (!doc) return "<no document>";
    std::string out = "<none>";
    ReloadNode* rows = FindChildByName(GetRootNode(doc), "rows");
    for (ReloadNode* row = FirstChildNode(rows, "y"); row; row = NextSiblingNode(row, "y"))
        if (GetNodeInt(row) == y)
            for (ReloadNode* z = FirstChildNode(row, "zone"); z; z = NextSiblingNode(z, "zone"))
                if (GetNodeInt(z) == id) out = GetChildString(z, "spans");
    // out is a std::string with its own copy of the bytes, so it outlives the document.
    FreeDocument(doc);
    return out;
}

// Same query as the fixture's zones_at, for a map other than zmap.
std::vector<int32_t> zones_at_of(const ZoneMap& zmap, int32_t x, int32_t y) {
    std::vector<int32_t> out;
    GetZonesAtTile(zmap, out, x, y);
    return out;
}

// Appends value by value because spans contain zero bytes, and a string made from a plain literal
// would end at the first one.
std::string bytes_of(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

TEST_F(ZoneMaps, SpansOfARow) {
    struct Case {
        const char* what;
        int32_t wide;
        int32_t from, to;  // the zone's columns in row 0
        std::string spans;
    };
    // Spans are run lengths, one byte each, taking turns between outside and inside the zone and
    // starting with outside. A run over 255 is split by a run of 0 of the other kind: 600 tiles
    // inside are 0, 255, 0, 255, 0, 90. The first byte is 0 when the zone begins at column 0, and
    // each row's runs add up to its width, as in 3 + 2 + 5 = 10.
    const Case cases[] = {
        {"a 600-tile row from the left edge", 600, 0, 599, bytes_of({0, 255, 0, 255, 0, 90})},
        {"columns 3..4 of a 10-wide map", 10, 3, 4, bytes_of({3, 2, 5})},
        {"a last inside run of 256", 300, 44, 299, bytes_of({44, 255, 0, 1})},
        {"outside runs split too", 600, 590, 590, bytes_of({255, 0, 255, 0, 80, 1, 9})},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so zones of the previous, differently sized map don't carry
        // over.
        CreateZoneMap(zmap, c.wide, 2);
        for (int32_t x = c.from; x <= c.to; ++x) SetZoneTile(zmap, 1, x, 0);
        SaveZoneMap(zmap, tmp.file("row.z"));
        EXPECT_EQ(saved_spans(tmp.file("row.z"), 0, 1), c.spans) << c.what;
        ZoneMap back;
        LoadZoneMap(back, tmp.file("row.z"));
        // Walks every column, because a mistake at a split would show only at the seam, such as
        // column 255 or 510 of the 600-tile row.
        for (int32_t x = 0; x < c.wide; ++x)
            ASSERT_EQ(CheckZoneAtTile(back, 1, x, 0), x >= c.from && x <= c.to) << c.what << " " << x;
        EXPECT_EQ(GetZoneInfo(back, 1)->numtiles, c.to - c.from + 1) << c.what;
        DeleteZoneMap(back);
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(ZoneMaps, AGapInsideABlockEndsTheRun) {
    CreateZoneMap(zmap, 8, 1);
    SetZoneTile(zmap, 4, 0, 0);
    SetZoneTile(zmap, 4, 2, 0);  // column 1 between them is empty; same block, same word
    SaveZoneMap(zmap, tmp.file("gap.z"));
    // Reads as none outside, 1 inside, 1 outside, 1 inside, 5 outside. Going by the block's slots
    // alone would wrongly join columns 0 to 2, since the zone keeps its slot across the gap.
    EXPECT_EQ(saved_spans(tmp.file("gap.z"), 0, 4), bytes_of({0, 1, 1, 1, 5}));
}

TEST_F(ZoneMaps, ARowOfMoreZonesThanOneMaskFollows) {
    CreateZoneMap(zmap, 80, 2);
    // Zone x + 1 lies on column x only, so zone 70 gives 69 outside, 1 inside, 10 outside. Each
    // block meets just four zones here, so the row is long in zones without any tile being
    // crowded.
    for (int32_t x = 0; x < 80; ++x) SetZoneTile(zmap, x + 1, x, 0);  // 80 zones in row 0
    // Row 1 has a single zone, which must come out right after the much fuller row 0. Zone 3
    // occurs in both rows, at different columns.
    SetZoneTile(zmap, 3, 5, 1);
    SaveZoneMap(zmap, tmp.file("many.z"));
    EXPECT_EQ(saved_spans(tmp.file("many.z"), 0, 70), bytes_of({69, 1, 10}));
    EXPECT_EQ(saved_spans(tmp.file("many.z"), 0, 1), bytes_of({0, 1, 79}));
    EXPECT_EQ(saved_spans(tmp.file("many.z"), 1, 3), bytes_of({5, 1, 74}));
    ZoneMap back;
    LoadZoneMap(back, tmp.file("many.z"));
    for (int32_t x = 0; x < 80; ++x) EXPECT_EQ(zones_at_of(back, x, 0), std::vector<int32_t>{x + 1}) << x;
    DeleteZoneMap(back);
    EXPECT_EQ(read_log(), "");
}

TEST_F(ZoneMaps, ZonesOfARowInOrderOfFirstAppearance) {
    CreateZoneMap(zmap, 10, 1);
    SetZoneTile(zmap, 8, 5, 0);
    SetZoneTile(zmap, 3, 6, 0);
    SetZoneTile(zmap, 8, 2, 0);
    SaveZoneMap(zmap, tmp.file("order.z"));
    ReloadDocument* doc = LoadDocument(tmp.file("order.z"), 0);
    ASSERT_NE(doc, nullptr);
    ReloadNode* row = FirstChildNode(FindChildByName(GetRootNode(doc), "rows"), "y");
    std::vector<int64_t> ids;
    for (ReloadNode* z = FirstChildNode(row, "zone"); z; z = NextSiblingNode(z, "zone")) ids.push_back(GetNodeInt(z));
    // Going from left to right, zone 8 appears at column 2 and zone 3 at column 6. The order is
    // therefore neither by id nor by tile, and zone 8 is listed once although it has two separate
    // runs.
    EXPECT_EQ(ids, (std::vector<int64_t>{8, 3}));
    FreeDocument(doc);
}

TEST_F(ZoneMaps, AnAreaSavesAndLoadsAsAMapOfItsOwn) {
    CreateZoneMap(zmap, 40, 30);
    SetZoneTile(zmap, 1, 10, 5);   // the area's corner
    SetZoneTile(zmap, 1, 29, 14);  // its far corner
    SetZoneTile(zmap, 1, 9, 5);    // just outside
    SetZoneTile(zmap, 2, 30, 14);  // outside
    // Corner, then width and height: columns 10 to 29 and rows 5 to 14. Zone 1 has a tile in both
    // extreme corners and one a column too far left, so an area shifted or sized wrongly by one is
    // noticed.
    const ZoneArea area{10, 5, 20, 10};
    SaveZoneMap(zmap, tmp.file("area.z"), &area);
    ZoneMap part;
    LoadZoneMap(part, tmp.file("area.z"));
    EXPECT_EQ(part.wide, 20);
    EXPECT_EQ(part.high, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(CheckZoneAtTile(part, 1, x, y), CheckZoneAtTile(zmap, 1, x + 10, y + 5)) << x << "," << y;
    // Counts only tiles within the area, 2 of the 3. Zone 2 would read 0 whether it was written or
    // left out, as GetZoneInfo appends unknown zones.
    EXPECT_EQ(GetZoneInfo(part, 1)->numtiles, 2);
    EXPECT_EQ(GetZoneInfo(part, 2)->numtiles, 0);
    DeleteZoneMap(part);
}

TEST_F(ZoneMaps, EmptyZonesAreWrittenOnlyWithSomethingToKeep) {
    CreateZoneMap(zmap, 4, 4);
    GetZoneInfo(zmap, 5);                        // nothing: dropped
    GetZoneInfo(zmap, 6)->name = "Shrine";       // a name: kept
    GetZoneInfo(zmap, 7)->extra = {0, 0, -3};    // an extra: kept
    SetZoneTile(zmap, 8, 0, 0);                  // a tile: kept
    SaveZoneMap(zmap, tmp.file("empty.z"));
    ZoneMap back;
    LoadZoneMap(back, tmp.file("empty.z"));
    // Must hold before the entries are indexed below. The kept zones also stay in the order in
    // which they were added.
    ASSERT_EQ(back.numzones, 3);
    EXPECT_EQ(back.zones[0].id, 6);
    EXPECT_EQ(back.zones[0].name, "Shrine");
    EXPECT_EQ(back.zones[1].id, 7);
    EXPECT_EQ(back.zones[1].extra, (std::array<int32_t, 3>{0, 0, -3}));
    EXPECT_EQ(back.zones[2].id, 8);
    DeleteZoneMap(back);
}

// A small document built byte by byte: a 4 x 1 map, zone 7 "Pond" on
// tiles 1 and 2, and zone 3 with nothing to keep.
std::string le32(uint32_t v) {
    // Lowest byte first whatever the machine's own byte order: 13 becomes 13, 0, 0, 0.
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
// The length in front counts the contents only, not its own four bytes: the 4-byte "w" node takes
// up 8 bytes in the file.
std::string record(const std::string& contents) { return le32(uint32_t(contents.size())) + contents; }

std::string hand_built_pond() {
    // A node is the number of its name, a type byte, its value and the number of its children,
    // which follow as records of their own. Names count from 1 in the table at the end, so 2, 1,
    // 4, 0 is "w" with the integer 4 and no children. Type 0 has no value, and type 6 is a length
    // followed by that many bytes.
    const std::string w = record(bytes_of({2, 1, 4, 0}));
    const std::string h = record(bytes_of({3, 1, 1, 0}));
    const std::string name = record(bytes_of({6, 6, 4}) + "Pond" + bytes_of({0}));
    const std::string zones = record(bytes_of({4, 0, 1}) + record(bytes_of({5, 1, 7, 1}) + name));
    // The value is the spans 1, 2, 1: one column outside, two inside, one outside.
    const std::string spans = record(bytes_of({9, 6, 3, 1, 2, 1, 0}));
    const std::string rows = record(bytes_of({7, 0, 1}) + record(bytes_of({8, 1, 0, 1}) + record(bytes_of({5, 1, 7, 1}) + spans)));
    const std::string root = record(bytes_of({1, 0, 4}) + w + h + zones + rows);
    std::string table = bytes_of({9});
    for (const char* s : {"zonemap", "w", "h", "zones", "zone", "name", "rows", "y", "spans"})
        table += static_cast<char>(std::string(s).size()) + std::string(s);
    // The header is 13 bytes: 4 for "RELD", 1, and two 4-byte offsets, to the root and to the name
    // table. The root record is 84 bytes here, so the table starts at 97.
    return "RELD" + bytes_of({1}) + le32(13) + le32(uint32_t(13 + root.size())) + root + table;
}

TEST_F(ZoneMaps, DocumentBytesByHand) {
    CreateZoneMap(zmap, 4, 1);
    SetZoneTile(zmap, 7, 1, 0);
    SetZoneTile(zmap, 7, 2, 0);
    GetZoneInfo(zmap, 7)->name = "Pond";
    // Only asks for zone 3, which adds it to the map; with no name, extra or tile it must not
    // reach the file.
    GetZoneInfo(zmap, 3);
    SaveZoneMap(zmap, tmp.file("pond.z"));
    // Compared with EXPECT_TRUE so that a failure doesn't print two binary strings.
    EXPECT_TRUE(read_test_file(tmp.file("pond.z")) == hand_built_pond()) << "the writer's bytes differ";

    write_test_file(tmp.file("byhand.z"), hand_built_pond());
    ZoneMap back;
    LoadZoneMap(back, tmp.file("byhand.z"));
    EXPECT_EQ(back.wide, 4);
    EXPECT_EQ(back.high, 1);
    ASSERT_EQ(back.numzones, 1);
    EXPECT_EQ(back.zones[0].name, "Pond");
    EXPECT_EQ(back.zones[0].numtiles, 2);
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(CheckZoneAtTile(back, 7, x, 0), x == 1 || x == 2);
    DeleteZoneMap(back);
    EXPECT_EQ(read_log(), "");
}

TEST_F(ZoneMaps, BuiltDocumentsLoad) {
    // Each zone is given as id, name, tiles and extras. Column 299 is more than one run byte can
    // reach, so the 298 empty columns before it need a split run.
    write_test_zone_lump(tmp.file("built.z"), 300, 3,
                         {{4, "Field", {{0, 0}, {299, 0}, {150, 2}}, {0, 9, 0}}, {11, "", {{150, 2}}, {}}});
    LoadZoneMap(zmap, tmp.file("built.z"));
    EXPECT_EQ(zones_at(150, 2), (std::vector<int32_t>{4, 11}));
    EXPECT_TRUE(CheckZoneAtTile(zmap, 4, 299, 0));
    EXPECT_FALSE(CheckZoneAtTile(zmap, 4, 298, 0));
    EXPECT_EQ(GetZoneInfo(zmap, 4)->extra[1], 9);
    EXPECT_EQ(GetZoneInfo(zmap, 4)->name, "Field");
    EXPECT_EQ(read_log(), "");
}

// A document whose root and children are given node by node.
struct DocBuilder {
    // The document is created before the constructor's body runs, which the root node needs. save
    // frees the document, so it must come last and be called once.
    ReloadDocument* doc = CreateDocument();
    ReloadNode* root;
    explicit DocBuilder(const char* root_name = "zonemap") {
        root = CreateNode(doc, root_name);
        SetRootNode(doc, root);
    }
    void save(const std::string& path) {
        SerializeBin(path, doc);
        FreeDocument(doc);
    }
};

TEST_F(ZoneMaps, BadDocumentsAreLoggedAndLeaveTheMapAlone) {
    const std::string path = tmp.file("bad.z");
    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*build)(DocBuilder& d);
        std::string line;        // logged
        bool map_remade;         // the map was made again (with the zones read so far)
    };
    const Case cases[] = {
        {"root not zonemap", [](DocBuilder& d) { RenameNode(d.root, "tilemap"); },
         " does not appear to be a zonemap: root is named tilemap", false},
        {"size 0", [](DocBuilder& d) { SetChildInt(d.root, "w", 0); SetChildInt(d.root, "h", 5); },
         " - bad size 0*5", false},
        {"a huge width", [](DocBuilder& d) { SetChildInt(d.root, "w", 1000000000000); SetChildInt(d.root, "h", 5); },
         " - bad size 1000000000000*5", false},
        {"no zones", [](DocBuilder& d) { SetChildInt(d.root, "w", 5); SetChildInt(d.root, "h", 5); },
         "LoadZoneMap: 'zones' missing", false},
        {"zone id 0 in the list",
         [](DocBuilder& d) {
             SetChildInt(d.root, "w", 5);
             SetChildInt(d.root, "h", 5);
             ReloadNode* zones = AppendChild(d.root, "zones");
             AppendChildInt(zones, "zone", 3);
             AppendChildInt(zones, "zone", 0);
             ReloadNode* row = AppendChildInt(AppendChild(d.root, "rows"), "y", 0);
             // This row would put zone 3 on columns 0 to 4. All tiles must be empty afterwards, so
             // the bad id in the list has to stop the load before it reaches the rows. The length
             // 2 is passed because the bytes start with a zero.
             SetNodeBytes(AppendChild(AppendChildInt(row, "zone", 3), "spans"), "\x00\x05", 2);
         },
         " - bad zone id", true},
        {"an extra index of 5",
         [](DocBuilder& d) {
             SetChildInt(d.root, "w", 5);
             SetChildInt(d.root, "h", 5);
             // A zone has three extras, numbered 0 to 2, so 5 has no place to go. It is logged and
             // the load continues to the empty rows.
             SetChildInt(AppendChildInt(AppendChildInt(AppendChild(d.root, "zones"), "zone", 3), "extra", 5), "int", 1);
             AppendChild(d.root, "rows");
         },
         " - unprocessed extra num 5", true},
        {"zone 70000 in a row",
         [](DocBuilder& d) {
             SetChildInt(d.root, "w", 5);
             SetChildInt(d.root, "h", 5);
             AppendChild(d.root, "zones");
             ReloadNode* row = AppendChildInt(AppendChild(d.root, "rows"), "y", 1);
             // 70000 doesn't fit 16 bits; cut down it would be 4464, so it must be refused and not
             // stored as another zone.
             SetNodeBytes(AppendChild(AppendChildInt(row, "zone", 70000), "spans"), "\x00\x02", 2);
         },
         "DeserializeZoneTiles: bad zone id 70000", true},
        {"no rows",
         [](DocBuilder& d) {
             SetChildInt(d.root, "w", 5);
             SetChildInt(d.root, "h", 5);
             AppendChild(d.root, "zones");
         },
         "DeserializeZoneTiles: No 'rows' node!", true},
    };
    for (const Case& c : cases) {
        // Every case starts from a 2 by 2 map with zone 9 in its corner. Since the documents that
        // get far enough say 5 by 5, the width alone tells whether the map was made again.
        CreateZoneMap(zmap, 2, 2);
        SetZoneTile(zmap, 9, 1, 1);
        // Empties the log, so a line from an earlier case can't satisfy this one.
        write_test_file(tmp.file("g_debug.txt"), "");
        DocBuilder d;
        c.build(d);
        d.save(path);
        LoadZoneMap(zmap, path);
        EXPECT_NE(read_log().find(c.line), std::string::npos) << c.what << ": " << read_log();
        // Once the size and the "zones" node are accepted the old map is gone, and a later error
        // leaves a new map without tiles. Errors before that point must leave the old map whole.
        if (c.map_remade) {
            EXPECT_EQ(zmap.wide, 5) << c.what;
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 5; ++x) EXPECT_TRUE(zones_at(x, y).empty()) << c.what;
        } else {
            EXPECT_EQ(zmap.wide, 2) << c.what;
            EXPECT_TRUE(CheckZoneAtTile(zmap, 9, 1, 1)) << c.what << ": the map was changed";
        }
    }
}

TEST_F(ZoneMaps, TilesOffTheMapAndOddBytesAreSkipped) {
    DocBuilder d;
    SetChildInt(d.root, "w", 4);
    SetChildInt(d.root, "h", 2);
    AppendChildInt(AppendChild(d.root, "zones"), "zone", 2);
    ReloadNode* rows = AppendChild(d.root, "rows");
    // Row 0 says 2 columns outside, then 9 inside, on a map only 4 wide: columns 2 and 3 are set
    // and the other seven dropped.
    SetNodeBytes(AppendChild(AppendChildInt(AppendChildInt(rows, "y", 0), "zone", 2), "spans"), "\x02\x09\x01", 3);
    // Row 7 doesn't exist on a map 2 high, so all of it is skipped, without a log line.
    SetNodeBytes(AppendChild(AppendChildInt(AppendChildInt(rows, "y", 7), "zone", 2), "spans"), "\x00\x04", 2);
    d.save(tmp.file("off.z"));
    LoadZoneMap(zmap, tmp.file("off.z"));
    EXPECT_EQ(GetZoneInfo(zmap, 2)->numtiles, 2) << "columns 2 and 3 of row 0; the rest lies off the map";
    EXPECT_TRUE(CheckZoneAtTile(zmap, 2, 3, 0));
    EXPECT_EQ(read_log(), "");
}

TEST_F(ZoneMaps, AMissingDocumentChangesNothing) {
    CreateZoneMap(zmap, 3, 3);
    SetZoneTile(zmap, 1, 0, 0);
    LoadZoneMap(zmap, tmp.file("none.z"));
    EXPECT_TRUE(CheckZoneAtTile(zmap, 1, 0, 0));
    EXPECT_NE(read_log(), "");  // the document loader says why
}

}  // namespace
