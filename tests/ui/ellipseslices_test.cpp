// ellipseslices_test.cpp - Ellipse slices: where the ellipse lands, when it
// is rasterised again, thin and huge ellipses
#include "ui/ellipseslices.h"

#include <gtest/gtest.h>

#include "support/slicetypesfixture.h"

namespace {

using EllipseSliceTest = SliceTypesTest;

// Columns (rows) of the page that hold any pixel of the colour.
std::pair<int, int> span_of(const Frame* f, int colour, bool columns) {
    // -1 marks that nothing was found yet, so a colour missing from the frame gives {-1, -1}. Both
    // ends of the span are inclusive.
    int lo = -1, hi = -1;
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x) {
            if (f->image[y * f->pitch + x] != colour) continue;
            const int v = columns ? x : y;
            if (lo < 0 || v < lo) lo = v;
            if (v > hi) hi = v;
        }
    return {lo, hi};
}

// Builds a slice with its place, size and colours set but does not draw it, so a test can still
// change it before the first DrawSlice.
Slice* ellipse_at(Slice* parent, int x, int y, int w, int h, int border, int fill) {
    Slice* sl = NewEllipseSlice(parent);
    sl->X = x;
    sl->Y = y;
    sl->Width = w;
    sl->Height = h;
    ChangeEllipseSlice(sl, border, fill);
    return sl;
}

TEST_F(EllipseSliceTest, NegativeSizesExtendLeftAndUp) {
    // A width of -20 from x 50 covers columns 30..49, and a height of -10 from y 60 covers rows
    // 50..59. The origin's own column and row stay free.
    ellipse_at(tree(), 50, 60, -20, -10, 5, 6);
    DrawSlice(roots.back(), 0);
    EXPECT_EQ(span_of(page(0), 5, true), std::make_pair(30, 49));
    EXPECT_EQ(span_of(page(0), 5, false), std::make_pair(50, 59));
    EXPECT_GT(count_colour(page(0), 6), 0) << "filled";

    frame_clear(page(0), 0);
    ellipse_at(tree(), 50, 60, 20, 10, 5, 0);
    DrawSlice(roots.back(), 0);
    EXPECT_EQ(span_of(page(0), 5, true), std::make_pair(50, 69));
    // Whatever is not outline must still be the cleared page's 0, so the two counts add up to the
    // whole page.
    EXPECT_EQ(count_colour(page(0), 0), 320 * 200 - count_colour(page(0), 5)) << "fill 0: the inside stays";
}

TEST_F(EllipseSliceTest, RasterisedOnlyWhenSizeOrColoursChange) {
    Slice* sl = ellipse_at(tree(), 0, 0, 16, 12, 5, 0);
    DrawSlice(sl, 0);
    EllipseSliceData* dat = GetEllipseSliceData(sl);
    ASSERT_NE(dat->image, nullptr);
    // The point (8, 6) is the middle of a 16 x 12 ellipse with fill 0, well away from the outline,
    // so a 9 there can come from this mark alone.
    putpixel(dat->image, 8, 6, 9);  // a mark a new rasterisation would not have
    for (int i = 0; i < 100; ++i) DrawSlice(sl, 0);
    EXPECT_EQ(readpixel(dat->image, 8, 6), 9) << "100 unchanged frames draw the cached image";
    EXPECT_EQ(readpixel(page(0), 8, 6), 9);

    struct Change {
        void (*apply)(Slice*);
        const char* why;
    };
    const Change changes[] = {
        {[](Slice* s) { ChangeEllipseSlice(s, 7); }, "border colour"},
        {[](Slice* s) { ChangeEllipseSlice(s, -1, 3); }, "fill colour"},
        {[](Slice* s) { s->Width = 18; }, "width"},
        {[](Slice* s) { s->Height = 14; }, "height"},
    };
    for (const Change& c : changes) {
        // The mark is set again for each change, because the change before replaced the image. It
        // is reached through dat->image every time and not through a kept pointer, as the frame
        // may be another one by now.
        putpixel(dat->image, 8, 6, 9);
        c.apply(sl);
        DrawSlice(sl, 0);
        EXPECT_NE(readpixel(dat->image, 8, 6), 9) << c.why;
    }
    putpixel(dat->image, 8, 6, 9);
    // The loop left the slice at 18 x 14. Turning the height to -14 moves the ellipse but keeps
    // its absolute size, which is what the cached image depends on.
    sl->Height = -14;  // the same size as the image's
    DrawSlice(sl, 0);
    EXPECT_EQ(readpixel(dat->image, 8, 6), 9) << "a negative height the same size draws the same image";
}

