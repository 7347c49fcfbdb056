// boxes_test.cpp - box styles, the fill and edge, and where the border pieces land
#include "ui/boxes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/filelayer.h"
#include "support/uifixture.h"

namespace {

// Draws boxes into a blank 100 x 100 frame or onto the video pages and reads the pixels back,
// mostly as runs such as "1x16 3x4", meaning 16 pixels of colour 1 and then 4 of colour 3. With
// the test border set, frame i is painted in colour i + 1, so a run names the piece that shows and
// how much of it is left uncovered. The border word must be set before a styled box is drawn. The
// UI colours of the test are 100 plus the word's number, so an expected colour also tells which
// word was read.
class BoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dest = frame_new(100, 100, 1, true);
    }
    void TearDown() override {
        frame_unload(&dest);
        UiTest::TearDown();
    }
    // Style 0 with border set 0 (frame i in colour i + 1).
    void border_on_style_0() {
        cache_test_border_set(0);
        // Word 48 + style holds the number of the border set plus one, so 1 gives style 0 the set
        // 0.
        test_ui_colours[48] = 1;
    }
    Frame* dest = nullptr;
};

// Corners are 16 pixels wide and start at x - 8 and x + w - 8. For w = 40 and x = 20 they cover
// 12..27 and 52..67. Piece 2 covers 28..43 and lies over piece 4, which starts at x + w - 24 = 36,
// so 8 columns of piece 4 remain.
TEST_F(BoxTest, BorderPiecesAlongTheTopByWidth) {
    border_on_style_0();
    struct Case {
        int w;
        const char* top_row;  // row y - 8, from x - 8 to x + w + 7
        const char* why;
    };
    const Case cases[] = {
        {20, "1x16 3x4 5x16", "one middle piece cut to the four columns between the corners"},
        {40, "1x16 2x16 4x8 5x16", "a repeated piece at x + 8 under the pieces next to the corners"},
        {16, "1x16 5x16", "the corners alone"},
        {64, "1x16 2x16 3x16 4x16 5x16", "three repeated pieces, the last under the one next to the right corner"},
    };
    for (const Case& c : cases) {
        // The frame is shared by the cases, so pieces of a wider box would otherwise show up
        // beside a narrower one.
        frame_clear(dest, 0);
        edgebox(20, 20, c.w, 30, 150, 151, dest, kBoxSolid, 0);
        EXPECT_EQ(row_runs(dest, 12, 12, 20 + c.w + 7), c.top_row) << "width " << c.w << ": " << c.why;
        EXPECT_EQ(readpixel(dest, 11, 12), 0) << "width " << c.w << ": nothing outside the pieces";
    }
}

// The same layout turned by a quarter. For h = 40 the upper piece covers rows 28..43 and hides the
// first 8 rows of the lower one, which spans 36..51.
TEST_F(BoxTest, BorderPiecesDownTheSidesByHeight) {
    border_on_style_0();
    struct Case {
        int h;
        const char* left_column;  // column x - 8, from y - 8 to y + h + 7
    };
    const Case cases[] = {
        {20, "1x16 8x4 12x16"},   // frame 7 cut to rows y + 8 .. y + h - 9
        {40, "1x16 6x16 10x8 12x16"},
        {16, "1x16 12x16"},
    };
    for (const Case& c : cases) {
        frame_clear(dest, 0);
        edgebox(20, 20, 30, c.h, 150, 151, dest, kBoxSolid, 0);
        EXPECT_EQ(column_runs(dest, 12, 12, 20 + c.h + 7), c.left_column) << "height " << c.h;
    }
}

