// slicehittests_test.cpp - overlaps, points, containment, searches in
// pre-order and clamping one slice inside another
#include "ui/slicehittests.h"

#include <gtest/gtest.h>

#include "support/slicefixture.h"

namespace {

using SliceHitTest = SliceTest;

// A slice at the screen position, as the attach parent's refresh would leave it.
Slice* placed(Slice* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The screen fields are filled in by hand, so a test can compare positions without refreshing.
    // A later refresh works them out again from X and Y, which gives other numbers when the parent
    // is not at 0,0.
    Slice* sl = NewSliceByType(slContainer, parent);
    sl->X = sl->ScreenX = x;
    sl->Y = sl->ScreenY = y;
    sl->Width = w;
    sl->Height = h;
    return sl;
}

TEST_F(SliceHitTest, CollisionTable) {
    struct Case { int32_t ax, aw, bx, bw; bool collide; };
    // A slice covers x up to but not including x + width, so 0 + 10 and 10 do not meet while 0 +
    // 10 and 9 do. The rows near INT32_MAX need edges wider than 32 bits: INT32_MAX - 9 + 10 is
    // one past the largest value.
    const Case cases[] = {
        {0, 10, 10, 10, false},  // touching edges
        {0, 10, 9, 10, true},
        {10, 10, 0, 10, false},
        {0, 10, -9, 10, true},
        {3, 1, 0, 10, true},     // inside
        {0, 0, 0, 10, false},    // empty
        {INT32_MAX - 9, 10, INT32_MAX - 5, 10, true},
        {INT32_MAX - 19, 10, INT32_MAX - 9, 10, false},
        {INT32_MIN, 10, INT32_MIN + 9, 10, true},
        {INT32_MIN, 10, INT32_MIN + 10, 10, false},
        {INT32_MIN, INT32_MAX, INT32_MAX - 100, 10, false},
        {INT32_MIN, INT32_MAX, -10, 10, true},
    };
    Slice* top = tree();
    for (const Case& c : cases) {
        // The same along x (heights overlapping) and along y (widths overlapping).
        Slice* a = placed(top, c.ax, 0, c.aw, 5);
        // Rows 2 to 6 against 0 to 4 always overlap, which leaves the decision to x alone. The
        // second pair swaps the axes.
        Slice* b = placed(top, c.bx, 2, c.bw, 5);
        EXPECT_EQ(SliceCollide(a, b), c.collide) << c.ax << "+" << c.aw << " vs " << c.bx << "+" << c.bw;
        // The answer may not depend on which slice is named first.
        EXPECT_EQ(SliceCollide(b, a), c.collide);
        Slice* p = placed(top, 0, c.ax, 5, c.aw);
        Slice* q = placed(top, 2, c.bx, 5, c.bw);
        EXPECT_EQ(SliceCollide(p, q), c.collide) << "vertically " << c.ax << " vs " << c.bx;
    }
    EXPECT_FALSE(SliceCollide(nullptr, top));
    EXPECT_FALSE(SliceCollide(top, nullptr));
}

TEST_F(SliceHitTest, PointsAndContainment) {
    Slice* top = tree();
    Slice* sl = placed(top, 10, 20, 5, 4);
    struct Case { int32_t x, y; bool inside; };
    // The slice covers 10 to 14 across and 20 to 23 down; its far edges at 15 and 24 are already
    // outside.
    const Case cases[] = {
        {10, 20, true}, {14, 23, true}, {15, 20, false}, {10, 24, false}, {9, 21, false}, {12, 19, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SliceCollidePoint(sl, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(SliceCollidePoint(nullptr, 0, 0));
    // The right edge lies beyond the 32-bit range, yet the last representable column is still
    // inside.
    Slice* edge = placed(top, INT32_MAX - 1, 0, 10, 1);
    EXPECT_TRUE(SliceCollidePoint(edge, INT32_MAX, 0));

    // Containment refreshes first: the positions come from X/Y under the parent.
    top->Attach = 1;
    Slice* outer = placed(top, 10, 10, 20, 20);
    Slice* inner = placed(outer, 0, 0, 20, 20);
    inner->ScreenX = 500;  // stale: refreshed before the test
    // Exactly equal rectangles count as contained.
    EXPECT_TRUE(SliceContains(outer, inner));
    inner->X = 1;
    // One pixel to the right, the inner slice covers columns 1 to 20 while the outer one ends at
    // 19.
    EXPECT_FALSE(SliceContains(outer, inner));
    inner->X = 0;
    inner->Width = 19;
    inner->Height = 1;
    EXPECT_TRUE(SliceContains(outer, inner));
    EXPECT_FALSE(SliceContains(nullptr, inner));
    EXPECT_FALSE(SliceContains(outer, nullptr));
}

TEST_F(SliceHitTest, FindSliceAtPointCountsInPreOrder) {
    Slice* top = tree();
    top->Attach = 1;
    Slice* a = placed(top, 0, 0, 50, 50);
    Slice* a1 = placed(a, 5, 5, 10, 10);
    Slice* b = placed(top, 0, 0, 20, 20);
    placed(top, 100, 100, 5, 5);  // elsewhere
    struct Case { int32_t n; bool descend; Slice* found; };
    // The point 7,7 lies in a, a1 and b. With descending the order is a, a1, b; without it a1 is
    // passed over and b moves up to place 1.
    const Case cases[] = {
        {0, true, a}, {1, true, a1}, {2, true, b}, {3, true, nullptr}, {0, false, a}, {1, false, b}, {2, false, nullptr},
    };
    for (const Case& c : cases) {
        // The search counts its argument down through a reference, so each call gets a fresh copy
        // of the table's value.
        int32_t n = c.n;
        EXPECT_EQ(FindSliceAtPoint(top, 7, 7, n, c.descend), c.found) << "n " << c.n << " descend " << c.descend;
    }
    int32_t n = 5;
    EXPECT_EQ(FindSliceAtPoint(top, 7, 7, n, true), nullptr);
    // Three matches against a count of 5 leave 2, which a caller could carry on into another tree.
    EXPECT_EQ(n, 2) << "each match used up one of the count";
    n = 0;
    EXPECT_EQ(FindSliceAtPoint(nullptr, 7, 7, n, true), nullptr);
    EXPECT_NE(read_log().find("FindSliceAtPoint null ptr"), std::string::npos);
}

TEST_F(SliceHitTest, FindSliceCollisionSkipsItselfItsSubtreeAndSpecials) {
    Slice* top = tree();
    top->Attach = 1;
    Slice* probe = placed(top, 0, 0, 30, 30);
    placed(probe, 0, 0, 30, 30);  // under the probe: never a match
    Slice* special = NewSliceByType(slSpecial, top);
    // Covers the probe completely but is not returned itself; its child still is, when descending.
    special->Width = special->Height = 100;
    Slice* under_special = placed(special, 1, 1, 5, 5);
    Slice* hit = placed(top, 20, 20, 30, 30);
    placed(top, 30, 0, 10, 10);  // touching only
    // Brings the probe's screen position up to date before it is compared with the others.
    RefreshSliceScreenPos(probe);
    struct Case { int32_t n; bool descend; Slice* found; };
    const Case cases[] = {
        {0, true, under_special}, {1, true, hit}, {2, true, nullptr}, {0, false, hit}, {1, false, nullptr},
    };
    for (const Case& c : cases) {
        int32_t n = c.n;
        EXPECT_EQ(FindSliceCollision(top, probe, n, c.descend), c.found) << "n " << c.n << " descend " << c.descend;
    }
    int32_t n = 0;
    EXPECT_EQ(FindSliceCollision(top, nullptr, n, true), nullptr);
    EXPECT_NE(read_log().find("FindSliceCollision null ptr"), std::string::npos);
}

TEST_F(SliceHitTest, ClampKeepsASliceInside) {
    // Into a 40 x 40 slice at 100,100.
    struct Case { int32_t x, w; int32_t moved_x; };
    const Case cases[] = {
        {110, 10, 110},  // inside: stays
        {90, 10, 100},   // over the left edge
        {135, 10, 130},  // over the right edge
        {95, 50, 100},   // wider, starting further left: left edges aligned
        {100, 50, 90},   // wider, starting at the left edge: right edges aligned
        {120, 50, 90},
    };
    for (const Case& c : cases) {
        Slice* frame = tree();
        frame->Attach = 1;
        frame->X = frame->Y = 100;
        frame->Width = frame->Height = 40;
        Slice* mover = tree();
        mover->Attach = 1;
        mover->X = c.x;
        mover->Y = c.x;
        mover->Width = c.w;
        mover->Height = c.w;
        // For 135 + 10 the slice ends at 145, 5 past the frame's 140, so it moves back to 130. A
        // slice that begins left of 100 is aligned on the left instead, even if it then sticks out
        // on the right.
        SliceClamp(frame, mover);
        EXPECT_EQ(mover->X, c.moved_x) << c.x << " + " << c.w;
        EXPECT_EQ(mover->Y, c.moved_x) << c.x << " + " << c.w;
    }
    EXPECT_TRUE(slice_reports().empty());
}

TEST_F(SliceHitTest, ClampRefusesAFillingSlice) {
    Slice* frame = tree();
    frame->Width = 10;
    Slice* filler = NewSlice(frame);
    filler->Fill = -1;
    filler->X = -50;
    SliceClamp(frame, filler);
    SliceClamp(nullptr, filler);
    SliceClamp(frame, nullptr);
    EXPECT_EQ(filler->X, -50);
    // Three calls but one report: the filling slice is reported here, the null arguments are not.
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text, "SliceClamp cannot move slices with .Fill=ON");
    EXPECT_EQ(slice_reports()[0].level, 5);
}

TEST_F(SliceHitTest, ClampMovesByTheDifferenceUnderAParent) {
    Slice* frame = tree();
    frame->Attach = 1;
    frame->Width = frame->Height = 100;
    Slice* par = tree();
    par->Attach = 1;
    par->X = 50;
    Slice* mover = NewSlice(par);
    mover->X = 60;  // at 110 on the screen
    mover->Width = 10;
    SliceClamp(frame, mover);
    // It ends at 110 + 10 = 120 on the screen, 20 past the frame, and the 20 comes off the local
    // X: 60 - 20 = 40.
    EXPECT_EQ(mover->X, 40) << "only X changes, by the excess";
    EXPECT_EQ(mover->ScreenX, 110) << "the screen position follows at the next refresh";
}

}  // namespace
