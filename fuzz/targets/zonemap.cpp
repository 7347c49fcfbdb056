// zonemap.cpp - zone maps from their tree documents, whole and into an
// area, then read tile by tile. Input: the document.
#include <vector>

#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "gamedata/zonemaps.h"
#include "support/fuzzharness.h"
#include "support/zonebuilder.h"

FUZZ_TARGET(data, size) {
    const std::string path = fuzz_write_file(fuzz_scratch_folder() + "map.z00",
                                             std::string_view(reinterpret_cast<const char*>(data), size));
    ZoneMap zmap;
    CreateZoneMap(zmap, 20, 12);
    LoadZoneMap(zmap, path);
    std::vector<int32_t> ids;
    for (int32_t y = 0; y < zmap.high && y < 16; ++y)
        for (int32_t x = 0; x < zmap.wide && x < 16; ++x) {
            GetZonesAtTile(zmap, ids, x, y);
            for (int32_t id : ids) CheckZoneAtTile(zmap, id, x, y);
        }
    if (ReloadDocument* doc = LoadDocument(path, LOAD_WHOLE_DOCUMENT)) {
        DeserializeZoneTiles(zmap, doc->root);
        FreeDocument(doc);
    }
    DeleteZoneMap(zmap);
}

FUZZ_SEEDS(seeds) {
    // Written by the game's writer from a zone map, and by the tests' own writer.
    ZoneMap zmap;
    CreateZoneMap(zmap, 24, 14);
    for (int32_t x = 0; x < 10; ++x) SetZoneTile(zmap, 1, x, 2);
    for (int32_t id = 2; id <= 17; ++id) SetZoneTile(zmap, id, 5, 5);  // a crowded tile
    GetZoneInfo(zmap, 1)->name = "River";
    GetZoneInfo(zmap, 3)->extra = {1, 2, 3};
    const std::string path = fuzz_scratch_folder() + "seed.z00";
    SaveZoneMap(zmap, path);
    seeds.add("whole", fuzz_read_file(path));
    ZoneArea area{4, 4, 6, 6};
    SaveZoneMap(zmap, path, &area);
    seeds.add("area", fuzz_read_file(path));
    DeleteZoneMap(zmap);
    write_test_zone_lump(path, 16, 10, {{1, "one", {{0, 0}, {1, 0}, {15, 9}}, {}}, {9, "", {{3, 3}}, {4, 0, 0}}});
    seeds.add("handmade", fuzz_read_file(path));
    fuzz_reset();
}