TEST_F(BoxTest, SixteenSquareShowsFourWholeCornersOnly) {
    border_on_style_0();
    // At 16 x 16 the corners meet without overlapping: 12..27 and 28..43 both ways. Together they
    // form a 32 x 32 block that hides the fill and the edge.
    edgebox(20, 20, 16, 16, 150, 151, dest, kBoxSolid, 0);
    EXPECT_EQ(count_colour(dest, 1), 256);   // top-left
    EXPECT_EQ(count_colour(dest, 5), 256);   // top-right
    EXPECT_EQ(count_colour(dest, 12), 256);  // bottom-left
    EXPECT_EQ(count_colour(dest, 16), 256);  // bottom-right
    EXPECT_EQ(count_colour(dest, 0), 100 * 100 - 4 * 256) << "no edge or middle pieces, and the fill covered";
    EXPECT_EQ(row_runs(dest, 20, 0, 99), "0x12 1x16 5x16 0x56");
}

TEST_F(BoxTest, CornersOfASmallBoxSitOnItsOutline) {
    border_on_style_0();
    // With x = 20 and w = 6 the right corners would start at 18. Cut back to 20 they run to 33,
    // which leaves 14 columns, and they cover the left corners from column 20 on.
    edgebox(20, 20, 6, 6, 150, 151, dest, kBoxSolid, 0);
    // The right-hand corners start at x + w - 8 and are cut back to the box's
    // left edge; the lower ones start at y + h - 8, cut back to its top.
    EXPECT_EQ(row_runs(dest, 12, 0, 99), "0x12 1x8 5x14 0x66");
    // Row 20 already belongs to the lower corners, which are cut to the box's top and cover the
    // upper ones from there down.
    EXPECT_EQ(row_runs(dest, 20, 0, 99), "0x12 12x8 16x14 0x66");
    EXPECT_EQ(row_runs(dest, 33, 0, 99), "0x12 12x8 16x14 0x66");
    EXPECT_EQ(row_runs(dest, 34, 0, 99), "0x100");
}

TEST_F(BoxTest, StyleTakesFillEdgeAndBorderWords) {
    test_ui_colour_reads.clear();
    edgeboxstyle(10, 10, 20, 20, 14, 0);
    std::vector<int> reads = test_ui_colour_reads;
    std::sort(reads.begin(), reads.end());
    // Style s takes its fill from word 18 + 2s, its edge from 19 + 2s and its border from 48 + s.
    // For s = 14 that is 46, 47 and 62. The reads are sorted first, so their order is left open.
    EXPECT_EQ(reads, (std::vector<int>{46, 47, 62}));
    EXPECT_EQ(readpixel(10, 10, 0), 147);  // edge
    EXPECT_EQ(readpixel(15, 15, 0), 146);  // fill
    EXPECT_EQ(readpixel(9, 9, 0), 0);

    edgeboxstyle(10, 10, 20, 20, 15, 1);
    // Styles run from 0 to 14. Style 15 is reported and leaves the page blank.
    EXPECT_EQ(count_colour(page(1), 0), 320 * 200);
    EXPECT_EQ(read_log(), "edgeboxstyle: invalid boxstyle 15\r\n");
}

TEST_F(BoxTest, StyleWithoutBorderSetIsFillAndEdgeExactly) {
    edgeboxstyle(10, 10, 5, 4, 2, 0);
    Frame* p = page(0);
    // Rows 9 and 14 lie just outside a box 4 rows high from y 10, so a border piece reaching out
    // would show here.
    EXPECT_EQ(row_runs(p, 9, 9, 15), "0x7");
    EXPECT_EQ(row_runs(p, 10, 9, 15), "0x1 123x5 0x1");
    EXPECT_EQ(row_runs(p, 11, 9, 15), "0x1 123x1 122x3 123x1 0x1");
    EXPECT_EQ(row_runs(p, 13, 9, 15), "0x1 123x5 0x1");
    EXPECT_EQ(row_runs(p, 14, 9, 15), "0x7");
    EXPECT_EQ(read_log(), "");
}

