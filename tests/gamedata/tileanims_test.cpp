// tileanims_test.cpp - tile-animation patterns in ".tap" records
#include "gamedata/tileanims.h"

#include <gtest/gtest.h>

#include "support/recordbytes.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Checks tile-animation records in both directions, by loading bytes laid out by hand and by
// looking up words in a saved lump. A tileset's record is 80 bytes holding two patterns of 20
// words: first tile, disabling tag, nine operations, then nine arguments. The fixture's test game
// supplies the lump's path.
class TileAnims : public TestGameTest {
protected:
    std::string lump() const { return game.lump(".tap"); }
};

TEST_F(TileAnims, AHandMadeRecordLoads) {
    RecordBytes r(80, 2);
    r.word(1, 0, 10);   // pattern 0 first tile
    r.word(1, 1, -7);   // its disabling tag
    r.word(1, 2, tileanimRight);
    r.word(1, 11, 3);
    r.word(1, 20, 112);  // pattern 1
    // Operation i is word 2 + i of its pattern and argument i is word 11 + i, so words 10 and 19
    // are the last pair, index 8.
    r.word(1, 20 + 10, tileanimIfTag);
    r.word(1, 20 + 19, 55);
    r.write(lump());
    TileAnimPattern p[2];
    load_tile_animations(1, p);
    EXPECT_EQ(p[0].starttile, 10);
    EXPECT_EQ(p[0].disabletag, -7);
    EXPECT_EQ(p[0].op[0], tileanimRight);
    EXPECT_EQ(p[0].arg[0], 3);
    EXPECT_EQ(p[1].starttile, 112);
    EXPECT_EQ(p[1].op[8], tileanimIfTag);
    EXPECT_EQ(p[1].arg[8], 55);
    EXPECT_EQ(read_log(), "");
}

TEST_F(TileAnims, SavingThenLoading) {
    TileAnimPattern p[2];
    p[1].starttile = 48;
    p[1].op[2] = tileanimWait;
    p[1].arg[2] = 9;
    save_tile_animations(2, p);
    const std::string bytes = read_test_file(lump());
    // Saving tileset 2 into an absent lump makes three records, 3 * 80 bytes.
    ASSERT_EQ(bytes.size(), 240u);
    EXPECT_EQ(word_in(bytes, 160 + 2 * 20), 48);
    EXPECT_EQ(word_in(bytes, 160 + 2 * 24), tileanimWait);
    EXPECT_EQ(word_in(bytes, 160 + 2 * 33), 9);
    TileAnimPattern back[2];
    load_tile_animations(2, back);
    EXPECT_EQ(back[1].starttile, 48);
    EXPECT_EQ(back[1].arg[2], 9);
}

TEST_F(TileAnims, WhatCannotBeReadGivesZeros) {
    RecordBytes r(80, 1);
    r.word(0, 0, 5);
    r.write(lump());
    TileAnimPattern p[2];
    // A stale 9 shows that a failed load overwrites the pattern with zeros. Tileset 4 is merely
    // past the end and stays silent; -1 is logged.
    p[0].starttile = 9;
    load_tile_animations(4, p);  // past the lump
    EXPECT_EQ(p[0].starttile, 0);
    p[0].starttile = 9;
    load_tile_animations(-1, p);
    EXPECT_EQ(p[0].starttile, 0);
    save_tile_animations(-1, p);
    EXPECT_EQ(read_test_file(lump()), r.bytes);
    EXPECT_EQ(read_log(), "load_tile_animations: invalid tileset -1\r\nsave_tile_animations: invalid tileset -1\r\n");
}

}  // namespace
