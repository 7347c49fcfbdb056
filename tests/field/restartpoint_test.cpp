// restartpoint_test.cpp - every play's start: the title and load menus, the
// new game, a saved game put into the world (its vehicle checked), the
// reset of play state, the clean-up when the game is left, and the
// "Quit Playing?" prompt
#include "field/restartpoint.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/gamereset.h"
#include "field/menustack.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/plottimers.h"
#include "field/programexit.h"
#include "field/quitprompt.h"
#include "field/runstate.h"
#include "field/tags.h"
#include "field/textboxes.h"
#include "field/vehicles.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "gamedata/binsize.h"
#include "gamedata/generaldata.h"
#include "gamedata/herodefs.h"
#include "gamedata/uicolors.h"
#include "presentation/controls.h"
#include "presentation/frame.h"
#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/masterpalettes.h"
#include "presentation/planarpages.h"
#include "support/exitguard.h"
#include "support/mapfixture.h"
#include "support/maplumps.h"
#include "support/recordlumps.h"
#include "support/testbackend.h"
#include "ui/gameslices.h"
#include "ui/slices.h"

namespace {

namespace fs = std::filesystem;

// The keys about to be read, by the number of readings the screen under
// test has made before (each reading of the keys calls it first). A screen
// that reads once before its first tick reads for tick t at reading t.
void (*key_script)(size_t reads) = nullptr;
// Counts the readings since keys() was last called, which lets a script say at which tick a key
// goes down or up.
size_t key_reads = 0;
// Stands in for the backend's key reading. The script runs first, so a key it changes is already
// seen by the same reading, and the first reading gets 0 because the counter goes up afterwards.
void scripted_keybits(int32_t* keys) {
    if (key_script) key_script(key_reads);
    ++key_reads;
    testgfx_keybits(keys);
}
// Sends a press or release only when the state changes. Scripts run at each reading, and a held
// key would otherwise be pressed anew every time.
void set_key(int scancode, bool down) {
    const bool is_down = testgfx_state().key_down[size_t(scancode)];
    if (down && !is_down) testgfx_press_key(scancode);
    if (!down && is_down) testgfx_release_key(scancode);
}

// What the fakes of the save slots saw.
struct SlotMenuCall {
    int32_t mode;
    int32_t song;  // current_song while it showed
};
std::vector<SlotMenuCall> slot_menu_calls;
// What the fake menu returns: -1 starts a new game, -2 leaves, and 0 or more is the slot to load.
int32_t slot_menu_answer = -1;
std::vector<int32_t> loaded_slots;
// This is a plain function pointer, so a lambda stored here cannot capture and has to take its
// values from globals.
void (*on_load)() = nullptr;  // what the fake load puts into the play state
int global_clears = 0, script_kills = 0, script_reloads = 0, inventory_clears = 0;

constexpr int kEscapeOnTitle = kScEsc;
constexpr uint8_t kTitleColour = 7;  // the title backdrop's pixels

// Whether a frame of the title backdrop was shown since the test began.
bool title_shown() {
    // One pixel is enough because the test backdrop is a single colour. All frames recorded so far
    // are searched, so a test with several starts has to clear them in between.
    for (const TestPresent& p : testgfx_state().presents)
        if (!p.pixels.empty() && p.pixels[0] == kTitleColour) return true;
    return false;
}

// Gives start_play a small complete game with a palette, a hero, an item, a title backdrop and
// battle lumps. Keys come from a script and the save slots from fakes, so screens that wait for
// the player end by themselves.
class RestartPoint : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        open_test_window();
        clear_input_state();
        reset_controls();
        // From here the screens' key readings go through the script, which is how a test can press
        // a key while start_play is still running.
        gfx_backend_slots.io_keybits = scripted_keybits;
        key_script = nullptr;
        key_reads = 0;
        MasterPalette pal;
        load_default_master_palette(pal);
        // Palette 0 is stored and then named as the master palette, so the game has a real one to
        // load.
        savepalette(pal, 0);
        gen[genMasterPal] = 0;
        gen[genMaxHero] = 0;
        save_gen(game.lump(".gen"));
        TestHeroesDoc().save(game);
        HeroDef first;
        first.name = "Wren";
        first.def_level = 2;
        saveherodata(first, 0);
        gen[genMaxItem] = 0;
        write_items(game, item_records(1));
        save_gen(game.lump(".gen"));
        // The backdrop is one flat colour, stored as picture 0 and freed once it is in the lump.
        // genTitle then points to that picture.
        Frame* backdrop = frame_new(320, 200, 1, true);
        frame_clear(backdrop, kTitleColour);
        storemxs(lumpbase + ".mxs", 0, backdrop);
        frame_unload(&backdrop);
        gen[genTitle] = 0;
        // The battle lumps every game has, copied for the battles at each start.
        write_test_file(game.lump(".dt1"), "");
        write_test_file(game.lump(".for"), "");
        slot_menu_calls.clear();
        slot_menu_answer = -1;
        loaded_slots.clear();
        on_load = nullptr;
        global_clears = script_kills = script_reloads = inventory_clears = 0;
        install_fakes();
    }
    void TearDown() override {
        // Menus and the restart flag are globals that a test can leave set. A flag left on would
        // make the next start skip its title and load menu.
        close_all_menus();
        newgame_restart = false;
        MapTest::TearDown();
        close_test_window();
        clear_input_state();
        reset_controls();
    }
    // Kept apart from SetUp because the tests with several cases call it again after each
    // reset_field_state.
    static void install_fakes() {
        field_menu_hooks.save_slot_menu = [](int32_t mode) {
            // The song is noted while the menu is up. By the time start_play returns the music has
            // stopped and current_song is -1, so a later look would tell nothing.
            slot_menu_calls.push_back({mode, current_song});
            return slot_menu_answer;
        };
        field_menu_hooks.loadgame = [](int32_t slot) {
            loaded_slots.push_back(slot);
            if (on_load) on_load();
        };
        field_menu_hooks.clear_inventory = [] { ++inventory_clears; };
        field_script_hooks.clear_globals = [] { ++global_clears; };
        field_script_hooks.kill_all_scripts = [] { ++script_kills; };
        field_script_hooks.reload_scripts = [] { ++script_reloads; };
    }
    // The screen under test starts counting its readings of the keys now.
    static void keys(void (*script)(size_t reads)) {
        // The count starts over for every screen, so readings made by an earlier screen do not
        // shift the script's ticks.
        key_reads = 0;
        key_script = script;
    }
    static void set_title(bool title_on, bool load_menu_on) {
        // The bits say what to skip, so the arguments are turned round: a title that is on has its
        // bit cleared.
        setbit(gen, genBits, genbitSkipTitle, !title_on);
        setbit(gen, genBits, genbitSkipLoadMenu, !load_menu_on);
    }
    // Keeps the order in which the triggers fired, so a test can check which script comes first.
    static std::vector<std::string> trigger_kinds() {
        std::vector<std::string> kinds;
        for (const RecordedTrigger& t : recorded_triggers) kinds.push_back(t.kind);
        return kinds;
    }
    // A new game on map 0, without the title and load menus.
    static void start_play_new_game() {
        set_title(false, false);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(start_play());
    }
};

