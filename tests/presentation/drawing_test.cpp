// drawing_test.cpp
#include "presentation/drawing.h"

#include <cstdlib>
#include <limits>
#include <set>
#include <utility>

#include "presentation/palette16.h"
#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

using Rows = std::vector<std::string>;

// Fixture for tests that draw on small in-memory Frames and compare pixels, clip edges or log
// text. It owns the page and the Frames handed out by make() and blank(), and unloads them after
// the test. The clip is global state in cliprect, so a setclip() stays in force for later calls in
// the same test, until another one replaces it.
class DrawingTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        page = frame_new(320, 200, 1, true);
    }
    void TearDown() override {
        // The loop variable is a copy, so the pointers left in the vector dangle after this;
        // nothing may use them from here on.
        for (Frame* f : extra) frame_unload(&f);
        frame_unload(&page);
        TempDirTest::TearDown();
    }
    // emplace_back returns a reference into the vector, but the pointer is returned by value, so
    // earlier results stay valid when the vector grows.
    Frame* make(const Rows& rows) { return extra.emplace_back(frame_of(rows)); }
    Frame* blank(int w, int h) { return extra.emplace_back(frame_new(w, h, 1, true)); }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
    Frame* page = nullptr;
    std::vector<Frame*> extra;
};

TEST_F(DrawingTest, SetclipClampsToTheFrame) {
    expect_logged_errors();  // the line outside the clip is logged
    struct Case { int32_t l, t, r, b; int32_t el, et, er, eb; };
    // Left and top are held to 0..width and 0..height, right and bottom to 0..width-1 and
    // 0..height-1. So 400 becomes 320 against a right edge of 319, an empty clip, while -1 as a
    // right edge becomes 0 and leaves pixel 0,0 inside.
    const Case cases[] = {
        {-5, -5, 999999, 999999, 0, 0, 319, 199},
        {10, 20, 30, 40, 10, 20, 30, 40},
        {400, 300, 500, 600, 320, 200, 319, 199},  // empty: left past right
        {-9, -9, -1, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        setclip(c.l, c.t, c.r, c.b, page);
        EXPECT_EQ(cliprect.frame, page);
        EXPECT_EQ(cliprect.left, c.el);
        EXPECT_EQ(cliprect.top, c.et);
        EXPECT_EQ(cliprect.right, c.er);
        EXPECT_EQ(cliprect.bottom, c.eb);
    }
    setclip(-5, 3, 7, 999999);  // no Frame: the clip frame stays
    EXPECT_EQ(cliprect.frame, page);
    EXPECT_EQ(cliprect.right, 7);

    // With no columns the limit width - 1 is -1 and wins over the lower bound of 0, so the clip
    // comes out empty.
    Frame* empty = blank(0, 0);
    setclip(0, 0, 999999, 999999, empty);
    EXPECT_EQ(cliprect.right, -1);
    EXPECT_EQ(cliprect.bottom, -1);
    rectangle(empty, 0, 0, 5, 5, 1);  // nothing to draw on, nothing drawn
    drawline(empty, 0, 0, 0, 0, 1);
    floodfill(empty, 0, 0, 1);
}

TEST_F(DrawingTest, ShrinkSaveAndRestoreClip) {
    setclip(10, 10, 100, 100, page);
    // The new clip is the overlap of old and asked: left max(10, 50), top max(10, 5), right
    // min(100, 500), bottom min(100, 60).
    shrinkclip(50, 5, 500, 60, page);
    EXPECT_EQ(cliprect.left, 50);
    EXPECT_EQ(cliprect.top, 10);
    EXPECT_EQ(cliprect.right, 100);
    EXPECT_EQ(cliprect.bottom, 60);
    const ClipState saved = saveclip();
    Frame* other = blank(20, 20);
    shrinkclip(5, 5, 8, 8, other);  // another Frame starts from its whole area
    EXPECT_EQ(cliprect.frame, other);
    EXPECT_EQ(cliprect.left, 5);
    EXPECT_EQ(cliprect.right, 8);
    restoreclip(saved);
    EXPECT_EQ(cliprect.frame, page);
    EXPECT_EQ(cliprect.left, 50);
    EXPECT_EQ(cliprect.bottom, 60);
    rectangle(page, 0, 0, 320, 200, 1);  // same Frame: the narrower clip holds
    // Both edges are inclusive: columns 50..100 and rows 10..60 are 51 each.
    EXPECT_EQ(count_colour(page, 1), 51 * 51);
}

TEST_F(DrawingTest, ARestoredClipNeverReachesPastTheFrame) {
    Frame* big = frame_new(100, 100, 1, true);
    setclip(0, 0, 999999, 999999, big);
    const ClipState stale = saveclip();
    frame_unload(&big);
    Frame* small = blank(10, 10);
    // Only the numbers of the stale state are used, since its Frame is gone. They are the edges of
    // a 100 x 100 area and must be cut to 0..9 on the small Frame. The order here is left, right,
    // top, bottom, unlike the arguments of setclip().
    restoreclip({small, stale.left, stale.right, stale.top, stale.bottom});
    rectangle(small, 0, 0, 100, 100, 4);
    EXPECT_EQ(count_colour(small, 4), 100);
}

TEST_F(DrawingTest, RectangleNormalisesAndClips) {
    struct Case { int32_t x, y, w, h; int32_t x0, y0, x1, y1; };  // expected inclusive area, x1 < x0: none
    // A negative size counts back from the given pixel, which stays included: x 20 with width -10
    // covers 20 - 9 = 11 up to 20. The large values make x + w leave the 32-bit range, or nearly
    // so: -2147483000 + 2147483647 - 1 = 646, which the clip cuts to column 30.
    const Case cases[] = {
        {20, 5, -10, 1, 11, 5, 20, 5},   // columns 11..20
        {5, 20, 2, -3, 5, 18, 6, 20},
        {-5, -5, 10, 10, 2, 3, 4, 4},    // cut to the clip 2,3 - 30,40
        {28, 38, 10, 10, 28, 38, 30, 40},
        {31, 3, 5, 5, 1, 0, 0, 0},
        {2, 3, 0, 5, 1, 0, 0, 0},
        {2147483000, 3, 2147483000, 5, 1, 0, 0, 0},
        {-2147483647, 3, -2147483647 - 1, 2, 1, 0, 0, 0},
        {-2147483000, 3, 2147483647, 2, 2, 3, 30, 4},
        {-2147483647, 3, 2147483647, 2, 1, 0, 0, 0},  // ends at column -1
    };
    for (const Case& c : cases) {
        frame_clear(page, 0);
        setclip(2, 3, 30, 40, page);
        rectangle(page, c.x, c.y, c.w, c.h, 6);
        const int area = c.x1 < c.x0 ? 0 : (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1);
        EXPECT_EQ(count_colour(page, 6), area) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        // The pixel count together with two opposite corners pins down where the rectangle lies,
        // not just its size.
        if (area) {
            EXPECT_EQ(readpixel(page, c.x0, c.y0), 6);
            EXPECT_EQ(readpixel(page, c.x1, c.y1), 6);
        }
    }
}

TEST_F(DrawingTest, DrawboxBands) {
    Frame* f = blank(8, 6);
    // The last two arguments are the colour and the band width. Bands 5 wide meet in a box only 4
    // high, and must still stay within it.
    drawbox(f, 1, 1, 6, 4, 3, 5);  // bands overlap: the whole box
    EXPECT_EQ(pixels_of(f), (Rows{"........", ".333333.", ".333333.", ".333333.", ".333333.", "........"}));
    frame_clear(f, 0);
    // Width -5 from column 6 covers 2..6 and height -4 from row 4 covers 1..4, counted as in
    // rectangle().
    drawbox(f, 6, 4, -5, -4, 2, 1);  // an outline, given from its other corner
    EXPECT_EQ(pixels_of(f), (Rows{"........", "..22222.", "..2...2.", "..2...2.", "..22222.", "........"}));
    frame_clear(f, 0);
    drawbox(f, 0, 0, 8, 6, 1, 2);
    EXPECT_EQ(pixels_of(f), (Rows{"11111111", "11111111", "11....11", "11....11", "11111111", "11111111"}));
}

TEST_F(DrawingTest, FuzzyrectDensities) {
    struct Case { int32_t fuzz; int expect; };
    // The page has 64000 pixels, so 50 per cent is 32000 exactly; a density over 100 fills the
    // area once and no more.
    const Case cases[] = {{50, 32000}, {100, 64000}, {150, 64000}};
    for (const Case& c : cases) {
        frame_clear(page, 0);
        fuzzyrect(page, 0, 0, 320, 200, 9, c.fuzz);
        EXPECT_EQ(count_colour(page, 9), c.expect) << "fuzz " << c.fuzz;
    }
    // Below 1 is taken as 1, and a sparse fill still sets about fuzz per cent.
    Frame* one = blank(320, 200);
    fuzzyrect(one, 0, 0, 320, 200, 9, 1);
    // One per cent of 64000 is 640; the wide tolerance allows for a pattern that only comes near
    // the asked density.
    EXPECT_NEAR(count_colour(one, 9), 640, 200);
    // Comparing whole pictures works only because the pattern is repeatable: two calls with the
    // same arguments must set the same pixels.
    for (int32_t fuzz : {0, -7, -2147483647 - 1}) {
        frame_clear(page, 0);
        fuzzyrect(page, 0, 0, 320, 200, 9, fuzz);
        EXPECT_EQ(pixels_of(page), pixels_of(one)) << "fuzz " << fuzz;
    }
    // At 50 the pattern is a strict checkerboard with pixel 0,0 set.
    frame_clear(page, 0);
    fuzzyrect(page, 0, 0, 320, 200, 9, 50);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(readpixel(page, x, y), (x + y) % 2 == 0 ? 9 : 0) << x << "," << y;
}

TEST_F(DrawingTest, FuzzyrectPatternKeepsItsPlaceWhenClipped) {
    Frame* whole = blank(40, 30);
    fuzzyrect(whole, 0, 0, 40, 30, 5, 37);
    Frame* cut = blank(40, 30);
    // If the pattern were counted from the first visible pixel, 7,11 would get what belongs at 0,0
    // and the two pictures would differ.
    setclip(7, 11, 33, 25, cut);
    fuzzyrect(cut, 0, 0, 40, 30, 5, 37);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = x >= 7 && x <= 33 && y >= 11 && y <= 25;
            EXPECT_EQ(readpixel(cut, x, y), in ? readpixel(whole, x, y) : 0) << x << "," << y;
        }
}

