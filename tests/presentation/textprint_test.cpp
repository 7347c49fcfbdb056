// textprint_test.cpp - laying out, measuring and drawing marked-up text
#include "presentation/textprint.h"

#include "presentation/drawing.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/gfxbackend.h"
#include "presentation/palette16.h"
#include "presentation/presentationhooks.h"
#include "presentation/videopages.h"
#include "support/gamefolder.h"
#include "support/pixels.h"

namespace {

constexpr int kBlockInk = 6 * 7;  // ink pixels of a block glyph

// Every glyph but the space is a block of ink in columns 0-5, rows 0-6.
IntArray block_font_data() {
    IntArray data(0, 1023);
    for (int g = 0; g < 256; ++g) {
        if (g == ' ') continue;
        for (int x = 0; x < 6; ++x) {
            const int at = 8 * g + x;
            data[at / 2] |= 0x7F << (8 * (at % 2));
        }
    }
    return data;
}

std::string word(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

int font_index(const Font* f) { return f ? static_cast<int>(f - fonts.data()) : -9; }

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
    return "?";
}

std::string describe(const TextLine& line) {
    std::string s;
    for (const TextCmd& c : line) {
        if (!s.empty()) s += ' ';
        s += describe(c);
    }
    return s;
}

std::vector<int> printed;  // what the text-console hook was handed
void record_char(int ch, int x, int y) {
    printed.insert(printed.end(), {ch, x, y});
}

class TextTest : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        IntArray data;
        get_default_font(data);
        setfonts_from_legacy(data);
        dest = frame_new(320, 200, 1, true);
        setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, dest);
        set_text_color(15, 0);
    }
    void TearDown() override {
        frame_unload(&dest);
        release_font_slots();
        reset_presentation_hooks();
        gfx_backend_slots.gfx_printchar = nullptr;
        printed.clear();
        gen[38] = 0;
        GameFolderTest::TearDown();
    }
    void use_block_font() { setfonts_from_legacy(block_font_data()); }

    PrintStrState state_in(int fontnum, int fg = 15) const {
        PrintStrState st;
        st.font = &fonts[static_cast<size_t>(fontnum)];
        st.fgcolor = fg;
        return st;
    }
    // Prints in font 0 (or another) with colour 15 on a clear page.
    PrintStrState print(const std::string& text, int x = 0, int y = 0, int wide = TEXT_ALL, bool withtags = true,
                        bool withnewlines = true, int endchar = TEXT_ALL, int fontnum = 0) {
        PrintStrState st = state_in(fontnum);
        printstr(dest, st, text, endchar, x, y, wide, nullptr, withtags, withnewlines);
        return st;
    }
    // The characters of each laid-out line, in font 0.
    std::vector<std::string> lines_of(const std::string& text, int wide, bool withtags = true,
                                      bool withnewlines = true, std::vector<int>* line_starts = nullptr) {
        PrintStrState st = state_in(0);
        st.initial_font = st.font;
        st.rightmargin = wide;
        std::vector<std::string> lines;
        while (st.charnum < static_cast<int>(text.size())) {
            int endx = 0, height = 0;
            const TextLine line = layout_text_fragment(text, TEXT_ALL, st, endx, height, wide, withtags, withnewlines);
            if (line_starts) line_starts->push_back(st.x);
            std::string s;
            for (const TextCmd& c : line)
                if (c.op == TextOp::Char) s += static_cast<char>(c.value);
            lines.push_back(s);
            for (const TextCmd& c : line) apply_text_command(st, c);
            if (lines.size() > 100) break;
        }
        return lines;
    }
    // Columns of the page holding any nonzero pixel in rows y0..y1.
    std::string ink_columns(int y0, int y1, int width = 100) const {
        std::string s;
        for (int x = 0; x < width; ++x) {
            bool any = false;
            for (int y = y0; y <= y1; ++y) any |= readpixel(dest, x, y) != 0;
            s += any ? '#' : '.';
        }
        return s;
    }
    int nonzero() const { return dest->w * dest->h - count_colour(dest, 0); }
    int ink_of(const std::string& chars) const {
        int n = 0;
        const FontLayer* layer = fonts[0].layers[1];
        for (unsigned char c : chars) {
            Frame g = font_glyph_frame(layer, c);
            n += g.w * g.h - count_colour(&g, 0);
        }
        return n;
    }

    Frame* dest = nullptr;
};