// Enter from the title's third tick on.
void enter_after_two_frames(size_t reads) { set_key(kScEnter, reads >= 3); }
// Esc at once.
void escape(size_t) { set_key(kEscapeOnTitle, true); }

TEST_F(RestartPoint, AKeyOnTheTitleAndNewGameInTheLoadMenuStartANewGame) {
    gen[genNewGameScript] = 9;
    // Start positions are in tiles of 20 pixels, so 3 and 4 become 60 and 80 in the hero trail.
    gen[genStartX] = 3;
    gen[genStartY] = 4;
    set_title(true, true);
    keys(enter_after_two_frames);
    // These are leftovers of a play that has ended. Each must be cleared by the start, or the new
    // play would quit at once or load a slot nobody chose.
    party_died = quit_request = 1;
    script_debug_flags = 3;
    pending_load_slot = 4;

    ASSERT_TRUE(start_play());
    EXPECT_TRUE(title_shown());
    EXPECT_GE(key_reads, 3u) << "the title waits for the key";
    ASSERT_EQ(slot_menu_calls.size(), 1u);
    EXPECT_EQ(slot_menu_calls[0].mode, 1) << "the load menu after the title";
    // Party slots hold the definition number plus one, so 1 is definition 0 and 0 is an empty
    // slot.
    EXPECT_EQ(hero[0], 1) << "hero definition 0 joins in slot 0";
    EXPECT_EQ(count_party_heroes(kLastPartySlot), 1);
    // The new-game script is started before the map's autorun script, and the list compares that
    // order too.
    EXPECT_EQ(trigger_kinds(), (std::vector<std::string>{"newgame", "map autorun"}));
    EXPECT_EQ(recorded_triggers[0].n, 9);
    EXPECT_TRUE(recorded_triggers[0].double_check);
    EXPECT_EQ(curmap.id, 0);
    EXPECT_EQ(mapsize.x, 20) << "map 0 is prepared";
    EXPECT_EQ(trail.catx[0], 60);
    EXPECT_EQ(trail.caty[0], 80);
    EXPECT_EQ(party_died, 0);
    EXPECT_EQ(quit_request, 0);
    EXPECT_EQ(script_debug_flags, 0);
    EXPECT_EQ(pending_load_slot, 0);
    EXPECT_EQ(last_formation, -1);
    EXPECT_EQ(current_song, -1) << "the music stops before play";
}

