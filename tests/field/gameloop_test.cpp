// gameloop_test.cpp - the field's tick: what a menu that holds the map
// stops, the death check and the leave test, a pending load, the "on-key"
// trigger, the player's keys, the checkpoints of "-autosnap" and the map
// frame with its backdrop, flash and overlays
#include "field/gameloop.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/debugkeys.h"
#include "field/fieldhooks.h"
#include "field/heromovement.h"
#include "field/mapentry.h"
#include "field/maploading.h"
#include "field/menustack.h"
#include "field/party.h"
#include "field/playeroptions.h"
#include "field/playstate.h"
#include "field/playtime.h"
#include "field/plottimers.h"
#include "field/runstate.h"
#include "field/standins.h"
#include "field/textboxes.h"
#include "field/tilesetcache.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "gamedata/generaldata.h"
#include "gamedata/globalstrings.h"
#include "gamedata/herodefs.h"
#include "presentation/audio.h"
#include "presentation/controls.h"
#include "presentation/frame.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"
#include "presentation/palette16.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"
#include "support/mapfixture.h"
#include "support/maplumps.h"
#include "support/menulumps.h"
#include "support/recordlumps.h"
#include "support/testbackend.h"
#include "ui/gameslices.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"
#include "ui/uihooks.h"

namespace {

constexpr int kScUp = 72, kScDown = 80, kScLeft = 75, kScRight = 77, kScEsc = 1, kScSpace = 57;
// Zero in the game-over word means no death script, so the id must be non-zero. Triggers are only
// recorded here, so no script with this number has to exist.
constexpr int32_t kDeathScript = 12;
constexpr int32_t kOnKeyScript = 7;

// The hooks installed in SetUp capture nothing, so what they count or return lives at namespace
// scope. SetUp resets these values for each test.
int script_ticks = 0;
bool script_waits_for_key = false;
int32_t used_slots = 0;
std::vector<std::pair<int32_t, int32_t>> debugger_draws;
double play_seconds = 0.0;

// Runs the real tick on a test graphics backend, a fake clock and a dummy audio driver, with
// scripts replaced by hooks that only count or record. A test starts one tick into play, on tile
// 10,9, with random encounters suspended and the records of that first tick cleared.
class GameLoop : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        install_fake_clock();
        use_test_backend();
        init_graphics();
        init_video_state();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        init_audio();
        set_speed_control(false);
        reset_frame_timing();
        play_seconds = 100.0;
        // The clock returns a fixed value, so play time does not advance unless a test changes
        // play_seconds.
        set_playtime_clock([] { return play_seconds; });
        ui_hooks.stored_record_size = getbinsize;
        ui_hooks.global_string = read_global_string;
        script_ticks = 0;
        script_waits_for_key = false;
        used_slots = 0;
        debugger_draws.clear();
        field_script_hooks.run_script_tick = [] { ++script_ticks; };
        field_script_hooks.active_script_waits_for_key = [] { return script_waits_for_key; };
        field_script_hooks.script_debugger = [](int32_t flags, int32_t x) { debugger_draws.push_back({flags, x}); };
        field_menu_hooks.count_used_save_slots = [] { return used_slots; };
        write_sprites();
        write_items(game, item_records(1));
        // These words hold the highest record number, not a count: 0 means that exactly one item
        // and one hero exist.
        gen[genMaxItem] = 0;
        gen[genMaxHero] = 0;
        saveherodata(HeroDef{}, 0);
        hero[0] = 1;
        init_hero_walkabouts();
        prepare_map(false, false);
        gen[genSuspendBits] = 1 << suspendRandomEnemies;  // the foe map has no formation sets
        // The leader is placed directly, so the followers must be stacked on him afterwards;
        // otherwise the caravan's trail would still hold the positions from entering the map.
        trail.catx[0] = 10 * kMapTileSize;
        trail.caty[0] = 9 * kMapTileSize;
        stack_caravan_on_leader();
        begin_play();
        tick();  // the first frame fades in; the player's keys count from the next
        // The first tick ran the script hook and may have queued triggers. Clearing both lets the
        // tests compare against absolute counts.
        recorded_triggers.clear();
        script_ticks = 0;
    }
    // Most of this state is global and would carry over into the next test. The order matters:
    // menus and text boxes go first, then the field state that uses sprites, then the caches, and
    // the graphics last.
    void TearDown() override {
        close_all_menus();
        clear_textbox_state();
        // The walkabouts hold sprite-cache references, which closing the
        // graphics would find leaked.
        reset_field_state();
        sprite_empty_cache();
        palette16_empty_cache();
        close_audio();
        for (size_t i = 0; i < vpages.size(); ++i)
            if (vpages[i]) freepage(int32_t(i));
        close_graphics();
        init_backend_list();
        reset_presentation_hooks();
        reset_ui_hooks();
        remove_fake_clock();
        testgfx_reset();
        controls.fill(0);
        set_speed_control(true);
        reset_frame_timing();
        set_playtime_clock(nullptr);
        playtime_last_second = 0.0;
        checkpoint_count = 0;
        // Left on, this would go on writing checkpoints in later tests.
        autosnap = 0;
        orig_dir.clear();
        tag_debug_on = npc_id_debug_on = false;
        script_debug_flags = 0;
        newgame_restart = false;
        show_value_text.clear();
        for (int w : {genTextboxBackdrop, genScrBackdrop, genSuspendBits}) gen[w] = 0;
        MapTest::TearDown();
    }
    // Walkabout set 0 and box border set 0 with their default palettes, so
    // that the map frame draws without complaint.
    void write_sprites() { write_field_sprites(); }
    // One tick; true when play ended.
    bool tick(PlayEnd* how = nullptr) {
        PlayEnd end = PlayEnd::restart;
        const bool ended = game_tick(end);
        if (how) *how = end;
        return ended;
    }
    int ticks_until_end(int most, PlayEnd& end) {
        for (int n = 1; n <= most; ++n)
            if (game_tick(end)) return n;
        return 0;
    }
    // Option bits kept in the game's own ".gen" too: the reset at the end
    // of play reads it again.
    void set_game_bit(int bit, bool on) {
        setbit(gen, genBits, bit, on ? 1 : 0);
        save_gen(game.lump(".gen"));
    }
    void set_game_word(int word, int32_t value) {
        gen[word] = value;
        save_gen(game.lump(".gen"));
    }
    // Counts by kind, so a trigger of another kind queued in the same tick does not disturb the
    // result.
    static int triggers_of(const std::string& kind) {
        int n = 0;
        for (const RecordedTrigger& t : recorded_triggers) n += t.kind == kind;
        return n;
    }
    // The palette most recently sent to the display. At least one must have been set, since back()
    // on an empty list is undefined.
    static const std::array<RGBcolor, 256>& last_palette() { return testgfx_state().palettes.back().colours; }
};

