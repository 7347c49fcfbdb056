// mapscriptfixture.cpp
#include "support/mapscriptfixture.h"

#include <filesystem>

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/maploading.h"
#include "field/runstate.h"
#include "foundation/gamestate.h"
#include "gamedata/tilemaps.h"
#include "presentation/spritecache.h"
#include "scripts/scriptstate.h"
#include "support/fieldstate.h"
#include "support/testbackend.h"

void MapScriptTest::SetUp() {
    ScriptTest::SetUp();
    open_test_window();  // commands that close a text box read the keys
    std::filesystem::create_directories(workingdir);
    reset_field_state();
    errlvl = 7;  // reports are logged, never shown
    make_map(10, 10);
    setup_log_size = read_log().size();
}

void MapScriptTest::TearDown() {
    reset_field_state();
    sprite_empty_cache();
    reset_field_hooks();
    size_gmap();
    close_test_window();
    ScriptTest::TearDown();
}

void MapScriptTest::make_map(int32_t wide, int32_t high, int32_t layers, int32_t edge) {
    size_gmap();
    gmap[gmapEdgeMode] = edge;
    mapsize = {wide, high};
    CreateTilemaps(maptiles, wide, high, layers);
    CreateTilemap(passmap, wide, high, 0);
    CreateTilemap(foemap, wide, high, 0);
    CreateZoneMap(zonemap, wide, high);
}

int32_t MapScriptTest::eval(const std::string& expr) {
    run_fresh("do(setvar(&g0, " + expr + "))");
    return globals[0];
}
