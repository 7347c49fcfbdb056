// rectslices_test.cpp - Rectangle slices: box styles taken and dropped, the
// box drawn, the type check of the change operation, copies
#include "ui/rectslices.h"

#include <gtest/gtest.h>

#include "support/slicetypesfixture.h"

namespace {

using RectSliceTest = SliceTypesTest;

// Creates Rectangle slices, changes their look through ChangeRectangleSlice and checks both the
// stored record and the pixels drawn on page 0. A look comes either from explicit colours or from
// a numbered box style, whose colours are copied into the record when the style is read. The
// style_loaded flag tells whether that has happened; ChangeRectangleSlice reads a style at once,
// while one written into the record waits for the next drawing. Slices from tree() and those put
// in roots are left to the fixture.
TEST_F(RectSliceTest, NewRectangleHasTheDefaultLookWhateverItIsGiven) {
    RectangleSliceData init;
    init.bgcol = 4;
    init.border = 3;
    init.style = 7;
    init.fuzzfactor = 10;
    Slice* sl = NewRectangleSlice(tree(), init);
    const RectangleSliceData* dat = GetRectangleSliceData(sl);
    ASSERT_NE(dat, nullptr);
    EXPECT_EQ(sl->SliceType, slRectangle);
    EXPECT_EQ(dat->bgcol, 4);
    EXPECT_EQ(dat->border, -1);
    EXPECT_EQ(dat->style, -1);
    EXPECT_EQ(dat->fuzzfactor, 50);
    EXPECT_EQ(GetRectangleSliceData(tree(slContainer)), nullptr) << "another type's record is not a rectangle's";
}

TEST_F(RectSliceTest, AStyleGivesItsColoursAndBorderAtOnceAndAColourDropsIt) {
    Slice* sl = tree(slRectangle);
    // A style n takes its fill from UI colour word 18 + 2n and its edge from the word after it.
    // Style 2 gives words 22 and 23, which the test colours turn into 122 and 123. The border
    // takes the style's number.
    ChangeRectangleSlice(sl, 2);
    const RectangleSliceData* dat = GetRectangleSliceData(sl);
    EXPECT_EQ(dat->bgcol, 122) << "UI colour word 22";
    EXPECT_EQ(dat->fgcol, 123) << "UI colour word 23";
    EXPECT_EQ(dat->border, 2);
    EXPECT_TRUE(dat->style_loaded) << "before any drawing";

    // The -2 keeps the style argument out of the call, yet giving a colour still drops the style.
    // Otherwise a later reading of the style would overwrite the new fill.
    ChangeRectangleSlice(sl, -2, 9);
    EXPECT_EQ(dat->style, -1);
    EXPECT_FALSE(dat->style_loaded);
    EXPECT_EQ(dat->bgcol, 9);
    EXPECT_EQ(dat->fgcol, 123) << "the style's colours stay";
    EXPECT_EQ(dat->border, 2);
    EXPECT_EQ(read_log(), "");
}

TEST_F(RectSliceTest, ChangeOperationTable) {
    struct Case {
        int style, bgcol, fgcol, border, translucent, fuzz;
        RectangleSliceData want;  // from fgcol 5, bgcol 6, border -1, translucent 0, fuzz 50, no style
        const char* why;
    };
    // Each argument has its own value for keeping the old setting: -2 for style, -1 for the
    // colours and translucent, -3 for border, and 0 or less for fuzz. Border needs -3 because -1
    // and -2 are real settings. The expected records list fgcol, border, translucent, fuzzfactor,
    // bgcol, style and style_loaded, in that order.
    const Case cases[] = {
        {-2, -1, -1, -3, -1, 0, {5, -1, 0, 50, 6, -1, 0}, "every argument keeps"},
        {-2, -1, 8, -3, -1, 0, {8, -1, 0, 50, 6, -1, 0}, "the edge colour"},
        {-2, -1, -1, -2, 1, 30, {5, -2, 1, 30, 6, -1, 0}, "no border, dithered at 30"},
        {-2, -1, -1, -3, 2, -5, {5, -1, 2, 50, 6, -1, 0}, "no fill; a fuzz of 0 or less keeps"},
        {1, 7, -1, -3, -1, 0, {121, 1, 0, 50, 120, 1, -1}, "a style after a colour in one call wins"},
        {1, -1, -1, 4, -1, 0, {121, 1, 0, 50, 120, 1, -1}, "and after a border"},
    };
    for (const Case& c : cases) {
        Slice* sl = tree(slRectangle);
        // Each case starts from a new slice with known colours, so that a kept value can be told
        // from a default and no case inherits the last one's changes.
        ChangeRectangleSlice(sl, -2, 6, 5);
        ChangeRectangleSlice(sl, c.style, c.bgcol, c.fgcol, c.border, c.translucent, c.fuzz);
        const RectangleSliceData& got = *GetRectangleSliceData(sl);
        EXPECT_EQ(got.fgcol, c.want.fgcol) << c.why;
        EXPECT_EQ(got.border, c.want.border) << c.why;
        EXPECT_EQ(got.translucent, c.want.translucent) << c.why;
        EXPECT_EQ(got.fuzzfactor, c.want.fuzzfactor) << c.why;
        EXPECT_EQ(got.bgcol, c.want.bgcol) << c.why;
        EXPECT_EQ(got.style, c.want.style) << c.why;
        EXPECT_EQ(got.style_loaded, c.want.style_loaded) << c.why;
    }
    // Of all the cases, only the last passes both a style and a border, so one warning is
    // expected. A style given with a colour passes without this warning.
    EXPECT_EQ(lines_with(read_log(), "WARNING: attempted to simultaneously set style and border on a rectangle slice")
                  .size(),
              1u);
}

TEST_F(RectSliceTest, AStyleOutOfRangeIsLoggedAndKeepsTheColours) {
    Slice* sl = tree(slRectangle);
    ChangeRectangleSlice(sl, -2, 6, 5);
    // The style counts as loaded although no colours were taken from it. The slice stays drawable
    // with its old fill and edge, 6 and 5.
    ChangeRectangleSlice(sl, 15);
    const RectangleSliceData* dat = GetRectangleSliceData(sl);
    EXPECT_EQ(dat->bgcol, 6);
    EXPECT_EQ(dat->fgcol, 5);
    EXPECT_TRUE(dat->style_loaded);
    EXPECT_EQ(lines_with(read_log(), "bad rect style 15").size(), 1u);
}

TEST_F(RectSliceTest, DrawsItsBoxAndTakesAStyleSetInItsRecordFirst) {
    Slice* sl = tree(slRectangle);
    sl->X = 10;
    sl->Y = 20;
    sl->Width = 8;
    sl->Height = 5;
    ChangeRectangleSlice(sl, -2, 6, 5);
    DrawSlice(sl, 0);
    // The box covers x 10 to 17, and the run starts one pixel early and ends one late to catch
    // drawing outside it. Row 20 is all edge; row 22 has one edge pixel on each side of six fill
    // pixels.
    EXPECT_EQ(row_runs(page(0), 20, 9, 18), "0x1 5x8 0x1");
    EXPECT_EQ(row_runs(page(0), 22, 9, 18), "0x1 5x1 6x6 5x1 0x1");
    EXPECT_EQ(column_runs(page(0), 12, 19, 25), "0x1 5x1 6x3 5x1 0x1");

    // Setting the field directly leaves style_loaded false, so DrawSlice must read the style
    // before it paints. Style 0 gives fill 118 and edge 119, replacing 6 and 5.
    GetRectangleSliceData(sl)->style = 0;  // as a slice file leaves it
    DrawSlice(sl, 0);
    EXPECT_EQ(row_runs(page(0), 22, 10, 17), "119x1 118x6 119x1");
    EXPECT_TRUE(GetRectangleSliceData(sl)->style_loaded);
}

TEST_F(RectSliceTest, ChangeChecksTheType) {
    Slice* box = tree(slContainer);
    ChangeRectangleSlice(box, 1);
    ChangeRectangleSlice(nullptr, 1);
    // Only the wrong slice type raises a report, at level 5. The null slice just leaves a log
    // line, so the two calls make one report between them.
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text,
              "Attempt to use Container slice " + slice_address_text(box) + " as a rectangle");
    EXPECT_EQ(slice_reports()[0].level, 5);
    EXPECT_EQ(lines_with(read_log(), "ChangeRectangleSlice null ptr").size(), 1u);
}

TEST_F(RectSliceTest, CloneCopiesTheLookAndReadsTheStyleAgain) {
    Slice* sl = tree(slRectangle);
    ChangeRectangleSlice(sl, 3, -1, -1, -3, 1, 20);
    Slice* copy = roots.emplace_back(CloneSliceTree(sl));
    const RectangleSliceData* dat = GetRectangleSliceData(copy);
    EXPECT_EQ(dat->style, 3);
    // The fill comes across with the copy, 118 + 2 * 3 = 124, so the clone has its colours even
    // before the style is read again.
    EXPECT_EQ(dat->bgcol, 124);
    EXPECT_EQ(dat->translucent, 1);
    EXPECT_EQ(dat->fuzzfactor, 20);
    EXPECT_FALSE(dat->style_loaded) << "the clone reads the style's colours at its first drawing";
}

}  // namespace
