// livepreviewmenu.cpp
#include "field/livepreviewmenu.h"

#include <utility>

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/gameloop.h"
#include "field/livereload.h"
#include "field/mapentry.h"
#include "field/mapstate.h"
#include "foundation/gamestate.h"
#include "gamedata/uicolors.h"
#include "presentation/controls.h"
#include "presentation/drawing.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/helpviewer.h"
#include "ui/menudefs.h"
#include "ui/menudraw.h"
#include "ui/menustate.h"
#include "ui/valueedit.h"

namespace {

// Runs a modal loop over the frozen map; each pass rebuilds the item list from lump_reloading,
// moves the cursor, lets the selected item act and draws the result. An item carries its action
// code in extra[0], while a parallel vector holds its state text at the same index, so the two
// lists must grow together. The codes, the name tables and the lump_reloading records share one
// order, which lets a subtraction turn a code into a record. A mode or mark changed by an action
// shows in the item list on the next pass, as the list is built before the action runs.
constexpr int32_t kTrue = -1;
constexpr int kTickMs = 55;  // fixed: the field's tick length does not apply here
constexpr int32_t kBoxStyle = 3;
constexpr int32_t kMinChars = 38;
constexpr int32_t kStripY = 188;  // the selected item's state text, under the map
constexpr int32_t kStripHigh = 12;
constexpr int32_t kStateTextY = 190;
constexpr int kUiBackgroundColour = 0;
constexpr int kUiTextColour = 13;
constexpr const char* kHelpKey = "game_live_preview_menu";

// The mode items: the part's name in the caption and the modes it allows.
struct ModeItem {
    const char* part;
    int32_t min, max;
};
// Indexed by code - lpModeGmap, so the rows must keep the order of the lump_reloading records. The
// three parts whose range starts at -1 are those that have a merging reload.
constexpr ModeItem kModeItems[] = {
    {"gen. map data", 0, 2}, {"tilemap", -1, 2}, {"wallmap", -1, 2}, {"foemap", 0, 1},
    {"zonemap", 0, 2},       {"npc locations", -1, 1}, {"npc defs.", 0, 2},
};
// Entry r gets code lpForceGmap + r and reads lump_reloading[r]. Scripts are added apart from
// these, since their code 110 does not follow on from 106.
constexpr const char* kForcedParts[] = {"general map data", "tiles", "wallmap", "foemap",
                                        "zones", "npc locations", "npc definitions"};

// Appends to the menu and to texts in one go, which keeps their indices equal; the returned index
// lets the caller alter the item afterwards.
int32_t add_item(MenuDef& menu, std::vector<std::string>& texts, const std::string& caption, int32_t code,
                 std::string state_text = "") {
    const int32_t i = append_menu_item(menu, caption);
    menu.items[size_t(i)]->extra[0] = code;
    texts.push_back(std::move(state_text));
    return i;
}

void reload_whole_map() {
    // The saved states go first, so that entering the map finds none of them to restore and takes
    // each part from its lump.
    deletemapstate_parts(curmap.id, kMapStateAllParts, "map");
    // Entering the map saves the state of the map left when its state modes
    // keep it: that is this map, and its deleted files would come back from
    // memory in place of the editor's lumps.
    curmap.lastmap = -1;
    prepare_map(false, true);
}

// What the use key does on an item; true when it leaves the menu.
bool use_item(int32_t code) {
    switch (code) {
        case lpExit: return true;
        case lpReloadMap: reload_whole_map(); break;
        case lpForceGmap: RELOADMAP_GMAP_NO_TILESETS(); break;
        // False means no merging: the lump replaces the live part, in-game changes included,
        // whatever reload mode is set.
        case lpForceTiles: RELOADMAP_TILEMAP_AND_TILESETS(false); break;
        case lpForceWalls: RELOADMAP_PASSMAP(false); break;
        case lpForceFoes: RELOADMAP_FOEMAP(); break;
        case lpForceZones: RELOADMAP_ZONEMAP(); break;
        case lpForceNPCLocations: RELOADMAP_NPCL(false); break;
        case lpForceNPCDefinitions: RELOADMAP_NPCD(); break;
        case lpForceScripts: reload_changed_scripts(); break;
        default: break;
    }
    return false;
}

// The selected item's action for this tick; true when the menu is left.
bool act_on_selection(const MenuDef& menu, const MenuState& state) {
    if (state.pt < 0 || size_t(state.pt) >= menu.items.size()) return false;
    const int32_t code = menu.items[size_t(state.pt)]->extra[0];
    // Code 12, for example, gives record 2, the wallmap, whose mode may run from -1 to 2.
    if (code >= lpModeGmap && code <= lpModeNPCDefinitions) {
        const ModeItem& m = kModeItems[code - lpModeGmap];
        grab_int(lump_reloading[size_t(code - lpModeGmap)].mode, m.min, m.max, kScLeft, kScRight);
        return false;
    }
    // The item's disabled flag is not looked at here, which is why a greyed reload can still be
    // used.
    return controls[ccUse] > 1 && use_item(code);
}

void draw_live_preview_menu(MenuDef& menu, MenuState& state, const std::vector<std::string>& texts) {
    draw_game_frame();
    draw_menu(menu, state, dpage);
    // Painted after the menu, so the strip covers rows 188 to 199 even where the menu box reaches
    // them.
    rectangle_page(0, kStripY, 320, kStripHigh, uicolor_of(kUiBackgroundColour), dpage);
    if (state.pt >= 0 && size_t(state.pt) < texts.size())
        print_outlined(texts[size_t(state.pt)], 0, kStateTextY, uicolor_of(kUiTextColour), dpage, false);
    // The page just drawn becomes the visible one, and the next pass draws on the other.
    std::swap(vpage, dpage);
    present_page(vpage);
}

}  // namespace

