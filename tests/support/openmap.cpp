// openmap.cpp
#include "support/openmap.h"

#include "field/currentmap.h"
#include "field/maploading.h"
#include "field/party.h"
#include "gamedata/tilemaps.h"

// Gives field tests a blank map made in memory. Set-up runs the base fixture, sizes gmap and
// builds a 10 x 8 map; a test may then replace the map and place walkers and heroes on it.
void OpenMapTest::SetUp() {
    FieldTest::SetUp();
    size_gmap();
    make_map(10, 8);
}

void OpenMapTest::TearDown() {
    size_gmap();
    FieldTest::TearDown();
}

void OpenMapTest::make_map(int32_t wide, int32_t high) {
    mapsize = {wide, high};
    CreateTilemaps(maptiles, wide, high, 1);
    CreateTilemap(passmap, wide, high, 0);
    CreateTilemap(foemap, wide, high, 0);
    CreateZoneMap(zonemap, wide, high);
}

void OpenMapTest::put_walker(int32_t walker, int32_t tx, int32_t ty) {
    // Walkers are spaced along the trail, so at 5 points apart walker 2 stands at point 10. The
    // points between are left alone.
    const size_t point = size_t(walker) * kTrailRankSpacing;
    trail.catx[point] = tx * kMapTileSize;
    trail.caty[point] = ty * kMapTileSize;
}

void OpenMapTest::add_hero(int32_t slot, int32_t hp) {
    hero[size_t(slot)] = 1;
    herostate[size_t(slot)].cur[kStatHP] = hp;
    herostate[size_t(slot)].max[kStatHP] = hp;
}
