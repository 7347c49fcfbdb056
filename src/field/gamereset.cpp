// gamereset.cpp
#include "field/gamereset.h"

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/mapstate.h"
#include "field/mapview.h"
#include "field/maploading.h"
#include "field/menustack.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/plottimers.h"
#include "field/programexit.h"
#include "field/runstate.h"
#include "field/songs.h"
#include "field/tags.h"
#include "field/textboxes.h"
#include "field/tilesetcache.h"
#include "field/vehicles.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "gamedata/generaldata.h"
#include "gamedata/uicolors.h"
#include "presentation/audio.h"
#include "presentation/graphicscore.h"
#include "presentation/palette16.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"
#include "ui/gameslices.h"
#include "ui/slices.h"

namespace {

// Takes play apart in two degrees. reset_game_state empties the shared play state but keeps the
// game open, so that a saved or new game can fill it again; cleanup_after_game also drops the
// game's tilesets, maps, scripts and sprites, then ends the program or makes ready for another
// choice.
constexpr int kTitlePages = 4;  // pages 0-3: shown, drawn, and the title's backdrop

// The general data as the game has it. The joystick word is set only by
// the game choice and the calibration, never by the game: it stays.
void reload_general_data() {
    const int32_t joystick_word = gen[genJoy];
    load_gen(gen_lump_path(), "General data is missing from " + gamefile);
    gen[genJoy] = joystick_word;
}

void reset_plotstrings() {
    plotstrings.fill(PlotString{});
    reset_plotstrings_color();
}

void reset_map_and_party_position() {
    // Just the leader's point of the trail is zeroed; place_party_at_start later fills the whole
    // trail with positions.
    curmap.id = 0;
    trail.catx[0] = trail.caty[0] = trail.catz[0] = trail.catd[0] = 0;
    camera = {0, 0};
}

void rebuild_game_slices() {
    // The walkabouts point into the slice tree, so they go before it is set up anew, and the
    // heroes' are made again once the new tree stands.
    delete_all_walkabout_slices();
    SliceDebugDump();
    SetupGameSlices();
    init_hero_walkabouts();
}

}  // namespace

void reset_game_state(std::string& caption) {
    reset_map_and_party_position();
    textinput_enabled = 0;
    tick_count = 0;
    gold = 0;
    caption.clear();
    // Undoes what scripts and play changed in gen, such as the suspend bits, before the rest is
    // reset.
    reload_general_data();
    ClearNPCInsts(npc);
    clear_tags();
    clear_party();
    empty_party_inventory();
    clear_script_globals();
    reset_vehicle_state();
    clear_textbox_state();
    reset_plotstrings();
    close_all_menus();
    delete_temp_map_states();
    stop_all_scripts();
    if (running_as_slave) reload_changed_scripts();
    reset_plot_timers();
    rebuild_game_slices();
}

void cleanup_after_game() {
    clear_textbox_state();
    forget_all_scripts();
    free_tileset_cache(tilesets);
    refresh_map_slice_tilesets();
    UnloadTilemaps(maptiles);
    UnloadTilemap(passmap);
    UnloadTilemap(foemap);
    DeleteZoneMap(zonemap);
    sprite_empty_cache();
    palette16_empty_cache();
    delete_all_walkabout_slices();
    SliceDebugDump();
    stopsong();
    reset_sfx();

    // The program ends here for a preselected game, so the steps below serve a game picked in the
    // file browser, after which another can be chosen.
    if (game_preselected) exit_program(true, 0);

    cleanup_temp_files();
    fade_out_and_mark(0, 0, 0);
    for (int32_t page = 0; page < kTitlePages; ++page) clearpage(page, uicolor_of(0));
    gamefile.clear();
}
