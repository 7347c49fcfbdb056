// slicegeometrycommands_test.cpp - the script commands on where a slice is
// and how big: fields, edges and anchors, resizing, extra words, hit tests
// and clamping
#include "scripts/slicegeometrycommands.h"

#include <string>

#include <gtest/gtest.h>

#include "scripts/plotslicehandles.h"
#include "scripts/scriptstate.h"
#include "support/scriptslices.h"
#include "ui/gameslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/textslices.h"

namespace {

using SliceGeometryCommands = ScriptSliceTest;

// Checks three numbers for each pair of commands, because the value given, the value in the slice
// and the value read back may differ. Switches are the case in point: 5 given to command 417 is
// kept as -1 and comes back as 1.
TEST_F(SliceGeometryCommands, FieldsAreSetAndReadBack) {
    struct Case {
        int set_id, get_id;
        int32_t Slice::*field;
        int32_t value, stored, read;  // given, kept in the slice, read back
    };
    const Case cases[] = {
        {350, 348, &Slice::X, -7, -7, -7},
        {351, 349, &Slice::Y, 12, 12, 12},
        {392, 393, &Slice::PaddingTop, 3, 3, 3},
        {394, 395, &Slice::PaddingLeft, 4, 4, 4},
        {396, 397, &Slice::PaddingBottom, -5, -5, -5},
        {398, 399, &Slice::PaddingRight, 6, 6, 6},
        {417, 418, &Slice::Visible, 0, 0, 0},
        {417, 418, &Slice::Visible, 5, -1, 1},   // any non-zero value is true
        {325, 418, &Slice::Visible, 0, 0, 0},    // the sprite command works on any slice
        {451, 452, &Slice::Clip, 2, -1, 1},
        {372, 352, &Slice::Width, 33, 33, 33},
        {373, 353, &Slice::Height, 44, 44, 44},
    };
    // Each case gets its own container, so a value left by one case can't make the next one pass.
    for (const Case& c : cases) {
        const int32_t h = make(slContainer);
        exec(cmd(c.set_id, {h, c.value}));
        EXPECT_EQ(plotslice(h)->*c.field, c.stored) << c.set_id;
        EXPECT_EQ(eval(cmd(c.get_id, {h})), c.read) << c.get_id;
    }
    EXPECT_EQ(new_log().find("Scripterr"), std::string::npos);
}

// The screen position commands give the point the anchor picks on the slice, not its top-left
// corner. With a width of 21 the middle anchor adds 21 / 2 = 10, and with a height of 9 the bottom
// anchor adds the full 9.
TEST_F(SliceGeometryCommands, ScreenPositionIsTheAnchorPoint) {
    const int32_t h = make(slContainer, 21, 9);
    Slice* sl = plotslice(h);
    sl->X = 30;
    sl->Y = 40;
    exec(cmd(356, {h, 1}) + ", " + cmd(357, {h, 2}));
    EXPECT_EQ(sl->AnchorHoriz, 1);
    EXPECT_EQ(sl->AnchorVert, 2);
    // ScreenX and ScreenY are read straight from the slice below, so they must first be worked out
    // again from the new position and anchors.
    RefreshSliceScreenPos(sl);
    EXPECT_EQ(eval(cmd(367, {h})), sl->ScreenX + 10);
    EXPECT_EQ(eval(cmd(368, {h})), sl->ScreenY + 9);
}

TEST_F(SliceGeometryCommands, EdgesInTheParentsCoordinates) {
    const int32_t h = make(slContainer, 30, 10);
    Slice* sl = plotslice(h);
    // Puts the right edge at 100. With a left anchor X is the left edge, so it becomes 100 - 30 =
    // 70, and the middle, edge 1, is then 70 + 15 = 85.
    exec(cmd(462, {h, 2, 100}));
    EXPECT_EQ(sl->X, 70);
    EXPECT_EQ(eval(cmd(419, {h, 2})), 100);
    EXPECT_EQ(eval(cmd(419, {h, 1})), 85);

    // With the anchor in the middle the same edge lands in the same place.
    sl->AnchorHoriz = 1;
    // X now stands for the middle of the slice. The left edge is still at 70, so X must become 70
    // + 15 = 85.
    exec(cmd(462, {h, 2, 100}));
    EXPECT_EQ(sl->X, 85);
    EXPECT_EQ(eval(cmd(419, {h, 2})), 100);

    sl->AnchorVert = 2;
    // Edge 0 is the top one here. With the anchor at the bottom, a top edge at 5 needs Y = 5 + 10
    // = 15.
    exec(cmd(463, {h, 0, 5}));
    EXPECT_EQ(sl->Y, 15);
    EXPECT_EQ(eval(cmd(420, {h, 0})), 5);
}

// Edge and alignment codes run from 0 to 2. Anything else is reported, and the slice keeps its old
// value.
TEST_F(SliceGeometryCommands, EdgeAndAlignmentCodesAreChecked) {
    const int32_t h = make(slContainer, 30, 10);
    Slice* sl = plotslice(h);
    sl->X = 4;
    // With X at 4 and a width of 30 the three real edges are 4, 19 and 34, so 0 can only be the
    // result of the refusal.
    EXPECT_EQ(eval(cmd(419, {h, 3})), 0);
    EXPECT_NE(new_log().find("Scripterr(4): sliceedgex: invalid edge 3"), std::string::npos);
    exec(cmd(462, {h, -1, 100}));
    EXPECT_NE(new_log().find("Scripterr(4): " + name(462) + ": invalid edge -1"), std::string::npos);
    EXPECT_EQ(sl->X, 4);

    struct Case {
        int id;
        const char* name;
        int32_t Slice::*field;
    };
    const Case cases[] = {
        {354, "sethorizalign", &Slice::AlignHoriz},
        {355, "setvertalign", &Slice::AlignVert},
        {356, "sethorizanchor", &Slice::AnchorHoriz},
        {357, "setvertanchor", &Slice::AnchorVert},
    };
    // The valid code 2 goes in first. After the refused 3 the field must still hold 2, which shows
    // that the command neither stored the bad code nor fell back to 0.
    for (const Case& c : cases) {
        exec(cmd(c.id, {h, 2}));
        EXPECT_EQ(sl->*c.field, 2) << c.name;
        exec(cmd(c.id, {h, 3}));
        EXPECT_EQ(sl->*c.field, 2) << c.name;
        EXPECT_NE(new_log().find(std::string("Scripterr(5): ") + c.name + ": invalid edge:... constant 3"),
                  std::string::npos)
            << c.name;
    }
}

// Goes through the reasons a size change is refused: the kind of slice, filling the parent, and a
// text that doesn't wrap. In the first two the old size is checked as well as the report.
TEST_F(SliceGeometryCommands, OnlyResizeableSlicesChangeSize) {
    const int32_t sprite = make(slSprite, 5, 5);
    exec(cmd(372, {sprite, 50}));
    EXPECT_NE(new_log().find("Scripterr(5): setslicewidth: slice handle " + std::to_string(sprite) +
                             " is not resizeable"),
              std::string::npos);
    EXPECT_EQ(plotslice(sprite)->Width, 5);

    const int32_t box = make(slContainer, 5, 5);
    exec(cmd(400, {box, 1}));
    // Like the other switches, filling is kept as -1 in the slice and read back by scripts as 1.
    EXPECT_EQ(plotslice(box)->Fill, -1);
    EXPECT_EQ(eval(cmd(401, {box})), 1);
    exec(cmd(373, {box, 50}));
    EXPECT_NE(new_log().find("setsliceheight: slice handle " + std::to_string(box) +
                             " cannot be resized while filling parent"),
              std::string::npos);
    EXPECT_EQ(plotslice(box)->Height, 5);
    exec(cmd(400, {box, 0}));  // a filling slice may stop filling
    EXPECT_EQ(eval(cmd(401, {box})), 0);
    exec(cmd(373, {box, 50}));
    EXPECT_EQ(plotslice(box)->Height, 50);

    const int32_t text = make(slText);
    exec(cmd(372, {text, 70}));
    EXPECT_NE(new_log().find("cannot be resized unless wrap is enabled"), std::string::npos);
    // Wrap is switched on directly in the text's data, so the second attempt differs from the
    // first in this one respect.
    GetTextSliceData(plotslice(text))->wrap = -1;
    exec(cmd(372, {text, 70}));
    EXPECT_EQ(plotslice(text)->Width, 70);
    // Filling the parent is itself a form of resizing, so a sprite refuses it too and Fill stays
    // 0.
    exec(cmd(400, {sprite, 1}));
    EXPECT_NE(new_log().find("fillparent: slice handle " + std::to_string(sprite) + " is not resizeable"),
              std::string::npos);
    EXPECT_EQ(plotslice(sprite)->Fill, 0);
}

TEST_F(SliceGeometryCommands, ExtraWordsZeroToTwo) {
    const int32_t h = make(slContainer);
    // Two writes in range and two outside it, at 3 and -1. The bad ones are dropped silently, and
    // Extra1 staying 0 shows that neither 5 landed in the slot nobody wrote to.
    exec(cmd(411, {h, 0, 7}) + ", " + cmd(411, {h, 2, -9}) + ", " + cmd(411, {h, 3, 5}) + ", " +
         cmd(411, {h, -1, 5}));
    Slice* sl = plotslice(h);
    EXPECT_EQ(sl->Extra0, 7);
    EXPECT_EQ(sl->Extra1, 0);
    EXPECT_EQ(sl->Extra2, -9);
    EXPECT_EQ(eval(cmd(410, {h, 2})), -9);
    sl->Extra1 = 4;
    EXPECT_EQ(eval(cmd(410, {h, 1})), 4);
    EXPECT_EQ(eval(cmd(410, {h, 3})), 0);  // no value, and no report
    EXPECT_EQ(new_log().find("Scripterr"), std::string::npos);
}

// Rectangles include their left and top edges but not the far ones. Slice a spans 10 to 29 across
// and 10 to 19 down, b begins at column 30, and c spans 12 to 15 both ways, wholly inside a.
TEST_F(SliceGeometryCommands, HitTestsOnScreenRectangles) {
    const int32_t a = make(slContainer, 20, 10);
    const int32_t b = make(slContainer, 20, 10);
    const int32_t c = make(slContainer, 4, 4);
    plotslice(a)->X = 10;
    plotslice(a)->Y = 10;
    plotslice(b)->X = 30;  // touches a's right edge
    plotslice(b)->Y = 10;
    plotslice(c)->X = 12;
    plotslice(c)->Y = 12;
    RefreshSliceScreenPos(plotslice(a));
    // The points to test are offsets from a's own screen position, so the cases hold wherever its
    // parent lies on the screen.
    const int32_t sx = plotslice(a)->ScreenX, sy = plotslice(a)->ScreenY;
    struct Case {
        const char* what;
        std::string expr;
        int32_t value;
    };
    const Case cases[] = {
        {"point at the right edge", cmd(384, {a, sx + 20, sy}), 0},
        {"point on the last column", cmd(384, {a, sx + 19, sy + 9}), 1},
        {"point below", cmd(384, {a, sx, sy + 10}), 0},
        {"touching rectangles", cmd(385, {a, b}), 0},
        {"overlapping rectangles", cmd(385, {a, c}), 1},
        {"contains the small one", cmd(386, {a, c}), 1},
        {"does not contain its neighbour", cmd(386, {a, b}), 0},
    };
    for (const Case& t : cases) EXPECT_EQ(eval(t.expr), t.value) << t.what;
    // One step left makes b start in column 29, the last column of a, and a single shared column
    // is enough to collide. The handles are swapped compared with the case above.
    plotslice(b)->X = 29;
    EXPECT_EQ(eval(cmd(385, {b, a})), 1);
}

TEST_F(SliceGeometryCommands, ClampMovesTheFirstSliceInsideTheSecond) {
    const int32_t inner = make(slContainer, 10, 10);
    const int32_t outer = make(slContainer, 50, 40);
    plotslice(outer)->X = 100;
    plotslice(outer)->Y = 100;
    plotslice(inner)->X = 90;   // left of outer
    plotslice(inner)->Y = 145;  // below outer
    // Outer covers 100 to 149 across and 100 to 139 down. Inner is too far left, so X rises to
    // 100, and too low, so Y drops to 140 - 10 = 130. Outer itself must not move.
    exec(cmd(387, {inner, outer}));
    EXPECT_EQ(plotslice(inner)->X, 100);
    EXPECT_EQ(plotslice(inner)->Y, 130);
    EXPECT_EQ(plotslice(outer)->X, 100);

    plotslice(inner)->Fill = -1;
    // X is put outside again so that a clamp would have something to do; staying at 90 then proves
    // the refusal.
    plotslice(inner)->X = 90;
    exec(cmd(387, {inner, outer}));
    EXPECT_NE(new_log().find("Scripterr(5): clampslice: SliceClamp cannot move slices with .Fill=ON"),
              std::string::npos);
    EXPECT_EQ(plotslice(inner)->X, 90);

    // The handle of the slice to clamp to is checked as well as the first one.
    exec(cmd(387, {inner, 0}));
    EXPECT_NE(new_log().find("Scripterr(5): clampslice: invalid slice handle 0"), std::string::npos);
}

}  // namespace
