// mapdatacommands.cpp
#include "scripts/mapdatacommands.h"

#include <cstdint>

#include "field/currentmap.h"
#include "field/maploading.h"
#include "field/mapview.h"
#include "field/menustack.h"
#include "field/playstate.h"
#include "foundation/gamestate.h"
#include "gamedata/lumpnames.h"
#include "gamedata/tilemaps.h"
#include "presentation/tilemapdraw.h"
#include "scripts/commandtable.h"
#include "scripts/scriptargchecks.h"
#include "scripts/scriptstate.h"

namespace {

constexpr int32_t kLastScriptGmapWord = 19;  // the words scripts may read and write

bool script_gmap_word(int32_t i) { return i >= 0 && i <= kLastScriptGmapWord && i <= gmap.ubound(); }

void read_gmap() {
    if (script_gmap_word(script_args[0])) script_command_result = gmap[script_args[0]];
}

void write_gmap() {
    const int32_t i = script_args[0];
    const int32_t value = script_args[1];
    if (!script_gmap_word(i)) return;
    gmap[i] = value;
    switch (i) {
        case gmapMinimap:
        case gmapSaveAnywhere: update_menu_items(); break;  // menu items depend on them
        case gmapNameDisplay: notify_ticks = 0; break;      // a map name shown goes at once
        case gmapEdgeMode: apply_map_edge_tile(); break;
        case gmapEdgeTile:
            if (gmap[gmapEdgeMode] == 2) set_outside_tile(value);
            break;
        case gmapWalkaboutLayering: setup_walkabout_layers(); break;
        default: break;
    }
    lump_reloading[reloadGmap].dirty = true;
}

// The width (or height) of a map in tiles: the current map's from mapsize,
// another's from the header of its tile lump, even one the header checks
// refuse; 0 when that lump cannot be opened.
int32_t map_extent(bool width) {
    const int32_t map = command_arg_count() < 1 ? -1 : script_args[0];
    if (map == -1 || map == curmap.id) return width ? mapsize.x : mapsize.y;
    if (!check_range_arg(map, 0, gen[genMaxMap], "map number", "", true, 5)) return 0;
    TilemapInfo info;
    GetTilemapInfo(maplumpname(map, "t"), info);
    return width ? info.wide : info.high;
}

void map_width() { script_command_result = map_extent(true); }
void map_height() { script_command_result = map_extent(false); }

const ScriptCommandEntry kCommands[] = {
    {178, read_gmap, 1, "readgmap"},
    {179, write_gmap, 2, "writegmap"},
    {180, map_width, 1, "mapwidth"},
    {181, map_height, 1, "mapheight"},
};

}  // namespace

void register_map_data_commands() { register_command_family(kCommands); }
