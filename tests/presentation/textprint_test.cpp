// textprint_test.cpp - drawing marked-up text
#include "presentation/textprint.h"

#include "presentation/palette16.h"
#include "presentation/videopages.h"
#include "support/textfixture.h"

namespace {

std::vector<int> printed;  // what the text-console hook was handed
void record_char(int ch, int x, int y) {
    printed.insert(printed.end(), {ch, x, y});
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
    printed.clear();
    use_block_font();
    gfx_backend_slots.gfx_printchar = record_char;
    print("ab", 4, 20);
    EXPECT_EQ(printed, (std::vector<int>{'a', 4, 30, 'b', 12, 30}));
    printed.clear();
    textwidth("ab", 0, true, true);  // measuring prints nothing
    EXPECT_TRUE(printed.empty());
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

    print_outlined("a", 10, 10, 6, 2);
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