TEST_F(BoxTest, MissingBorderSetLeavesFillAndEdge) {
    test_ui_colours[48 + 4] = 8;  // set 7, which the game does not have
    edgeboxstyle(10, 10, 40, 40, 4, 0);
    Frame* p = page(0);
    EXPECT_EQ(row_runs(p, 10, 9, 50), "0x1 127x40 0x1");
    EXPECT_EQ(row_runs(p, 30, 9, 50), "0x1 127x1 126x38 127x1 0x1");
    // Top pieces would cover rows 2..17, so an empty row 5 shows that none was drawn.
    EXPECT_EQ(row_runs(p, 5, 0, 60), "0x61");
    // Only the sprite loader's own line.
    EXPECT_EQ(read_log(), "frame_load: can't read " + lumpbase + ".pt7\r\n");
}

TEST_F(BoxTest, TranslucentFillIsDitheredButEdgeAndPiecesAreWhole) {
    border_on_style_0();
    edgeboxstyle(20, 20, 60, 60, 0, 0, true);
    Frame* p = page(0);
    int fill = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 30; x < 70; ++x) fill += readpixel(p, x, y) == 118;
    // The middle square is 40 x 40, or 1600 pixels, and 118 is the fill of style 0.
    EXPECT_EQ(fill, 800) << "half the pixels of the middle";
    EXPECT_EQ(row_runs(p, 12, 12, 87), "1x16 2x16 3x12 4x16 5x16");
}

TEST_F(BoxTest, NoBorderFlagAndEdgeArgument) {
    border_on_style_0();
    edgeboxstyle(20, 20, 40, 40, 0, 0, false, true);
    EXPECT_EQ(row_runs(page(0), 12, 0, 99), "0x100") << "no pieces";
    EXPECT_EQ(readpixel(20, 20, 0), 119);

    // A border argument outside -1..14: the fill alone.
    edgebox(20, 20, 10, 10, 7, 9, dest, kBoxSolid, 15);
    // This is the box's top row. Colour 7 from end to end means that the edge colour 9 was left
    // out as well.
    EXPECT_EQ(row_runs(dest, 20, 19, 30), "0x1 7x10 0x1");
    // No fill: the pieces without the edge line.
    frame_clear(dest, 0);
    edgebox(20, 20, 40, 40, 7, 9, dest, kBoxNoFill, 0);
    // Column 40 lies in piece 2 (28..43) and row 20 in the top pieces' rows 12..27. An edge line
    // would have left colour 9 here.
    EXPECT_EQ(readpixel(dest, 40, 20), 2) << "a piece, not the edge";
    EXPECT_EQ(readpixel(dest, 40, 40), 0);
}

