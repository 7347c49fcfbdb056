// mapscriptfixture.cpp
#include "support/mapscriptfixture.h"

#include <filesystem>

#include "field/currentmap.h"
#include "field/maploading.h"
#include "field/tilesetcache.h"
#include "foundation/gamestate.h"
#include "gamedata/tilemaps.h"
#include "presentation/spritecache.h"
#include "support/testbackend.h"

// Gives NPC script tests a window and a square map to act on. SetUp notes the log's length last,
// so lines written during setup can be told from the test's own. TearDown releases the pictures
// before it closes the window.
void MapScriptTest::SetUp() {
    NPCScriptTest::SetUp();
    open_test_window();
    std::filesystem::create_directories(workingdir);
    make_tile_map(kFixtureMapSize, kFixtureMapSize);
    setup_log_size = read_log().size();
}

void MapScriptTest::TearDown() {
    // The tilesets' pictures go back to the sprite cache, and it lets go
    // of them, while graphics still run.
    free_tileset_cache(tilesets);
    sprite_empty_cache();
    close_test_window();
    NPCScriptTest::TearDown();
    size_gmap();
}

void MapScriptTest::make_tile_map(int32_t wide, int32_t high, int32_t layers, int32_t edge) {
    size_gmap();
    gmap[gmapEdgeMode] = edge;
    // The tile, wall, foe and zone maps below are all made to this one size and have to stay in
    // step with it.
    mapsize = {wide, high};
    CreateTilemaps(maptiles, wide, high, layers);
    CreateTilemap(passmap, wide, high, 0);
    CreateTilemap(foemap, wide, high, 0);
    CreateZoneMap(zonemap, wide, high);
}