TEST_F(RestartPoint, TheTitleAndLoadMenuShowAsTheGameAndARestartSay) {
    struct Case {
        const char* name;
        bool title, load_menu, restart;
        int32_t slot_mode;  // 0: no load menu
        int32_t song_in_menu;
    };
    const Case cases[] = {
        {"both on", true, true, false, 1, 4},
        {"title only", true, false, false, 0, 0},
        // The title's song still plays for a load menu without the title.
        {"load menu only", false, true, false, 2, 4},
        {"neither", false, false, false, 0, 0},
        {"a new-game restart skips both", true, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        reset_field_state();
        install_fakes();
        // title_shown looks through all recorded frames, so the title of an earlier case would
        // count for this one.
        testgfx_state().presents.clear();
        slot_menu_calls.clear();
        set_title(c.title, c.load_menu);
        // The general data holds the song number plus one.
        gen[genTitleMus] = 5;  // song 4
        newgame_restart = c.restart;
        keys(enter_after_two_frames);
        ASSERT_TRUE(start_play()) << c.name;
        EXPECT_EQ(title_shown(), c.title && !c.restart) << c.name;
        if (c.slot_mode == 0) {
            EXPECT_TRUE(slot_menu_calls.empty()) << c.name;
        } else {
            ASSERT_EQ(slot_menu_calls.size(), 1u) << c.name;
            // The mode tells the menu how it was reached: 1 after the title, 2 when it is the
            // first screen.
            EXPECT_EQ(slot_menu_calls[0].mode, c.slot_mode) << c.name;
            EXPECT_EQ(slot_menu_calls[0].song, c.song_in_menu) << c.name;
        }
        EXPECT_EQ(hero[0], 1) << c.name << ": a new game";
        // The restart flag works for one start; left set, it would hide the title at the next
        // start too.
        EXPECT_FALSE(newgame_restart) << c.name;
        EXPECT_EQ(current_song, -1) << c.name;
    }
}

// Both ways out make start_play return false before a hero joins or a script is triggered. Esc on
// the title also skips the load menu.
TEST_F(RestartPoint, EscOnTheTitleOrExitInTheLoadMenuLeavesTheGame) {
    set_title(true, true);
    keys(escape);
    EXPECT_FALSE(start_play());
    EXPECT_TRUE(slot_menu_calls.empty());
    EXPECT_EQ(hero[0], 0);

    // The Esc script is still installed, but with the title off it is the fake menu's -2 that
    // leaves. The one recorded call proves the menu was reached.
    set_title(false, true);
    slot_menu_answer = -2;
    EXPECT_FALSE(start_play());
    EXPECT_EQ(slot_menu_calls.size(), 1u);
    EXPECT_EQ(hero[0], 0);
    EXPECT_TRUE(recorded_triggers.empty());
}

// With a preselected game there is no choice of games to go back to, so the clean-up ends the
// program with exit code 0. The next test has the flag off, and there the clean-up returns.
TEST_F(RestartPoint, LeavingAPreselectedGameEndsTheProgram) {
    set_title(true, true);
    keys(escape);
    EXPECT_PROGRAM_EXIT(
        {
            field_hooks.exit_program = field_exit_program;
            game_preselected = true;
            if (!start_play()) cleanup_after_game();
        },
        0, "");
}

TEST_F(RestartPoint, LeavingAChosenGameFreesItAndClearsGamefile) {
    gamefile = tmp.file("game.rpgdir");
    game_preselected = false;
    start_play_new_game();
    // Tiles must be loaded first, or finding them gone after the clean-up would prove nothing.
    ASSERT_FALSE(maptiles.empty());
    cleanup_after_game();
    EXPECT_EQ(gamefile, "");
    EXPECT_EQ(SliceTable.Root, nullptr);
    // The walkers' slices belong to the tree that was freed, so their pointers have to be null or
    // the next game would start with dangling ones.
    for (const HeroWalker& w : herowalk) EXPECT_EQ(w.sl, nullptr);
    EXPECT_TRUE(maptiles.empty() || maptiles[0].data.empty());
    EXPECT_EQ(textbox_state.id, -1);
}

// The script gets the slot number as its "slot" argument. The quick save is loaded from its own
// slot, but the script is told -1.
TEST_F(RestartPoint, ASavedGameIsLoadedWithItsSlotForTheLoadGameScript) {
    gen[genLoadGameScript] = 12;
    set_title(false, true);
    struct Case {
        int32_t slot, script_slot;
    };
    for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{kQuickSaveSlot, -1}}) {
        reset_field_state();
        install_fakes();
        loaded_slots.clear();
        slot_menu_answer = c.slot;
        // The fake load puts one hero into the party. If the new-game path ran as well, a second
        // hero would join and the count below would be 2.
        on_load = [] { hero[0] = 1; };
        ASSERT_TRUE(start_play());
        EXPECT_EQ(loaded_slots, std::vector<int32_t>{c.slot});
        ASSERT_FALSE(recorded_triggers.empty());
        const RecordedTrigger& t = recorded_triggers[0];
        EXPECT_EQ(t.kind, "loadgame");
        EXPECT_EQ(t.n, 12);
        ASSERT_EQ(t.args.size(), 1u);
        EXPECT_EQ(t.args[0], (std::pair<std::string, int32_t>{"slot", c.script_slot})) << c.slot;
        EXPECT_EQ(mapsize.x, 20) << "the saved map is prepared";
        EXPECT_EQ(count_party_heroes(kLastPartySlot), 1) << "no new hero joins a loaded game";
    }
}

