// textlayout_test.cpp - laying out and measuring marked-up text
#include "presentation/textlayout.h"

#include "support/textfixture.h"

namespace {

int font_index(const Font* f) { return f ? static_cast<int>(f - fonts.data()) : -9; }

// Characters below 32 are written as numbers, so a backspace reads "c#8" instead of putting a
// control character into the expected strings.
std::string describe(const TextCmd& c) {
    switch (c.op) {
    case TextOp::Char: return c.value >= 32 ? std::string("c:") + static_cast<char>(c.value) : "c#" + std::to_string(c.value);
    case TextOp::SetX: return "x=" + std::to_string(c.value);
    case TextOp::SetLeftMargin: return "lm=" + std::to_string(c.value);
    case TextOp::SetRightMargin: return "rm=" + std::to_string(c.value);
    case TextOp::SetFgColor: return "fg=" + std::to_string(c.value);
    case TextOp::SetPalEntry1: return "p1=" + std::to_string(c.value);
    case TextOp::SetCharnum: return "n=" + std::to_string(c.value);
    case TextOp::SwitchPalette: return "pal=" + std::to_string(c.value);
    case TextOp::SwitchFont: return "font=" + std::to_string(font_index(c.font));
    }
    // Reached by an operation that the switch does not list, which then shows as a question mark
    // in the failed comparison.
    return "?";
}

std::string describe(const TextLine& line) {
    std::string s;
    for (const TextCmd& c : line) {
        // A space character is itself written as "c: ", so in an expected string it is followed by
        // two blanks in a row.
        if (!s.empty()) s += ' ';
        s += describe(c);
    }
    return s;
}

TEST_F(TextTest, WidthsInFont0) {
    struct Case {
        const char* text;
        int width;
    };
    // At 8 pixels a character, a recognised tag adds no width, while a rejected one counts in
    // full: "${K256}x" is 8 characters and 64 wide. Text with several lines is as wide as its
    // longest, here "cdef" with 32.
    const Case cases[] = {
        {"Hello", 40},
        {"${K12}red", 24},
        {"${K256}x", 64},   // colour out of range: all of it is text
        {"${F9}", 40},      // no font slot 9
        {"${F2}ab", 56},    // slot 2 not built
        {"${F-1}ab", 16},
        {"", 0},
        {"ab\ncdef\ng", 32},
    };
    for (const Case& c : cases) EXPECT_EQ(textwidth(c.text, 0, true, true), c.width) << c.text;
    // With tags turned off all nine characters count, giving 72.
    EXPECT_EQ(textwidth("${K12}red", 0, false, true), 72);
    EXPECT_EQ(textwidth("ab\ncd", 0, true, false), 40);  // the newline is a glyph
    EXPECT_EQ(textwidth("ab", 1, true, true), 17);        // the outlined font starts 1 to the right
}

TEST(ParseMarkupTag, Table) {
    struct Case {
        const char* text;
        size_t close;
        const char* letters;
        int number;
    };
    // The result is the index of the closing brace, or 0 when the text is not a tag; 0 cannot be a
    // real result, since a brace must come after the opening and at least one letter and digit.
    // Names have one to four letters and come back in capitals, and the number must fit 32 bits.
    const Case cases[] = {
        {"${K12}", 5, "K", 12},
        {"${k12}x", 5, "K", 12},        // letters in any case
        {"${Kp3}", 5, "KP", 3},
        {"${LM-10}", 7, "LM", -10},
        {"${RM+4}", 6, "RM", 4},
        {"${ABCD1}", 7, "ABCD", 1},
        {"${F0}", 4, "F", 0},
        {"${ABCDE1}", 0, "", 0},        // five letters
        {"${12}", 0, "", 0},            // no letters
        {"${K}", 0, "", 0},             // no number
        {"${K-}", 0, "", 0},
        {"${K 12}", 0, "", 0},          // a blank after the letters
        {"${K12 }", 0, "", 0},
        {"${K1x2}", 0, "", 0},
        {"${K12", 0, "", 0},            // no closing brace
        {"$K12}", 0, "", 0},
        {"${K2147483647}", 13, "K", 2147483647},
        {"${K-2147483648}", 14, "K", -2147483647 - 1},
        {"${K2147483648}", 0, "", 0},   // not a 32-bit number
        {"${K99999999999999999999}", 0, "", 0},
        {"$", 0, "", 0},
    };
    for (const Case& c : cases) {
        std::string letters;
        int32_t number = 0;
        EXPECT_EQ(parse_markup_tag(c.text, 0, letters, number), c.close) << c.text;
        // The letters and number are compared just for accepted tags; what a rejected one leaves
        // in them is not checked.
        if (c.close) {
            EXPECT_EQ(letters, c.letters) << c.text;
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
    std::string letters;
    int32_t number = 0;
    // The index counts from the start of the string, not of the tag: a tag starting at 2 has its
    // brace at 6.
    EXPECT_EQ(parse_markup_tag("ab${K3}", 2, letters, number), 6u);
}

TEST_F(TextTest, TagsInTheLayout) {
    // Sets the highest palette number that a KP tag may name, so that KP5 is accepted and KP6 is
    // laid out as plain text.
    gen[38] = 5;
    struct Case {
        std::string text;
        const char* commands;
        bool marktags;
    };
    // Each line ends by returning to the left margin and giving the number of characters used up,
    // tags included: "${LM10}a" ends with x=10 and n=8. With marktags set, a charnum command also
    // follows each tag, giving the index where the text resumes, as in "${K12}a", where n=6 comes
    // before the letter.
    const Case cases[] = {
        {"${K12}a", "p1=12 fg=12 c:a x=0 n=7", false},
        {"${K-1}a", "p1=7 fg=7 c:a x=0 n=7", false},
        {"${K256}", "c:$ c:{ c:K c:2 c:5 c:6 c:} x=0 n=7", false},
        {"${K 1}", "c:$ c:{ c:K c:  c:1 c:} x=0 n=6", false},
        {"${Q1}a", "c:$ c:{ c:Q c:1 c:} c:a x=0 n=6", false},
        {"${K1", "c:$ c:{ c:K c:1 x=0 n=4", false},
        {"${LM10}a", "lm=10 c:a x=10 n=8", false},
        {"${RM10}a", "rm=70 c:a x=0 n=8", false},
        {"${F1}a", "font=1 c:a x=0 n=6", false},
        {"${F-1}a", "font=0 c:a x=0 n=7", false},
        {"${F3}", "c:$ c:{ c:F c:3 c:} x=0 n=5", false},
        {"${KP5}a", "pal=5 c:a x=0 n=7", false},
        {"${KP6}", "c:$ c:{ c:K c:P c:6 c:} x=0 n=6", false},
        {"${KP-1}", "c:$ c:{ c:K c:P c:- c:1 c:} x=0 n=7", false},
        {"a\b{zz}b", "c:a c:b x=0 n=7", false},
        {"a\b{zz}b", "c:a n=6 c:b x=0 n=7", true},
        {"a\b{}}b", "c:a c:b x=0 n=6", false},     // the first "}" is too early to close
        {"a\b{}b", "c:a c#8 c:{ c:} c:b x=0 n=5", false},
        {"a\b{zz", "c:a c#8 c:{ c:z c:z x=0 n=5", false},
        {"a\x10Zb", "c:a c:b x=0 n=4", false},
        {"a\x0fZ\x11", "c:a n=3 n=4 x=0 n=4", true},
        {"${K12}a", "p1=12 fg=12 n=6 c:a x=0 n=7", true},
    };
    PrintStrState st = state_in(0, 7);
    st.initial_font = st.font;
    // Tags with -1 go back to the initial values, so these must be set: "${K-1}" yields this 7 and
    // "${F-1}" the initial font.
    st.initial_fgcolor = 7;
    // RM10 moves the right margin in from this edge, to 80 - 10 = 70.
    st.rightmargin = 80;
    for (const Case& c : cases) {
        int endx = 0, height = 0;
        // The same state serves all rows, and the layout must leave it as it was: the margin of
        // the LM10 row does not show in the row after it.
        const TextLine line = layout_text_fragment(c.text, TEXT_ALL, st, endx, height, 80, true, true, c.marktags);
        EXPECT_EQ(describe(line), c.commands) << c.text;
    }
    int endx = 0, height = 0;
    EXPECT_EQ(describe(layout_text_fragment("${K1}", TEXT_ALL, st, endx, height, 80, false, true)),
              "c:$ c:{ c:K c:1 c:} x=0 n=5");
}

TEST_F(TextTest, FontTagRaisesTheLineHeight) {
    // Makes font 1 taller than font 0, so that the line height tells whether the switch in
    // mid-line was counted. The tag has no width, so two characters end at 16.
    fonts[1].h = 14;
    PrintStrState st = state_in(0);
    st.initial_font = st.font;
    st.rightmargin = TEXT_ALL;
    int endx = 0, height = 0;
    layout_text_fragment("a${F1}b", TEXT_ALL, st, endx, height, TEXT_ALL, true, true);
    EXPECT_EQ(height, 14);
    EXPECT_EQ(endx, 16);
}

TEST_F(TextTest, WrappingAtAWidth) {
    use_block_font();
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A width of 80 holds ten characters. In "abcdefgh ijk" the limit falls inside "ijk", which
    // moves down whole, and the space before it is not shown. In "ab cdefghijk" the last word is
    // long, so the first ten characters stay and "jk" goes below.
    const Case cases[] = {
        {"abcdefgh ijk", {"abcdefgh", "ijk"}},       // a short last word moves down whole
        {"ab cdefghijk", {"ab cdefghi", "jk"}},      // a long one splits where it overflows
        {"abcdefghijklmnop", {"abcdefghij", "klmnop"}},
        {"abcdefghij", {"abcdefghij"}},              // exactly the width
        {"ab\ncd", {"ab", "cd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.text, 80), c.lines) << c.text;
    EXPECT_EQ(lines_of("ab\ncd", 80, true, false), (std::vector<std::string>{"ab\ncd"}));
    // A glyph wider than the line still prints, one per line.
    EXPECT_EQ(lines_of("abc", 4), (std::vector<std::string>{"a", "b", "c"}));
    // A negative width acts like one that is too narrow: each line still takes one character, so
    // the wrapping always moves forward.
    EXPECT_EQ(lines_of("abc", -20), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TextTest, PointInText) {
    use_block_font();
    struct Case {
        const char* what;
        const char* text;
        int px, py;
        int charnum;
        bool exact;
        int x, top;
    };
    // The 12-character sample wraps after index 9, so the second line starts at index 10 with its
    // top at y = 10; x = 9 there falls on "k", index 11. A point past the end of a wrapped line
    // gives the start of the next, and one past the whole text gives its length, 12, both marked
    // inexact. Tags count in the index but take no room, so "b" after a tag of six is index 7 at x
    // = 8.
    const Case cases[] = {
        {"on a character", "ab cdefghijk", 10, 3, 1, true, 8, 0},
        {"on the second line", "ab cdefghijk", 9, 12, 11, true, 8, 10},
        {"on the space ending a line", "abcdefgh ijk", 75, 5, 8, true, 64, 0},
        {"right of a split word", "ab cdefghijk", 85, 5, 10, false, 0, 10},
        {"right of the last line", "ab cdefghijk", 60, 15, 12, false, 16, 10},
        {"below the last line", "ab cdefghijk", 5, 50, 12, false, 16, 10},
        {"after a tag", "${K12}ab", 10, 3, 7, true, 8, 0},
        {"on a newline", "ab\ncd", 30, 3, 2, true, 16, 0},
        {"empty text", "", 5, 5, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        TextPointResult r;
        find_point_in_text(&r, c.px, c.py, c.text, 80, 0, 0, 0, true, true);
        EXPECT_EQ(r.charnum, c.charnum) << c.what;
        EXPECT_EQ(r.exact, c.exact) << c.what;
        EXPECT_EQ(r.x, c.x) << c.what;
        EXPECT_EQ(r.y, c.top) << c.what;
        EXPECT_EQ(r.fontheight, 10) << c.what;
        EXPECT_EQ(r.lineheight, 10) << c.what;
    }
}

TEST_F(TextTest, CharPositionSummary) {
    use_block_font();
    TextLayoutSummary s;
    // The lines are "ab cdefghi" and "jk": the width is that of the wider one, 80, while lastw is
    // 2 * 8 = 16, and two lines of 10 end at y = 20.
    find_text_char_position(&s, "ab cdefghijk", TEXT_ALL, 80, 0, true, true);
    EXPECT_EQ(s.lines, 2);
    EXPECT_EQ(s.w, 80);
    EXPECT_EQ(s.lastw, 16);
    EXPECT_EQ(s.lasth, 10);
    EXPECT_EQ(s.endy, 20);
    EXPECT_EQ(s.charnum, 12);
    EXPECT_EQ(s.finalfont, &fonts[0]);
    // Up to character 5: the first line only, cut back there.
    find_text_char_position(&s, "ab cdefghijk", 5, 80, 0, true, true);
    EXPECT_EQ(s.lines, 1);
    EXPECT_EQ(s.w, 40);
    // The summary reports the font in force at the end of the text, not the one it started with.
    find_text_char_position(&s, "a${F1}b", TEXT_ALL, 80, 0, true, true);
    EXPECT_EQ(s.finalfont, &fonts[1]);
    // s still holds the previous summary, so a line count of 0 shows that a call with a bad font
    // clears it.
    find_text_char_position(&s, "ab", TEXT_ALL, 80, 7, true, true);
    EXPECT_EQ(s.lines, 0);
    EXPECT_TRUE(logged("find_text_char_position: invalid font 7"));
}

}  // namespace
