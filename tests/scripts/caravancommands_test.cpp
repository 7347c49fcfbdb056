// caravancommands_test.cpp - the commands on the caravan's walkers and
// their trail points, by rank
#include "scripts/caravancommands.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/party.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "scripts/scriptstate.h"
#include "support/npcscriptfixture.h"

namespace {

using CaravanCommands = NPCScriptTest;

TEST_F(CaravanCommands, WalkHeroSetsTheFacingAndOneComponent) {
    // Each walker's own trail point sits at index rank * 5, so rank 2 turns through catd[10].
    // Distances are in tiles of 20 pixels, and a positive ygo is upward travel still to go, a
    // positive xgo leftward: 2 tiles to the right leave xgo at -40, 3 up leave ygo at 60.
    struct Case {
        const char* call;
        int32_t rank, facing, xgo, ygo;
    };
    // 2147483647 * 20 is 20 short of a multiple of 2^32, hence -20. In the rank 4 row the rank
    // column is 0, so the row checks that the first walker was not moved in its place.
    const Case cases[] = {
        {"cmd10(0, 0, 3)", 0, 0, 7, 60},
        {"cmd10(1, 1, 2)", 1, 1, -40, -9},
        {"cmd10(2, 2, -1)", 2, 2, 7, 20},   // walks up while facing down
        {"cmd10(3, 3, 1)", 3, 3, 20, -9},
        {"cmd10(0, 7, 3)", 0, 9, 7, -9},    // no such direction: not even a turn
        {"cmd10(4, 0, 3)", 0, 9, 7, -9},    // no such rank
        {"cmd10(0, 0, 2147483647)", 0, 0, 7, -20},  // the pixels wrap as 32 bits do
    };
    for (const Case& c : cases) {
        // The markers 7, -9 and 9 are values the commands would not leave here, so a component or
        // facing that still holds its marker was not written. They go in again before each case,
        // or the last case's result would pass for this one's.
        for (HeroWalker& w : herowalk) {
            w.xgo = 7;
            w.ygo = -9;
        }
        trail.catd.fill(9);
        run_source(std::string("do(") + c.call + ")");
        const HeroWalker& w = herowalk[size_t(c.rank)];
        EXPECT_EQ(trail.catd[size_t(c.rank) * 5], c.facing) << c.call;
        EXPECT_EQ(w.xgo, c.xgo) << c.call;
        EXPECT_EQ(w.ygo, c.ygo) << c.call;
    }
}

TEST_F(CaravanCommands, SettersClampAndReadBack) {
    struct Case {
        const char* set;
        const char* get;
        int32_t got;
    };
    // The cmd25 rows are held to 0..1 and the cmd81 rows to 0..20.
    const Case cases[] = {
        {"cmd25(1, 5)", "cmd191(1)", 1},   {"cmd25(1, -5)", "cmd191(1)", 0},
        {"cmd53(2, -5)", "cmd102(2)", 1},  {"cmd53(2, -2147483648)", "cmd102(2)", 0},
        {"cmd81(3, 99)", "cmd321(3)", 20}, {"cmd81(3, -4)", "cmd321(3)", 0},
    };
    for (const Case& c : cases) {
        run_source(std::string("do(") + c.set + ")");
        EXPECT_EQ(value(c.get), c.got) << c.set;
    }
    run_source("do(cmd25(1, 5))");
    // The stored wtog is 2 although cmd191 reads 1 for the same walker, so the field does not hold
    // the script's number as it is.
    EXPECT_EQ(herowalk[1].wtog, 2);
    run_source("do(cmd96(9, 12), cmd96(-2, 5))");
    EXPECT_EQ(trail.catz[15], 12) << "setheroz clamps the rank";
    EXPECT_EQ(trail.catz[0], 5);

    // -10 / 20 gives tile 0 where rounding down would give -1, and 47 / 20 gives 2. The pixel
    // getters below return the same point undivided.
    trail.catx[5] = -10;
    trail.caty[5] = 47;
    EXPECT_EQ(value("cmd43(1)"), 0) << "tile coordinates truncate towards zero";
    EXPECT_EQ(value("cmd44(1)"), 2);
    EXPECT_EQ(value("cmd138(1)"), -10);
    EXPECT_EQ(value("cmd139(1)"), 47);
    EXPECT_EQ(value("cmd43(4)"), 0) << "a bad rank yields nothing";

    herowalk[2].ygo = 3;
    EXPECT_EQ(value("cmd116(2)"), 1);
    EXPECT_EQ(value("cmd116(1)"), 0);
}

TEST_F(CaravanCommands, SetHeroPositionMovesFivePointsIntoTheMap) {
    // The map is 10 tiles each way. Tile 15 becomes 15 mod 10 = 5 on a wrapping map, pixel 100,
    // and is held to tile 9, pixel 180, on a cropped one. The trail is cleared each round so that
    // a zero shows a point the command left alone.
    for (bool wraps : {false, true}) {
        make_map(wraps);
        trail = CaterpillarTrail{};
        run_source("do(cmd87(0, 15, 0))");
        for (size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(trail.catx[k], wraps ? 100 : 180) << k;
            EXPECT_EQ(trail.caty[k], 0) << k;
        }
        EXPECT_EQ(trail.catx[5], 0);
        run_source("do(cmd87(3, -1, 2147483647))");
        EXPECT_EQ(trail.catx[15], wraps ? 180 : 0);
        EXPECT_EQ(trail.caty[15], wraps ? 140 : 180);  // 2147483647 mod 10 is 7
        EXPECT_EQ(trail.catx[14], 0) << "rank 3 writes only the last point";
    }
}

TEST_F(CaravanCommands, PutHeroPlacesOnePointInPixels) {
    for (bool wraps : {false, true}) {
        make_map(wraps);
        trail = CaterpillarTrail{};
        // Here the position is in pixels: on the 200 pixel map 250 wraps to 50 and -30 to 170,
        // while without wrapping they are held to 180 and 0.
        run_source("do(cmd135(1, 250, -30))");
        EXPECT_EQ(trail.catx[5], wraps ? 50 : 180);
        EXPECT_EQ(trail.caty[5], wraps ? 170 : 0);
        EXPECT_EQ(trail.catx[6], 0);
    }
}

TEST_F(CaravanCommands, PartyQueries) {
    // A party slot holds the hero's id plus 1, and 0 means empty. Ranks count filled slots only:
    // hero 7 stands in slot 2 but has rank 1, since slot 1 is empty. The hero in slot 5 has no
    // rank, so both lookups give -1.
    hero[0] = 4;  // hero 3
    hero[2] = 8;  // hero 7
    hero[5] = 2;  // in reserve
    EXPECT_EQ(value("cmd19()"), 3);
    EXPECT_EQ(value("cmd134(1)"), 7);
    EXPECT_EQ(value("cmd134(2)"), -1);
    EXPECT_EQ(value("cmd134(-7)"), -1);
    EXPECT_EQ(value("cmd31(7)"), 1);
    EXPECT_EQ(value("cmd31(1)"), -1);
}

TEST_F(CaravanCommands, GetHeroSliceNamesTheWalkabout) {
    const int32_t handle = value("cmd519(1)");
    EXPECT_GT(handle, 0);
    EXPECT_EQ(value("cmd519(1)"), handle) << "the same handle on every call";
    EXPECT_NE(value("cmd519(0)"), handle);
    EXPECT_EQ(value("cmd519(4)"), 0);
    EXPECT_NE(read_log().find("Scripterr(4): cmd519: invalid caterpillar slot 4"), std::string::npos) << read_log();
}

TEST_F(CaravanCommands, CheckHeroWallLooksAtTheWalkersTile) {
    trail.catx[5] = 2 * 20;
    trail.caty[5] = 2 * 20 + 7;  // part way into tile 2
    // The index is row * 10 + column. The walker's tile is (2, 2), as 47 / 20 is 2. A wall blocks
    // from either tile that shares the side: direction 1 is stopped by the neighbour's left side
    // though the walker's own tile has no wall there.
    passmap.data[2 * 10 + 2] = 1;  // a wall on the up side
    passmap.data[2 * 10 + 3] = 8;  // the right neighbour's left side
    struct Case {
        int32_t rank, direction, blocked;
    };
    const Case cases[] = {{1, 0, 1}, {1, 1, 1}, {1, 2, 0}, {1, 3, 0}, {1, 7, 0}, {0, 0, 1}, {0, 3, 1}, {4, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(value("cmd258(" + std::to_string(c.rank) + ", " + std::to_string(c.direction) + ")"), c.blocked)
            << c.rank << " " << c.direction;  // rank 0 at tile (0, 0): the map's edge walls it in
}

}  // namespace
