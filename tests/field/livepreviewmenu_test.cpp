// livepreviewmenu_test.cpp - the live-preview menu: its items spawned and
// not, the state texts of the forced reloads, the mode items' keys, and
// what using an item does to the current map
#include "field/livepreviewmenu.h"

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "foundation/gamestate.h"
#include "presentation/keyboard.h"
#include "support/livepreviewfixture.h"
#include "ui/menudefs.h"
#include "ui/menustate.h"

namespace {

// Builds the menu on construction and frees its items when it goes out of scope, so a failed
// ASSERT that leaves the test early does not leak them. texts runs parallel to menu.items: one
// state text for each item, empty where there is none.
struct BuiltMenu {
    MenuDef menu;
    MenuState state;
    std::vector<std::string> texts;
    BuiltMenu() { build_live_preview_menu(menu, state, texts); }
    ~BuiltMenu() { delete_menu_items(menu); }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const MenuDefItem* it : menu.items) out.push_back(it->caption);
        return out;
    }
};

// Lives outside the fixture so that the hook's lambda can count without capturing anything; SetUp
// sets it back to 0.
int scripts_reloaded = 0;

class LivePreviewMenu : public LivePreviewTest {
protected:
    void SetUp() override {
        LivePreviewTest::SetUp();
        scripts_reloaded = 0;
    }
    // Each key pressed for one frame, with a frame between.
    static void keys(const std::vector<int>& scancodes) {
        // The idle frame lets each key go, so two kScDown in a row count as two presses and not as
        // one held key.
        for (int k : scancodes) {
            press({k});
            idle(1);
        }
    }
};

// Kept in menu order, because the tests compare by position.
const std::vector<std::string> kForcedCaptions = {
    "Force reload of general map data", "Force reload of tiles", "Force reload of wallmap",
    "Force reload of foemap",           "Force reload of zones", "Force reload of npc locations",
    "Force reload of npc definitions",  "Force reload of scripts"};

TEST_F(LivePreviewMenu, UnspawnedOnlyTheForcedReloadsAreOffered) {
    BuiltMenu m;
    std::vector<std::string> expected = {"Exit", "Reload map"};
    expected.insert(expected.end(), kForcedCaptions.begin(), kForcedCaptions.end());
    EXPECT_EQ(m.captions(), expected);
    // Exit, Reload map and the eight forced reloads. The assertion guards the indexing of texts
    // and items below.
    ASSERT_EQ(m.texts.size(), 10u);
    EXPECT_EQ(m.texts[0], "");
    EXPECT_EQ(m.menu.items[0]->disabled, 0);
    // Items 2 to 8 carry consecutive codes from lpForceGmap on, so item 3 has lpForceGmap + 1. The
    // scripts come last with a code and a text of their own.
    for (size_t i = 2; i < 10; ++i) {
        EXPECT_EQ(m.texts[i], i == 9 ? "No changes (Read Help file!)" : "No changes") << i;
        EXPECT_NE(m.menu.items[i]->disabled, 0) << "shown disabled: " << m.captions()[i];
        EXPECT_EQ(m.menu.items[i]->unselectable, 0) << "still usable";
        EXPECT_EQ(m.menu.items[i]->extra[0], i == 9 ? lpForceScripts : int32_t(lpForceGmap + i - 2));
    }
}

// Seven mode items bring the ten to 17 and stand at 2 to 8, which moves the first forced reload to
// 9. Scripts have no mode item.
TEST_F(LivePreviewMenu, SpawnedTheModesComeBetween) {
    spawn();
    BuiltMenu m;
    ASSERT_EQ(m.menu.items.size(), 17u);
    const std::vector<std::string> captions = m.captions();
    const std::vector<std::string> modes(captions.begin() + 2, captions.begin() + 9);
    EXPECT_EQ(modes, (std::vector<std::string>{
                         "Reload gen. map data: Always", "Reload tilemap: Always", "Reload wallmap: Always",
                         "Reload foemap: Always", "Reload zonemap: Always",
                         "Reload npc locations: Merge in-game changes", "Reload npc defs.: Always"}));
    EXPECT_EQ(m.menu.items[2]->extra[0], lpModeGmap);
    EXPECT_EQ(m.texts[2], "");
    EXPECT_EQ(captions[9], kForcedCaptions[0]);
}

