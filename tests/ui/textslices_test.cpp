// textslices_test.cpp - Text slices: wrapping, sizes, which lines are drawn
// where, colours, the insertion cursor, the change operation and copies
#include "ui/textslices.h"

#include <gtest/gtest.h>

#include "support/slicetypesfixture.h"

namespace {

using TextSliceTest = SliceTypesTest;

Slice* text_slice(Slice* parent, const std::string& s, bool wrap = false, int32_t width = 0) {
    TextSliceData init;
    init.s = s;
    init.wrap = wrap ? -1 : 0;
    Slice* sl = NewTextSlice(parent, init);
    // A width of 0 means the slice keeps the width it was made with, so a test that wants a real 0
    // must set it afterwards.
    if (width) sl->Width = width;
    return sl;
}

std::vector<std::string> lines_of(Slice* sl) {
    StrArray lines;
    WrapTextSlice(sl, lines);
    std::vector<std::string> out;
    // ubound() is the last index, not one past it, so the loop runs up to and including it.
    for (int i = lines.lbound(); i <= lines.ubound(); ++i) out.push_back(lines[i]);
    return out;
}

TEST_F(TextSliceTest, WrapWidthFromTheSliceOrTheRoomLeftOnThePage) {
    struct Case {
        int32_t width, x;
        size_t longest;  // characters on the longest line of a 400-letter word
        const char* why;
    };
    // The width is divided by 8 and rounded down: 47 gives 5. Below 8 the room to the edge of the
    // 320 pixel page is used instead: X 16 gives 304 / 8 = 38, and X -80 gives 400 / 8 = 50. If
    // that is under 1 too, the line holds one character.
    const Case cases[] = {
        {40, 0, 5, "8 pixels a character"},
        {47, 0, 5, "a part character does not count"},
        {8, 0, 1, "one character"},
        {4, 16, 38, "narrower than a character: the room from X to the page's edge"},
        {4, 316, 1, "less room than a character still wraps at one"},
        {0, 400, 1, "and so does an X past the edge"},
        {-20, -80, 50, "a negative width wraps like a narrow one"},
    };
    for (const Case& c : cases) {
        Slice* sl = text_slice(tree(), std::string(400, 'a'), true, c.width);
        // Sets the width again because text_slice passes over 0, which is one of the cases.
        sl->Width = c.width;
        sl->X = c.x;
        const std::vector<std::string> lines = lines_of(sl);
        size_t longest = 0;
        for (const std::string& l : lines) longest = std::max(longest, l.size());
        EXPECT_EQ(longest, c.longest) << c.why;
        // Wrapping also stores the number of lines in the slice, and it must agree with the list
        // returned.
        EXPECT_EQ(GetTextSliceData(sl)->line_count, static_cast<int32_t>(lines.size())) << c.why;
    }
}

TEST_F(TextSliceTest, WrappingBreaksAtSpacesAndKeepsLineBreaks) {
    // 64 pixels hold eight characters, so "one two" fits and "three" starts a new line; the blank
    // at the break is dropped. With wrapping off only the line break in the text divides it.
    Slice* sl = text_slice(tree(), "one two three\nfour", true, 64);
    EXPECT_EQ(lines_of(sl), (std::vector<std::string>{"one two", "three", "four"}));
    GetTextSliceData(sl)->wrap = 0;
    EXPECT_EQ(lines_of(sl), (std::vector<std::string>{"one two three", "four"}));
}

TEST_F(TextSliceTest, SizeFollowsTheText) {
    Slice* sl = text_slice(tree(), "abc\nde");
    EXPECT_EQ(sl->Width, textwidth("abc\nde")) << "made as wide as its text";
    UpdateTextSliceSize(sl);
    EXPECT_EQ(sl->Height, 20);
    EXPECT_EQ(sl->Width, textwidth("abc\nde", 0, true, true));

    // The -1 keeps the colour and the -2 the outline, and the last argument turns wrapping on.
    ChangeTextSlice(sl, "one two three four", -1, -2, 1);
    sl->Width = 64;
    UpdateTextSliceSize(sl);
    EXPECT_EQ(sl->Width, 64) << "a wrapping text keeps its width";
    // At eight characters a line the text becomes "one two", "three" and "four", and three lines
    // of 10 pixels make 30. The limit of two lines set next brings the height down to 20.
    EXPECT_EQ(sl->Height, 30);
    GetTextSliceData(sl)->line_limit = 2;
    UpdateTextSliceSize(sl);
    EXPECT_EQ(sl->Height, 20);
}

TEST_F(TextSliceTest, LineLimitAndFirstLineChooseWhatIsDrawnAndWhere) {
    Slice* sl = text_slice(tree(), "L0\nL1\nL2\nL3\nL4\nL5");
    sl->X = 12;
    sl->Y = 30;
    TextSliceData* dat = GetTextSliceData(sl);
    dat->col = 5;
    // Lines count from 0, so 3 with a limit of 2 picks L3 and L4. The first line drawn stands at
    // the slice's own Y, 30, not three lines further down.
    dat->first_line = 3;
    dat->line_limit = 2;
    DrawSlice(sl, 0);

    // The expected picture is printed by hand on page 1, and the two whole pages are compared, so
    // a stray line anywhere would show.
    set_text_color(5, 0);
    print_plain("L3", 12, 30, 1, false);
    print_plain("L4", 12, 40, 1, false);
    EXPECT_EQ(pixels_of(page(0)), pixels_of(page(1)));
    EXPECT_GT(count_colour(page(0), 5), 0);
}

TEST_F(TextSliceTest, ColoursPlainAndOutlined) {
    struct Case {
        int32_t col, outline, bgcol;
        int ink;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, 0, 113, "col 0 is UI colour word 13"},
        {5, 0, 0, 5, "its own colour"},
        {5, -1, 0, 5, "outlined in its colour"},
        {0, -1, 0, 113, "outlined, col 0"},
    };
    for (const Case& c : cases) {
        frame_clear(page(0), 0);
        // Both pages are cleared for each case because they are compared whole.
        frame_clear(page(1), 0);
        Slice* sl = text_slice(tree(), "Ag");
        TextSliceData* dat = GetTextSliceData(sl);
        dat->col = c.col;
        dat->outline = c.outline;
        DrawSlice(sl, 0);
        if (c.outline) {
            print_outlined("Ag", 0, 0, c.ink, 1, false);
        } else {
            set_text_color(c.ink, c.bgcol);
            print_plain("Ag", 0, 0, 1, false);
        }
        EXPECT_EQ(pixels_of(page(0)), pixels_of(page(1))) << c.why;
        // Two blank pages would also be equal, so some pixels of the expected ink must be there.
        EXPECT_GT(count_colour(page(0), c.ink), 0) << c.why;
    }
}