TEST_F(TextTest, WidthsInFont0) {
    struct Case {
        const char* text;
        int width;
    };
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
    EXPECT_EQ(textwidth("${K12}red", 0, false, true), 72);
    EXPECT_EQ(textwidth("ab\ncd", 0, true, false), 40);  // the newline is a glyph
    EXPECT_EQ(textwidth("ab", 1, true, true), 17);        // the outlined font starts 1 to the right
}

TEST_F(TextTest, ColourTagDrawsInThatColour) {
    print("${K12}red");
    EXPECT_EQ(count_colour(dest, 12), ink_of("red"));
    EXPECT_EQ(nonzero(), ink_of("red"));
    EXPECT_GT(ink_of("red"), 0);
}

TEST_F(TextTest, ColourTagMinusOneGoesBackToTheStartingColour) {
    use_block_font();
    print("${K12}a${K-1}b");
    EXPECT_EQ(count_colour(dest, 12), kBlockInk);
    EXPECT_EQ(count_colour(dest, 15), kBlockInk);
    EXPECT_EQ(readpixel(dest, 0, 0), 12);
    EXPECT_EQ(readpixel(dest, 8, 0), 15);
}

TEST_F(TextTest, FontTagsSwitchAndComeBack) {
    use_block_font();
    PrintStrState st = print("a${F1}b${F-1}c");
    EXPECT_EQ(st.font, &fonts[0]);
    // b in the outlined font: its glyph still at the pen, its outline around it.
    EXPECT_EQ(count_colour(dest, 15), 3 * kBlockInk);
    EXPECT_EQ(count_colour(dest, 14), 6 + 7 + 7);  // its top row lies above the page
    EXPECT_EQ(ink_columns(0, 9, 24), "######.########.######..");
    // A font tag without that font is printed.
    dest = (frame_unload(&dest), frame_new(320, 200, 1, true));
    EXPECT_EQ(print("${F9}").charnum, 5);
    EXPECT_EQ(count_colour(dest, 15), 5 * kBlockInk);
}

TEST_F(TextTest, EndCharacterLimitsWhatIsDrawn) {
    use_block_font();
    print("abcde", 0, 0, TEXT_ALL, true, true, 3);
    EXPECT_EQ(count_colour(dest, 15), 3 * kBlockInk);
    EXPECT_EQ(ink_columns(0, 9, 40), "######..######..######..................");
}

TEST_F(TextTest, NullDestinationIsLogged) {
    PrintStrState st = state_in(0);
    printstr(nullptr, st, "abc", TEXT_ALL, 0, 0, TEXT_ALL, nullptr, true, true);
    EXPECT_TRUE(logged("printstr: NULL dest"));
}

TEST(ParseMarkupTag, Table) {
    struct Case {
        const char* text;
        size_t close;
        const char* letters;
        int number;
    };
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
        if (c.close) {
            EXPECT_EQ(letters, c.letters) << c.text;
            EXPECT_EQ(number, c.number) << c.text;
        }
    }
    std::string letters;
    int32_t number = 0;
    EXPECT_EQ(parse_markup_tag("ab${K3}", 2, letters, number), 6u);
}

TEST_F(TextTest, TagsInTheLayout) {
    gen[38] = 5;
    struct Case {
        std::string text;
        const char* commands;
        bool marktags;
    };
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
    st.initial_fgcolor = 7;
    st.rightmargin = 80;
    for (const Case& c : cases) {
        int endx = 0, height = 0;
        const TextLine line = layout_text_fragment(c.text, TEXT_ALL, st, endx, height, 80, true, true, c.marktags);
        EXPECT_EQ(describe(line), c.commands) << c.text;
    }
    int endx = 0, height = 0;
    EXPECT_EQ(describe(layout_text_fragment("${K1}", TEXT_ALL, st, endx, height, 80, false, true)),
              "c:$ c:{ c:K c:1 c:} x=0 n=5");
}

