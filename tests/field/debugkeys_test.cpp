// debugkeys_test.cpp - the game author's testing keys: each key's effect,
// the keys with Ctrl, the game's switch that turns them all off, the quick
// save and load, the tag list and NPC id overlays, the debug menu's test
// battles and the teleport tool with its map preview
#include "field/debugkeys.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/debugmenu.h"
#include "field/fieldhooks.h"
#include "field/heromovement.h"
#include "field/maploading.h"
#include "field/npcdump.h"
#include "field/playstate.h"
#include "field/restartpoint.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/tagtexts.h"
#include "field/teleporttool.h"
#include "field/testbattles.h"
#include "field/textboxes.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/formations.h"
#include "gamedata/globalstrings.h"
#include "gamedata/tilemaps.h"
#include "presentation/controls.h"
#include "presentation/frame.h"
#include "presentation/keyboard.h"
#include "presentation/tilemapdraw.h"
#include "presentation/videopages.h"
#include "support/dialogfixture.h"
#include "support/fieldstate.h"
#include "support/mapfixture.h"
#include "support/maplumps.h"
#include "ui/uihooks.h"

namespace {

// Slots passed to the save hook, in order. Nothing is written to disk; SetUp empties the list.
std::vector<int32_t> saved_slots;
bool quick_save_present = false;

void record_save(int32_t slot) { saved_slots.push_back(slot); }
// Answers for the quick-save slot alone, so asking about another slot gets no.
bool quick_save_exists(int32_t slot) { return quick_save_present && slot == kQuickSaveSlot; }

// The test's UI colours: word k is colour 100 + k.
constexpr int kColourTagOn = 107;
// Drawn pixels carry these numbers, so a test can tell from the page which colour word was used.
constexpr int kColourTagOff = 102;
constexpr int kColourNPCDefinition = 113;
constexpr int kColourNPCInstance = 115;

// Each test gets a small game in its temporary directory with map 0 loaded, and hooks that record
// saves. The keys work on global state, which both SetUp and TearDown put back.
class DebugKeys : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        game = make_test_game(tmp.path());
        reset_field_state();
        run_tmp = tmp.path() + "run/";
        std::filesystem::create_directory(run_tmp);
        tmpdir = run_tmp;
        ui_hooks.stored_record_size = getbinsize;
        ui_hooks.global_string = read_global_string;
        // The maps must be written before the load calls below read the parts of map 0.
        write_test_maps(game, test_map_plans());
        // The highest map id, so there are two maps: map 0 of 20 x 12 tiles and map 1 of 16 x 10.
        gen[genMaxMap] = 1;
        init_hero_walkabouts();
        curmap.id = 0;
        loadmap_gmap(0);
        loadmap_tilemap(0);
        loadmap_passmap(0);
        loadmap_foemap(0);
        saved_slots.clear();
        quick_save_present = false;
        field_menu_hooks.save_game_to_slot = record_save;
        field_menu_hooks.save_slot_used = quick_save_exists;
        // The flags and the tick length are globals that other tests may have changed.
        clear_flags();
        controls.fill(0);
    }
    void TearDown() override {
        clear_flags();
        // The menus remember their cursor in globals. Left as they are, the next test would start
        // on another line and its key presses would choose something else.
        test_battle_choice = 0;
        debug_menu_choice = 0;
        tag_debug_state = MenuState{};
        controls.fill(0);
        reset_field_state();
        reset_ui_hooks();
        tmpdir.clear();
        DialogTest::TearDown();
    }
    static void clear_flags() {
        tag_debug_on = npc_id_debug_on = walk_through_walls = script_logging = false;
        script_debug_flags = 0;
        // 55 is the start value that several tests compare with to show that a key left the tick
        // length alone.
        tickms = 55;
        show_value_text.clear();
        notify_text.clear();
        notify_ticks = 0;
    }
    // One field tick with these keys newly pressed: the debug keys, then
    // the tag list as the frame draws it; the keys are let go afterwards.
    static void field_tick(const std::vector<int>& keys) {
        // The keys are pressed before tick() because that is when the keyboard state is taken
        // over. The second tick() lets the release be seen, so that the same key counts as newly
        // pressed in the next call.
        for (int k : keys) testgfx_press_key(k);
        tick();
        handle_debug_keys();
        // Comes after the debug keys, so a list that F4 has just turned on is drawn in the same
        // tick.
        if (tag_debug_on) draw_tag_debug();
        for (int k : keys) testgfx_release_key(k);
        tick();
    }
    static bool called(const std::string& call) {
        return std::find(standin_calls.begin(), standin_calls.end(), call) != standin_calls.end();
    }
    // The coordinates are map pixels, 20 to a tile, and go into entry 0 of the trail, which is the
    // leader's place.
    static void put_leader(int32_t x, int32_t y) {
        trail.catx[0] = x;
        trail.caty[0] = y;
    }
    // A copy of the drawn page as a shown frame, for the pixel helpers.
    static TestPresent drawn_page() {
        const Frame* f = vpages[size_t(dpage)];
        TestPresent p{f->w, f->h, std::vector<uint8_t>(size_t(f->w) * size_t(f->h)), 0};
        // Copied row by row, since the pitch of a frame can be larger than its width.
        for (int y = 0; y < f->h; ++y)
            std::copy_n(f->image + int64_t(y) * f->pitch, f->w, p.pixels.begin() + int64_t(y) * f->w);
        return p;
    }
    // The rectangle is cut to the page, so parts of it that lie outside are ignored.
    static bool colour_in(const TestPresent& p, int colour, int x0, int y0, int w, int h) {
        for (int y = std::max(y0, 0); y < std::min(y0 + h, p.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + w, p.width); ++x)
                if (pixel(p, x, y) == colour) return true;
        return false;
    }
    TestGame game;
    std::string run_tmp;
};