TEST_F(EllipseSliceTest, ThinEllipsesAreLines) {
    struct Case {
        int w, h;
    };
    // With a side of one pixel there is no inside: the whole area takes the border colour 5 and
    // none is left for fill 6. For -30 x 1 that makes 30 pixels.
    for (const Case c : {Case{30, 1}, Case{1, 30}, Case{1, 1}, Case{-30, 1}}) {
        frame_clear(page(0), 0);
        Slice* sl = ellipse_at(tree(), 100, 100, c.w, c.h, 5, 6);
        DrawSlice(sl, 0);
        EXPECT_EQ(count_colour(page(0), 5), std::abs(c.w) * std::abs(c.h)) << c.w << " x " << c.h;
    }
}

TEST_F(EllipseSliceTest, ASizeOfZeroDrawsNothingUntilItGrowsAgain) {
    Slice* sl = ellipse_at(tree(), 10, 10, 20, 20, 5, 0);
    DrawSlice(sl, 0);
    ASSERT_GT(count_colour(page(0), 5), 0);
    sl->Width = 0;
    frame_clear(page(0), 0);
    // Drawn twice, since the second draw starts from whatever state the first left behind for an
    // empty size.
    DrawSlice(sl, 0);
    DrawSlice(sl, 0);
    EXPECT_EQ(count_colour(page(0), 5), 0);
    sl->Width = 20;
    DrawSlice(sl, 0);
    EXPECT_GT(count_colour(page(0), 5), 0);
    EXPECT_EQ(slice_reports().size(), 0u);
}

// The slice's left edge at -2840 puts its last column, 2999, at page column 159. The page
// therefore holds the right end of the outline, near the middle rows.
TEST_F(EllipseSliceTest, AHugeEllipseIsDrawnWithoutKeepingItWhole) {
    // 3000 x 2000 is more than is cached: the part on the page is made each time.
    const int w = 3000, h = 2000;
    ASSERT_GT(int64_t(w) * h, kMaxCachedEllipsePixels);
    Slice* sl = ellipse_at(tree(), -2840, -900, w, h, 5, 6);
    DrawSlice(sl, 0);
    EXPECT_EQ(GetEllipseSliceData(sl)->image, nullptr);

    Frame* whole = frame_new(w, h, 1, true);
    // The reference is drawn in full. Pixels 0..2999 have their middle at 1499.5, so centre and
    // radius are both (w - 1) / 2.0, and likewise for the height.
    ellipse(whole, (w - 1) / 2.0, (h - 1) / 2.0, (w - 1) / 2.0, 5, 6, (h - 1) / 2.0, 0);
    Frame* want = frame_new(320, 200, 1, true);
    frame_draw_onto(whole, nullptr, -2840, -900, 1, true, want);
    EXPECT_EQ(pixels_of(page(0)), pixels_of(want));
    EXPECT_GT(count_colour(page(0), 5), 0) << "the outline crosses the page";
    frame_unload(&whole);
    frame_unload(&want);

    frame_clear(page(0), 0);
    // Each side fits in 32 bits, but the area of 4 * 10^18 needs 64, so the size test must not
    // multiply in int.
    sl->Width = sl->Height = 2000000000;
    DrawSlice(sl, 0);  // far off the page's part of it, and no allocation of its size
    EXPECT_EQ(read_log(), "");
}

TEST_F(EllipseSliceTest, ChangeChecksTheTypeAndCloneCopiesTheColours) {
    Slice* sl = ellipse_at(tree(), 0, 0, 10, 10, 5, 6);
    Slice* copy = roots.emplace_back(CloneSliceTree(sl));
    EXPECT_EQ(GetEllipseSliceData(copy)->bordercol, 5);
    EXPECT_EQ(GetEllipseSliceData(copy)->fillcol, 6);
    // Neither slice has been drawn yet, and the copy starts without an image of its own.
    EXPECT_EQ(GetEllipseSliceData(copy)->image, nullptr);

    Slice* rect = tree(slRectangle);
    ChangeEllipseSlice(rect, 1, 1);
    ChangeEllipseSlice(nullptr, 1, 1);
    // One report for two bad calls: the wrong type goes to the slice reports, the null slice to
    // the log.
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text, "Attempt to use Rectangle slice " + slice_address_text(rect) + " as an ellipse");
    EXPECT_EQ(lines_with(read_log(), "ChangeEllipseSlice null ptr").size(), 1u);
}

}  // namespace
