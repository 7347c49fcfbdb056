// testbattles.cpp
#include "field/testbattles.h"

#include <algorithm>
#include <string>
#include <vector>

#include "field/currentmap.h"
#include "field/fadein.h"
#include "field/mapentry.h"
#include "field/playstate.h"
#include "field/standins.h"
#include "gamedata/formations.h"
#include "gamedata/recordnames.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/tilemapdraw.h"
#include "presentation/videopages.h"
#include "ui/menudefs.h"
#include "ui/menudraw.h"
#include "ui/menustate.h"
#include "ui/modalscreens.h"

// Lists the formations reachable from the leader's tile and fights the one picked. build_list
// fills the menu and a parallel vector of formation numbers, so the cursor's line leads straight
// to its battle. The menu loop only records the choice; the fight starts after the list and its
// modal screen are gone. The cursor is remembered between uses and cut to the length of the new
// list.
int32_t test_battle_choice = 0;

namespace {

constexpr int kTestBattleTickMs = 55;
constexpr int32_t kTestBattleRows = 16;
constexpr int32_t kTestBattleMenuY = -90;  // the list's top, from the screen centre
constexpr size_t kEnemyListChars = 35;

struct TestBattleList {
    MenuDef menu;
    MenuState state;
    std::vector<int32_t> formations;  // per line; -1 for the heading
};

// Every line has to be added here: one entry goes to each vector, which keeps the menu's index
// valid in formations. A negative formation makes the line disabled.
void add_line(TestBattleList& list, const std::string& caption, int32_t formation) {
    append_menu_item(list.menu, caption);
    list.menu.items.back()->disabled = formation < 0;
    list.formations.push_back(formation);
}

// The formation set of the leader's tile and a line per formation in it.
void build_list(TestBattleList& list) {
    // The leader's pixel position is turned into a tile, and the formation map gives the set
    // there; 0 means no set.
    const int32_t set_number = readblock(foemap, trail.catx[0] / kMapTileSize, trail.caty[0] / kMapTileSize);
    if (set_number == 0) {
        add_line(list, "Formation set: None", -1);
        return;
    }
    FormationSet set;
    LoadFormationSet(set, set_number);
    add_line(list, "Formation set: " + std::to_string(set_number) + " freq=" + std::to_string(set.frequency), -1);
    for (int32_t f : set.formations) {
        // Negative entries get no line, so a line's index may differ from the entry's place in the
        // set.
        if (f < 0) continue;
        Formation form;
        LoadWorkingFormation(form, f);
        add_line(list, std::to_string(f) + ": " + formation_enemy_list(form).substr(0, kEnemyListChars), f);
        // The heading is no battle: start on the first formation instead.
        if (test_battle_choice == 0) test_battle_choice = 1;
    }
}

// party_died is cleared first, so that it speaks of this battle alone. The map is prepared again
// afterwards, before the fade-in is requested.
void fight(int32_t formation) {
    party_died = 0;
    last_battle_won = battle(formation);
    prepare_map(true, false);
    request_fade_in(1);
}

}  // namespace

void test_battles_menu() {
    TestBattleList list;
    // At least the heading is added, which keeps the upper limit of the cursor's clamp below from
    // being negative.
    build_list(list);
    list.menu.maxrows = kTestBattleRows;
    list.menu.offset.y = kTestBattleMenuY;
    list.menu.anchor.y = -1;
    list.menu.textalign = -1;
    list.state.active = -1;
    // The remembered cursor may come from a longer list on another tile.
    list.state.pt = std::clamp<int32_t>(test_battle_choice, 0, int32_t(list.formations.size()) - 1);
    init_menu_state_for_def(list.state, list.menu);
    ModalScreen screen = open_modal_screen();

    int32_t chosen = -1;
    for (;;) {
        setwait(kTestBattleTickMs);
        refresh_keys(false);
        if (keyval(kScEsc) > 1) break;
        if (enter_or_space()) {
            const int32_t pt = list.state.pt;
            // Confirming on the heading leaves chosen at -1, so the list closes without a battle
            // and the remembered cursor stays.
            if (pt >= 0 && size_t(pt) < list.formations.size() && list.formations[size_t(pt)] >= 0) {
                test_battle_choice = pt;
                chosen = list.formations[size_t(pt)];
            }
            break;
        }
        menu_navigate(list.state);
        draw_modal_background(screen, vpage);
        draw_menu(list.menu, list.state, vpage);
        present_page(vpage);
        dowait();
    }
    delete_menu_items(list.menu);
    close_modal_screen(screen);
    // Fought last, with the menu's items deleted and the modal screen closed.
    if (chosen >= 0) fight(chosen);
}