// ---- The switch that turns every key off --------------------------------

TEST_F(DebugKeys, TheGamesSwitchTurnsEveryKeyOff) {
    setbit(gen, genBits, genbitNoDebugKeys, 1);
    tag_debug_on = true;  // a script turned the switch on while the list showed
    set_tag(3, -1);
    // Gives F3 something to load; without it the key would have no load to suppress.
    quick_save_present = true;
    // Off the 20-pixel grid and with a step under way, so that Ctrl+F7 would change these values
    // if it worked.
    put_leader(47, 95);
    herowalk[0].xgo = 7;
    // Copied after the switch is set, so the comparison below covers only what the keys do.
    const IntArray gen_before = gen;
    const std::vector<int> keys = {kScF1,  kScF2,  kScF3,         kScF4,          kScF5,     kScF6,
                                   kScF7,  kScF8,  kScF10,        kScF11,         kScMinus,  kScEquals,
                                   kScNumpadPlus, kScNumpadMinus};
    // Each key is tried alone and with Ctrl, since most have a second function with it.
    for (bool ctrl : {false, true})
        for (int key : keys) {
            std::vector<int> pressed = {key};
            if (ctrl) pressed.push_back(kScLeftCtrl);
            // F6 pans only while an arrow is held, so F6 alone would prove nothing.
            if (key == kScF6) pressed.push_back(kScUp);
            tag_debug_state.pt = 3;
            // The list is on, so this also calls draw_tag_debug(). The switch has to hold there
            // too, or plus and minus would scroll the list or change the tag.
            field_tick(pressed);
            SCOPED_TRACE("key " + std::to_string(key) + (ctrl ? " with Ctrl" : ""));
            EXPECT_EQ(tickms, 55);
            EXPECT_EQ(tag_debug_state.pt, 3) << "the tag list's cursor";
            EXPECT_NE(istag(3, 0), 0) << "the tag under the cursor";
            EXPECT_TRUE(tag_debug_on);
            EXPECT_FALSE(npc_id_debug_on || walk_through_walls || script_logging);
            EXPECT_EQ(script_debug_flags, 0);
            EXPECT_EQ(trail.catx[0], 47);
            EXPECT_EQ(trail.caty[0], 95);
            EXPECT_EQ(herowalk[0].xgo, 7);
            EXPECT_EQ(gen.items, gen_before.items);
            EXPECT_EQ(notify_ticks, 0);
            EXPECT_EQ(pending_load_slot, 0);
        }
    // The recorders gather over the whole loop, so one check at the end covers every round.
    EXPECT_TRUE(saved_slots.empty());
    EXPECT_TRUE(standin_calls.empty());
    EXPECT_TRUE(shown().empty()) << "no screen opened";
}

