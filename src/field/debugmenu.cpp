// debugmenu.cpp
#include "field/debugmenu.h"

#include "field/sliceeditor.h"
#include "field/standins.h"
#include "field/testbattles.h"
#include "foundation/gamestate.h"
#include "gamedata/tilemaps.h"
#include "ui/dialogs.h"
#include "ui/gameslices.h"

int32_t debug_menu_choice = 0;

namespace {

enum DebugMenuChoice : int32_t {
    debugTestBattles = 0,
    debugSliceTree = 1,
    debugGenArray = 2,
    debugGmapArray = 3,
};

}  // namespace

void debug_menu() {
    const int32_t choice = choice_dialog(
        "Misc. Debug", {"Test Battles", "View/Edit Slice Tree", "Manipulate gen() array", "Manipulate gmap() array"},
        debug_menu_choice, -1, "game_misc_debug");
    if (choice < 0) return;
    debug_menu_choice = choice;
    switch (choice) {
        case debugTestBattles: test_battles_menu(); break;
        case debugSliceTree: slice_editor(SliceTable.Root); break;
        case debugGenArray: debug_array_editor(gen, "gen"); break;
        case debugGmapArray: debug_array_editor(gmap, "gmap"); break;
        default: break;
    }
}
