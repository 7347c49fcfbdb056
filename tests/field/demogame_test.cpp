// demogame_test.cpp - the demo game as the player reads it: the title and
// load-menu settings, the meadow's walls, villager, stairs and hatch, the
// cellar, the hero, the main menu, the new-game script and the pictures
#include "support/demogame.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/maploading.h"
#include "field/doorways.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "gamedata/doors.h"
#include "gamedata/herodefs.h"
#include "gamedata/npcs.h"
#include "gamedata/textboxes.h"
#include "gamedata/upgrade.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/planarpages.h"
#include "presentation/spritecache.h"
#include "support/fieldstate.h"
#include "support/scriptasm.h"
#include "support/testfiles.h"
#include "ui/menudeffiles.h"
#include "ui/menudefs.h"
#include "ui/menuitems.h"

namespace {

using namespace demo;

// Each test starts with a demo game freshly made in its own temporary folder, and its data is read
// back through the loaders declared in the field, gamedata, presentation and ui headers rather
// than by parsing lumps here. The expected values are the constants in namespace demo, so a change
// to the game belongs there and not in the tests.
class DemoGameTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        game = make_demo_game(tmp.file("demo/"));
        size_gmap();
    }
    void TearDown() override {
        // Definitions and cached pictures of this game are dropped before the base fixture tears
        // down, so that none of them reach the next test.
        ClearNPCTypes(npcdefs);
        sprite_empty_cache();
        palette16_empty_cache();
        FieldTest::TearDown();
    }
    // Rows lie one after another, so the index is y * wide + x: on a map 10 wide, tile (3, 2) is
    // entry 23. There is no range check, so a caller keeps to tiles inside the map.
    static int wall_at(int x, int y) { return passmap.data[size_t(y * passmap.wide + x)]; }
    // Reads map layer 0 only.
    static int tile_at(int x, int y) { return maptiles[0].data[size_t(y * maptiles[0].wide + x)]; }
};

TEST_F(DemoGameTest, TheTitleShowsAndTheLoadMenuIsSkipped) {
    EXPECT_EQ(readbit(gen, genBits, genbitSkipTitle), 0);
    EXPECT_NE(readbit(gen, genBits, genbitSkipLoadMenu), 0);
    EXPECT_EQ(gen[genMaxMap], kCellar);
    // loadmxs hands over a frame that the test must unload. The null check is an ASSERT because
    // the next line reads the first pixel.
    Frame* title = loadmxs(game.lump(".mxs"), gen[genTitle]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->image[0], kTitleSkyColour);
    frame_unload(&title);
}

TEST_F(DemoGameTest, TheMeadowIsWalledAroundAndInside) {
    loadmap_parts(kMeadow, mapstateTiles | mapstatePassmap);
    // ASSERT rather than EXPECT: the loops below index the wall map by these sizes and would read
    // outside a smaller one.
    ASSERT_EQ(passmap.wide, kMapWide);
    ASSERT_EQ(passmap.high, kMapHigh);
    for (int x = 0; x < kMapWide; ++x) EXPECT_EQ(wall_at(x, 0), 15) << x;
    for (int y = 0; y < kMapHigh; ++y) EXPECT_EQ(wall_at(kMapWide - 1, y), 15) << y;
    // Both ends of the inner wall count, hence <= where the open-way loops use <.
    for (int y = kInnerWallTop; y <= kInnerWallBottom; ++y) EXPECT_EQ(wall_at(kInnerWallX, y), 15) << y;
    // The way from the start to the wall, down to the villager and west to the stairs is open.
    for (int x = kStartX; x < kInnerWallX; ++x) EXPECT_EQ(wall_at(x, kStartY), 0) << x;
    // Stops one tile short of the villager's own row, while the westward check below includes the
    // stairs tile itself.
    for (int y = kStartY; y < kVillagerY; ++y) EXPECT_EQ(wall_at(kVillagerX, y), 0) << y;
    for (int x = kStairsX; x <= kVillagerX; ++x) EXPECT_EQ(wall_at(x, kStairsY), 0) << x;
    EXPECT_EQ(tile_at(kStairsX, kStairsY), kStairs);
    // The start tile wears the stairs picture too, since the hatch door is used from there.
    EXPECT_EQ(tile_at(kStartX, kStartY), kStairs);
    EXPECT_EQ(tile_at(kInnerWallX, kInnerWallTop), kStoneWall);
}