// drawclipped of a 4 x 3 source with distinct pixels onto a 12 x 10 Frame
// clipped to 2,1 - 8,6, at positions over every edge and corner.
TEST_F(DrawingTest, DrawclippedCoversExactlyTheClippedArea) {
    // No source pixel is 0, so one that was not drawn can't pass for background, and neighbours
    // differ, so a shift by one pixel shows.
    Frame* src = make({"1234", "5678", "9123"});
    Frame* dest = blank(12, 10);
    const int l = 2, t = 1, r = 8, b = 6;
    // Some places leave a single pixel: at -1,-1 the source covers columns -1..2 and rows -1..1,
    // so only 2,1 is drawn, from source pixel 3,2. Others miss by one, such as -2,4, whose last
    // column is 1.
    const std::pair<int, int> places[] = {{0, 0},  {-1, 3}, {3, -2}, {6, 3},  {3, 5},  {7, 5},  {-1, -1}, {8, 6},
                                          {-2, 4}, {9, 2},  {2, 7},  {-10, 0}, {4, 2}, {2, 1},  {5, 4}};
    for (auto [px, py] : places) {
        frame_clear(dest, 0);
        setclip(l, t, r, b, dest);
        drawclipped(src, dest, nullptr, px, py, false);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool covered = x >= px && x < px + 4 && y >= py && y < py + 3 && x >= l && x <= r &&
                                     y >= t && y <= b;
                // The source position is the target position less the place, however much was cut
                // off at the left or top.
                const int want = covered ? readpixel(src, x - px, y - py) : 0;
                ASSERT_EQ(readpixel(dest, x, y), want) << "at " << px << "," << py << " pixel " << x << "," << y;
            }
    }
}

