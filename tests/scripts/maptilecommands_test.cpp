// maptilecommands_test.cpp - the field's map commands: tiles and walls,
// tilesets, tile animation, map state, and what the map view shows
#include "scripts/maptilecommands.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/mapstate.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/runstate.h"
#include "field/textboxes.h"
#include "field/tilesetcache.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "presentation/tilemapdraw.h"
#include "scripts/commandtable.h"
#include "scripts/scriptstate.h"
#include "support/mapscriptfixture.h"
#include "support/maplumps.h"
#include "support/testfiles.h"

namespace {

// Checks the tile, wall, tileset, animation and map state commands by running them and then
// looking at the live map arrays, cached tilesets or files they should have changed. The tile and
// wall helpers index rows of 10, so they fit only the 10 by 10 map; the map state test switches to
// a wider one and uses readblock instead. TileAnimationCommands and TilesetCommands fill the
// global tilesets before each test, the former with bare entries and the latter by loading written
// files. The last test sweeps extreme arguments over these commands and the map data, zone and
// door ones.
class MapTileCommands : public MapScriptTest {
protected:
    uint8_t tile(int layer, int x, int y) const { return maptiles[size_t(layer)].data[size_t(y * 10 + x)]; }
    uint8_t wall(int x, int y) const { return passmap.data[size_t(y * 10 + x)]; }
};

TEST_F(MapTileCommands, ReadMapBlockClampsToTheMap) {
    // The two layers hold different values at the same spot, so a result shows both which layer
    // was read and where the position was clamped.
    writeblock(maptiles[0], 9, 3, 77);
    writeblock(maptiles[1], 9, 3, 88);
    writeblock(maptiles[0], 0, 0, 5);
    struct Case {
        const char* call;
        int32_t value;
    };
    const Case cases[] = {
        {"cmd97(12, 3)", 77},      // two arguments: layer 0, column 9
        {"cmd97(12, 3, 1)", 88},
        {"cmd97(-5, -2147483648)", 5},
        {"cmd97(9, 3, 2)", 0},     // no layer 2
        {"cmd97(9, 3, -1)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.call), c.value) << c.call;
}

TEST_F(MapTileCommands, WriteMapBlockTakesTiles0To255) {
    // Each call has one bad argument: a tile too high, a tile too low, a layer that does not
    // exist. They run before any valid write, so the zero tile and the false flag can only mean
    // refusal.
    run_statements("cmd98(2, 2, 256)");
    run_statements("cmd98(2, 2, -1)");
    run_statements("cmd98(2, 2, 9, 2)");
    EXPECT_EQ(tile(0, 2, 2), 0);
    EXPECT_FALSE(lump_reloading[reloadMaptiles].dirty);

    // Positions are clamped although tile numbers are refused: (50, -3) lands on (9, 0), and the
    // two huge coordinates on (9, 9).
    run_statements("do(cmd98(2, 2, 255), cmd98(2, 2, 41, 1), cmd98(50, -3, 42), cmd98(2147483647, 2147483647, 43))");
    EXPECT_EQ(tile(0, 2, 2), 255);
    EXPECT_EQ(tile(1, 2, 2), 41);
    EXPECT_EQ(tile(0, 9, 0), 42);
    EXPECT_EQ(tile(0, 9, 9), 43);
    EXPECT_TRUE(lump_reloading[reloadMaptiles].dirty);
    EXPECT_FALSE(lump_reloading[reloadPassmap].dirty);
}

TEST_F(MapTileCommands, PassBlocksHoldAByte) {
    // Walls are clamped to a byte, not refused or wrapped: 300 becomes 255, where a plain cast
    // would store 44, and -7 becomes 0.
    run_statements("cmd100(3, 4, 300)");
    EXPECT_EQ(wall(3, 4), 255);
    EXPECT_TRUE(lump_reloading[reloadPassmap].dirty);
    EXPECT_EQ(eval("cmd99(3, 4)"), 255);
    run_statements("do(cmd100(3, 4, -7), cmd100(-1, 20, 12))");
    EXPECT_EQ(wall(3, 4), 0);
    // The write at (-1, 20) was clamped to (0, 9), the bottom left tile.
    EXPECT_EQ(eval("cmd99(0, 9)"), 12);
    EXPECT_FALSE(lump_reloading[reloadMaptiles].dirty);
}

// Layers 0 and 1 with cache entries of their own (no pictures needed);
// pattern 0 starts at tile 5, pattern 1 at tile 30.
class TileAnimationCommands : public MapTileCommands {
protected:
    void SetUp() override {
        MapTileCommands::SetUp();
        for (int layer = 0; layer < 2; ++layer) {
            // Both layers get the same start tiles but separate entries, so each keeps its own
            // cycle values.
            tilesets[size_t(layer)] = new TilesetCacheEntry{};
            tilesets[size_t(layer)]->tastuf[0].starttile = 5;
            tilesets[size_t(layer)]->tastuf[1].starttile = 30;
        }
    }
    int32_t offset(int layer, int pattern) const { return tilesets[size_t(layer)]->anim[pattern].cycle; }
};

TEST_F(TileAnimationCommands, OffsetsKeepTheirSignBelow160) {
    // Offsets are reduced with the C++ remainder, which keeps the sign: 325 becomes 5, -5 stays,
    // and -2147483648 becomes -128. Pattern 2 and layer 2 do not exist, so those writes are
    // ignored.
    run_statements("do(cmd253(0, -5), cmd253(1, 325), cmd253(0, 7, 1), cmd253(2, 9), cmd253(0, 9, 2), cmd253(1, -2147483648, 1))");
    EXPECT_EQ(offset(0, 0), -5);
    EXPECT_EQ(offset(0, 1), 5);
    EXPECT_EQ(offset(1, 0), 7);
    EXPECT_EQ(offset(1, 1), -2147483648 % 160);
    EXPECT_EQ(eval("cmd254(0)"), -5);
    EXPECT_EQ(eval("cmd254(1, 0)"), 5);
    EXPECT_EQ(eval("cmd254(0, 1)"), 7);
    EXPECT_EQ(eval("cmd254(2, 0)"), 0);
    EXPECT_EQ(eval("cmd254(0, 5)"), 0);
}

TEST_F(TileAnimationCommands, AnimationStartTile) {
    struct Case {
        const char* call;
        int32_t value;
    };
    // Animated tiles start at 160, with 48 numbers to a pattern: 207 is number 47 of pattern 0,
    // and 210 is 208 + 2, so number 2 of pattern 1. Lower tiles come back unchanged whatever the
    // layer, even layer 7.
    const Case cases[] = {
        {"cmd255(210)", 30 + 2},   // pattern 1, tile 2 of it
        {"cmd255(170)", 5 + 10},   // pattern 0
        {"cmd255(207, 1)", 5 + 47},
        {"cmd255(100)", 100},      // not animated
        {"cmd255(-3, 7)", -3},
        {"cmd255(256)", 0},
        {"cmd255(200, 2)", 0},     // no layer 2
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.call), c.value) << c.call;
}

// Tilesets 0..3; the map's default is 1, layer 1 shows 2.
class TilesetCommands : public MapTileCommands {
protected:
    void SetUp() override {
        MapTileCommands::SetUp();
        write_tilesets(4);
        // This is the highest tileset number, one less than the count written, so 4 is the first
        // one refused.
        gen[genMaxTile] = 3;
        gmap[gmapTileset] = 1;
        // A layer's own word stores the tileset number plus one, because 0 means the layer follows
        // the map's default.
        gmap[layer_tileset_gmap_index(1)] = 2 + 1;
        // Loading reads the gmap words, so it has to come after they are set.
        load_layer_tilesets(tilesets, gmap, true);
    }
    std::vector<int32_t> shown() const {
        return {eval_const("cmd306(0)"), eval_const("cmd306(1)")};
    }
    // eval is not const; the cast is allowed because the fixture object itself is not const.
    int32_t eval_const(const std::string& call) const { return const_cast<TilesetCommands*>(this)->eval(call); }
};

TEST_F(TilesetCommands, LoadTilesetIsForNow) {
    EXPECT_EQ(shown(), (std::vector<int32_t>{1, 2}));
    run_statements("cmd144(3)");  // the layers on the map's default
    EXPECT_EQ(shown(), (std::vector<int32_t>{3, 2}));
    // Layer 5 follows the default too, so the change is not limited to the layers that shown()
    // lists.
    EXPECT_EQ(tilesets[5]->num, 3);
    run_statements("cmd144(0, 1)");
    EXPECT_EQ(shown(), (std::vector<int32_t>{3, 0}));
    run_statements("do(cmd144(4), cmd144(2, 2), cmd144(-1, 0))");  // beyond the tilesets, no layer 2, no tileset
    EXPECT_EQ(shown(), (std::vector<int32_t>{3, 0}));
    // The map data still holds tilesets 1 and 2, the latter stored as 3; this is what cmd144(-1)
    // goes back to.
    EXPECT_EQ(gmap[gmapTileset], 1);
    EXPECT_EQ(gmap[layer_tileset_gmap_index(1)], 3);
    run_statements("cmd144(-1)");  // back to what the map data says
    EXPECT_EQ(shown(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(eval("cmd306(2)"), 0);
}

TEST_F(TilesetCommands, ChangeTilesetStaysInTheMapData) {
    run_statements("cmd305(0, 0)");
    EXPECT_EQ(gmap[layer_tileset_gmap_index(0)], 1);
    EXPECT_EQ(shown(), (std::vector<int32_t>{0, 2}));
    // Layer 0 now has a tileset of its own and layer 1 had one already, so a new default changes
    // neither until layer 0 is put back on it.
    run_statements("cmd305(3)");
    EXPECT_EQ(gmap[gmapTileset], 3);
    EXPECT_EQ(shown(), (std::vector<int32_t>{0, 2}));
    run_statements("cmd305(-1, 0)");  // layer 0 back on the default
    EXPECT_EQ(gmap[layer_tileset_gmap_index(0)], 0);
    EXPECT_EQ(shown(), (std::vector<int32_t>{3, 2}));
    run_statements("do(cmd305(4, 1), cmd305(-5))");
    EXPECT_EQ(gmap[gmapTileset], 3);
    EXPECT_EQ(shown(), (std::vector<int32_t>{3, 2}));
}

TEST_F(MapTileCommands, MapStateSlots) {
    make_tile_map(16, 10);  // the smallest map the tile files hold
    // The game's own tiles, which a state is checked against and a reset
    // brings back.
    std::string tiles(16 * 10 * 2, '\0');
    // With rows of 16, index 16 + 1 is tile (1, 1) of layer 0. Its 9 differs from the 61 and 62
    // written later, so each read tells where the tiles came from.
    tiles[16 + 1] = 9;
    write_map_tilemap(0, "t", 16, 10, tiles);
    writeblock(maptiles[0], 1, 1, 61);
    // The 8 selects tiles, so a _t file appears and no _p file. Slot 3 goes to a state3 file, 255
    // to the map's own map0 file, and 32 writes nothing.
    run_statements("cmd245(8, 3)");
    run_statements("cmd245(8, 255)");
    run_statements("cmd245(8, 32)");
    EXPECT_TRUE(test_file_exists(tmpdir + "state3_t.tmp"));
    EXPECT_TRUE(test_file_exists(tmpdir + "map0_t.tmp"));
    EXPECT_FALSE(test_file_exists(tmpdir + "state32_t.tmp"));
    EXPECT_FALSE(test_file_exists(tmpdir + "map0_p.tmp"));

    // Replaces the saved 61, so that only a real load can bring it back.
    writeblock(maptiles[0], 1, 1, 62);
    run_statements("cmd246(8, 3)");
    EXPECT_EQ(readblock(maptiles[0], 1, 1), 61);

    run_statements("cmd248(8)");
    EXPECT_FALSE(test_file_exists(tmpdir + "map0_t.tmp"));
    EXPECT_TRUE(test_file_exists(tmpdir + "state3_t.tmp"));

    // The reset takes the 9 from the game's lump, not the 61 that state 3 still holds.
    run_statements("cmd247(8)");
    EXPECT_EQ(readblock(maptiles[0], 1, 1), 9);
}

class FieldCommands : public MapScriptTest {};

TEST_F(FieldCommands, Backdrops) {
    gen[genNumBackdrops] = 3;
    struct Case {
        const char* call;
        int32_t shown;
    };
    // The stored value is the backdrop number plus one, with 0 for none. Numbers past the last
    // backdrop are held at 3, and 2147483647 would overflow if one were added before the clamp.
    const Case cases[] = {{"cmd32(1)", 2}, {"cmd32(4)", 3}, {"cmd32(-5)", 0}, {"cmd32(2147483647)", 3}, {"cmd33()", 0}};
    for (const Case& c : cases) {
        // No case expects 1, so a command that did nothing would fail.
        gen[genScrBackdrop] = 1;
        run_statements(c.call);
        EXPECT_EQ(gen[genScrBackdrop], c.shown) << c.call;
    }
}

TEST_F(FieldCommands, ValueDisplay) {
    plotstrings[4].text = "Hi there";
    run_statements("cmd77(-12)");
    EXPECT_EQ(show_value_text, "-12");
    run_statements("cmd210(4)");
    EXPECT_EQ(show_value_text, "Hi there");
    run_statements("cmd79()");
    EXPECT_EQ(show_value_text, "");
    run_statements("cmd210(100)");
    EXPECT_EQ(show_value_text, "");
    EXPECT_EQ(logged(), "Scripterr(4): showstring: invalid string ID 100\r\n");
}

TEST_F(FieldCommands, CurrentMapAndTextBox) {
    curmap.id = 7;
    EXPECT_EQ(eval("cmd80()"), 7);
    EXPECT_EQ(eval("cmd320()"), -1);
    textbox_state.id = 12;
    textbox_state.showing = 1;
    EXPECT_EQ(eval("cmd320()"), 12);
    // The text box state is global, so it is put back by hand to no box showing.
    textbox_state.showing = 0;
    textbox_state.id = -1;
}

TEST_F(FieldCommands, ResumeRandomEnemiesDrawsAFreshCountdown) {
    for (const char* call : {"cmd63()", "cmd169()"}) {
        setbit(gen, genSuspendBits, suspendRandomEnemies, 1);
        // 999 lies outside 40 to 160, so a value in that range must be newly drawn. The draw is
        // random, so only its bounds can be checked.
        random_battle_countdown = 999;
        run_statements(call);
        EXPECT_FALSE(readbit(gen, genSuspendBits, suspendRandomEnemies)) << call;
        EXPECT_GE(random_battle_countdown, 40) << call;
        EXPECT_LE(random_battle_countdown, 160) << call;
    }
}

// Every argument a script can give, in every place, to every command of
// these families, with all its arguments, one fewer and none: nothing is
// read or written outside the map's arrays (the sanitizers watch), and the
// script goes on.
TEST_F(MapTileCommands, AnyArgumentsStayInsideTheMap) {
    expect_logged_errors();
    tilesets[0] = new TilesetCacheEntry{};  // an animation to reach
    // Zone 20 is among the values tried and door 1 matches the filler argument, so some calls get
    // past the existence checks.
    SetZoneTile(zonemap, 20, 1, 1);
    doors[1].bits = 1;
    const int32_t ids[] = {32,  33,  34,  63,  77,  79,  80,  86,  97,  98,  99,  100, 144, 169, 210, 245,
                           246, 247, 248, 253, 254, 255, 305, 306, 320, 38,  40,  41,  137, 142, 143, 178,
                           179, 180, 181, 480, 481, 482, 483, 487, 488, 489, 521, 522, 523, 524, 525};
    // Both integer extremes, plus values at and around limits: 10 is the first column past the
    // map, 255 the largest byte and 256 the first beyond it.
    const int32_t values[] = {INT_MIN, -301, -1, 0, 10, 20, 100, 160, 255, 256, INT_MAX};
    for (int32_t id : ids) {
        // The argument count comes from the command table, so the sweep follows a command whose
        // signature changes.
        const ScriptCommandEntry entry = script_command_entry(id);
        ASSERT_NE(entry.handler, nullptr) << id;
        for (int argc : {entry.argc, entry.argc - 1, 0}) {
            if (argc < 0) continue;
            // A call without arguments has no place to fill; max still gives it one round, or it
            // would not run at all.
            for (int place = 0; place < std::max(argc, 1); ++place)
                for (int32_t v : values) {
                    std::string args;
                    // One place at a time takes the tested value and the others hold 1, which is
                    // inside the map, so a bad argument is less often hidden behind another's
                    // refusal.
                    for (int i = 0; i < argc; ++i) args += (i ? ", " : "") + std::to_string(i == place ? v : 1);
                    run_statements("cmd" + std::to_string(id) + "(" + args + "), setvar(&g1, 5)");
                    ASSERT_EQ(globals[1], 5) << id << "(" << args << ")";
                    // A reset or a state load from lumps this game lacks
                    // leaves a map of another size: the next call gets ours.
                    if (mapsize.x != 10 || mapsize.y != 10 || maptiles.size() != 2) make_tile_map(10, 10);
                }
        }
    }
}

}  // namespace