// ---- Quick save and load ---------------------------------------------------

TEST_F(DebugKeys, F2QuickSavesOnlyWithoutCtrlOrATextBox) {
    field_tick({kScF2, kScLeftCtrl});
    EXPECT_TRUE(saved_slots.empty());
    // -1 means that a text box is showing, 0 that none is.
    textbox_state.showing = -1;
    field_tick({kScF2});
    EXPECT_TRUE(saved_slots.empty());
    textbox_state.showing = 0;
    field_tick({kScF2});
    // Three presses have been made but only the last may save, so exactly one entry is expected.
    EXPECT_EQ(saved_slots, std::vector<int32_t>{32});
    EXPECT_EQ(notify_text, "Quick-saved. Press F3 to quick-load");
    EXPECT_EQ(notify_ticks, 20);
}

TEST_F(DebugKeys, F3AsksBeforeLoadingTheQuickSave) {
    quick_save_present = true;
    // The answers are queued before the tick because the question waits for its keys inside
    // handle_debug_keys().
    press({kScUp});  // from "No" to "Yes"
    press({kScEnter});
    field_tick({kScF3});
    // The slot is stored plus one, 32 + 1, because 0 means that no load is pending. The key only
    // asks for the load and does not do it itself.
    EXPECT_EQ(pending_load_slot, 33);
    EXPECT_FALSE(shown().empty());

    pending_load_slot = 0;
    press({kScEnter});  // "No", the default answer
    field_tick({kScF3});
    EXPECT_EQ(pending_load_slot, 0);
}

TEST_F(DebugKeys, F3WithoutAQuickSaveSaysSoAndAsksNothing) {
    field_tick({kScF3});
    EXPECT_TRUE(shown().empty()) << "no question was asked";
    EXPECT_EQ(pending_load_slot, 0);
    EXPECT_EQ(notify_text, "No quick-saved game");
    EXPECT_EQ(notify_ticks, 20);

    // A quick save now exists, so only Ctrl or the text box can be what holds F3 back. The tick
    // count is cleared so that a new notice would be seen.
    quick_save_present = true;
    notify_ticks = 0;
    field_tick({kScF3, kScLeftCtrl});
    textbox_state.showing = -1;
    field_tick({kScF3});
    EXPECT_TRUE(shown().empty()) << "Ctrl+F3 and F3 over a text box do nothing";
    EXPECT_EQ(notify_ticks, 0);
}

// ---- Tick length and the tag list -------------------------------------------

TEST_F(DebugKeys, CtrlPlusAndMinusChangeTheTickLengthWithinItsRange) {
    // From 55 down to 10 takes 45 presses; the other five show that it stops there. Going up to
    // 160 takes 150 of the 200 presses below.
    for (int i = 0; i < 50; ++i) field_tick({kScLeftCtrl, kScEquals});
    EXPECT_EQ(tickms, 10);
    EXPECT_EQ(show_value_text, "10");
    // Alternates the two minus keys, so both must work for the count to reach the upper limit.
    for (int i = 0; i < 200; ++i) field_tick({kScLeftCtrl, i % 2 ? kScMinus : kScNumpadMinus});
    EXPECT_EQ(tickms, 160);
    EXPECT_EQ(show_value_text, "160");
    field_tick({kScLeftCtrl, kScNumpadPlus});
    EXPECT_EQ(tickms, 159);
    // Without Ctrl the key must not touch the tick length; it belongs to the tag list when that is
    // shown.
    field_tick({kScEquals});
    EXPECT_EQ(tickms, 159) << "without Ctrl";
}