TEST_F(DrawingTest, DrawclippedThroughAPalette) {
    Frame* src = make({"10", "2."});
    // Pixels lie row by row, so index 3 of a 2 x 2 Frame is 1,1.
    src->image[3] = 200;  // a value no 16-colour palette has: drawn as it is
    Palette16 pal = {};
    pal.col[1] = 41;
    pal.col[2] = 42;
    pal.refcount = NOREFC;
    // A background of 7 tells a skipped pixel apart from one drawn as 0.
    Frame* dest = make({"777", "777"});
    drawclipped(src, dest, &pal, 1, 0, true);
    EXPECT_EQ(readpixel(dest, 1, 0), 41);
    EXPECT_EQ(readpixel(dest, 2, 0), 7);  // transparent
    EXPECT_EQ(readpixel(dest, 1, 1), 42);
    EXPECT_EQ(readpixel(dest, 2, 1), 200);
}

TEST_F(DrawingTest, FrameDrawScaledAndClipped) {
    Frame* src = make({"12", "34"});
    Frame* dest = blank(6, 5);
    // The clip stops short of the Frame by one column and one row, which the expected pictures
    // show as untouched.
    setclip(0, 0, 4, 3, dest);
    frame_draw_onto(src, nullptr, 1, 0, 2, false, dest);
    EXPECT_EQ(pixels_of(dest), (Rows{".1122.", ".1122.", ".3344.", ".3344.", "......"}));
    frame_clear(dest, 0);
    // At -1 with scale 3, the first source column covers -1..1 and shows two columns, and the
    // second covers 2..4 in full. The last row, 4, is cut by the clip.
    frame_draw_onto(src, nullptr, -1, -1, 3, false, dest);
    EXPECT_EQ(pixels_of(dest), (Rows{"11222.", "11222.", "33444.", "33444.", "......"}));
    frame_draw_onto(src, nullptr, 0, 0, 0, false, dest);
    EXPECT_TRUE(logged("frame_draw_onto: invalid scale 0"));
    // Two source pixels at this scale are wider than 32 bits can hold. The first alone covers the
    // clip, so the 4 drawn earlier at 4,3 must turn into 1.
    frame_draw_onto(src, nullptr, 0, 0, 2147483647, false, dest);
    EXPECT_EQ(readpixel(dest, 4, 3), 1);
}