// Everything a tick could act on is armed at once: a held key, a running timer, a death and a
// load. The game-over script is 0, so an unheld death would end play immediately, and a tick
// returning false proves that it was held.
TEST_F(GameLoop, AMenuThatHoldsTheMapStopsEverythingButDrawing) {
    set_game_word(genGameoverScript, 0);
    timers[0].count = 10;
    timers[0].speed = 1;
    timers[0].trigger = -1;
    const int32_t start_y = trail.caty[0];
    // Record -1 gives a menu without a stored record. The assertion below checks the premise of
    // the test, that this menu does hold the map.
    add_menu(-1);
    ASSERT_FALSE(top_menu_allows_gameplay());
    testgfx_press_key(kScUp);
    party_died = 1;
    pending_load_slot = 3;
    const size_t shown = testgfx_state().presents.size();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(tick()) << "a death held by the menu does not end play";
    EXPECT_EQ(script_ticks, 0);
    EXPECT_EQ(timers[0].count, 10);
    EXPECT_EQ(trail.caty[0], start_y);
    EXPECT_EQ(herowalk[0].ygo, 0);
    EXPECT_EQ(pending_load_slot, 3) << "the load waits for the menu";
    EXPECT_EQ(party_died, 1);
    EXPECT_EQ(testgfx_state().presents.size(), shown + 3) << "frames go on";
    party_died = 0;
    pending_load_slot = 0;
}

