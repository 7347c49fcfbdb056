// npcscriptfixture.cpp
#include "support/npcscriptfixture.h"

#include <algorithm>

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/npcvisibility.h"
#include "field/walkabouts.h"
#include "field/mapview.h"
#include "gamedata/tilemaps.h"
#include "presentation/spritecache.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptstate.h"
#include "scripts/start.h"
#include "support/fieldstate.h"

namespace {
// Puts a known small map and a fixed set of NPCs under the script engine for each test. Set-up
// starts from the base script fixture, clears the field, starts the scripts, then builds the map
// and places the NPCs; tear-down clears the field's state before the base fixture ends.
// Expressions are checked by running them as scripts and reading a global back.
constexpr int kErrorDialogOff = 99;  // above every report's level
}

void NPCScriptTest::SetUp() {
    ScriptTest::SetUp();
    reset_field_state();
    // The field's fixture records the triggers; these tests run them.
    start_scripts();
    // Reports are logged and read by the tests; none stops for a dialog.
    errlvl = kErrorDialogOff;
    make_map(false);
    place_npcs();
}

void NPCScriptTest::TearDown() {
    reset_field_state();
    delete_all_walkabout_slices();
    sprite_empty_cache();
    reset_field_hooks();
    ScriptTest::TearDown();
}

void NPCScriptTest::make_map(bool wraps) {
    const int32_t n = kFixtureMapSize;
    mapsize = {n, n};
    UnloadTilemap(passmap);
    passmap = TileMap{n, n, std::vector<uint8_t>(size_t(n) * size_t(n)), 0};
    gmap.redim(0, gmapAvoidZone);
    std::fill(gmap.items.begin(), gmap.items.end(), 0);
    gmap[gmapEdgeMode] = wraps ? 1 : 0;
    DeleteZoneMap(zonemap);
    CreateZoneMap(zonemap, n, n);
}

void NPCScriptTest::clear_npcs() { ClearNPCInsts(npc); }

void NPCScriptTest::place_npcs() {
    clear_npcs();
    ClearNPCTypes(npcdefs);
    npcdefs.assign(3, NPCType{});
    for (int32_t d = 0; d < 3; ++d) {
        npcdefs[size_t(d)].picture = d + 1;
        npcdefs[size_t(d)].palette = -1;
    }
    // Only instance 3 uses this definition, so it is the one whose visibility hangs on the tag.
    npcdefs[2].tag1 = kFixtureHiddenTag;
    const int32_t defs[] = {0, 1, 0, 2, 1};
    for (int32_t i = 0; i < 5; ++i) {
        NPCInst& n = npc[size_t(i)];
        // The id is stored one above the definition number: instance 3 uses definition 2 and gets
        // id 3.
        n.id = defs[i] + 1;
        n.x = (i + 1) * kMapTileSize;
        n.y = (i + 1) * kMapTileSize;
        n.d = 2;
    }
    // This comes last because visibility depends on the definitions' tags and the instances set
    // above.
    update_npc_visibility();
}

int32_t NPCScriptTest::value(const std::string& expression) {
    // Global 0 carries the result out, so a test cannot keep a value of its own there across a
    // call.
    run_fresh("do(setvar(&g0, " + expression + "))");
    return globals[0];
}