TEST_F(TextTest, FontTagRaisesTheLineHeight) {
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
    EXPECT_EQ(lines_of("abc", -20), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TextTest, LeftMarginAppliesToWrappedLinesNotAfterNewlines) {
    use_block_font();
    std::vector<int> starts;
    lines_of("${LM10}abcdefghijklm\nxy", 80, true, true, &starts);
    EXPECT_EQ(starts, (std::vector<int>{0, 10, 0}));
    print("${LM10}abcdefghijklm\nxy", 0, 0, 80);
    EXPECT_EQ(ink_columns(10, 19, 40), "..........######..######..######........");
    EXPECT_EQ(ink_columns(20, 29, 24), "######..######..........");
}

TEST_F(TextTest, TouchingOutlinedLinesKeepTheirGlyphs) {
    use_block_font();
    fonts[1].h = 7;  // lines as high as the glyphs: each outline reaches into its neighbours
    print("abc\ndef\nghi", 0, 0, TEXT_ALL, true, true, TEXT_ALL, 1);
    EXPECT_EQ(count_colour(dest, 15), 9 * kBlockInk);
    EXPECT_GT(count_colour(dest, 14), 0);
    EXPECT_EQ(readpixel(dest, 1, 7), 15);   // bottom row of "a", just over the outline of "d"
    EXPECT_EQ(readpixel(dest, 1, 8), 15);   // top row of "d"
}

TEST_F(TextTest, TextBelowTheClipDrawsNothingAndStops) {
    use_block_font();
    setclip(0, 0, 319, 99, dest);
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "x\n";
    PrintStrState st = print(text, 0, 150);
    EXPECT_EQ(nonzero(), 0);
    EXPECT_LT(st.charnum, 10);
    // Above the clip: laid out, nothing drawn, printing goes on to the end.
    st = print("a\nb\nc", 0, -200);
    EXPECT_EQ(nonzero(), 0);
    EXPECT_EQ(st.charnum, 5);
}

TEST_F(TextTest, GlyphsRightOfTheClipAreSkipped) {
    use_block_font();
    setclip(0, 0, 20, 199, dest);
    print("abcd");
    EXPECT_EQ(ink_columns(0, 9, 32), "######..######..#####...........");
}

TEST_F(TextTest, OpaqueBackgroundFillsTheGlyphCells) {
    use_block_font();
    PrintStrState st = state_in(0);
    st.bgcolor = 3;
    st.opaque = true;
    printstr(dest, st, "a", TEXT_ALL, 0, 0, TEXT_ALL, nullptr, true, true);
    EXPECT_EQ(count_colour(dest, 15), kBlockInk);
    EXPECT_EQ(count_colour(dest, 3), 64 - kBlockInk);
}

TEST_F(TextTest, PaletteTagLoadsA16ColourPalette) {
    use_block_font();
    gen[38] = 5;
    std::string pal = word(4444) + word(5) + std::string(12, '\0');
    for (int n = 0; n < 4; ++n)
        for (int i = 0; i < 16; ++i) pal += static_cast<char>(i == 1 ? 70 + n : 0);
    write_test_file(tmp.file("game.pal"), pal);
    PrintStrState st = print("${KP3}a");
    EXPECT_EQ(count_colour(dest, 73), kBlockInk);
    EXPECT_EQ(st.fgcolor, -1);
    // Palette 4 is within the game's count but missing from the file: colours stay.
    frame_clear(dest);
    print("${KP4}a");
    EXPECT_EQ(count_colour(dest, 15), kBlockInk);
    EXPECT_TRUE(logged("failed to load palette 4"));
}

TEST_F(TextTest, RenderTextFillsTheLocalPalette) {
    presentation_hooks.ui_colour = [](int index) { return 100 + index; };
    Palette16 pal{};
    for (int i = 0; i < 16; ++i) pal.col[i] = static_cast<uint8_t>(200 + i);
    pal.refcount = 9;
    PrintStrState st = state_in(1, 40);
    st.bgcolor = 5;
    render_text(st, &pal);
    EXPECT_EQ(st.localpal.col[0], 5);
    EXPECT_EQ(st.localpal.col[1], 40);
    EXPECT_EQ(st.localpal.col[2], 114);  // the outline entry takes UI colour 14
    EXPECT_EQ(st.localpal.col[3], 203);
    EXPECT_EQ(st.localpal.refcount, 9);
    st.fgcolor = -1;
    render_text(st, nullptr);
    EXPECT_TRUE(logged("render_text: Drawing a font without a palette or foreground colour!"));
}

TEST_F(TextTest, CharactersGoToTheTextConsoleHook) {
    use_block_font();
    gfx_backend_slots.gfx_printchar = record_char;
    print("ab", 4, 20);
    EXPECT_EQ(printed, (std::vector<int>{'a', 4, 30, 'b', 12, 30}));
    printed.clear();
    textwidth("ab", 0, true, true);  // measuring prints nothing
    EXPECT_TRUE(printed.empty());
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
    find_text_char_position(&s, "a${F1}b", TEXT_ALL, 80, 0, true, true);
    EXPECT_EQ(s.finalfont, &fonts[1]);
    find_text_char_position(&s, "ab", TEXT_ALL, 80, 7, true, true);
    EXPECT_EQ(s.lines, 0);
    EXPECT_TRUE(logged("find_text_char_position: invalid font 7"));
}

class PageTextTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        init_video_state();
        use_block_font();
    }
    void TearDown() override {
        for (size_t i = 0; i < vpages.size(); ++i)
            if (vpages[i]) freepage(int32_t(i));
        TextTest::TearDown();
    }
};

