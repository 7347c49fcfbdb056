// restartpoint.cpp
#include "field/restartpoint.h"

#include <string>

#include "field/currentmap.h"
#include "field/fadein.h"
#include "field/fieldhooks.h"
#include "field/gameloop.h"
#include "field/heromovement.h"
#include "field/mapentry.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/songs.h"
#include "field/tempcopies.h"
#include "field/textboxes.h"
#include "field/vehicles.h"
#include "field/walkabouts.h"
#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/scriptpackage.h"
#include "gamedata/uicolors.h"
#include "presentation/controls.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/masterpalettes.h"
#include "presentation/planarpages.h"
#include "presentation/videopages.h"

namespace {

// Carries the program from one play to the next: restart_point repeats start_play and play_game
// until the player leaves. start_play resets the shared state, lets the title and load menus
// choose, then either starts a new game or resumes a saved one. Both ways end in a prepared map,
// which play_game then runs on. The menus answer with one number, where 0 and up is a save slot
// and the negative values are the other choices.
constexpr int32_t kTitlePage = 3;     // the title backdrop is kept on this page
constexpr int32_t kNewGame = -1;      // save_slot_menu's answers below 0
constexpr int32_t kExitGame = -2;
constexpr int32_t kLoadAfterTitle = 1;  // save_slot_menu modes
constexpr int32_t kLoadWithoutTitle = 2;

bool title_on() { return !readbit(gen, genBits, genbitSkipTitle); }
bool load_menu_on() { return !readbit(gen, genBits, genbitSkipLoadMenu); }

// Steps 1-6: what every play starts from.
void prepare_play() {
    current_palette = gen[genMasterPal];
    loadpalette(masterpal, current_palette);
    LoadUIColors(uicolors, current_palette);
    // Has to follow LoadUIColors, because it copies one of the UI colours into every script
    // string.
    reset_plotstrings_color();
    place_party_at_start();
    party_died = 0;
    quit_request = 0;
    last_formation = -1;
    script_debug_flags = 0;
    // The menu definitions are found in the working folder whenever a menu opens.
    load_script_lookup(script_lookup);
    copy_battle_lumps_to_tmpdir();
    drop_script_requests();
    pending_load_slot = 0;
    textbox_state.choice_cursor = 0;
    textbox_state.showing = textbox_state.fully_shown = 0;
    textbox_state.show_lines = 0;
    textbox_state.sayer = -1;
    textbox_state.id = -1;
}

// The title and load menus: a slot to load, kNewGame or kExitGame.
int32_t choose_new_or_saved_game() {
    // Stays the answer when both menus are switched off, or when a script asked for a new game.
    int32_t choice = kNewGame;
    if (title_on() && !newgame_restart) {
        // Leaving at the title returns at once, without the stop of the music and the fade below;
        // an exit chosen in the load menu passes through both.
        if (!show_title_screen()) return kExitGame;
        if (load_menu_on()) choice = save_slot_menu(kLoadAfterTitle);
    } else if (load_menu_on() && !newgame_restart) {
        // show_title_screen, which otherwise starts this music, is not run on this path.
        if (gen[genTitleMus] > 0) playsong(gen[genTitleMus] - 1);
        choice = save_slot_menu(kLoadWithoutTitle);
    }
    // Cleared after use, so a script's request skips the menus for one start only.
    newgame_restart = false;
    stopsong();
    fade_out_and_mark(0, 0, 0);
    return choice;
}

// The saved vehicle's NPC, checked: a save from before the game changed
// may name an NPC that is gone, hidden, or no vehicle now.
void restore_saved_vehicle() {
    const int32_t n = vstate.npc;
    // Widened first, since taking 1 from the smallest 32-bit number would overflow, and n has not
    // been checked yet.
    const std::string ref = "Vehicle NPC ref " + std::to_string(int64_t(n) - 1) + " in save state ";
    std::string fault;
    if (n < 0 || n >= kNPCInstances) {
        fault = "is not an NPC slot";
    } else {
        // The order of the tests guards the indexing: ids of 0 and below are ruled out before id -
        // 1 is used, and the size is checked before the definition is read.
        const NPCInst& inst = npc[size_t(n)];
        if (inst.id == 0)
            fault = "does not exist in game anymore";
        else if (inst.id < 0)
            fault = "is now disabled by tags";
        else if (size_t(inst.id - 1) >= npcdefs.size())
            fault = "has an NPC definition the map does not have";
        else if (npcdefs[size_t(inst.id - 1)].vehicle <= 0)
            fault = "is not a vehicle anymore";
    }
    if (!fault.empty()) {
        debug(ref + fault);
        // A vehicle that cannot be restored is dismounted rather than ending the load.
        start_vehicle_dismount();
        return;
    }
    const NPCInst& inst = npc[size_t(n)];
    // Both numbers are stored one higher than what they name: NPC id 3 reads definition 2, and a
    // vehicle value of 5 there gives vehicle 4.
    vstate.id = npcdefs[size_t(inst.id - 1)].vehicle - 1;
    create_walkabout_shadow(inst.sl);
}

}  // namespace

bool show_title_screen() {
    // Without the page, loadmxs would hand back a new frame nobody frees.
    if (Frame* backdrop = page_frame(kTitlePage, "show_title_screen"))
        loadmxs(lumpbase + ".mxs", gen[genTitle], backdrop);
    // This only asks for the fade; fade_in_step in the loop carries it out after the backdrop has
    // been presented.
    request_fade_in(1);
    if (gen[genTitleMus] > 0) playsong(gen[genTitleMus] - 1);
    refresh_keys(false);
    for (;;) {
        setwait(tickms);
        refresh_keys(false);
        readcontrols();
        // Tested before the any-key check, which would otherwise take a cancel key as the wish to
        // go on.
        if (controls[ccCancel] > 1) return false;
        if (anykeypressed(true)) return true;
        copypage(kTitlePage, vpage);
        present_page(vpage);
        fade_in_step();
        dowait();
    }
}

void start_new_game() {
    clearpage(0, uicolor_of(0));
    clearpage(1, uicolor_of(0));
    // Hero number 1 is definition 0, and level -1 takes the level from that definition. Slot 0 is
    // an active slot, so the map is prepared with a hero in the caravan.
    addhero(1, 0, -1);
    if (gen[genNewGameScript] > 0) trigger_script(gen[genNewGameScript], true, "newgame", "");
    prepare_map(false, false);
}

void resume_saved_game(int32_t slot) {
    load_saved_game(slot);
    reset_plotstrings_color();
    if (gen[genLoadGameScript] > 0) {
        trigger_script(gen[genLoadGameScript], true, "loadgame", "");
        // The script sees -1 for the quick save and the plain slot number for the others.
        trigger_script_arg(0, slot == kQuickSaveSlot ? -1 : slot, "slot");
    }
    curmap.same = -1;
    prepare_map(false, true);
    // Comes after prepare_map, because the check reads the NPCs and definitions of the map being
    // resumed.
    if (vstate.active) restore_saved_vehicle();
    refresh_party_and_tags();
}

bool start_play() {
    prepare_play();
    const int32_t choice = choose_new_or_saved_game();
    if (choice == kExitGame) return false;
    // Slot 0 is a valid save, so the test includes it; only kNewGame is left for the other branch.
    if (choice >= 0)
        resume_saved_game(choice);
    else
        start_new_game();
    return true;
}

void restart_point() {
    // Each turn is one whole play. The loop ends when start_play reports an exit or play_game
    // answers leave; after another ending the state is prepared afresh and the menus may come up
    // again.
    while (start_play())
        if (play_game() == PlayEnd::leave) return;
}
