// gameloop.cpp
#include "field/gameloop.h"

#include <algorithm>
#include <string>

#include "field/autotags.h"
#include "field/camera.h"
#include "field/currentmap.h"
#include "field/debugkeys.h"
#include "field/fadein.h"
#include "field/fieldhooks.h"
#include "field/gamereset.h"
#include "field/heromovement.h"
#include "field/livereload.h"
#include "field/menustack.h"
#include "field/npcactivation.h"
#include "field/npcmovement.h"
#include "field/playstate.h"
#include "field/playtime.h"
#include "field/plotstrings.h"
#include "field/plottimers.h"
#include "field/restartpoint.h"
#include "field/songs.h"
#include "field/standins.h"
#include "field/textboxes.h"
#include "field/tilesetcache.h"
#include "field/vehicles.h"
#include "field/walkabouts.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "presentation/audio.h"
#include "presentation/controls.h"
#include "presentation/drawing.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"
#include "presentation/textlayout.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/gameslices.h"
#include "ui/mapslices.h"
#include "ui/menudraw.h"
#include "ui/menusounds.h"
#include "ui/menustate.h"
#include "ui/slicelayout.h"
#include "ui/slicemotion.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

// Runs play tick by tick: play_game sets up once, then calls game_tick until the leave test ends
// the loop. A tick reads the input, lets the open menus take it, runs the map's own steps when the
// top menu allows them, and draws onto dpage, which is then swapped with vpage and presented. A
// load, a death or a wish to quit waits in a shared variable until its place in the tick comes, so
// the order of the steps decides when it takes effect.
MouseInfo mouse{};

