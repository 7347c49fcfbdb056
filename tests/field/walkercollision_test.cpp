// walkercollision_test.cpp - walls at the start of a step, walkers heading
// for one tile, and walkers close together, on maps that wrap and that do not
#include "field/walkercollision.h"

#include <gtest/gtest.h>

#include "field/vehicles.h"
#include "support/walkfixture.h"

namespace {

using WalkerCollision = WalkTest;

// Positive ygo heads for the smaller y and positive xgo for the smaller x, so a step of (0, 20)
// from (5, 5) crosses into (5, 4). Either tile's wall on the shared edge stops it.
TEST_F(WalkerCollision, EachDirectionIsStoppedByEitherSideOfTheWall) {
    struct Case {
        int32_t own, neighbour_x, neighbour_y, neighbour;  // walls of tile (5, 5) and of a neighbour
        int32_t xgo, ygo;
        bool blocked;
    };
    const Case cases[] = {
        {kWallUp, 5, 4, 0, 0, 20, true},        {0, 5, 4, kWallDown, 0, 20, true},
        {0, 5, 4, kWallUp, 0, 20, false},       {kWallDown, 5, 6, 0, 0, -20, true},
        {0, 5, 6, kWallUp, 0, -20, true},       {kWallLeft, 4, 5, 0, 20, 0, true},
        {0, 4, 5, kWallRight, 20, 0, true},     {kWallRight, 6, 5, 0, -20, 0, true},
        {0, 6, 5, kWallLeft, -20, 0, true},     {kWallRight, 6, 5, 0, 20, 0, false},
        {kWallAllSides, 6, 5, 0, -8, 12, false},  // between tiles: no wall counts
    };
    for (const Case& c : cases) {
        // The new map drops the walls of the row before. The seventh row leaves kWallRight on (4,
        // 5), which would otherwise block the tenth row's step to the left.
        make_map(10, 10);
        set_walls(5, 5, c.own);
        set_walls(c.neighbour_x, c.neighbour_y, c.neighbour);
        // The check writes through its step arguments, zeroing both when blocked, so it gets
        // copies and the row keeps the values to compare with.
        int32_t xgo = c.xgo, ygo = c.ygo;
        EXPECT_EQ(check_wall_collision(5, 5, xgo, ygo, false), c.blocked) << c.own << " " << c.neighbour;
        EXPECT_EQ(xgo, c.blocked ? 0 : c.xgo);
        EXPECT_EQ(ygo, c.blocked ? 0 : c.ygo);
    }
}

TEST_F(WalkerCollision, OutsideTheMapIsWalledUnlessItWraps) {
    make_map(6, 4);
    int32_t xgo = 20, ygo = 0;
    EXPECT_TRUE(check_wall_collision(0, 2, xgo, ygo, false));
    EXPECT_EQ(passmap_tile(-1, 0), kWallAllSides);
    EXPECT_EQ(passmap_tile(6, 0), kWallAllSides);
    // A coordinate this large has to be turned away by the range check before it can become an
    // index.
    EXPECT_EQ(passmap_tile(2, 1 << 30), kWallAllSides);

    make_map(6, 4, true);
    set_walls(5, 2, kWallRight);
    // The blocked call above left xgo at 0, which would be no step at all.
    xgo = 20;
    EXPECT_TRUE(check_wall_collision(0, 2, xgo, ygo, false)) << "the wall across the edge";
    // On this 6 by 4 map x = -1 wraps to 5 and y = 6 wraps to 2, which is the tile given the wall
    // above.
    EXPECT_EQ(passmap_tile(-1, 6), kWallRight);
}

TEST_F(WalkerCollision, RidingTheVehiclesBlockedByRuleStopsWhereNoWallDoes) {
    set_walls(6, 5, 32);
    vstate.dat.blocked_by = 2;  // tiles with bit 32
    int32_t xgo = -20, ygo = 0;
    // Bit 32 is not one of the wall bits, so this call leaves xgo at -20 and the next one can use
    // it again.
    EXPECT_FALSE(check_wall_collision(5, 5, xgo, ygo, false));
    EXPECT_TRUE(check_wall_collision(5, 5, xgo, ygo, true));
    EXPECT_EQ(xgo, 0);
    xgo = 20;
    EXPECT_FALSE(check_wall_collision(5, 5, xgo, ygo, true)) << "the tile to the left has no bit 32";
}

// Positions are in pixels, 20 to a tile, and a walker's target is its position minus its step. In
// the second row 100 + 20 and 140 - 20 both give 120, so the walkers collide although neither
// stands there yet.
TEST_F(WalkerCollision, WalkersHeadingForOneTile) {
    struct Case {
        bool wraps;
        int32_t x1, y1, xgo1, ygo1, x2, y2, xgo2, ygo2;
        bool collide;
    };
    // The third row's step of -60 counts as one tile, giving 120 and not 160, so the walker at 140
    // is clear. On the wrapping map, 200 pixels wide, 0 - 20 becomes 180.
    const Case cases[] = {
        {false, 100, 100, -20, 0, 120, 100, 0, 0, true},
        {false, 100, 100, -20, 0, 140, 100, 20, 0, true},     // meeting in the middle
        {false, 100, 100, -60, 0, 140, 100, 0, 0, false},     // one step at a time
        {false, 100, 100, 0, 0, 100, 120, 0, 0, false},
        {true, 0, 100, 20, 0, 180, 100, 0, 0, true},          // across the edge of a 10-wide map
        {true, 0, 0, 0, 0, 200 * 3, 200 * -2, 0, 0, true},    // whole maps apart
    };
    for (const Case& c : cases) {
        make_map(10, 10, c.wraps);
        EXPECT_EQ(walkers_collide(c.x1, c.y1, c.xgo1, c.ygo1, c.x2, c.y2, c.xgo2, c.ygo2), c.collide)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(WalkerCollision, WalkersNearMeasureTheShorterWayOnAWrappingMap) {
    struct Case {
        int32_t w;
        bool wraps;
        int32_t x1, x2;
        bool near;
    };
    // The limit is inclusive: 20 pixels apart is near and 21 is not. With wrapping, 0 and 190 are
    // 10 apart across the edge, while 0 and 100 are 100 apart either way.
    const Case cases[] = {
        {10, false, 100, 120, true}, {10, false, 100, 121, false}, {10, false, 0, 180, false},
        {10, true, 0, 180, true},    {10, true, 0, 190, true},     {10, true, 0, 100, false},
        {1, true, 0, 7, true},  // a one-tile map that wraps: everything is near, nothing divides by 0
    };
    for (const Case& c : cases) {
        make_map(c.w, c.w, c.wraps);
        EXPECT_EQ(walkers_near(c.x1, 0, c.x2, 0, 20), c.near) << c.w << (c.wraps ? " wraps " : " ") << c.x2;
    }
}

}  // namespace
