// gridslices_test.cpp - Grid slices: cells by index, alignment and filling
// within a cell, clipping each child to its cell, the grid lines
#include "ui/gridslices.h"

#include <gtest/gtest.h>

#include "support/slicetypesfixture.h"

namespace {

using GridSliceTest = SliceTypesTest;

// Lays out and draws grid slices on a test page, then compares screen positions and pixel counts
// with values worked out by hand. This helper places a grid and sets its rows and columns through
// ChangeGridSlice; the children added later take their cells by index. DrawSlice has to run before
// a position is read, since it is the drawing that lays the children out. Lines are drawn when
// show is set, in colour 113, and the painters use other colours so the two can be counted apart.
Slice* grid_of(Slice* parent, int x, int y, int w, int h, int rows, int cols) {
    Slice* g = NewGridSlice(parent);
    g->X = x;
    g->Y = y;
    g->Width = w;
    g->Height = h;
    ChangeGridSlice(g, rows, cols);
    return g;
}

TEST_F(GridSliceTest, ChildrenTakeTheirCellsInRowMajorOrder) {
    Slice* g = grid_of(tree(), 10, 10, 90, 40, 2, 3);
    std::vector<Slice*> kids;
    for (int i = 0; i < 6; ++i) kids.push_back(NewSlice(g));
    DrawSlice(g, 0);
    // Cells are 90 / 3 = 30 wide and 40 / 2 = 20 high. Child 4 is in row 1, column 1, so it lies
    // at 10 + 30, 10 + 20.
    const int want[6][2] = {{10, 10}, {40, 10}, {70, 10}, {10, 30}, {40, 30}, {70, 30}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(kids[i]->ScreenX, want[i][0]) << "child " << i;
        EXPECT_EQ(kids[i]->ScreenY, want[i][1]) << "child " << i;
    }
}

TEST_F(GridSliceTest, AlignmentAnchorsAndFillingWithinACell) {
    Slice* g = grid_of(tree(), 0, 0, 90, 40, 2, 3);
    g->PaddingLeft = 2;
    g->PaddingRight = 4;
    g->PaddingTop = 1;
    g->PaddingBottom = 3;
    // Takes cell 0, so that the next child lands in cell 1.
    NewSlice(g);
    Slice* centred = NewSlice(g);  // cell 1
    centred->AlignHoriz = 1;
    centred->AlignVert = 2;
    centred->AnchorHoriz = 1;
    centred->Width = 10;
    centred->X = 1;
    Slice* right = NewSlice(g);  // cell 2
    right->AlignHoriz = 2;
    right->AnchorHoriz = 2;
    right->Width = 6;
    Slice* filled = NewSlice(g);  // cell 3
    filled->Fill = -1;
    DrawSlice(g, 0);
    // Cells of 30 x 20; the grid's padding applies inside each.
    EXPECT_EQ(centred->ScreenX, 2 + (30 - 6) / 2 + 1 + 30 - 5);
    // Aligned to the bottom of row 0: the cell ends at 20, less the bottom padding of 3.
    EXPECT_EQ(centred->ScreenY, 20 - 3);
    // Cell 2 starts at 60 and its padded right edge is at 60 + 30 - 4 = 86; the right anchor then
    // moves the child left by its width of 6, to 80.
    EXPECT_EQ(right->ScreenX, 30 - 4 + 60 - 6);
    // Cell 3 is the first of row 1. Filling leaves 30 - 2 - 4 = 24 across and 20 - 1 - 3 = 16
    // down, starting at 2, 20 + 1.
    EXPECT_EQ(filled->ScreenX, 2);
    EXPECT_EQ(filled->ScreenY, 21);
    EXPECT_EQ(filled->Width, 24);
    EXPECT_EQ(filled->Height, 16);
    EXPECT_EQ(GridSliceXAlign(nullptr, g, 30), 0);
    EXPECT_EQ(lines_with(read_log(), "GridSliceXAlign null ptr").size(), 1u);
}

TEST_F(GridSliceTest, WithClipEachChildIsCutToItsCellAndChildrenPastTheLastCellAreNotDrawn) {
    Slice* g = grid_of(tree(), 0, 0, 90, 40, 2, 3);
    // Each painter covers -5 to 34 both ways in its cell, more than the 30 x 20 of the cell, so a
    // clipped one fills its cell exactly. The colour 10 + i tells which child painted a pixel.
    for (int i = 0; i < 7; ++i) painter(g, -5, -5, 40, 40, 10 + i);
    g->Clip = -1;
    DrawSlice(g, 0);
    EXPECT_EQ(count_colour(page(0), 10), 30 * 20) << "cut to its cell";
    // Pixel 40, 30 is in row 1, column 1, which is index 1 * 3 + 1 = 4 and so colour 14.
    EXPECT_EQ(readpixel(page(0), 40, 30), 14) << "the fifth child fills its cell";
    EXPECT_EQ(count_colour(page(0), 16), 0) << "a seventh child has no cell";

    frame_clear(page(0), 0);
    g->Clip = 0;
    DrawSlice(g, 0);
    // Index 6 gives row 2, column 0, a row just below the grid's two.
    EXPECT_GT(count_colour(page(0), 16), 0) << "without Clip it is drawn where its index puts it";
}

TEST_F(GridSliceTest, ZeroColumnsLayOutAsOneAndDrawNoLinesOrClippedChildren) {
    Slice* g = grid_of(tree(), 0, 0, 90, 40, 2, 3);
    // Set directly, because ChangeGridSlice leaves a value alone when it is given zero.
    GetGridSliceData(g)->cols = 0;
    GetGridSliceData(g)->show = -1;
    Slice* a = painter(g, 10, 5, 5, 5, 10);
    Slice* b = painter(g, 10, 5, 5, 5, 11);
    DrawSlice(g, 0);
    EXPECT_EQ(a->ScreenX, 10);
    EXPECT_EQ(b->ScreenX, 10);
    // With one column, child 1 goes to row 1: 20 + 5 = 25.
    EXPECT_EQ(b->ScreenY, 25) << "as if there were one column";
    // Top and bottom take 90 pixels each, and the sides 40 less the two corners already counted.
    EXPECT_EQ(count_colour(page(0), 113), 2 * 90 + 2 * 38) << "the outline alone";

    frame_clear(page(0), 0);
    g->Clip = -1;
    DrawSlice(g, 0);
    EXPECT_EQ(count_colour(page(0), 10) + count_colour(page(0), 11), 0);
}

TEST_F(GridSliceTest, LinesAlongTheTopAndLeftOfEveryCell) {
    Slice* g = grid_of(tree(), 0, 0, 90, 40, 2, 3);
    GetGridSliceData(g)->show = -1;
    DrawSlice(g, 0);
    EXPECT_EQ(row_runs(page(0), 0, 0, 90), "113x90 0x1");
    EXPECT_EQ(row_runs(page(0), 20, 0, 90), "113x90 0x1");
    // Left lines at 0, 30 and 60, then the outline's right side at 89, which makes the last gap 28
    // instead of 29. Pixel 90 is already outside.
    EXPECT_EQ(row_runs(page(0), 10, 0, 90), "113x1 0x29 113x1 0x29 113x1 0x28 113x1 0x1");
    EXPECT_EQ(column_runs(page(0), 60, 0, 40), "113x40 0x1");
}

TEST_F(GridSliceTest, AHugeGridDrawsOnlyTheCellsOnThePage) {
    Slice* g = grid_of(tree(), -1000000, -1000000, 2000000000, 2000000000, 1000000000, 1000000000);
    GetGridSliceData(g)->show = -1;
    DrawSlice(g, 0);  // cells of 2 x 2: a billion squared of them, but only those on the page are visited
    // The grid starts at an even coordinate and its cells are 2 wide and high, so lines fall on
    // even rows and columns. 1, 1 is the inside of a cell, while 2, 1 is on a left line.
    EXPECT_EQ(readpixel(page(0), 0, 0), 113);
    EXPECT_EQ(readpixel(page(0), 1, 1), 0);
    EXPECT_EQ(readpixel(page(0), 2, 1), 113);

    frame_clear(page(0), 0);
    // 5 / 1000000000 is 0 in whole numbers. The outline's sides are at x 7 and 11, and its top and
    // bottom lie off the page, so the shared line at 7 adds no pixel.
    g->Width = 5;  // cells 0 wide: every left line at the same x, no top lines
    g->X = 7;
    DrawSlice(g, 0);
    EXPECT_EQ(column_runs(page(0), 7, 0, 199), "113x200");
    EXPECT_EQ(count_colour(page(0), 113), 200 + 200 + 0) << "the outline's two sides and the shared line";
}

TEST_F(GridSliceTest, ChangeSetsOnlyPositiveValuesAndChecksTheType) {
    Slice* g = tree(slGrid);
    // Each call changes one value and keeps the other, as zero and negative numbers are passed
    // over.
    ChangeGridSlice(g, 4, 0);
    ChangeGridSlice(g, -1, 5);
    EXPECT_EQ(GetGridSliceData(g)->rows, 4);
    EXPECT_EQ(GetGridSliceData(g)->cols, 5);
    Slice* text = tree(slText);
    ChangeGridSlice(text, 1, 1);
    ChangeGridSlice(nullptr, 1, 1);
    GridChildDraw(text, 0);
    // Three wrong calls leave a single report; the null pointer and the drawing of a text slice go
    // to the log instead.
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text, "Attempt to use Text slice " + slice_address_text(text) + " as a grid");
    const std::string log = read_log();
    EXPECT_EQ(lines_with(log, "ChangeGridSlice null ptr").size(), 1u);
    EXPECT_EQ(lines_with(log, "GridChildDraw illegal slice type").size(), 1u);

    GetGridSliceData(g)->show = -1;
    Slice* copy = roots.emplace_back(CloneSliceTree(g));
    EXPECT_EQ(GetGridSliceData(copy)->rows, 4);
    EXPECT_EQ(GetGridSliceData(copy)->cols, 5);
    EXPECT_EQ(GetGridSliceData(copy)->show, -1);
    // The copy needs the grid's own child refresh, or its children would not be laid out by cell.
    EXPECT_EQ(copy->ChildRefresh, GridChildRefresh);
}

}  // namespace