TEST_F(TextSliceTest, TagsAreDrawnAsTheyAre) {
    Slice* sl = text_slice(tree(), "${C1}x");
    GetTextSliceData(sl)->col = 5;
    DrawSlice(sl, 0);
    set_text_color(5, 0);
    // The tag's characters must appear as text and must not change the colour, so the plain print
    // of the same string is the model.
    print_plain("${C1}x", 0, 0, 1, false);
    EXPECT_EQ(pixels_of(page(0)), pixels_of(page(1)));
}

TEST_F(TextSliceTest, TheCursorBlinksOnTheLineThatHoldsIt) {
    Slice* sl = text_slice(tree(), "abcd\nefgh\nijkl");
    sl->X = 40;
    sl->Y = 50;
    TextSliceData* dat = GetTextSliceData(sl);
    dat->col = 5;
    dat->show_insert = -1;
    dat->insert = 7;  // "g": the line break counts as one character
    dat->first_line = 1;
    DrawSlice(sl, 0);
    // Line 1 is drawn at the top; 7 - 5 characters in.
    EXPECT_EQ(dat->insert_tog, 1);
    EXPECT_EQ(readpixel(page(0), 40 + 16, 50), 108) << "UI colour word 7 + the blink phase";
    EXPECT_EQ(readpixel(page(0), 40 + 16 + 7, 50 + 7), 108) << "a square of side 8";
    EXPECT_NE(readpixel(page(0), 40 + 16 + 8, 50), 108);
    // Each drawing flips insert_tog between 1 and 0, and the colour follows it: 108 on the first
    // drawing, 107 on this one.
    DrawSlice(sl, 0);
    EXPECT_EQ(dat->insert_tog, 0);
    EXPECT_EQ(readpixel(page(0), 40 + 16, 50), 107);

    dat->outline = -1;
    frame_clear(page(0), 0);
    DrawSlice(sl, 0);
    EXPECT_EQ(readpixel(page(0), 40 + 16 + 8, 50 + 8), 108) << "side 9 when outlined";
    dat->insert = 4;  // the end of line 0, which is not drawn
    frame_clear(page(0), 0);
    DrawSlice(sl, 0);
    // Counts both colours, because the test does not depend on which blink phase this drawing has
    // reached.
    EXPECT_EQ(count_colour(page(0), 107) + count_colour(page(0), 108), 0);
}