// The counterpart of the test above: the same timer and key with no menu open. The timer is only
// checked to have dropped, not by how much.
TEST_F(GameLoop, WithNoMenuTheScriptsTimersAndThePartyMove) {
    timers[0].count = 10;
    timers[0].speed = 1;
    timers[0].trigger = -1;
    const int32_t start_y = trail.caty[0];
    testgfx_press_key(kScUp);
    EXPECT_FALSE(tick());
    EXPECT_EQ(script_ticks, 1);
    EXPECT_LT(timers[0].count, 10);
    EXPECT_EQ(trail.catd[0], 0);
    EXPECT_LT(trail.caty[0], start_y);
}

TEST_F(GameLoop, HeldDirectionsWalkTheLeader) {
    struct Case {
        int scancode;
        int32_t dir, dx, dy;
    };
    // Directions are numbered clockwise from up: 0 up, 1 right, 2 down, 3 left. Up lowers y and
    // down raises it.
    const Case cases[] = {{kScUp, 0, 0, -1}, {kScDown, 2, 0, 1}, {kScLeft, 3, -1, 0}, {kScRight, 1, 1, 0}};
    // Only the sign of the movement is compared, so the test does not depend on the walking speed.
    const auto sign = [](int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    constexpr int32_t kAt = 10 * kMapTileSize;  // clear of the map's NPCs and door
    for (const Case& c : cases) {
        trail.catx[0] = kAt;
        trail.caty[0] = kAt - kMapTileSize;
        stack_caravan_on_leader();
        // Movement left over from an earlier step would carry on in the old direction and hide the
        // new one, so it is cleared along with the position.
        herowalk[0].xgo = herowalk[0].ygo = 0;
        testgfx_press_key(c.scancode);
        tick();
        testgfx_release_key(c.scancode);
        EXPECT_EQ(trail.catd[0], c.dir) << c.scancode;
        EXPECT_EQ(sign(trail.catx[0] - kAt), c.dx) << c.scancode;
        EXPECT_EQ(sign(trail.caty[0] - (kAt - kMapTileSize)), c.dy) << c.scancode;
        for (int i = 0; i < 6; ++i) tick();  // the step ends
    }
}

TEST_F(GameLoop, DeathWithADeathScriptQueuesIt) {
    set_game_word(genGameoverScript, kDeathScript);
    // The text box flags are integers in which -1 is true. The death is expected to close a box
    // that was open.
    textbox_state.showing = textbox_state.fully_shown = -1;
    party_died = 1;
    EXPECT_FALSE(tick());
    ASSERT_EQ(triggers_of("death"), 1);
    EXPECT_EQ(recorded_triggers.back().n, kDeathScript);
    // Unlike the on-key trigger, a death is queued without the double-trigger check. Clearing
    // party_died is what keeps the next tick from queuing it a second time.
    EXPECT_FALSE(recorded_triggers.back().double_check);
    EXPECT_EQ(party_died, 0);
    EXPECT_EQ(textbox_state.showing, 0);
    EXPECT_TRUE(fadein_pending) << "a fade-in a tick later";
    EXPECT_FALSE(tick());
    EXPECT_EQ(triggers_of("death"), 1);
}

TEST_F(GameLoop, DeathWithoutADeathScriptFadesToRedAndEndsPlayInThatTick) {
    set_game_word(genGameoverScript, 0);
    party_died = 1;
    PlayEnd end = PlayEnd::leave;
    EXPECT_TRUE(tick(&end));
    EXPECT_EQ(end, PlayEnd::restart) << "the title is on";
    EXPECT_EQ(triggers_of("death"), 0);
    // Play ends within this tick, so no fade-in follows and the last palette is the end of the
    // fade. Entry 17 is a sample of it: full red, with no green or blue.
    const RGBcolor c = last_palette()[17];
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
    party_died = 0;
}

TEST_F(GameLoop, ADeathInAMenuRunsTheDeathScriptOnceTheMenuCloses) {
    set_game_word(genGameoverScript, kDeathScript);
    add_menu(-1);
    // party_died keeps the death pending while the menu holds the map, so nothing is lost: the two
    // held ticks queue nothing and the first tick after closing queues it once.
    party_died = 1;  // an item used in the menu killed the party
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    EXPECT_EQ(triggers_of("death"), 0);
    close_all_menus();
    EXPECT_FALSE(tick());
    EXPECT_EQ(triggers_of("death"), 1);
    EXPECT_EQ(party_died, 0);
}

TEST_F(GameLoop, TheLeaveTestChoosesBetweenTheRestartPointAndLeaving) {
    struct Case {
        bool title_off, load_menu_off;
        // Goes into quit_request: 0 asks for nothing, 1 is the ordinary request and 2 leaves
        // outright, even where used slots would lead 1 to the load menu.
        int32_t quit, slots;
        bool restart;
        PlayEnd end;
        const char* what;
    };
    const Case cases[] = {
        {false, false, 1, 0, false, PlayEnd::restart, "title on: the title again"},
        {true, false, 1, 1, false, PlayEnd::restart, "title off, load menu on, a used slot: the load menu"},
        {true, false, 1, 0, false, PlayEnd::leave, "title off, no used slot: left"},
        {true, true, 1, 3, false, PlayEnd::leave, "title and load menu off: left"},
        {true, false, 2, 3, false, PlayEnd::leave, "Exit in a script's load menu: left"},
        {true, true, 0, 0, true, PlayEnd::restart, "a new-game restart"},
    };
    // The flags are written afresh for each row, so no row depends on the one before. In the last
    // row quit_request is 0: the new-game restart ends play by itself, and goes to the restart
    // point although title and load menu are both off.
    for (const Case& c : cases) {
        set_game_bit(genbitSkipTitle, c.title_off);
        set_game_bit(genbitSkipLoadMenu, c.load_menu_off);
        used_slots = c.slots;
        quit_request = c.quit;
        newgame_restart = c.restart;
        PlayEnd end = c.end == PlayEnd::leave ? PlayEnd::restart : PlayEnd::leave;
        EXPECT_TRUE(tick(&end)) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
        EXPECT_EQ(newgame_restart, c.restart) << "kept for the restart point: " << c.what;
        quit_request = 0;
        newgame_restart = false;
    }
}

TEST_F(GameLoop, PlayGameRunsTicksUntilTheLeaveTest) {
    tag_debug_on = npc_id_debug_on = walk_through_walls = true;
    notify_ticks = 40;
    // The request is already there when the loop starts. The leave test comes after the scripts
    // have run, so script_ticks still reaches 1, and with the title on the result is a restart.
    quit_request = 1;
    EXPECT_EQ(play_game(), PlayEnd::restart);
    EXPECT_FALSE(tag_debug_on);
    EXPECT_FALSE(npc_id_debug_on);
    EXPECT_FALSE(walk_through_walls);
    EXPECT_EQ(script_ticks, 1) << "one tick";
    quit_request = 0;
}

TEST_F(GameLoop, APendingLoadResetsAndLoadsWithinTheTick) {
    // The start position goes through set_game_word, because the reset that precedes a load reads
    // the general data from the game's file again and would drop a change made in memory only.
    set_game_word(genStartX, 4);
    set_game_word(genStartY, 3);
    trail.catx[0] = 0;
    trail.caty[0] = 0;
    pending_load_slot = 33;  // the quick-save slot
    EXPECT_FALSE(tick());
    // 0 means that no load is pending. If the slot stayed set, the following ticks would load
    // again.
    EXPECT_EQ(pending_load_slot, 0);
    EXPECT_EQ(current_song, -1);
    // Gold equal to the starting money shows that the party's state was reset within the same
    // tick.
    EXPECT_EQ(gold, gen[genStartMoney]);
}

// The key is pressed once and stays down, so three ticks queue three triggers: holding counts, not
// just pressing. Once the hook reports a script waiting for a key, the count stays at 3 although
// the key is still down.
TEST_F(GameLoop, AHeldDirectionRequeuesOnKeyEachTickButNotForAScriptWaitingForAKey) {
    gmap[gmapOnKeyScript] = kOnKeyScript;
    EXPECT_FALSE(tick());
    EXPECT_EQ(triggers_of("on-key"), 0) << "no key";
    testgfx_press_key(kScRight);
    for (int i = 0; i < 3; ++i) tick();
    ASSERT_EQ(triggers_of("on-key"), 3);
    EXPECT_EQ(recorded_triggers.back().n, kOnKeyScript);
    EXPECT_TRUE(recorded_triggers.back().double_check);
    script_waits_for_key = true;
    for (int i = 0; i < 2; ++i) tick();
    EXPECT_EQ(triggers_of("on-key"), 3);
    testgfx_release_key(kScRight);
    gmap[gmapOnKeyScript] = 0;
}

TEST_F(GameLoop, CancelOpensTheMainMenuOnlyWhenThePlayerMayAct) {
    // Writes one menu and one menu item to the game folder, with both highest record numbers at 0,
    // so that cancel has a menu 0 to open.
    RecordBytes r(52, 1);
    menu_record(r, 0, "Main");
    r.word(0, 14, 0);
    r.write(game.folder + "menus.bin");
    menu_item_records({MenuItemBytes{}}).write(game.folder + "menuitem.bin");
    gen[genMaxMenu] = 0;
    gen[genMaxMenuItem] = 0;

    // Or-ing the bit in keeps the suspension of random enemies from SetUp, which the foe map
    // without formation sets relies on.
    gen[genSuspendBits] |= 1 << suspendPlayer;
    testgfx_press_key(kScEsc);
    tick();
    EXPECT_EQ(topmenu, -1) << "not while a script holds the player";
    testgfx_release_key(kScEsc);
    // A tick with the key up lets the next press count as a new one rather than as the old key
    // still held.
    tick();
    gen[genSuspendBits] &= ~(1 << suspendPlayer);
    testgfx_press_key(kScEsc);
    tick();
    testgfx_release_key(kScEsc);
    // topmenu is an index into the open menus, with -1 for none, so 0 means exactly one is open.
    // The record checked next shows that it is the menu written above.
    ASSERT_EQ(topmenu, 0);
    EXPECT_EQ(menus[0].record, 0);
}

TEST_F(GameLoop, AutosnapWithRunfastTakesACheckpointEveryHundredTicks) {
    // The checkpoint images are written here, so it points at the test's temporary folder.
    orig_dir = tmp.path();
    // The return value is the number of arguments used: 2 for an option with its value, 1 for one
    // that stands alone.
    EXPECT_EQ(player_setoption("autosnap", "100"), 2);
    EXPECT_EQ(player_setoption("runfast", ""), 1);
    reset_frame_timing();  // frame tick 0 is the next
    set_speed_control(false);
    // Ticks are numbered 0 to 200, and those divisible by 100 take a checkpoint: 0, 100 and 200,
    // hence three files from 201 ticks. Without the timing reset, the ticks run in SetUp would
    // shift these numbers.
    for (int i = 0; i < 201; ++i) ASSERT_FALSE(tick());
    EXPECT_EQ(checkpoint_count, 3);
    for (const char* name : {"checkpoint00000.bmp", "checkpoint00001.bmp", "checkpoint00002.bmp"})
        EXPECT_TRUE(test_file_exists(tmp.file(name))) << name;
    EXPECT_FALSE(test_file_exists(tmp.file("checkpoint00003.bmp")));
    expect_logged_errors();  // the option's own notice
}

// Backdrop numbers are stored plus one, with 0 for none: 3 shows record 2 and 5 shows record 4.
// The text box's backdrop wins over the script's, and its transparency applies only when its own
// backdrop is shown, so the third row expects 0 even though the box's flag is set.
TEST_F(GameLoop, TheBackdropSliceShowsTheTextBoxsThenTheScriptsBackdrop) {
    struct Case {
        int32_t box, script;
        bool box_trans;
        bool visible;
        int32_t record, trans;
    };
    const Case cases[] = {
        {3, 5, true, true, 2, -1},
        {3, 0, false, true, 2, 0},
        {0, 5, true, true, 4, 0},
        {0, 0, false, false, -1, 0},
    };
    for (const Case& c : cases) {
        gen[genTextboxBackdrop] = c.box;
        gen[genScrBackdrop] = c.script;
        textbox_state.box.backdrop_trans = c.box_trans;
        update_backdrop_slice();
        Slice* sl = SliceTable.Backdrop;
        EXPECT_EQ(sl->Visible != 0, c.visible) << c.box << " " << c.script;
        // A hidden slice keeps whatever sprite it last had, so its record and transparency are not
        // compared.
        if (!c.visible) continue;
        const SpriteSliceData* dat = GetSpriteSliceData(sl);
        EXPECT_EQ(dat->spritetype, kBackdropSpriteType);
        EXPECT_EQ(dat->record, c.record);
        EXPECT_EQ(dat->trans, c.trans) << c.box << " " << c.script;
    }
}

TEST_F(GameLoop, TheFrameFlashesOnceAndCountsTheNotificationDown) {
    gmap[gmapHarmFlash] = 77;
    harm_tile_flash = true;
    notify_text = "Saved";
    notify_ticks = 2;
    draw_game_frame();
    EXPECT_FALSE(harm_tile_flash);
    EXPECT_EQ(notify_ticks, 1);
    Frame* page = vpages[size_t(dpage)];
    // Reads the pixel at x 300, y 5, using pitch as the row length. The same page is read after
    // the second frame, which works because draw_game_frame draws to the same page again.
    EXPECT_EQ(page->image[size_t(5 * page->pitch + 300)], 77);
    // The flash flag is cleared by the frame that shows it, so the second frame draws the map over
    // that pixel. The notification counts down separately, once a frame: 2, 1, 0.
    draw_game_frame();
    EXPECT_EQ(notify_ticks, 0);
    EXPECT_NE(page->image[size_t(5 * page->pitch + 300)], 77);
}

TEST_F(GameLoop, TheScriptDebuggerIsDrawnWhileItsFlagsAreOn) {
    draw_game_frame();
    EXPECT_TRUE(debugger_draws.empty());
    // The flags are passed on to the hook unchanged, together with -1 as the second argument.
    script_debug_flags = 1;
    draw_game_frame();
    ASSERT_EQ(debugger_draws.size(), 1u);
    EXPECT_EQ(debugger_draws[0], (std::pair<int32_t, int32_t>{1, -1}));
}

TEST_F(GameLoop, AFullyShownChoiceMovesWithUpAndDownAndUseAdvancesTheBox) {
    TextBox box;
    box.text[0] = "Stay a while?";
    box.choice_enabled = true;
    box.choice = {"Yes", "No"};
    // The highest box number is raised before box 1 is saved and shown, so that the box lies
    // within the game's range.
    gen[genMaxTextbox] = 1;
    SaveTextBox(box, 1);
    showtextbox(1);
    // The text appears over several ticks, and the choice takes keys only once it is fully shown.
    // The limit of 10 ticks makes a box that never finishes fail the assertion instead of hanging
    // the test.
    for (int i = 0; i < 10 && !textbox_state.fully_shown; ++i) tick();
    ASSERT_TRUE(textbox_state.fully_shown);
    testgfx_press_key(kScDown);
    tick();
    testgfx_release_key(kScDown);
    // The cursor starts on the first choice, 0, and Down moves it to the second, 1. Releasing the
    // key before Space keeps the next tick from seeing both.
    EXPECT_EQ(textbox_state.choice_cursor, 1);
    testgfx_press_key(kScSpace);
    tick();
    testgfx_release_key(kScSpace);
    EXPECT_FALSE(textbox_state.showing) << "use closed it";
}

}  // namespace