TEST_F(DrawingTest, NullFramesAreReportedAndNothingIsDrawn) {
    // The lambdas capture nothing, so they convert to plain function pointers. The casts on
    // nullptr pick the Frame form of functions that have other overloads.
    struct Case { void (*draw)(); const char* message; };
    const Case cases[] = {
        {[] { rectangle(nullptr, 0, 0, 5, 5, 1); }, "rectangle null ptr"},
        {[] { frame_draw(nullptr, nullptr, 0, 0, 1, false, 0); }, "trying to draw null frame"},
        {[] { drawclipped(nullptr, nullptr, nullptr, 0, 0, false); }, "drawclipped null ptr"},
        {[] { drawbox(static_cast<Frame*>(nullptr), 0, 0, 5, 5, 1, 1); }, "drawbox null ptr"},
        {[] { fuzzyrect(static_cast<Frame*>(nullptr), 0, 0, 5, 5, 1, 50); }, "fuzzyrect null ptr"},
        {[] { drawline(static_cast<Frame*>(nullptr), 0, 0, 5, 5, 1); }, "drawline null ptr"},
        {[] { floodfill(nullptr, 0, 0, 1); }, "floodfill null ptr"},
        {[] { ellipse(nullptr, 0, 0, 5, 1); }, "ellipse null ptr"},
        {[] { replacecolor(nullptr, 0, 1); }, "replacecolor null ptr"},
        {[] { putpixel(static_cast<Frame*>(nullptr), 0, 0, 1); }, "putpixel null ptr"},
        {[] { EXPECT_EQ(readpixel(static_cast<const Frame*>(nullptr), 0, 0), 0); }, "readpixel null ptr"},
    };
    for (const Case& c : cases) {
        c.draw();
        EXPECT_TRUE(logged(c.message)) << c.message;
    }
}

// Collects the positions holding one colour, so that two drawings can be compared whatever order
// their pixels were set in.
std::set<std::pair<int, int>> set_pixels_of(const Frame* f, int colour) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x)
            if (readpixel(f, x, y) == colour) out.insert({x, y});
    return out;
}

TEST_F(DrawingTest, DrawlineSetsOnePixelPerStepTheSameFromEitherEnd) {
    // Includes exact ties: 12,1 is half a row off at step 6, as is 8,-5 at step 4. Rounding there
    // must pick the same pixel from both ends.
    const std::pair<int, int> deltas[] = {{0, 0},  {5, 0},  {-5, 0}, {0, 7},   {0, -7},  {6, 6},  {-6, 6},
                                          {7, 3},  {3, 7},  {-7, 3}, {-3, -7}, {10, 4},  {4, 10}, {9, 2},
                                          {2, 9},  {11, 5}, {5, 11}, {12, 1},  {-1, 12}, {13, 13}, {8, -5}};
    Frame* a = blank(40, 40);
    Frame* b = blank(40, 40);
    for (auto [dx, dy] : deltas) {
        frame_clear(a, 0);
        frame_clear(b, 0);
        drawline(a, 20, 20, 20 + dx, 20 + dy, 1);
        drawline(b, 20 + dx, 20 + dy, 20, 20, 1);
        const auto pa = set_pixels_of(a, 1);
        // Both ends count, so a line of 7,3 has 8 pixels and one of 0,0 has 1.
        EXPECT_EQ(int(pa.size()), std::max(std::abs(dx), std::abs(dy)) + 1) << dx << "," << dy;
        EXPECT_EQ(pa, set_pixels_of(b, 1)) << dx << "," << dy;
        EXPECT_TRUE(pa.count({20, 20}) && pa.count({20 + dx, 20 + dy})) << dx << "," << dy;
        // One pixel per step of the major axis, each next to the one before.
        std::set<int> majors;
        // Equal sizes mean that no two pixels share a column of a shallow line, or a row of a
        // steep one. An exact diagonal is counted by columns.
        for (auto [x, y] : pa) majors.insert(std::abs(dx) >= std::abs(dy) ? x : y);
        EXPECT_EQ(majors.size(), pa.size()) << dx << "," << dy;
    }
}