TEST_F(DebugKeys, WhileTheTagListShowsTheSameKeysWorkTheList) {
    field_tick({kScF4});
    ASSERT_TRUE(tag_debug_on);
    tag_debug_state.pt = 5;
    set_tag(5, -1);
    // With the list on, Ctrl with minus turns the tag under the cursor off, and Ctrl with plus
    // turns it on. The same press must not reach the tick length as well.
    field_tick({kScLeftCtrl, kScNumpadMinus});
    EXPECT_EQ(istag(5, 0), 0) << "the tag under the cursor is off";
    EXPECT_EQ(tickms, 55);
    field_tick({kScLeftCtrl, kScEquals});
    EXPECT_NE(istag(5, 0), 0);
    EXPECT_EQ(tickms, 55);

    field_tick({kScNumpadMinus});
    EXPECT_EQ(tag_debug_state.pt, 4) << "without Ctrl keypad - scrolls up";
    // Two steps down, from 4 to 6, one with each plus key. Scrolling past tag 5 must leave its
    // state alone.
    field_tick({kScEquals});
    field_tick({kScNumpadPlus});
    EXPECT_EQ(tag_debug_state.pt, 6);
    EXPECT_NE(istag(5, 0), 0);
    EXPECT_EQ(tickms, 55);
}

TEST_F(DebugKeys, TheTagListShowsNamesInTheColourOfTheirState) {
    // Stored names are emptied first so that only tag 5 has one. The text for tag 0 comes from the
    // list itself, not from its stored name.
    for (int t = 0; t <= 6; ++t) save_tag_name("", t);
    save_tag_name("Bridge", 5);
    gen[genMaxTagname] = 6;
    set_tag(5, -1);
    tag_debug_on = true;
    // An empty page, so coloured pixels found below can only come from the list.
    clearpage(dpage, 0);
    draw_tag_debug();
    const TestPresent p = drawn_page();
    // Lines are 10 pixels apart, so tag 5 stands at y = 50; x = 16 leaves room for the two 8-pixel
    // characters of the cursor. The count runs to the last character with pixels: spaces inside
    // the text count, trailing ones do not.
    EXPECT_EQ(text_chars_at(p, 16, 0, kColourTagOff), int(std::string("0  Reserved Tag").size()));
    EXPECT_EQ(text_chars_at(p, 16, 50, kColourTagOn), int(std::string("5  Bridge").size()));
    EXPECT_EQ(text_chars_at(p, 16, 50, kColourTagOff), 0);
    EXPECT_EQ(text_chars_at(p, 16, 40, kColourTagOff), 1) << "\"4  \" and no name";
    EXPECT_EQ(text_chars_at(p, 0, 0, 113), 2) << "the cursor's \"->\"";
}

// ---- Keys and their flags ---------------------------------------------------

TEST_F(DebugKeys, F7StepsTheFollowedWalkerOrReturnsTheCameraToTheLeader) {
    gen[genCameraMode] = 0;
    gen[genCameraArg1] = 0;
    // Following steps through walkers 0 to 3 and goes from 3 back to 0.
    for (int expected : {1, 2, 3, 0}) {
        field_tick({kScF7});
        EXPECT_EQ(gen[genCameraArg1], expected);
    }
    // From a mode other than following the hero, F7 changes the mode instead of stepping, and
    // clears the argument so that the leader is followed and not walker 3.
    gen[genCameraMode] = 2;
    gen[genCameraArg1] = 3;
    field_tick({kScF7});
    EXPECT_EQ(gen[genCameraMode], 0);
    EXPECT_EQ(gen[genCameraArg1], 0);
}

TEST_F(DebugKeys, CtrlF7SnapsTheLeaderToTheGrid) {
    put_leader(47, 95);
    herowalk[0].xgo = 7;
    herowalk[0].ygo = -15;
    gen[genCameraArg1] = 2;
    field_tick({kScLeftCtrl, kScF7});
    // Rounded down to whole tiles: 47 / 20 is 2, giving 40, and 95 / 20 is 4, giving 80. The rest
    // of the step is dropped too, so no old movement is left over.
    EXPECT_EQ(trail.catx[0], 40);
    EXPECT_EQ(trail.caty[0], 80);
    EXPECT_EQ(herowalk[0].xgo, 0);
    EXPECT_EQ(herowalk[0].ygo, 0);
    EXPECT_EQ(gen[genCameraArg1], 2) << "F7's walker step is for the key without Ctrl";
}

