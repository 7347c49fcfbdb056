// livepreviewmenu.h - the live-preview menu of the F5 debug key: over the
// frozen map, the reload mode of each part of the current map (only while
// the editor spawned us), whether scripts or the editor changed each part,
// and reloads of the current map forced from its lumps
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LumpReloadState;
struct MenuDef;
struct MenuState;

// Action codes, in each item's extra[0].
enum LivePreviewAction : int32_t {
    lpExit = 1,
    lpReloadMap = 2,
    lpModeGmap = 10,  // 10..16: the mode of lump_reloading record code - 10
    lpModeNPCDefinitions = 16,
    lpForceGmap = 100,  // 100..106: the forced reloads, in record order
    lpForceTiles = 101,
    lpForceWalls = 102,
    lpForceFoes = 103,
    lpForceZones = 104,
    lpForceNPCLocations = 105,
    lpForceNPCDefinitions = 106,
    lpForceScripts = 110,
};

// Runs the menu until Esc, or the use key on "Exit"; one pass every 55 ms
// whatever the field's tick length. The field stands still meanwhile.
void live_preview_menu();
// Empties the menu and fills it, with one state text per item (empty for
// the items that have none); the cursor kept within the new items.
void build_live_preview_menu(MenuDef& menu, MenuState& state, std::vector<std::string>& texts);
// "Reload <part>: <mode name>".
void add_reload_mode_item(MenuDef& menu, const std::string& part, int32_t mode, int32_t code);
// "Force reload of <part>", shown disabled (still usable) when neither the
// editor nor scripts changed the part; its state text says who did. The
// NPC locations leave the scripts out.
void add_force_reload_item(MenuDef& menu, std::vector<std::string>& texts, const std::string& part,
                           const LumpReloadState& state, int32_t code, bool leave_out_scripts);
// "Never", "Always", "If no in-game changes", "Merge in-game changes"; ""
// for any other mode.
std::string reload_mode_name(int32_t mode);