TEST_F(DrawingTest, DrawlineWithAnEndOffTheClipDrawsNothing) {
    Frame* f = blank(20, 20);
    setclip(2, 2, 17, 17, f);
    // Each line has one end a single pixel outside. The last has 16 of its 17 pixels inside and is
    // still dropped whole, so lines are refused, not cut.
    const int ends[][4] = {{1, 5, 10, 5}, {5, 5, 18, 5}, {5, 1, 5, 10}, {10, 10, 10, 18}, {1, 1, 17, 17}};
    for (const auto& e : ends) {
        drawline(f, e[0], e[1], e[2], e[3], 1);
        EXPECT_EQ(count_colour(f, 1), 0);
    }
    EXPECT_TRUE(logged("drawline: outside clipping"));
    // Both ends lie on the inclusive edges of the clip, which is still inside: columns 2..17 give
    // 16 pixels.
    drawline(f, 2, 2, 17, 17, 1);
    EXPECT_EQ(count_colour(f, 1), 16);
}

TEST_F(DrawingTest, FloodfillFillsTheInsideOfAnOutline) {
    Frame* f = blank(16, 16);
    // The box covers 3..12 both ways: 100 pixels, of which the inside is 8 x 8 = 64 and the
    // outline 36.
    drawbox(f, 3, 3, 10, 10, 2, 1);
    floodfill(f, 7, 8, 5);
    EXPECT_EQ(count_colour(f, 5), 64);
    EXPECT_EQ(count_colour(f, 2), 36);
    EXPECT_EQ(readpixel(f, 0, 0), 0);
    // Here the colour to replace equals the new one, so a filled pixel looks like one still to do;
    // the call must return all the same.
    floodfill(f, 7, 8, 5);  // already that colour
    EXPECT_EQ(count_colour(f, 5), 64);

    Frame* g = make({"1.1..", "..1.1", "111..", "...11"});
    floodfill(g, 0, 1, 7);  // 4-connected: the diagonal gap at (3,1)-(4,0) does not leak
    EXPECT_EQ(pixels_of(g), (Rows{"171..", "771.1", "111..", "...11"}));
    setclip(1, 0, 4, 3, g);
    // The fill spreads over 3,2, 3,1, 3,0 and 4,0. Pixel 2,3 touches 3,2 only by a corner and
    // stays 0.
    floodfill(g, 4, 2, 8);  // the clip bounds the fill
    EXPECT_EQ(pixels_of(g), (Rows{"17188", "77181", "11188", "...11"}));
    floodfill(g, 0, 3, 8);  // outside the clip: nothing
    EXPECT_EQ(readpixel(g, 0, 3), 0);
}