namespace {

constexpr int kUpKey = 72;    // scancodes of the arrow keys the choice cursor reads
constexpr int kDownKey = 80;
constexpr int32_t kMainMenuRecord = 0;
constexpr int kPageWidth = 320;
constexpr int kPageHeight = 200;
constexpr int kValueTextY = 190;
constexpr int kNotifyY = 180;
constexpr int kOutlinedFont = 1;

// A value above 1 is a fresh press, a value above 0 a key that is down. At 1 the walking keys
// therefore go on working, while the use and cancel keys do not fire again.
bool newly_pressed(int control) { return controls[size_t(control)] > 1; }
bool held(int control) { return controls[size_t(control)] > 0; }
bool suspended(int bit) { return (gen[genSuspendBits] >> bit) & 1; }

bool leader_moving() { return herowalk[0].xgo != 0 || herowalk[0].ygo != 0; }

// What stops both the main menu and the player's own keys.
bool player_held_back() {
    return textbox_state.showing || fadein_pending || suspended(suspendPlayer) || leader_moving();
}

// The cancel control opens the main menu.
void main_menu_key() {
    // player_menu_keys has already run in this tick, so the press that opens the main menu is not
    // also taken as a key inside it. player_keys asks the top menu again afterwards and can be
    // stopped by the new menu at once.
    if (!newly_pressed(ccCancel) || player_held_back() || vstate.active || !main_menu_allowed()) return;
    add_menu(kMainMenuRecord);
    play_menu_sound(gen[genAcceptSFX]);
}

// The player's own keys: a step or the use key; the first that applies wins.
void player_keys() {
    // Because a moving leader holds the player back, a held arrow key starts the next step no
    // sooner than the last one is done. The else chain gives one direction at a time, so no
    // diagonal step can start here.
    if (player_held_back() || vehicle_is_busy() || !top_menu_allows_player()) return;
    HeroWalker& leader = herowalk[0];
    if (held(ccUp)) {
        // Positive is up for ygo and left for xgo, negative is down and right. The facing in catd
        // runs clockwise: 0 up, 1 right, 2 down, 3 left.
        leader.ygo = kMapTileSize;
        trail.catd[0] = 0;
    } else if (held(ccDown)) {
        leader.ygo = -kMapTileSize;
        trail.catd[0] = 2;
    } else if (held(ccLeft)) {
        leader.xgo = kMapTileSize;
        trail.catd[0] = 3;
    } else if (held(ccRight)) {
        leader.xgo = -kMapTileSize;
        trail.catd[0] = 1;
    } else if (newly_pressed(ccUse) && !vstate.active) {
        usenpc(kUseByKey, find_npc_ahead());
    }
}

// Use advances a fully shown box; up and down move its choice cursor.
void textbox_keys() {
    if (newly_pressed(ccUse) && textbox_state.fully_shown && !suspended(suspendBoxAdvance)) advance_textbox();
}

// Runs after textbox_keys, so a use press is handled with the choice cursor as it stood before
// this tick's up and down keys.
void choice_keys() {
    if (!textbox_state.fully_shown || !textbox_state.box.choice_enabled) return;
    menu_cursor_sound(kUpKey, kDownKey);
    // A scratch variable that menu_navigate needs; its value is dropped and the cursor alone is
    // kept.
    int32_t top = 0;
    menu_navigate(textbox_state.choice_cursor, top, 0, 1, 2, kUpKey, kDownKey);
}

// A load asked for this tick (by the load menu, a script or F3).
void pending_load() {
    if (pending_load_slot <= 0) return;
    // The request holds the slot plus one, so that 0 can mean none: 3 loads slot 2. It is cleared
    // before the work so that the next tick does not load again.
    const int32_t slot = pending_load_slot - 1;
    pending_load_slot = 0;
    // The reset comes first and the saved game last; the other way round the reset would wipe what
    // the save had just restored.
    reset_game_state(show_value_text);
    place_party_at_start();
    stopsong();
    reset_sfx();
    fade_out_and_mark(0, 0, 0);
    request_fade_in(0);
    resume_saved_game(slot);
}

// The party's death runs the game's death script, or fades to red
// and leaves party_died set for the leave test.
void death_check() {
    if (!party_died) return;
    textbox_state.showing = textbox_state.fully_shown = 0;
    if (gen[genGameoverScript] > 0) {
        trigger_script(gen[genGameoverScript], false, "death", "");
        // Cleared so that leave_test, later in this same tick, does not end the game before the
        // death script has had its turn.
        party_died = 0;
        request_fade_in(1);
    } else {
        fade_out_and_mark(255, 0, 0);
    }
}

// What runs only while the top menu lets the map run, in this order.
void gameplay_steps() {
    // Triggered ahead of tick_scripts, so that a key can start its script in the tick it is
    // pressed. In the same way player_keys just sets a step, and update_heroes further down tests
    // and walks it in the same tick.
    if (gmap[gmapOnKeyScript] != 0) trigger_onkey_script(gmap[gmapOnKeyScript]);
    if (script_debug_flags > 1) pause_for_script_debugger(script_debug_flags, 4);
    tick_scripts();
    update_plot_timers(kTimerModeMap);
    main_menu_key();
    player_keys();
    textbox_keys();
    if (vstate.active) update_vehicle();
    choice_keys();
    update_heroes(false);
    update_npcs();
    if (!readbit(gen, genBits, genbitNoDebugKeys)) handle_debug_keys();
    pending_load();
    death_check();
    // The root is looked up here, after pending_load, because a load rebuilds the slice tree.
    if (SliceTable.Root) AdvanceSlice(SliceTable.Root);
}

// Whether play ends. A death only counts in a tick whose death check ran:
// a party killed inside a menu that holds the map (an item used) gets its
// death script once that menu closes, instead of the game ending at once.
bool leave_test(bool death_checked, PlayEnd& end) {
    if (!(death_checked && party_died) && quit_request <= 0 && !newgame_restart) return false;
    // Both requests are copied before the reset, as the way play ends is still worked out from
    // them below.
    const bool restart = newgame_restart;
    const int32_t quit = quit_request;
    reset_game_state(show_value_text);
    reset_sfx();
    // The restart point reads it to skip the title for the new game.
    newgame_restart = restart;
    // Read after the reset, which has loaded gen again, so these bits are the game's own and not
    // what play made of them.
    const bool title_off = readbit(gen, genBits, genbitSkipTitle);
    const bool load_menu_off = readbit(gen, genBits, genbitSkipLoadMenu);
    // With the title off, the load menu on and one save in use, a quit_request of 1 restarts and 2
    // leaves; with no save in use both leave. With the title on, the result is always a restart.
    if (!restart && title_off && (load_menu_off || quit == 2 || used_save_slot_count() == 0))
        end = PlayEnd::leave;
    else
        end = PlayEnd::restart;
    return true;
}

void draw_outlined_caption(const std::string& text, int32_t x, int32_t y) {
    print_outlined(text, x, y, ui_colour(kUiText), dpage);
}

}  // namespace

void begin_play() {
    load_auto_tag_cache();
    update_hero_tags();
    request_fade_in(0);
    notify_ticks = 0;
    tag_debug_on = false;
    npc_id_debug_on = false;
    walk_through_walls = false;
    // The initial call lets step-on NPCs, the encounter step and the each-step script act on the
    // tile where the party starts, though nobody has moved.
    update_heroes(true);
    refresh_keys(false);
}