TEST_F(LivePreviewMenu, StateTextsSayWhoChangedThePart) {
    struct Case {
        bool dirty, changed, leave_out_scripts;
        const char* text;
    };
    // dirty means the game's scripts changed the part, changed that the editor did. With
    // leave_out_scripts the first is not mentioned even when it is set.
    const Case cases[] = {
        {false, false, false, "No changes"},
        {true, false, false, "Modified by scripts"},
        {false, true, false, "Modified by Vantor"},
        {true, true, false, "Modified by scripts, by Vantor"},
        {true, true, true, "Modified by Vantor"},  // the NPC locations
    };
    for (const Case& c : cases) {
        MenuDef menu;
        std::vector<std::string> texts;
        LumpReloadState s;
        s.dirty = c.dirty;
        s.changed = c.changed;
        add_force_reload_item(menu, texts, "tiles", s, lpForceTiles, c.leave_out_scripts);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.text);
        // An item looks disabled exactly when neither side changed the part; one mark is enough to
        // enable it.
        EXPECT_EQ(menu.items[0]->disabled != 0, !c.dirty && !c.changed) << c.text;
        delete_menu_items(menu);
    }
}

// The last two rows are just outside the range on either side and give an empty name.
TEST_F(LivePreviewMenu, ModeNames) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Never"}, {1, "Always"}, {2, "If no in-game changes"}, {-1, "Merge in-game changes"}, {3, ""}, {-2, ""}};
    for (auto [mode, name] : cases) EXPECT_EQ(reload_mode_name(mode), name) << mode;
}

TEST_F(LivePreviewMenu, LeftAndRightWrapTheModesWithinTheirRange) {
    spawn();
    enter_start_map();
    // Merge is -1, the low end of the tilemap's range, so one press of Left has to wrap to its
    // high end, 2.
    lump_reloading[reloadMaptiles].mode = kReloadMerge;
    // Exit, Reload map, then gmap, tilemap, wallmap, foemap.
    keys({kScDown, kScDown, kScDown, kScDown, kScDown, kScRight, kScUp, kScUp, kScLeft, kScEsc});
    // Five downs reach the foemap, where Right goes from 1 past the end to 0. Two ups reach the
    // tilemap, where Left goes from -1 to 2. The wallmap is passed on the way and must keep its
    // mode.
    live_preview_menu();
    EXPECT_EQ(lump_reloading[reloadFoemap].mode, kReloadNever) << "Always, then past the end of 0..1";
    EXPECT_EQ(lump_reloading[reloadMaptiles].mode, kReloadIfUnchanged);
    EXPECT_EQ(lump_reloading[reloadPassmap].mode, kReloadAlways);
}

TEST_F(LivePreviewMenu, ReloadMapShowsTheEditorsTilesOverTheKeptState) {
    enter_start_map();  // both state modes 1: the map's state is saved whenever it is left
    // Tile 0 now has one value in memory and another in the lump. If leaving the map saved its
    // state, coming back would bring the 200 again instead of the 'x'.
    maptiles[0].data[0] = 200;
    write_tiles0(tiles0_with(0, 'x'));
    keys({kScDown, kScEnter, kScEsc});
    live_preview_menu();
    EXPECT_EQ(maptiles[0].data[0], 'x');
    EXPECT_EQ(curmap.lastmap, 0);
    EXPECT_TRUE(temp_files().empty()) << "no state of the map was kept";
}

// Nothing is marked as changed, so the items are shown disabled, yet each reload must still run.
// The tile and the NPC are altered directly in memory to make the reloads visible.
TEST_F(LivePreviewMenu, ForcedReloadsWorkWithNoChangesShownAndExitLeaves) {
    enter_start_map();
    field_script_hooks.reload_scripts = [] { ++scripts_reloaded; };
    maptiles[0].data[3] = 200;
    npc[1].x = 300;
    // Down to the tiles; then the NPC locations; then the scripts; Exit at the top.
    keys({kScDown, kScDown, kScDown, kScEnter, kScDown, kScDown, kScDown, kScDown, kScEnter, kScDown, kScDown,
          kScEnter, kScDown, kScEnter});
    // The keys go from Exit to item 3, the tiles, then four down to 7, the NPC locations, then two
    // down to 9, the scripts. One more down wraps from the last item to Exit, and Enter there ends
    // the menu.
    live_preview_menu();
    EXPECT_EQ(maptiles[0].data[3], uint8_t(tiles0[3]));
    EXPECT_EQ(npc[1].x, 80);
    EXPECT_EQ(scripts_reloaded, 1);
}

}  // namespace
