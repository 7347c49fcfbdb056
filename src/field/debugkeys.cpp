// debugkeys.cpp
#include "field/debugkeys.h"

#include <algorithm>

#include "field/camera.h"
#include "field/currentmap.h"
#include "field/debugmenu.h"
#include "field/fieldhooks.h"
#include "field/heromovement.h"
#include "field/livepreviewmenu.h"
#include "field/mapentry.h"
#include "field/mapgeometry.h"
#include "field/menustack.h"
#include "field/playstate.h"
#include "field/restartpoint.h"
#include "field/sliceeditor.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/tagtexts.h"
#include "field/teleporttool.h"
#include "field/textboxes.h"
#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/numbers.h"
#include "gamedata/curves.h"
#include "presentation/drawing.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/dialogs.h"
#include "ui/gameslices.h"
#include "ui/slices.h"

bool tag_debug_on = false;
bool npc_id_debug_on = false;
bool script_logging = false;
MenuState tag_debug_state{};

namespace {

// UI colours of the overlays.
constexpr int kUiTagOff = 2;
constexpr int kUiTagOn = 7;
constexpr int kUiPointer = 13;
constexpr int kUiTagBox = 14;
constexpr int kUiNPCDefinition = 13;
constexpr int kUiNPCInstance = 15;

constexpr int32_t kTagListRows = 7;
constexpr int32_t kTagRowHeight = 10;
constexpr int32_t kTagListWidth = 208;
constexpr int32_t kTagListFuzz = 50;
constexpr int32_t kTagTextX = 16;

constexpr int32_t kNPCIdChars = 3;
constexpr int32_t kNPCIdCharStep = 7;
constexpr int32_t kNPCIdFirstLine = 4;   // pixels below the NPC's screen position
constexpr int32_t kNPCIdSecondLine = 12;

bool pressed(int scancode) { return keyval(scancode) > 1; }
bool held(int scancode) { return keyval(scancode) > 0; }
bool ctrl_held() { return held(kScCtrl); }
bool plus_pressed() { return pressed(kScNumpadPlus) || pressed(kScEquals); }
bool minus_pressed() { return pressed(kScNumpadMinus) || pressed(kScMinus); }
bool textbox_showing() { return textbox_state.showing != 0; }

void notify(const std::string& text) {
    notify_text = text;
    notify_ticks = kDebugNotifyTicks;
}

void quick_save() {
    save_game_to_slot(kQuickSaveSlot);
    notify("Quick-saved. Press F3 to quick-load");
}

// Without a quick-save a load would wipe the play state and bring nothing
// back, so the question is only asked when there is one.
void quick_load() {
    if (!save_slot_in_use(kQuickSaveSlot)) {
        notify("No quick-saved game");
        return;
    }
    if (yes_no_question("Load quick-saved game?")) pending_load_slot = kQuickSaveSlot + 1;
}

void step_camera_walker() {
    if (gen[genCameraMode] == cameraFollowHero) {
        gen[genCameraArg1] = wrap_add(gen[genCameraArg1], 0, kHeroWalkers - 1, 1);
    } else {
        gen[genCameraMode] = cameraFollowHero;
        gen[genCameraArg1] = 0;
    }
}

void snap_leader_to_grid() {
    trail.catx[0] = trail.catx[0] / kMapTileSize * kMapTileSize;
    trail.caty[0] = trail.caty[0] / kMapTileSize * kMapTileSize;
    herowalk[0].xgo = 0;
    herowalk[0].ygo = 0;
}

// Each arrow tests the camera mode again: the first one held starts a pan,
// which the later ones then leave alone.
void pan_camera_with_arrows() {
    const int arrows[] = {kScUp, kScRight, kScDown, kScLeft};
    for (int direction = 0; direction < 4; ++direction) {
        if (!held(arrows[direction]) || gen[genCameraMode] == cameraPan) continue;
        gen[genCameraArg1] = direction;
        debug_pan_camera();
    }
}

void change_tick_length(int32_t by) {
    tickms = std::clamp(tickms + by, kMinTickMs, kMaxTickMs);
    show_value_text = std::to_string(tickms);
}

void toggle_script_logging() {
    if (script_logging) {
        script_logging = false;
        notify("Script logging disabled.");
    } else {
        notify("Script logging enabled.");
        start_script_trigger_log();
    }
}

void dump_slice_tree() {
    debug("----------------Slice Tree Dump---------------");
    PrintSliceTree(SliceTable.Root, 0);
    show_message_wait("Dumped entire slice tree to g_debug.txt");
}

void ctrl_keys() {
    if (pressed(kScF1) && !textbox_showing()) {
        if (teleport_tool()) prepare_map(false, false);
    }
    if (!tag_debug_on) {
        if (plus_pressed()) change_tick_length(-1);
        if (minus_pressed()) change_tick_length(+1);
    }
    if (pressed(kScF4)) slice_editor(SliceTable.Root);
    if (pressed(kScF5)) setbit(gen, genBits, genbitDebugToggle, readbit(gen, genBits, genbitDebugToggle) ? 0 : 1);
    if (pressed(kScF8)) dump_slice_tree();
    if (pressed(kScF10)) toggle_script_logging();
    if (pressed(kScF11)) npc_id_debug_on = !npc_id_debug_on;
}

void plain_keys() {
    if (pressed(kScF1) && !textbox_showing()) minimap(trail.catx[0], trail.caty[0]);
    if (pressed(kScF4)) {
        tag_debug_on = !tag_debug_on;
        script_debug_flags = 0;
    }
    if (pressed(kScF5)) live_preview_menu();
    if (pressed(kScF8)) debug_menu();
    if (pressed(kScF10)) {
        script_debug_flags = wrap_add(script_debug_flags, 0, 2, 1);
        tag_debug_on = false;
    }
    if (pressed(kScF11)) walk_through_walls = !walk_through_walls;
}

void tag_list_keys() {
    MenuState& s = tag_debug_state;
    if (ctrl_held()) {
        const int32_t t = s.pt;
        if (minus_pressed()) {
            set_tag(t, 0);
            update_tag_dependents(true);
        }
        if (plus_pressed()) {
            set_tag(t, -1);
            update_tag_dependents(true);
        }
    } else if (!menu_navigate(s, kScMinus, kScEquals)) {
        menu_navigate(s, kScNumpadMinus, kScNumpadPlus);
    }
}

}  // namespace