TEST_F(DrawingTest, FilledCircleIsSymmetric) {
    Frame* f = blank(41, 41);
    ellipse(f, 20, 20, 12, 1, 2);
    EXPECT_GT(count_colour(f, 1), 0);
    EXPECT_GT(count_colour(f, 2), 0);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            // The centre is 20, so column x mirrors onto 40 - x, and rows do likewise.
            ASSERT_EQ(readpixel(f, x, y), readpixel(f, 40 - x, y)) << x << "," << y;
            ASSERT_EQ(readpixel(f, x, y), readpixel(f, x, 40 - y)) << x << "," << y;
        }
    EXPECT_EQ(readpixel(f, 20, 20), 2);
    EXPECT_EQ(readpixel(f, 20, 20 - 12), 1);
    EXPECT_EQ(readpixel(f, 20, 20 - 13), 0);
    // Each row is one outline-bounded run.
    for (int y = 8; y <= 32; ++y) {
        // A row with nothing set leaves first at -1, where readpixel() gives 0, so the check for
        // colour 1 below fails instead of passing unnoticed.
        int first = -1, last = -1;
        for (int x = 0; x < 41; ++x)
            if (readpixel(f, x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_EQ(readpixel(f, first, y), 1);
        EXPECT_EQ(readpixel(f, last, y), 1);
        for (int x = first; x <= last; ++x) EXPECT_NE(readpixel(f, x, y), 0) << x << "," << y;
    }

    Frame* same = blank(41, 41);
    ellipse(same, 20, 20, 12, 1, 2, 12);  // minor radius equal to the radius: the same circle
    EXPECT_EQ(pixels_of(f), pixels_of(same));
}

TEST_F(DrawingTest, UnfilledEllipseLeavesItsInsideAlone) {
    Frame* f = blank(41, 41);
    frame_clear(f, 9);
    // A fill of -1 means no fill. The ground is 9, so an inside wrongly painted with 0 would show
    // too.
    ellipse(f, 20, 20, 15, 1, -1, 8, 0.5);
    EXPECT_EQ(readpixel(f, 20, 20), 9);
    EXPECT_GT(count_colour(f, 1), 40);
    Frame* filled = blank(41, 41);
    frame_clear(filled, 9);
    ellipse(filled, 20, 20, 15, 1, 3, 8, 0.5);
    EXPECT_EQ(set_pixels_of(f, 1), set_pixels_of(filled, 1));  // the same outline
    EXPECT_EQ(readpixel(filled, 20, 20), 3);
}

TEST_F(DrawingTest, HugeAndBadEllipses) {
    ellipse(page, 160, 100, 1000000, 1, 2);  // the page lies inside it: all fill
    EXPECT_EQ(count_colour(page, 2), 64000);
    frame_clear(page, 0);
    ellipse(page, -5000000, 100, 1000, 1, 2);  // far away: nothing
    // Finite but far beyond any integer type: the position has to be ruled out before it is turned
    // into a row number.
    ellipse(page, 160, 1e300, 1e290, 1, 2);
    EXPECT_EQ(count_colour(page, 0), 64000);
    ellipse(page, 160, 100, std::numeric_limits<double>::infinity(), 1, 2);
    EXPECT_TRUE(logged("ellipse: invalid position, radius or angle"));
}

TEST_F(DrawingTest, ReplaceColor) {
    Frame* f = make({"1212", "2121", "1111"});
    // The last four arguments are x, y, width and height: columns 1..2 of rows 0..1. Without them,
    // as below, the whole clip is worked on.
    replacecolor(f, 1, 5, 1, 0, 2, 2);
    EXPECT_EQ(pixels_of(f), (Rows{"1252", "2521", "1111"}));
    setclip(0, 2, 2, 2, f);
    replacecolor(f, 1, 7);
    EXPECT_EQ(pixels_of(f), (Rows{"1252", "2521", "7771"}));
}

TEST_F(DrawingTest, PixelsOfFrames) {
    Frame* f = blank(3, 3);
    setclip(1, 1, 1, 1, f);
    putpixel(f, 0, 0, 4);  // the Frame form ignores the clip
    // In a 3 x 3 Frame, 3,0 would land on 0,1 if only the index were computed, and -1,2 on 2,1.
    // The count of one pixel shows that neither wraps round.
    putpixel(f, 3, 0, 4);
    putpixel(f, -1, 2, 4);
    EXPECT_EQ(readpixel(f, 0, 0), 4);
    EXPECT_EQ(count_colour(f, 4), 1);
    EXPECT_EQ(readpixel(f, 5, 5), 0);
    // Positions off the Frame are ignored without a log entry, unlike a null Frame.
    EXPECT_EQ(read_log(), "");
}

}  // namespace

// Ellipses against a literal reading of their rules, one row at a time.
#include <algorithm>
#include <cmath>

