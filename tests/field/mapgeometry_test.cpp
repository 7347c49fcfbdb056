// mapgeometry_test.cpp - wrapping, clamping and screen offsets on the map
#include "field/mapgeometry.h"

#include <climits>

#include <gtest/gtest.h>

#include "field/currentmap.h"

namespace {

// The functions under test read the global gmap, mapsize and camera, so these tests set the three
// by hand and need no map files. The map is 20 x 12 tiles, or 400 x 240 pixels.
class MapGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        // The general data is saved as a whole because its bounds change here as well as its
        // contents, and tests in other suites share it.
        saved_gmap = gmap;
        gmap.redim(0, 40);
        std::fill(gmap.items.begin(), gmap.items.end(), 0);
        mapsize = {20, 12};
        camera = {0, 0};
    }
    void TearDown() override {
        gmap = saved_gmap;
        mapsize = {0, 0};
        camera = {0, 0};
    }
    void wrapping(bool on) { gmap[gmapEdgeMode] = on ? 1 : 0; }
    IntArray saved_gmap;
};

TEST_F(MapGeometry, WrapPosition) {
    struct Case {
        int32_t x, y, w, h, wx, wy;
    };
    // Results are in 0 to size - 1, also for negative input: -41 + 3 * 20 = 19. The extremes must
    // not overflow on the way: INT32_MIN is 48 below a multiple of 400, giving 352, and INT32_MAX
    // is 127 above a multiple of 240.
    const Case cases[] = {
        {5, 7, 20, 12, 5, 7},     {20, 12, 20, 12, 0, 0},
        {-1, -1, 20, 12, 19, 11}, {-41, -25, 20, 12, 19, 11},  // several widths below 0
        {INT32_MIN, INT32_MAX, 400, 240, 352, 127},
        {9, 9, 0, -5, 0, 0},  // no size: one place
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        wrap_position(x, y, c.w, c.h);
        EXPECT_EQ(x, c.wx) << c.x << " in " << c.w;
        EXPECT_EQ(y, c.wy) << c.y << " in " << c.h;
    }
}

TEST_F(MapGeometry, WrapOrClampByEdgeMode) {
    struct Case {
        bool wraps;
        int32_t x, y, unit, wx, wy;
    };
    // The unit is the length of one tile, 20 for pixels and 1 for tiles. Clamping stops at the
    // start of the last tile, so 300 becomes 11 * 20 = 220, while wrapping uses the full size: 250
    // - 240 = 10.
    const Case cases[] = {
        {false, -5, 300, 20, 0, 220},   {false, 500, -1, 20, 380, 0}, {false, 25, 3, 1, 19, 3},
        {true, -4, 250, 20, 396, 10},   {true, 21, -1, 1, 1, 11},
    };
    for (const Case& c : cases) {
        wrapping(c.wraps);
        int32_t x = c.x, y = c.y;
        wrap_or_clamp_position(x, y, c.unit);
        EXPECT_EQ(x, c.wx) << c.x << (c.wraps ? " wrapping" : " clamped");
        EXPECT_EQ(y, c.wy) << c.y << (c.wraps ? " wrapping" : " clamped");
    }
}

TEST_F(MapGeometry, StepAndWrapCrossesTheEdgeOnlyOnAWrappingMap) {
    int32_t x = 0, y = 0;
    step_and_wrap(x, y, 3, 1, 1);
    EXPECT_EQ(x, -1) << "not wrapping: the step leaves the map";
    wrapping(true);
    x = 0;
    step_and_wrap(x, y, 3, 1, 1);
    EXPECT_EQ(x, 19);
    // Direction 0 is up: 20 pixels from y 0 gives -20, which wraps to 220. Direction 3 above is
    // left.
    step_and_wrap(x, y, 0, 20, 20);
    EXPECT_EQ(y, 220);
}

TEST_F(MapGeometry, EdgeWalkerClampsAndStopsOrWraps) {
    struct Case {
        bool wraps;
        int32_t x, y, xgo, ygo;
        int32_t wx, wy, wxgo, wygo;
        bool clamped;
    };
    // Clamping an axis also cancels the rest of its step, or the walker would push against the
    // edge again on the next tick. Standing exactly on the last tile, 380, is not past it, so the
    // step remains. Wrapping keeps the step, since the walk goes on at the other side.
    const Case cases[] = {
        {false, -4, 100, 20, 0, 0, 100, 0, 0, true},
        {false, 384, 224, -16, -16, 380, 220, 0, 0, true},
        {false, 380, 220, 8, 8, 380, 220, 8, 8, false},
        {true, -4, 100, 16, 0, 396, 100, 16, 0, false},  // stepping left from x 0
        {true, 400, 240, 0, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        wrapping(c.wraps);
        int32_t x = c.x, y = c.y, xgo = c.xgo, ygo = c.ygo;
        EXPECT_EQ(map_edge_walker(x, y, xgo, ygo), c.clamped) << c.x << "," << c.y;
        EXPECT_EQ(x, c.wx) << c.x;
        EXPECT_EQ(y, c.wy) << c.y;
        EXPECT_EQ(xgo, c.wxgo) << c.x;
        EXPECT_EQ(ygo, c.wygo) << c.y;
    }
}

TEST_F(MapGeometry, EmptyMapSizeDividesByNothing) {
    mapsize = {0, 0};
    wrapping(true);
    int32_t x = 37, y = -5, xgo = 0, ygo = 0;
    wrap_or_clamp_position(x, y, 20);
    // An empty map counts as one tile when wrapping, so 37 in a period of 20 gives 17.
    EXPECT_EQ(x, 17);
    // These two calls have no expected values; they need only return without dividing by zero.
    map_edge_walker(x, y, xgo, ygo);
    step_and_wrap(x, y, 1, 5, 20);
    wrapping(false);
    wrap_or_clamp_position(x, y, 20);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(MapGeometry, WrappedScreenOffsetPicksTheNearerCopy) {
    struct Case {
        int32_t offset, view, period, expect;
    };
    // Of the copies one period apart, the one closest to the view wins. At 390 the picture is 70
    // past the right edge of 320, but its copy at -10 is 10 before the left edge. At -30 the
    // distances are 30 and 50, so it stays.
    const Case cases[] = {
        {0, 320, 400, 0},
        {100, 320, 400, 100},
        {390, 320, 400, -10},    // just past the right edge: the copy at the left is nearer
        {-30, 320, 400, -30},
        {-350, 320, 400, 50},
        {790, 320, 400, -10},    // more than one period away
        {INT32_MAX, 320, 400, 47},
        {5, 320, 0, 0},          // no period
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapped_screen_offset(c.offset, c.view, c.period), c.expect) << c.offset << " in " << c.period;
}

TEST_F(MapGeometry, MapToScreenWrapsOnlyInEdgeModeOne) {
    camera = {20, 40};
    int32_t sx = 0, sy = 0;
    EXPECT_TRUE(map_to_screen(390, 50, sx, sy, 400, 240, 0));
    EXPECT_EQ(sx, 370);
    EXPECT_EQ(sy, 10);
    EXPECT_TRUE(map_to_screen(0, 50, sx, sy, 400, 240, 1));
    EXPECT_EQ(sx, -20) << "nearer than the copy at 380";
    EXPECT_EQ(sy, 10);
    // The plain offset is 150 - 300 = -150, and adding the map width of 400 gives 250.
    camera = {300, 40};
    EXPECT_TRUE(map_to_screen(150, 50, sx, sy, 400, 240, 1));
    EXPECT_EQ(sx, 250) << "the copy one map width right is in view";
}

}  // namespace