TEST_F(PageTextTest, PlainAndOutlinedOnAPage) {
    set_text_color(9, 0);
    print_plain("ab\nc", 0, 0, 1);  // newlines drawn as glyphs
    EXPECT_EQ(count_colour(vpages[1], 9), 4 * kBlockInk);

    install_text_hooks();
    presentation_hooks.print_outlined("a", 10, 10, 6, 2);
    EXPECT_EQ(count_colour(vpages[2], 6), kBlockInk);
    EXPECT_EQ(count_colour(vpages[2], 14), 6 + 6 + 7 + 7);  // the outline around the block
    EXPECT_EQ(readpixel(vpages[2], 11, 11), 6);             // one right and down of the pen
    EXPECT_EQ(text_foreground(), 6);
    EXPECT_EQ(text_background(), 0);

    set_text_color(9, 4);  // a background: opaque
    print_with_font(vpages[3], "ab\nc", 0, 0, 80, 0, true, true);
    EXPECT_EQ(count_colour(vpages[3], 9), 3 * kBlockInk);
    EXPECT_EQ(count_colour(vpages[3], 4), 3 * (64 - kBlockInk));
}

}  // namespace

// Where an overflowing line breaks: at its last space when the part after
// that space is shorter than half the room between the margins, else at
// the overflowing character. Glyphs are 8 pixels wide.
namespace {

TEST_F(TextTest, WrapBreaksAtTheSpaceOnlyBelowHalfTheRoom) {
    use_block_font();
    struct Case { const char* text; int wide; std::vector<std::string> lines; };
    const Case cases[] = {
        // Room 80: the part after the space reaches 40, exactly half: split.
        {"abcdef ghij", 80, {"abcdef ghi", "j"}},
        {"abcdefg hij", 80, {"abcdefg", "hij"}},  // 32: below half
        {"abcde fghij", 80, {"abcde fghi", "j"}},  // 48: above half
        // Room 81: half is 40.5, so 40 is below it.
        {"abcdef ghij", 81, {"abcdef", "ghij"}},
        // The left margin narrows the room to 64, half 32: 32 splits.
        {"${LM16}abcdefg hij", 80, {"abcdefg hi", "j"}},
        {"${LM16}abcdefgh ij", 80, {"abcdefgh", "ij"}},  // 24: below half
        // The right margin tag narrows the room to 64, half 32: 32 splits.
        {"${RM16}abcde fgh", 80, {"abcde fg", "h"}},
        {"${RM16}abcdef gh", 80, {"abcdef", "gh"}},  // 24: below half
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.text, c.wide), c.lines) << c.text << " in " << c.wide;
}

}  // namespace