TEST_F(BoxTest, CentredBoxesRoundHalvesToEven) {
    // Half of 45 puts the left edge at 137.5 and half of 43 puts it at 138.5. Both go to the even
    // 138, whereas rounding halves up would give 138 and 139.
    for (int w : {45, 43}) {
        frame_clear(page(0), 0);
        centerbox(160, 100, w, 20, 1, 0);
        EXPECT_EQ(readpixel(138, 100, 0), 119) << "width " << w << ": the left edge at 138";
        EXPECT_EQ(readpixel(137, 100, 0), 0) << "width " << w;
    }
    frame_clear(page(0), 0);
    centerbox_fuzzy(160, 100, 45, 21, 2, 0);
    EXPECT_EQ(readpixel(138, 90, 0), 121) << "top at 89.5, even: 90";
    EXPECT_EQ(readpixel(138, 89, 0), 0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(BoxTest, CentredBoxStylesCountFromOne) {
    centerbox(160, 100, 20, 20, 0, 0);
    // Style 0 becomes box style -1 and is reported by edgeboxstyle alone, while 16 also draws a
    // warning from centerbox. The log keeps growing, so the next check repeats this line.
    EXPECT_EQ(read_log(), "edgeboxstyle: invalid boxstyle -1\r\n");
    centerbox(160, 100, 20, 20, 16, 0);
    EXPECT_EQ(read_log(),
              "edgeboxstyle: invalid boxstyle -1\r\nWarning: invalid box style 16 in centerbox\r\n"
              "edgeboxstyle: invalid boxstyle 15\r\n");
    EXPECT_EQ(count_colour(page(0), 0), 320 * 200);
    centerbox(160, 100, 20, 20, 15, 0);
    EXPECT_EQ(readpixel(150, 100, 0), 147) << "style 15 is box style 14";
}

TEST_F(BoxTest, HugeBoxesDrawOnlyWhatMeetsThePage) {
    border_on_style_0();
    Frame* p = page(0);
    // 2^30 wide, reaching far past both sides of the page.
    edgebox(-(1 << 29), 20, 1 << 30, 40, 150, 151, p, kBoxSolid, 0);
    EXPECT_EQ(row_runs(p, 12, 0, 319), "3x320") << "repeated top pieces across the page";
    EXPECT_EQ(row_runs(p, 30, 0, 319), "150x320");
    // The far corner of a box whose right edge lies past what 32 bits hold.
    frame_clear(p, 0);
    // Here x + w is past INT32_MAX. The left corner must still land at 292..307, with piece 2
    // after it up to the page's last column.
    edgebox(300, 20, INT32_MAX, 40, 150, 151, p, kBoxSolid, 0);
    EXPECT_EQ(row_runs(p, 12, 290, 319), "0x2 1x16 2x12");
    edgebox(INT32_MAX - 5, INT32_MAX - 5, INT32_MAX, INT32_MAX, 150, 151, p, kBoxSolid, 0);
    edgebox(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 150, 151, p, kBoxFuzzy, 0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(BoxTest, BorderSetFileIsReadOnceAndDrawnThroughItsPalette) {
    // Set 0 of a sprite file: frame i has pixel value (i % 15) + 1; its
    // default palette 0 maps value v to colour 200 + v.
    std::string sprites;
    // A frame is 16 x 16 at two pixels a byte, hence 128 bytes. Multiplying by 0x11 puts the same
    // value in both halves of the byte. Frame 15 wraps to value 1, as 16 does not fit in four
    // bits.
    for (int i = 0; i < 16; ++i)
        for (int b = 0; b < 128; ++b) sprites += static_cast<char>(((i % 15) + 1) * 0x11);
    write_test_file(lumpbase + ".pt7", sprites);
    // The length is given because the text would otherwise end at its first zero byte.
    write_test_file(tmp.file("defpal7.bin"), std::string("\0\0", 2));
    std::string pal = {char(0x5C), char(0x11), 0, 0};  // 4444, last palette 0
    pal += std::string(12, '\0');
    for (int v = 0; v < 16; ++v) pal += static_cast<char>(200 + v);
    write_test_file(lumpbase + ".pal", pal);
    test_ui_colours[48] = 1;

    // Static, so that the hook can count without a capture. The value outlives the test body,
    // hence the reset that follows.
    static int sprite_opens = 0;
    sprite_opens = 0;
    set_open_hook([](const std::string& name, FileAccess, OpenRoutine*) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pt7") == 0) ++sprite_opens;
        return 0;
    });
    edgeboxstyle(20, 20, 40, 40, 0, 0);
    EXPECT_GE(sprite_opens, 1);
    sprite_opens = 0;
    edgeboxstyle(20, 20, 40, 40, 0, 1);
    // Taken out before the checks, so that reading the log is not counted or routed through the
    // hook.
    set_open_hook(nullptr);
    EXPECT_EQ(sprite_opens, 0) << "the second box takes the set from the cache";
    EXPECT_EQ(row_runs(page(1), 12, 12, 67), "201x16 202x16 204x8 205x16");
    EXPECT_EQ(read_log(), "");
}

TEST_F(BoxTest, NullFrameIsReported) {
    // The cast picks the overload that takes a frame; the next call takes a page number.
    edgebox(0, 0, 10, 10, 1, 2, static_cast<Frame*>(nullptr));
    edgebox(0, 0, 10, 10, 1, 2, 77);
    EXPECT_EQ(read_log(), "edgebox: null ptr\r\nedgebox: invalid page 77\r\n");
}

}  // namespace