TEST_F(DebugKeys, F6PansWithTheFirstHeldArrow) {
    gen[genCameraMode] = 0;
    // Pressed by hand instead of through field_tick(), because the keys have to stay held over two
    // ticks.
    for (int k : {kScF6, kScRight, kScDown}) testgfx_press_key(k);
    tick();
    handle_debug_keys();
    EXPECT_EQ(gen[genCameraMode], 2);
    EXPECT_EQ(gen[genCameraArg1], 1) << "right comes before down";
    // A direction that F6 with these arrows would not set. If the second call started the pan
    // again, this would go back to 1.
    gen[genCameraArg1] = 3;
    tick();
    handle_debug_keys();
    EXPECT_EQ(gen[genCameraArg1], 3) << "a pan already running is left alone";
    for (int k : {kScF6, kScRight, kScDown}) testgfx_release_key(k);
    tick();
}

TEST_F(DebugKeys, F10CyclesTheScriptDebuggerAndHidesTheTagList) {
    tag_debug_on = true;
    // The mode goes from 0 through 1 and 2 and back to 0. The list is hidden by the first press
    // and must not come back with the later ones.
    for (int expected : {1, 2, 0}) {
        field_tick({kScF10});
        EXPECT_EQ(script_debug_flags, expected);
        EXPECT_FALSE(tag_debug_on);
    }
    // The same rule from the other side: turning the tag list on ends the script debugger, so the
    // two do not show together.
    script_debug_flags = 2;
    field_tick({kScF4});
    EXPECT_TRUE(tag_debug_on);
    EXPECT_EQ(script_debug_flags, 0);
}

TEST_F(DebugKeys, TogglesAndTheScreensOfOtherModules) {
    struct Case {
        int key;
        bool ctrl;
        bool* flag;     // toggled, or null
        const char* call;  // recorded stand-in, or null
    };
    // The flags are reached through pointers to the globals, so one loop can check that a first
    // press turns each on and a second turns it off.
    const Case cases[] = {
        {kScF11, false, &walk_through_walls, nullptr},
        {kScF11, true, &npc_id_debug_on, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + (c.ctrl ? " with Ctrl" : ""));
        clear_standin_calls();
        std::vector<int> keys = {c.key};
        if (c.ctrl) keys.push_back(kScLeftCtrl);
        field_tick(keys);
        if (c.flag) {
            EXPECT_TRUE(*c.flag);
            field_tick(keys);
            EXPECT_FALSE(*c.flag);
        }
        if (c.call) EXPECT_EQ(standin_calls, std::vector<std::string>{c.call});
        else EXPECT_TRUE(standin_calls.empty());
    }
    // Kept out of the table because this switch is a bit in gen and not a bool that a pointer
    // could reach.
    field_tick({kScLeftCtrl, kScF5});
    EXPECT_NE(readbit(gen, genBits, genbitDebugToggle), 0);
    field_tick({kScLeftCtrl, kScF5});
    EXPECT_EQ(readbit(gen, genBits, genbitDebugToggle), 0);
}

TEST_F(DebugKeys, CtrlF4OpensTheSliceEditor) {
    // Queued first because the editor runs its own loop until a key closes it. One step played
    // means that this Esc was enough.
    press({kScEsc});
    field_tick({kScLeftCtrl, kScF4});
    EXPECT_FALSE(shown().empty()) << "the editor showed its screen";
    EXPECT_EQ(steps_played(), 1);
    expect_logged_errors();  // the test game's walkabouts have no sprites to draw
}

TEST_F(DebugKeys, CtrlF10SwitchesTheTriggerLog) {
    // Static so that the lambda can use it without capturing. It keeps its value between runs,
    // hence the reset on the next line.
    static int log_starts;
    log_starts = 0;
    // The log's start switches it on, as the script layer's does when its file opens.
    field_script_hooks.start_script_trigger_log = [] {
        log_starts += 1;
        script_logging = true;
    };
    field_tick({kScLeftCtrl, kScF10});
    EXPECT_TRUE(script_logging);
    EXPECT_EQ(log_starts, 1);
    EXPECT_EQ(notify_text, "Script logging enabled.");
    EXPECT_EQ(notify_ticks, 20);
    field_tick({kScLeftCtrl, kScF10});
    EXPECT_FALSE(script_logging);
    EXPECT_EQ(log_starts, 1);  // switching it off leaves the file alone
    EXPECT_EQ(notify_text, "Script logging disabled.");
    // The hook is global and would otherwise keep the counting lambda after the test.
    field_script_hooks.start_script_trigger_log = nullptr;
}