TEST_F(TextSliceTest, FarOffLinesAndLimitsDrawNothingAndDoNotFault) {
    Slice* sl = text_slice(tree(), "a\nb");
    TextSliceData* dat = GetTextSliceData(sl);
    dat->col = 5;
    // 2 is the first line number past the end of a two-line text, and the huge one checks that
    // line arithmetic does not go wrong. For -5 the drawing only has to return; nothing is asked
    // of the pixels.
    for (int32_t first : {2, 1000000000, -5}) {
        dat->first_line = first;
        dat->line_limit = 0;
        frame_clear(page(0), 0);
        DrawSlice(sl, 0);
        if (first > 1) {
            EXPECT_EQ(count_colour(page(0), 5), 0) << first;
        }
    }
    dat->first_line = 0;
    dat->line_limit = -3;
    frame_clear(page(0), 0);
    DrawSlice(sl, 0);
    EXPECT_EQ(count_colour(page(0), 5), 0) << "a negative limit leaves no line";
}

TEST_F(TextSliceTest, ChangeKeepsWhatItIsNotGivenAndChecksTheType) {
    Slice* sl = text_slice(tree(), "hello");
    // The text marker and the -2 for wrapping keep what is there, while 7 is the colour, 3 the
    // outline and 2 the background. The outline of 3 is stored as -1.
    ChangeTextSlice(sl, kKeepSliceText, 7, 3, -2, 2);
    const TextSliceData* dat = GetTextSliceData(sl);
    EXPECT_EQ(dat->s, "hello");
    EXPECT_EQ(dat->col, 7);
    EXPECT_EQ(dat->outline, -1) << "any nonzero value is true";
    EXPECT_EQ(dat->wrap, 0);
    EXPECT_EQ(dat->bgcol, 2);
    EXPECT_EQ(sl->Height, 10) << "the size follows";
    // 0 is a real value for the outline and turns it off, whereas -1 for the colour leaves the 7
    // in place.
    ChangeTextSlice(sl, "", -1, 0);
    EXPECT_EQ(dat->s, "");
    EXPECT_EQ(dat->outline, 0);
    EXPECT_EQ(dat->col, 7);

    Slice* box = tree(slSprite);
    ChangeTextSlice(box, "x");
    ChangeTextSlice(nullptr, "x");
    // Only the Sprite slice makes a slice report; the null call is noted in the log, which is read
    // separately below.
    ASSERT_EQ(slice_reports().size(), 1u);
    EXPECT_EQ(slice_reports()[0].text, "Attempt to use Sprite slice " + slice_address_text(box) + " as text");
    EXPECT_EQ(lines_with(read_log(), "ChangeTextSlice null ptr").size(), 1u);
}

TEST_F(TextSliceTest, CloneCopiesTheTextAndLookButNotTheCursor) {
    Slice* sl = text_slice(tree(), "copy me", true, 80);
    // The fields set here are given values other than 0, so one that was not copied, or a cursor
    // or line field that wrongly was, shows up in the checks.
    TextSliceData* dat = GetTextSliceData(sl);
    dat->col = 4;
    dat->bgcol = 3;
    dat->outline = -1;
    dat->show_insert = -1;
    dat->insert = 2;
    dat->first_line = 1;
    dat->line_limit = 1;
    // The copy joins the fixture's roots, the same list that other tests here put their clones in.
    Slice* copy = roots.emplace_back(CloneSliceTree(sl));
    const TextSliceData* c = GetTextSliceData(copy);
    EXPECT_EQ(c->s, "copy me");
    EXPECT_EQ(c->col, 4);
    EXPECT_EQ(c->bgcol, 3);
    EXPECT_EQ(c->outline, -1);
    EXPECT_EQ(c->wrap, -1);
    EXPECT_EQ(c->show_insert, 0);
    EXPECT_EQ(c->insert, 0);
    EXPECT_EQ(c->first_line, 0);
    EXPECT_EQ(c->line_limit, 0);
}

}  // namespace