bool debug_keys_disabled() { return readbit(gen, genBits, genbitNoDebugKeys) != 0; }

void handle_debug_keys() {
    if (debug_keys_disabled()) return;
    const bool ctrl = ctrl_held();
    // F2 and F3 are keys without Ctrl, like the rest of their group.
    if (!ctrl && pressed(kScF2) && !textbox_showing()) quick_save();
    if (!ctrl && pressed(kScF3) && !textbox_showing()) quick_load();
    if (!ctrl && pressed(kScF7)) step_camera_walker();
    if (ctrl && pressed(kScF7)) snap_leader_to_grid();
    if (held(kScF6)) pan_camera_with_arrows();
    if (ctrl) ctrl_keys();
    else plain_keys();
}

void draw_tag_debug() {
    MenuState& s = tag_debug_state;
    s.first = 0;
    s.size = kTagListRows - 1;
    s.last = max_tag();
    s.pt = std::clamp(s.pt, s.first, s.last);
    s.top = std::clamp(s.top, s.first, std::max(s.last - s.size, s.first));
    if (!debug_keys_disabled()) tag_list_keys();

    fuzzyrect(0, 0, kTagListWidth, kTagRowHeight * s.size + kTagRowHeight, ui_colour(kUiTagBox), dpage, kTagListFuzz);
    const int32_t bottom = std::min(s.top + s.size, s.last);
    for (int32_t t = s.top; t <= bottom; ++t) {
        // Only the tags the game has named have a record to read: the list
        // is drawn every frame and must not log a missing one each time.
        const std::string caption = t < 2                     ? std::string("Reserved Tag")
                                    : t <= gen[genMaxTagname] ? tag_condition_caption(t)
                                                              : std::string();
        const int32_t y = kTagRowHeight * (t - s.top);
        const int colour = istag(t, 0) ? kUiTagOn : kUiTagOff;
        print_outlined(std::to_string(t) + "  " + caption, kTagTextX, y, ui_colour(colour), dpage, false);
        if (t == s.pt) print_outlined("->", 0, y, ui_colour(kUiPointer), dpage, false);
    }
}

std::string npc_id_overlay_text(int32_t id) {
    const int64_t def = (id < 0 ? -int64_t(id) : int64_t(id)) - 1;
    return ((id < 0 ? "-" : "") + std::to_string(def)).substr(0, kNPCIdChars);
}

bool npc_screen_position(const NPCInst& inst, int32_t& screen_x, int32_t& screen_y) {
    int32_t view_w = 0, view_h = 0;
    drawn_page_size(view_w, view_h);
    const int32_t period_x = std::max(mapsize.x, 1) * kMapTileSize;
    const int32_t period_y = std::max(mapsize.y, 1) * kMapTileSize;
    map_to_screen(inst.x, inst.y + gmap_word(gmapFootOffset), screen_x, screen_y, period_x, period_y,
                  gmap_word(gmapEdgeMode));
    return screen_x > -kMapTileSize && screen_x < view_w && screen_y > -kMapTileSize && screen_y < view_h;
}

void draw_npc_id_overlay() {
    for (int32_t i = 0; i < kNPCInstances; ++i) {
        const NPCInst& inst = npc[size_t(i)];
        int32_t sx = 0, sy = 0;
        if (inst.id == 0 || !npc_screen_position(inst, sx, sy)) continue;
        const std::string lines[2] = {npc_id_overlay_text(inst.id), std::to_string(i + 1).substr(0, kNPCIdChars)};
        const int32_t line_y[2] = {kNPCIdFirstLine, kNPCIdSecondLine};
        const int colour[2] = {kUiNPCDefinition, kUiNPCInstance};
        for (int l = 0; l < 2; ++l)
            for (size_t c = 0; c < lines[l].size(); ++c)
                print_outlined(lines[l].substr(c, 1), sx + int32_t(c) * kNPCIdCharStep, sy + line_y[l],
                               ui_colour(colour[l]), dpage, false);
    }
}