TEST_F(DebugKeys, CtrlF8DumpsTheSliceTree) {
    field_tick({kScLeftCtrl, kScF8});
    EXPECT_NE(read_log().find("----------------Slice Tree Dump---------------"), std::string::npos);
    EXPECT_EQ(notices->messages, std::vector<std::string>{"Dumped entire slice tree to g_debug.txt"});
    expect_logged_errors();
}

TEST_F(DebugKeys, F1ShowsTheMinimapAtTheLeader) {
    // Static for use in a lambda without captures; cleared because it outlives the test.
    static std::vector<std::pair<int32_t, int32_t>> asked;
    asked.clear();
    field_menu_hooks.minimap = [](int32_t x, int32_t y) { asked.emplace_back(x, y); };
    put_leader(60, 80);
    textbox_state.showing = -1;
    field_tick({kScF1});
    EXPECT_TRUE(asked.empty()) << "not over a text box";
    textbox_state.showing = 0;
    field_tick({kScF1});
    // The hook receives the leader's place in pixels, not in tiles.
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{60, 80}}));
}

// ---- The NPC id overlay -----------------------------------------------------

TEST(NPCIdOverlayText, DefinitionNumberAtMostThreeCharacters) {
    struct Case {
        int32_t id;
        const char* text;
    };
    // The shown number is one nearer to zero than the id, with the sign kept, then cut to three
    // characters: -1235 gives -1234 and so "-12". The size of INT32_MIN does not fit 32 bits; it
    // must give -2147483647 and so "-21".
    const Case cases[] = {{1, "0"}, {13, "12"}, {-13, "-12"}, {-1235, "-12"}, {1001, "100"}, {INT32_MIN, "-21"}};
    for (const Case& c : cases) EXPECT_EQ(npc_id_overlay_text(c.id), c.text) << c.id;
}

TEST_F(DebugKeys, NPCIdsShowOverTheNPCsOnScreen) {
    // Id 13 is definition 12, and NPC index 4 is shown as instance 5: both numbers on the page
    // differ by one from those in the array or the id.
    npc[4].id = 13;
    npc[4].x = 40;
    npc[4].y = 60;
    npc[5].id = 2;
    npc[5].x = 360;  // right of the view
    npc[5].y = 60;
    camera = {0, 0};
    clearpage(dpage, 0);
    draw_npc_id_overlay();
    const TestPresent p = drawn_page();
    EXPECT_TRUE(colour_in(p, kColourNPCDefinition, 40, 64, 14, 8)) << "\"12\" 4 pixels below";
    EXPECT_TRUE(colour_in(p, kColourNPCInstance, 40, 72, 7, 8)) << "\"5\" 12 pixels below";
    // Columns left of NPC 4 and from 60 on must stay empty. NPC 5 at x = 360 is outside the
    // 320-pixel view and must not leave its number at the edge.
    EXPECT_FALSE(colour_in(p, kColourNPCDefinition, 0, 0, 40, 200));
    EXPECT_FALSE(colour_in(p, kColourNPCDefinition, 60, 0, 260, 200));
}