std::string reload_mode_name(int32_t mode) {
    switch (mode) {
        case kReloadNever: return "Never";
        case kReloadAlways: return "Always";
        case kReloadIfUnchanged: return "If no in-game changes";
        case kReloadMerge: return "Merge in-game changes";
        default: return "";
    }
}

// Adds to the menu alone; the caller has to add the matching state text itself.
void add_reload_mode_item(MenuDef& menu, const std::string& part, int32_t mode, int32_t code) {
    const int32_t i = append_menu_item(menu, "Reload " + part + ": " + reload_mode_name(mode));
    menu.items[size_t(i)]->extra[0] = code;
}

void add_force_reload_item(MenuDef& menu, std::vector<std::string>& texts, const std::string& part,
                           const LumpReloadState& state, int32_t code, bool leave_out_scripts) {
    std::string text;
    if (!state.changed && !state.dirty) {
        text = "No changes";
    } else {
        text = "Modified by";
        // With both marks set, the pieces join as "Modified by scripts, by" and then the editor's
        // name.
        const bool by_scripts = state.dirty && !leave_out_scripts;
        if (by_scripts) text += " scripts";
        if (by_scripts && state.changed) text += ", by";
        if (state.changed) text += " Vantor";
    }
    const int32_t i = add_item(menu, texts, "Force reload of " + part, code, text);
    if (text == "No changes") menu.items[size_t(i)]->disabled = kTrue;
}

void build_live_preview_menu(MenuDef& menu, MenuState& state, std::vector<std::string>& texts) {
    delete_menu_items(menu);
    texts.clear();
    add_item(menu, texts, "Exit", lpExit);
    add_item(menu, texts, "Reload map", lpReloadMap);
    // These seven items push the forced reloads from index 2 down to index 9.
    if (running_as_slave) {
        for (int32_t r = 0; r < int32_t(std::size(kModeItems)); ++r) {
            add_reload_mode_item(menu, kModeItems[r].part, lump_reloading[size_t(r)].mode, lpModeGmap + r);
            // An empty text for the mode item just added; without it, later items would show the
            // wrong state text.
            texts.emplace_back();
        }
    }
    for (int32_t r = 0; r < int32_t(std::size(kForcedParts)); ++r)
        add_force_reload_item(menu, texts, kForcedParts[r], lump_reloading[size_t(r)], lpForceGmap + r,
                              r == reloadNPCLocations);
    add_force_reload_item(menu, texts, "scripts", lump_reloading[reloadScripts], lpForceScripts, false);
    // Added after the item was made, so the "No changes" test that greys it has already seen the
    // plain text.
    texts.back() += " (Read Help file!)";
    init_menu_state_for_def(state, menu);
}

void live_preview_menu() {
    MenuDef menu;
    menu.boxstyle = kBoxStyle;
    menu.translucent = kTrue;
    menu.textalign = -1;
    menu.min_chars = kMinChars;
    MenuState state;
    state.active = kTrue;
    std::vector<std::string> texts;
    // The state needs a filled menu before the first pass, and later rebuilds reuse the same state
    // so the selection carries over.
    build_live_preview_menu(menu, state, texts);
    for (;;) {
        setwait(kTickMs);
        refresh_keys(false);
        readcontrols();
        // The flags shown follow the editor's changes as they come.
        if (running_as_slave) reload_changed_map_lumps();
        if (keyval(kScEsc) > 1) break;
        if (keyval(kScF1) > 1) show_help(kHelpKey);
        // Comes after the lump changes are applied and before the cursor moves, so navigation and
        // the action both work on current items.
        build_live_preview_menu(menu, state, texts);
        menu_navigate(state);
        // Leaving skips the drawing and the wait, so the last page shown stays up until the caller
        // draws again.
        if (act_on_selection(menu, state)) break;
        draw_live_preview_menu(menu, state, texts);
        dowait();
    }
    delete_menu_items(menu);
}