// The saved vehicle: instance n of map 0, whose instances 0, 1 and 2 are of
// definitions 0, 1 and 2 (2 hidden by its tag), definition 1 vehicle 3.
int32_t saved_vehicle_npc = 0;

TEST_F(RestartPoint, ASavedVehicleWhoseNPCIsGoneOrNoVehicleIsDismounted) {
    // The vehicle is stored as its number plus one: 4 in definition 1 means vehicle 3. Definition
    // 2 depends on tag 40, which is off here, so its NPC is hidden.
    write_map_npc_definitions(0, {{1, -1}, {2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, {3, -1, 0, 0, 0, 0, 0, 0, 0, 40}},
                              getbinsize(binN));
    // The fourth number is the definition plus one. Instance 3 has 8, so it asks for definition 7,
    // which this map does not have.
    write_map_npc_locations_legacy(0, {{0, 2, 3, 1, 2, 0}, {1, 4, 5, 2, 2, 0}, {2, 6, 7, 3, 2, 0}, {3, 8, 9, 8, 2, 0}});
    struct Case {
        int32_t npc;
        // The logged number is one less than vstate.npc: 300 is logged as 299 and 0 as -1.
        std::string logged;  // empty: the vehicle is kept
    };
    const Case cases[] = {
        {1, ""},
        {300, "Vehicle NPC ref 299 in save state is not an NPC slot"},
        {-3, "Vehicle NPC ref -4 in save state is not an NPC slot"},
        {5, "Vehicle NPC ref 4 in save state does not exist in game anymore"},
        {2, "Vehicle NPC ref 1 in save state is now disabled by tags"},
        // An instance of a definition the map lacks is hidden on entering the map.
        {3, "Vehicle NPC ref 2 in save state is now disabled by tags"},
        {0, "Vehicle NPC ref -1 in save state is not a vehicle anymore"},
    };
    set_title(false, true);
    // The log grows through the whole test, so each case compares just the part written since the
    // previous one.
    size_t log_seen = read_log().size();
    for (const Case& c : cases) {
        reset_field_state();
        install_fakes();
        slot_menu_answer = 1;
        // The load function cannot capture the case, so its number travels through this global.
        saved_vehicle_npc = c.npc;
        on_load = [] {
            hero[0] = 1;
            vstate.active = true;
            vstate.npc = saved_vehicle_npc;
            // A vehicle number that is wrong on purpose. When the NPC is accepted the number is
            // taken from its definition again and becomes 3.
            vstate.id = 77;
        };
        ASSERT_TRUE(start_play()) << c.npc;
        const std::string all = read_log();
        const std::string log = all.substr(log_seen);
        log_seen = all.size();
        if (c.logged.empty()) {
            EXPECT_EQ(log, "") << c.npc;
            EXPECT_EQ(vstate.id, 3) << "the NPC's vehicle";
            // The shadow is a slice and not part of the saved state, so it has to be made again
            // for the NPC being ridden.
            EXPECT_NE(LookupSlice(SL_WALKABOUT_SHADOW_COMPONENT, npc[1].sl), nullptr) << "its shadow is back";
            EXPECT_FALSE(vstate.init_dismount || vstate.falling);
        } else {
            EXPECT_NE(log.find(c.logged + "\r\n"), std::string::npos) << log;
            // Getting off can begin in either state, so one of the two is enough.
            EXPECT_TRUE(vstate.init_dismount || vstate.falling) << c.npc << ": getting off";
        }
    }
}

// ---- The reset --------------------------------------------------------------

TEST_F(RestartPoint, AResetClearsThePlayStateAndReadsTheGeneralDataAgain) {
    gen[genJoy] = 0;
    gen[54] = 17;
    // The reset reads the general data from the lump and not from memory, so the 17 has to be
    // written out to be found again.
    save_gen(game.lump(".gen"));
    start_play_new_game();
    // Starting a new game clears the inventory too, and only the reset's own call should be
    // counted. The other counters are still 0 at this point.
    inventory_clears = 0;
    // Play changes what a reset must undo.
    gen[genJoy] = 1;  // set by the game choice: kept
    gen[54] = 40;     // play time: back to the game's
    // Elements go back to 1.0 and not to zero, so 0.5 differs both from the right value and from a
    // plain clearing of memory.
    for (HeroState& h : herostate) {
        h.elements.fill(0.5f);
        h.cur.fill(3);
        h.lev = 4;
        h.hand[1] = {2, 3};
    }
    hero[5] = 2;
    names[5] = "Kit";
    eqstuff[2][1] = 4;
    spell[1][2][3] = 6;
    gold = 500;
    set_tag(30, 1);
    // Two points with different values show how far the reset goes: the first returns to 0, the
    // second keeps its 2.
    trail.catx = {1, 2};
    camera = {40, 60};
    textinput_enabled = 1;
    tick_count = 99;
    plotstrings[4].text = "Hi";
    plotstrings[4].bits = kPlotStringShown;
    plotstrings[4].x = 9;
    timers[2].count = 5;
    timers[2].finish_tick = 8;
    vstate.active = true;
    // Two open menus show that the whole stack is closed and not just the top one.
    add_menu(-1);
    add_menu(-1, true);
    std::string caption = "shown";
    // Stands for the saved NPC state of map 0. If it stayed, the next play could find the NPCs as
    // the last one left them.
    write_test_file(tmpdir + "map0_n.tmp", "x");

    reset_game_state(caption);

    EXPECT_EQ(caption, "");
    EXPECT_EQ(gen[genJoy], 1) << "the joystick word stays";
    EXPECT_EQ(gen[54], 17) << "the game's own general data";
    for (int s = 0; s < kPartySlots; ++s) {
        for (float e : herostate[size_t(s)].elements) ASSERT_EQ(e, 1.0f) << "slot " << s;
        EXPECT_EQ(herostate[size_t(s)].cur[0], 0);
        EXPECT_EQ(herostate[size_t(s)].lev, 0);
        EXPECT_EQ(herostate[size_t(s)].hand[1].x, 0);
        EXPECT_EQ(hero[size_t(s)], 0);
    }
    EXPECT_EQ(names[5], "");
    EXPECT_EQ(eqstuff[2][1], 0);
    EXPECT_EQ(spell[1][2][3], 0);
    EXPECT_EQ(gold, 0);
    EXPECT_EQ(istag(30, 0), 0);
    EXPECT_EQ(curmap.id, 0);
    EXPECT_EQ(trail.catx[0], 0);
    EXPECT_EQ(trail.catx[1], 2) << "only the trail's first point";
    EXPECT_EQ(camera.x, 0);
    EXPECT_EQ(camera.y, 0);
    EXPECT_EQ(textinput_enabled, 0);
    EXPECT_EQ(tick_count, 0);
    EXPECT_EQ(plotstrings[4].text, "");
    EXPECT_EQ(plotstrings[4].bits, 0);
    EXPECT_EQ(plotstrings[4].x, 0);
    EXPECT_EQ(plotstrings[4].col, uicolor_of(13));
    EXPECT_EQ(timers[2].count, 0);
    EXPECT_EQ(timers[2].finish_tick, 8) << "the finish tick is left";
    EXPECT_FALSE(vstate.active);
    EXPECT_EQ(topmenu, -1) << "every menu closed";
    EXPECT_FALSE(fs::exists(tmpdir + "map0_n.tmp")) << "the map state files go";
    for (const NPCInst& n : npc) EXPECT_EQ(n.id, 0);
    EXPECT_EQ(textbox_state.showing, 0);
    EXPECT_EQ(global_clears, 1);
    EXPECT_EQ(inventory_clears, 1);
    EXPECT_EQ(script_kills, 1);
    EXPECT_EQ(script_reloads, 0) << "scripts are read again only for the editor";
    // The reset frees the old slice tree and builds a new one, so the walkers need new slices as
    // well.
    ASSERT_NE(SliceTable.Root, nullptr) << "the game's tree is built again";
    for (const HeroWalker& w : herowalk) EXPECT_NE(w.sl, nullptr);
}

TEST_F(RestartPoint, AResetForTheEditorReadsTheChangedScriptsAgain) {
    // Set as if the editor were running the game. It is put back before the checks because it is a
    // global that would change later tests.
    running_as_slave = true;
    std::string caption;
    reset_game_state(caption);
    running_as_slave = false;
    EXPECT_EQ(script_kills, 1);
    EXPECT_EQ(script_reloads, 1);
}

TEST_F(RestartPoint, AResetWithTheGeneralDataGoneIsFatal) {
    // The name is used for the message only; it is the missing .gen lump of the test game that
    // makes the reset stop with exit code 1.
    gamefile = "/games/lost.rpg";
    fs::remove(game.lump(".gen"));
    std::string caption;
    EXPECT_PROGRAM_EXIT(reset_game_state(caption), 1, "General data is missing from /games/lost.rpg");
}

// ---- "Quit Playing?" --------------------------------------------------------

TEST_F(RestartPoint, QuitPlayingIsAnsweredByWalkingOrUsingPastTheMiddle) {
    // The prompt reads the keys once before its first tick: tick t reads at t.
    struct Case {
        // The prompt returns only once it is answered. A script whose first try must fail
        // therefore goes on to a second answer, or the test would never end.
        const char* name;
        void (*script)(size_t tick);
        bool quits;
    };
    const Case cases[] = {
        // 55 pixels: 11 ticks of walking, the 12th answers.
        {"Left held 11 ticks quits", [](size_t t) { set_key(kScLeft, t >= 1 && t <= 11); }, true},
        // 50 pixels are not past the edge: back to "No" from there.
        {"Left held 10 ticks is not enough", [](size_t t) {
             // Ten ticks at 5 pixels each reach 50, which is not past the edge. Right is then held
             // until the walker has crossed to the other side and answers "No".
             set_key(kScLeft, t >= 1 && t <= 10);
             set_key(kScRight, t > 10);
         }, false},
        {"Left 10 ticks then use quits", [](size_t t) {
             // 50 pixels are well past the 20 that use needs, so Enter answers here although
             // walking alone has not.
             set_key(kScLeft, t >= 1 && t <= 10);
             set_key(kScEnter, t == 12);
         }, true},
        {"Right then use past 20 pixels cancels", [](size_t t) {
             // Five ticks make 25 pixels, just past the 20, this time on the "No" side.
             set_key(kScRight, t >= 1 && t <= 5);
             set_key(kScEnter, t == 7);
         }, false},
        // Use at 20 pixels is not past the middle: Right then walks to "No".
        {"use at 20 pixels does nothing", [](size_t t) {
             // Four ticks make exactly 20 pixels, and the distance has to be greater than that.
             // Enter at tick 6 is ignored, and Right from tick 9 on brings the answer.
             set_key(kScLeft, t >= 1 && t <= 4);
             set_key(kScEnter, t == 6);
             set_key(kScRight, t > 8);
         }, false},
        {"Esc cancels", [](size_t t) { set_key(kEscapeOnTitle, t == 2); }, false},
    };
    for (const Case& c : cases) {
        quit_request = 0;
        // Scripts can end with a key still down, such as Right held to the last tick. It is
        // released here so that the next case starts with no keys pressed.
        for (int k : {int(kScLeft), int(kScRight), int(kScEnter), kEscapeOnTitle}) set_key(k, false);
        keys(c.script);
        quit_playing_prompt();
        EXPECT_EQ(quit_request, c.quits ? 1 : 0) << c.name;
        // The prompt must leave no control active, or the key that answered it would also move the
        // hero or open a menu back in the game.
        for (int i = 0; i <= 7; ++i) EXPECT_EQ(controls[size_t(i)], 0) << c.name << ": control " << i;
    }
    quit_request = 0;
    // The test game has no box borders or walkabout pictures to draw.
    expect_logged_errors();
}

}  // namespace