TEST_F(DebugKeys, DumpNPCsListsDefinitionsAndInstances) {
    npcdefs.assign(2, NPCType{});
    npcdefs[1].picture = 4;
    npcdefs[1].palette = -1;
    // A negative id is a hidden NPC of the same definition: -2 is definition 1, hidden. With the
    // camera at (0, 0) its screen position equals its map position.
    npc[3].id = -2;
    npc[3].x = 20;
    npc[3].y = 40;
    camera = {0, 0};
    dump_npcs();
    const std::string log = read_log();
    for (const char* line : {"NPC types:", " ID 1: pic=4 pal=-1", "NPC instances:",
                             " 3: ID=1 (hidden) x=20 y=40 screenx=20 screeny=40"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    expect_logged_errors();
}

// ---- Test battles -------------------------------------------------------------

TEST_F(DebugKeys, TestBattlesOnATileWithoutASetOfferNoFight) {
    // Value 0 in the foe map means that the tile has no formation set, so there is nothing to
    // fight.
    writeblock(foemap, 0, 0, 0);
    put_leader(0, 0);
    press({kScEnter});
    test_battles_menu();
    EXPECT_TRUE(standin_calls.empty()) << "no battle";
    EXPECT_EQ(test_battle_choice, 0);
}

TEST_F(DebugKeys, ARememberedCursorPastTheListLandsOnItsLastLine) {
    FormationSet set;
    set.frequency = 30;
    set.formations[0] = 3;
    SaveFormationSet(set, 1);  // the foe map's value everywhere
    SaveWorkingFormation(Formation{}, 3);
    put_leader(20, 20);
    // A longer list seen earlier could leave such a value. It has to be brought down to the last
    // line before Enter uses it as an index.
    test_battle_choice = 5;
    press({kScEnter});
    test_battles_menu();
    EXPECT_EQ(standin_calls, std::vector<std::string>{"battle 3"});
    EXPECT_EQ(test_battle_choice, 1);
    // The battle takes over the screen, so the map must fade in again afterwards.
    EXPECT_TRUE(fadein_pending);
}

TEST_F(DebugKeys, TheDebugMenuRemembersItsChoice) {
    press({kScDown});
    press({kScDown});
    press({kScEnter});
    debug_menu();
    EXPECT_EQ(debug_menu_choice, 2);
    EXPECT_EQ(standin_calls, std::vector<std::string>{"debug_array_editor gen 360"});
    clear_standin_calls();
    press({kScDown});
    press({kScEnter});
    debug_menu();
    EXPECT_EQ(debug_menu_choice, 3);
    EXPECT_EQ(standin_calls.size(), 1u);
    // rfind() with position 0 matches only at the start of the text, so what follows the name is
    // left open.
    EXPECT_EQ(standin_calls[0].rfind("debug_array_editor gmap", 0), 0u);
    clear_standin_calls();
    // Leaving with Esc opens nothing and keeps the remembered line.
    press({kScEsc});
    debug_menu();
    EXPECT_EQ(debug_menu_choice, 3);
    EXPECT_TRUE(standin_calls.empty());
}

// ---- The teleport tool --------------------------------------------------------

TEST_F(DebugKeys, TeleportToAnotherMap) {
    put_leader(100, 60);  // tile (5, 3)
    press({kScUp});       // to the map line
    press({kScRight});    // map 1
    press({kScEnter});    // position mode
    press({kScRight});
    press({kScDown});
    press({kScSpace});  // use
    // True tells the caller that the current map has changed. A move within the same map or
    // leaving the tool gives false.
    EXPECT_TRUE(teleport_tool());
    EXPECT_EQ(curmap.id, 1);
    // One step right and one down from tile (5, 3) gives tile (6, 4).
    EXPECT_EQ(trail.catx[0], 6 * 20);
    EXPECT_EQ(trail.caty[0], 4 * 20);
    // Keys used inside the tool must not be left over as controls once it closes.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(controls[size_t(c)], 0) << "control " << c;
}

TEST_F(DebugKeys, TeleportOnTheSameMapMovesTheLeaderOnly) {
    put_leader(100, 60);
    press({kScEnter});
    // From tile 5 the edge at tile 19 is 14 steps away; the other 16 presses must not go past it.
    for (int i = 0; i < 30; ++i) press({kScRight});  // stops at the map's right edge
    press({kScSpace});
    EXPECT_FALSE(teleport_tool());
    EXPECT_EQ(curmap.id, 0);
    EXPECT_EQ(trail.catx[0], 19 * 20);
    EXPECT_EQ(trail.caty[0], 60);
}

TEST_F(DebugKeys, ATargetKeepsToTheMapChosenBeforeItsPreviewShows) {
    // Tile (19, 11) exists on map 0 but not on map 1. The target is cut to the new map's last
    // tile, (15, 9), with the size taken from the map itself because no preview has been made yet.
    put_leader(19 * 20, 11 * 20);  // the far corner of the 20 x 12 map
    press({kScUp});
    press({kScRight});  // map 1, 16 x 10, its preview not yet due
    press({kScEnter});
    press({kScSpace});
    EXPECT_TRUE(teleport_tool());
    EXPECT_EQ(trail.catx[0], 15 * 20);
    EXPECT_EQ(trail.caty[0], 9 * 20);
}

TEST_F(DebugKeys, CtrlF1BringsInTheMapTeleportedTo) {
    put_leader(20, 20);
    press({kScUp});
    press({kScRight});
    press({kScEnter});
    press({kScSpace});
    // The queued keys play inside the tool that Ctrl+F1 opens. The debug key then loads the map
    // the tool has chosen, which the new width shows.
    field_tick({kScLeftCtrl, kScF1});
    EXPECT_EQ(curmap.id, 1);
    EXPECT_EQ(mapsize.x, 16) << "map 1 is loaded";
}

TEST_F(DebugKeys, PreviewScalesTheMapAndCentresIt) {
    TeleportPreview p;
    // -1 stands for the map in play. The zoom is the smaller of 320 / 20 = 16 and 200 / 12,
    // rounded down to 16, which makes the picture 320 x 192.
    ASSERT_TRUE(teleport_map_preview(p, -1));  // 20 x 12: zoom min(16, 16)
    EXPECT_EQ(p.zoom, 16);
    ASSERT_NE(p.frame, nullptr);
    EXPECT_EQ(p.frame->w, 320);
    EXPECT_EQ(p.frame->h, 192);
    // The same preview is used again, and its old picture is replaced. The last one belongs to the
    // preview until free_teleport_preview(), which also clears the pointer.
    ASSERT_TRUE(teleport_map_preview(p, 1));  // 16 x 10: zoom 20
    EXPECT_EQ(p.zoom, 20);
    EXPECT_EQ(p.tiles.x, 16);
    EXPECT_EQ(p.frame->w, 320);
    free_teleport_preview(p);
    EXPECT_EQ(p.frame, nullptr);
}

TEST_F(DebugKeys, BrokenOrHugeMapsKeepThePreviousPreview) {
    // Maps 2..5: no tile lump, width 0, width 15, width 32679; map 6 is
    // valid but its picture would be 163390 pixels wide.
    gen[genMaxMap] = 6;
    write_map_tilemap(3, "t", 0, 10, "");
    // The data is complete, 15 x 10 = 150 bytes, so only the width can be the reason to refuse
    // this map.
    write_map_tilemap(4, "t", 15, 10, std::string(150, '\1'));
    write_map_tilemap(5, "t", 32679, 10, std::string(100, '\1'));
    // The data is complete here too, but at 5 pixels a tile the picture would be 32678 x 5 =
    // 163390 pixels wide, so it is refused for its size.
    write_map_tilemap(6, "t", 32678, 10, std::string(size_t(32678) * 10, '\1'));
    TeleportPreview p;
    ASSERT_TRUE(teleport_map_preview(p, 1));
    const Frame* before = p.frame;
    // A refused map must leave the picture and the tile size untouched together, since the tool
    // goes on showing the last good preview.
    for (int map = 2; map <= 6; ++map) {
        EXPECT_FALSE(teleport_map_preview(p, map)) << "map " << map;
        EXPECT_EQ(p.frame, before);
        EXPECT_EQ(p.tiles.x, 16);
    }
    free_teleport_preview(p);
    expect_logged_errors();

    // The tool itself walks over them, waiting for each preview, and stays open.
    press({kScUp});
    for (int map = 1; map <= 6; ++map) {
        press({kScRight});
        // A preview is made only after the choice has rested for a while. Without the wait the
        // next key would come first and the broken map would never be tried.
        idle(13);
    }
    press({kScEnter});
    press({kScRight});
    press({kScEsc});  // back to the menu
    press({kScEsc});  // and out
    // Leaving with Esc changes nothing, although map 6 was the one chosen last.
    EXPECT_FALSE(teleport_tool());
    EXPECT_EQ(curmap.id, 0);
    EXPECT_NE(read_log().find("teleport_map_preview: map 6"), std::string::npos);
}

}  // namespace