bool game_tick(PlayEnd& end) {
    setwait(tickms);
    if (running_as_slave) reload_changed_map_lumps();
    update_play_time();
    refresh_keys(textinput_enabled != 0);
    mouse = read_mouse();
    readcontrols();
    update_menu_items();
    player_menu_keys();
    // Asked once and kept: a menu opened during the gameplay steps must not hide from leave_test
    // that the death check did run.
    const bool gameplay = top_menu_allows_gameplay();
    if (gameplay) gameplay_steps();
    draw_game_frame();
    // Returns before the swap, so the frame just drawn is not presented once play has ended.
    if (leave_test(gameplay, end)) return true;
    std::swap(vpage, dpage);
    present_page(vpage);
    fade_in_step();
    dowait();
    return false;
}

PlayEnd play_game() {
    begin_play();
    PlayEnd end = PlayEnd::leave;
    while (!game_tick(end)) {
    }
    return end;
}

void draw_game_frame() {
    update_walkabouts();
    if (SliceTable.Root) {
        const bool overlay_off = suspended(suspendOverlay);
        ChangeMapSlice(SliceTable.MapLayer[0], nullptr, nullptr, -2, overlay_off ? 0 : 1, kKeepMapTiles);
        if (SliceTable.ObsoleteOverhead) SliceTable.ObsoleteOverhead->Visible = overlay_off ? 0 : -1;
    }
    update_camera();
    if (SliceTable.MapRoot) {
        // The map moves against the camera: with camera.x at 100, map pixel 100 lands on the left
        // edge of the page.
        SliceTable.MapRoot->X = -camera.x;
        SliceTable.MapRoot->Y = -camera.y;
    }
    update_backdrop_slice();
    if (SliceTable.Root) DrawSlice(SliceTable.Root, dpage);
    animate_tilesets(tilesets);
    // Set by a harm tile and cleared here, so the flash lasts one frame. It covers the slices,
    // while the captions and menus drawn later stay readable on top.
    if (harm_tile_flash) {
        rectangle_page(0, 0, kPageWidth, kPageHeight, gmap[gmapHarmFlash], dpage);
        harm_tile_flash = false;
    }
    if (textbox_state.showing) update_textbox_reveal();
    update_menu_states();
    for (size_t i = 0; i < menus.size() && i < mstates.size(); ++i) draw_menu(menus[i], mstates[i], dpage);
    draw_outlined_caption(show_value_text, 0, kValueTextY);
    draw_plotstrings();
    if (notify_ticks > 0) {
        // Counts drawn frames: a value of 3 shows the text in three calls. A text 80 pixels wide
        // starts at x 120, which centres it on the page.
        notify_ticks--;
        draw_outlined_caption(notify_text, kPageWidth / 2 - textwidth(notify_text, kOutlinedFont) / 2, kNotifyY);
    }
    if (npc_id_debug_on) draw_npc_id_overlay();
    if (tag_debug_on) draw_tag_debug();
    if (script_debug_flags != 0) draw_script_debugger(script_debug_flags, -1);
}

void update_backdrop_slice() {
    Slice* sl = SliceTable.Backdrop;
    if (!sl) return;
    int32_t backdrop = -1;
    bool transparent = false;
    // Both words hold the backdrop number plus one, with 0 for none: 5 shows backdrop 4. The text
    // box's word is tested first and hides the script's.
    if (gen[genTextboxBackdrop] != 0) {
        backdrop = gen[genTextboxBackdrop] - 1;
        transparent = textbox_state.box.backdrop_trans;
    } else if (gen[genScrBackdrop] != 0) {
        backdrop = gen[genScrBackdrop] - 1;
    }
    if (backdrop < 0) {
        sl->Visible = 0;
        return;
    }
    sl->Visible = -1;
    ChangeSpriteSlice(sl, kBackdropSpriteType, backdrop, -2, -1, -2, -2, transparent ? -1 : 0);
}

void trigger_onkey_script(int32_t script) {
    bool pressed = false;
    // A held control counts too, so a key kept down asks for the script again in the next tick.
    // The loop relies on the control numbers from ccUp to ccCancel being consecutive.
    for (int c = ccUp; c <= ccCancel && !pressed; ++c) pressed = controls[size_t(c)] != 0;
    if (!pressed) pressed = anykeypressed(true) != 0;
    if (!pressed) pressed = keyval(kScAlt) > 1;
    if (!pressed) pressed = mouse_enabled && mouse.buttons != 0;
    if (!pressed) return;
    // A script waiting on "waitforkey" takes the key itself.
    if (active_script_waits_for_key()) return;
    trigger_script(script, true, "on-key", "");
}