namespace {

// Start above end makes an empty span. As the previous row it also keeps the first row from
// finding anything above it, so that row is drawn wholly as outline.
constexpr int64_t kNoSpanStart = 999999999, kNoSpanEnd = -999999999;

// A minor radius of 0 stands for the main radius, the angle is in radians, and a fill of -1 draws
// the outline alone.
struct EllipseCase {
    double x, y, radius;
    int32_t fill;
    double minor, angle;
    int32_t clip_top, clip_bottom;  // the clip's rows; its columns are the whole Frame
};

// The rows of a w x h grid after drawing the ellipse on a clear grid in
// colour 1 with the given fill.
Rows reference_ellipse(int w, int h, const EllipseCase& e) {
    std::vector<std::string> grid(size_t(h), std::string(size_t(w), '.'));
    // Drops what falls off the grid, so the spans can be worked out as if there were no edges.
    auto put = [&](int64_t x, int64_t y, int32_t colour) {
        if (x >= 0 && x < w && y >= 0 && y < h) grid[size_t(y)][size_t(x)] = char('0' + colour);
    };
    double cx = e.x + 0.5, cy = e.y + 0.5;
    // The half pixel makes radius 0 cover its own centre: with r1 = 0.5 and x = 3 the crossings
    // are 2.5 and 3.5, which round inwards to the single column 3.
    const double r1 = e.radius + 0.5;
    const double r2 = e.minor == 0 ? r1 : e.minor + 0.5;
    // Offset of the centre from the middle of its own row: y 18.75 gives cy 19.25 and -0.25.
    const double yfrac = (cy - std::floor(cy)) - 0.5;
    const double s = std::sin(-e.angle), k = std::cos(-e.angle);
    const double A = 1 / (r1 * r1), B = 1 / (r2 * r2);
    // Coefficients of the turned ellipse J*X*X + K*X*Y + L*Y*Y = 1. J is positive at any angle, so
    // the division by 2 * J below is sound.
    const double J = k * k * A + s * s * B, K = (B - A) * 2 * s * k, L = s * s * A + k * k * B;
    int64_t ps = kNoSpanStart, pe = kNoSpanEnd, xs = kNoSpanStart, xe = kNoSpanEnd;
    // Goes at least one row past the shape, because the last row is closed only when the row after
    // it is handled.
    const int64_t reach = static_cast<int64_t>(std::nearbyint(std::max(r1, r2) + 1));
    for (int64_t yo = reach; yo >= -reach; --yo) {
        const int64_t y = static_cast<int64_t>(std::floor(cy)) - yo;
        // Rows passed over leave ps and pe empty, so the first row taken counts as the top of the
        // shape.
        if (y < e.clip_top - 1 || y > e.clip_bottom + 1) continue;
        const double Y = double(yo) + yfrac;
        const double b = Y * K, cc = L * Y * Y - 1;
        const double disc = b * b - 4 * J * cc;
        if (disc >= 0) {
            xs = static_cast<int64_t>(std::ceil((-b - std::sqrt(disc)) / (2 * J) + cx - 0.5));
            xe = static_cast<int64_t>(std::floor((-b + std::sqrt(disc)) / (2 * J) + cx - 0.5));
            // The crossings can fall between two columns: 3.2 and 3.8 round to start 4 and end 3.
            // Once a row has been handled, such a row gets one pixel so the shape does not break.
            if (xs > xe && ps != kNoSpanStart) xe = xs;
        }
        // What the row above has to the left of this row's start, and in the next loop to the
        // right of its end, has nothing below it and becomes outline.
        for (int64_t x = ps; x <= xs - 1; ++x) put(x, y - 1, 1);
        for (int64_t x = xe + 1; x <= pe; ++x) put(x, y - 1, 1);
        bool jumped = false;
        for (int64_t x = xs; x <= xe;) {
            put(x, y, 1);
            // Outline runs until the row above begins, then the part below that row is filled and
            // outline resumes. For radius 1, the middle row 2..4 under 2..4 sets 2, fills 3 and
            // sets 4. In a row of one pixel, x = m + 1 does not move on, so without jumped the
            // loop would not end.
            if (!jumped && x >= ps - 1) {
                jumped = true;
                const int64_t m = std::min(xe - 1, pe);
                if (e.fill != -1)
                    for (int64_t f = x + 1; f <= m; ++f) put(f, y, e.fill);
                x = m + 1;
                continue;
            }
            ++x;
        }
        ps = xs;
        pe = xe;
        // Leaves an empty span at this row's start. If the next row misses the ellipse, the second
        // loop above then runs over the whole of the last row and closes it with outline.
        if (disc >= 0) xe = xs - 1;
    }
    return grid;
}

// Outline colour 1 is fixed to match the reference. Clearing and setting the clip on each call
// lets one Frame serve many cases.
Rows drawn_ellipse(Frame* f, const EllipseCase& e) {
    frame_clear(f, 0);
    setclip(0, e.clip_top, CLIP_TO_EDGE, e.clip_bottom, f);
    ellipse(f, e.x, e.y, e.radius, 1, e.fill, e.minor, e.angle);
    return pixels_of(f);
}

// Small ellipses drawn out in full: the pictures the rules give.
TEST_F(DrawingTest, SmallEllipsesPixelByPixel) {
    struct Case { EllipseCase e; Rows want; };
    // The pictures are checked against the reference as well as the drawing, which backs its use
    // as the sole measure in the broad table.
    const Case cases[] = {
        {{3, 3, 0, 2, 0, 0, 0, 6}, {".......", ".......", ".......", "...1...", ".......", ".......", "......."}},
        {{3, 3, 1, 2, 0, 0, 0, 6}, {".......", ".......", "..111..", "..121..", "..111..", ".......", "......."}},
        {{3, 3, 2, 2, 0, 0, 0, 6}, {".......", "..111..", ".12221.", ".12221.", ".12221.", "..111..", "......."}},
        {{3, 3, 3, 2, 0, 0, 0, 6}, {"..111..", ".12221.", "1222221", "1222221", "1222221", ".12221.", "..111.."}},
        {{3, 3, 3, -1, 1, 0, 0, 6}, {".......", ".......", ".11111.", "1.....1", ".11111.", ".......", "......."}},
        {{3, 3, 3, 2, 1, 1.5707963267948966, 0, 6},
         {"...1...", "..121..", "..121..", "..121..", "..121..", "..121..", "...1..."}},
        {{2.5, 3, 2, 2, 0, 0, 0, 6}, {".......", ".1111..", ".1221..", "122221.", ".1221..", ".1111..", "......."}},
        {{3, 3, 3, 2, 1, 0.6, 0, 6}, {".......", "....11.", "..1121.", ".12221.", ".1211..", ".11....", "......."}},
        // Thin and slanting: where a row starts past the end of the row above,
        // its outline reaches back to join it, and the shape keeps its symmetry.
        {{3, 3, 0, 2, 3, 1.3, 0, 6}, {".......", ".......", "11.....", ".11111.", ".....11", ".......", "......."}},
        // A clip of rows 3..3: rows 2..4 are drawn, the first as outline; the
        // row that would close the last one lies outside, so it stays open.
        {{3, 3, 3, 2, 0, 0, 3, 3}, {".......", ".......", "1111111", "1222221", "1222221", ".......", "......."}},
    };
    Frame* f = blank(7, 7);
    for (const Case& c : cases) {
        const EllipseCase& e = c.e;
        EXPECT_EQ(reference_ellipse(7, 7, e), c.want) << e.x << "," << e.y << " r " << e.radius;
        EXPECT_EQ(drawn_ellipse(f, e), c.want) << e.x << "," << e.y << " r " << e.radius;
    }
}

// A broad table: fractional centres, rotated ellipses, outlines alone,
// shapes cut by the Frame's edges and by the clip's rows.
TEST_F(DrawingTest, EllipsesMatchTheirRules) {
    constexpr int kW = 48, kH = 40;
    const double centres[][2] = {{20, 18}, {20.25, 18.75}, {23.5, 17.5}, {6.6, 31.1}, {0, 0}, {46.9, 20.3}};
    const double radii[] = {0, 0.5, 1, 2.3, 4, 7.5, 12.7, 30};
    const double shapes[][2] = {{0, 0}, {3, 0}, {3.4, 0.35}, {9, 1.0471975511965976}, {5.5, 2.5}, {1, -0.9}};
    std::vector<EllipseCase> cases;
    int n = 0;
    for (const auto& c : centres)
        for (double r : radii)
            for (const auto& shape : shapes) {
                ++n;
                // With six shapes, every third case falls on the third or sixth of them, so those
                // two are drawn as outlines. Every fifth case is clipped to rows 9..25, which
                // comes round to all the shapes. Changing the number of shapes changes this
                // pairing.
                const int32_t fill = n % 3 == 0 ? -1 : 2;
                const bool clipped = n % 5 == 0;
                cases.push_back({c[0], c[1], r, fill, shape[0], shape[1], clipped ? 9 : 0, clipped ? 25 : kH - 1});
            }
    Frame* f = blank(kW, kH);
    int differing = 0;
    for (const EllipseCase& e : cases) {
        const Rows want = reference_ellipse(kW, kH, e);
        const Rows got = drawn_ellipse(f, e);
        if (got == want) continue;
        // All differences are counted, but only five are printed; the check at the end gives the
        // total.
        if (++differing > 5) continue;  // show the first few in full
        ADD_FAILURE() << "ellipse at " << e.x << "," << e.y << " radius " << e.radius << " minor " << e.minor
                      << " angle " << e.angle << " fill " << e.fill << " clip rows " << e.clip_top << ".."
                      << e.clip_bottom << "\n  got  " << ::testing::PrintToString(got) << "\n  want "
                      << ::testing::PrintToString(want);
    }
    EXPECT_EQ(differing, 0) << "of " << cases.size() << " ellipses";
}

}  // namespace