TEST_F(DemoGameTest, TheVillagerSpeaksAndTheStairsLeadToTheCellarAndBack) {
    loadmap_parts(kMeadow, mapstateNPCLocations | mapstateNPCDefinitions);
    EXPECT_EQ(npc[0].id, 1);
    // NPC positions are in pixels and a tile is 20 wide: tile 3 gives 180 / 3 = 60.
    EXPECT_EQ(npc[0].x, kVillagerX * 20);
    EXPECT_EQ(npc[0].y, kVillagerY * 20);
    ASSERT_EQ(npcdefs.size(), 1u);
    EXPECT_EQ(npcdefs[0].textbox, kVillagerBox);
    EXPECT_EQ(npcdefs[0].activation, 0);
    TextBox box;
    LoadTextBox(box, kVillagerBox);
    EXPECT_EQ(box.text[0], kVillagerLine1);
    EXPECT_EQ(box.text[2], kVillagerLine3);

    // Each row gives a map, a door on it, the tile where the party stands to use it, and the map
    // it leads to. The two door numbers each appear in both directions.
    const struct {
        int map, door, x, y, dest_map;
    } ways[] = {{kMeadow, 0, kStairsX, kStairsY, kCellar},
                {kCellar, 0, kCellarDoorX, kCellarDoorY, kMeadow},
                {kMeadow, kHatchDoor, kStartX, kStartY, kCellar},
                {kCellar, kHatchDoor, kCellarHatchX, kCellarHatchY, kMeadow}};
    for (const auto& w : ways) {
        // find_door_link takes only a door number and looks it up on the current map, so the map
        // id must be set first.
        curmap.id = w.map;
        load_map_doors(w.map);
        EXPECT_EQ(doors[size_t(w.door)].x, w.x) << w.map;
        // A door is stored one tile below the tile the party uses it from, so standing on row 6
        // uses a door with y 7.
        EXPECT_EQ(doors[size_t(w.door)].y, w.y + 1) << w.map;
        const int32_t link = find_door_link(w.door);
        // A door without a link gives -1, which as a size_t index would lie far outside doorlinks.
        ASSERT_GE(link, 0) << w.map;
        EXPECT_EQ(doorlinks[size_t(link)].destmap, w.dest_map);
        // Both ends of a way carry the same door number.
        EXPECT_EQ(doorlinks[size_t(link)].dest, w.door);
    }
}

TEST_F(DemoGameTest, TheHeroAndTheMainMenu) {
    HeroDef hero;
    ASSERT_TRUE(loadherodata(hero, 0));
    EXPECT_EQ(hero.name, kHeroName);
    EXPECT_EQ(hero.walk_sprite, 0);
    EXPECT_GT(hero.stats_at_zero[0], 0);

    MenuDef menu;
    load_menu_def(game_menu_def_files(), menu, 0);
    EXPECT_EQ(menu.name, kMainMenuName);
    // Guards the reads of items[1] below.
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[1]->caption, "Quit");
    EXPECT_EQ(menu.items[1]->type, 1);
    EXPECT_EQ(menu.items[1]->sub, kSpecialQuit);
    delete_menu_items(menu);
}

TEST_F(DemoGameTest, TheWalkaboutsWearTheirShirts) {
    const struct {
        int set, colour;
    } figures[] = {{0, kHeroShirtColour}, {1, kVillagerShirtColour}};
    Palette16* pal = palette16_load(0);
    ASSERT_NE(pal, nullptr);
    for (const auto& f : figures) {
        Frame* frames = frame_load(4, f.set);
        ASSERT_NE(frames, nullptr) << f.set;
        // frame_load gives an array of eight frames per set. The shirt pixel holds a palette
        // entry, not a colour, so it goes through pal->col first; rows are stepped by pitch, which
        // may differ from the width.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(pal->col[frames[i].image[kFigureShirtY * frames[i].pitch + kFigureShirtX]], f.colour)
                << "set " << f.set << " frame " << i;
        frame_unload(&frames);
    }
    palette16_unload(&pal);
}

TEST_F(DemoGameTest, NothingIsLeftForTheUpgrade) {
    // The upgrade runs over a finished game, and the highest map, NPC picture and text box must
    // still be what the game was made with.
    upgrade_game_data();
    EXPECT_EQ(gen[genMaxMap], kCellar);
    EXPECT_EQ(gen[genMaxNPCPic], 1);
    EXPECT_EQ(gen[genMaxTextbox], kWelcomeBox);
}

TEST_F(DemoGameTest, ANewGameWakesInTheCellarAndItsScriptIsInThePackage) {
    EXPECT_EQ(gen[genStartMap], kCellar);
    EXPECT_EQ(gen[genStartX], kWakeX);
    EXPECT_EQ(gen[genStartY], kWakeY);
    EXPECT_EQ(gen[genNewGameScript], kNewGameScript);
    TextBox box;
    LoadTextBox(box, kWelcomeBox);
    EXPECT_EQ(box.text[0], kWelcomeLine1);
    EXPECT_EQ(box.text[2], kWelcomeLine3);

    // The package holds the header and the script, compiled as the
    // assembler compiles its source.
    std::filesystem::create_directory(tmp.file("package"));
    unlump_all(game.lump(".vlp"), tmp.file("package/"), false);
    // rfind from position 0 can match only at the very start, so it tests for the prefix.
    EXPECT_EQ(read_test_file(tmp.file("package/vl")).rfind("Vellumscript\n", 0), 0u);
    EXPECT_EQ(read_test_file(tmp.file("package/" + std::to_string(kNewGameScript) + ".vlz")),
              assemble_script(kNewGameScriptSource));
}

}  // namespace
