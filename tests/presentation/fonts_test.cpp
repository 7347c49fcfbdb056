// fonts_test.cpp
#include "presentation/fonts.h"

#include <set>

#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

// Pixel (x, y) of glyph g in 8 x 8 font data.
bool ink(const IntArray& data, int g, int x, int y) {
    // The data holds one byte per column, two columns to an element: even columns in the low byte,
    // odd ones in the high byte. Bit y is row y, with row 0 at the top. For glyph 1, x = 3 the
    // column is 11, which is the high byte of data[5].
    const int at = 8 * g + x;
    const int byte = (at % 2 ? data[at / 2] >> 8 : data[at / 2]) & 0xFF;
    return byte >> y & 1;
}

// The inverse of ink(), using the same packing. It can add a pixel but not clear one.
void set_ink(IntArray& data, int g, int x, int y) {
    const int at = 8 * g + x;
    data[at / 2] |= 1 << (y + 8 * (at % 2));
}

// Flattens a glyph to 64 characters, top row first, so that whole glyphs can be compared or put in
// a set as strings.
std::string glyph_rows(const IntArray& data, int g) {
    std::string s;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) s += ink(data, g, x, y) ? '#' : '.';
    return s;
}

// The glyph's pixels in its layer, as rows.
std::vector<std::string> glyph_pixels(const FontLayer* layer, int ch) {
    Frame f = font_glyph_frame(layer, ch);
    return pixels_of(&f);
}

class FontsTest : public TempDirTest {
protected:
    // Fonts left in the global slots would otherwise carry over into the next test.
    void TearDown() override {
        release_font_slots();
        TempDirTest::TearDown();
    }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
};

TEST(DefaultFont, GlyphShapes) {
    IntArray data;
    get_default_font(data);
    ASSERT_EQ(data.lbound(), 0);
    // 256 glyphs of 8 columns, two columns to an element, make 1024 elements.
    ASSERT_EQ(data.ubound(), 1023);
    // Glyph 0: one pixel, top left.
    EXPECT_EQ(glyph_rows(data, 0), "#" + std::string(63, '.'));
    // A: seven rows high.
    bool top = false, bottom = false;
    // Ink somewhere in row 0 and somewhere in row 6 shows that the letter spans seven rows.
    for (int x = 0; x < 8; ++x) {
        top |= ink(data, 'A', x, 0);
        bottom |= ink(data, 'A', x, 6);
    }
    EXPECT_TRUE(top && bottom);
    // Letters and digits leave row 7 and column 7 blank.
    for (int g = 0; g < 256; ++g) {
        if (!std::isalnum(g)) continue;
        for (int i = 0; i < 8; ++i) {
            EXPECT_FALSE(ink(data, g, i, 7)) << g;
            EXPECT_FALSE(ink(data, g, 7, i)) << g;
        }
    }
    // Every printable character has its own glyph.
    std::set<std::string> seen;
    // Starts at 33 because the space, 32, is rightly blank. insert().second is false for a shape
    // already seen, which catches two characters that look the same.
    for (int g = 33; g < 127; ++g) {
        const std::string rows = glyph_rows(data, g);
        EXPECT_NE(rows, std::string(64, '.')) << g;
        EXPECT_TRUE(seen.insert(rows).second) << g;
    }
}

TEST(DefaultFont, AlternativeDiffersInFiveSymbols) {
    IntArray first, second;
    get_default_font(first);
    get_default_font_alt(second);
    std::vector<int> differing;
    for (int g = 0; g < 256; ++g)
        if (glyph_rows(first, g) != glyph_rows(second, g)) differing.push_back(g);
    // Comparing the whole list catches a missing difference as well as an extra one.
    EXPECT_EQ(differing, (std::vector<int>{130, 133, 134, 157, 160}));
}

TEST_F(FontsTest, FromEightByEightData) {
    IntArray data(0, 1023);
    // Columns 0 and 7 test both halves of an element, the low byte and the high byte. The 'y'
    // pixel in row 7 tests the top bit of a column.
    set_ink(data, 'x', 0, 0);
    set_ink(data, 'x', 7, 2);
    set_ink(data, 'y', 3, 7);
    Font f{};
    font_from_8x8_data(&f, data);
    EXPECT_EQ(f.initialised, -1);
    EXPECT_EQ(f.layers[0], nullptr);
    ASSERT_NE(f.layers[1], nullptr);
    EXPECT_EQ(f.layers[1]->refcount, 1);
    // The line height is 10 although the glyphs are 8 high.
    EXPECT_EQ(f.h, 10);
    EXPECT_EQ(f.offset_x, 0);
    EXPECT_EQ(f.cols, 1);
    EXPECT_EQ(f.outline_col, -1);
    EXPECT_EQ(f.pal_id, -1);
    for (int g = 0; g < 256; ++g) EXPECT_EQ(f.w[g], 8);
    const FontChar& c = f.layers[1]->chr['x'];
    // The sheet has one byte per pixel, so a glyph takes 64 bytes and 'x' (120) starts at 7680.
    EXPECT_EQ(c.offset, 64 * 'x');
    EXPECT_EQ(c.w, 8);
    EXPECT_EQ(c.h, 8);
    EXPECT_EQ(glyph_pixels(f.layers[1], 'x'),
              (std::vector<std::string>{"1.......", "........", ".......1", "........", "........", "........",
                                        "........", "........"}));
    EXPECT_EQ(glyph_pixels(f.layers[1], 'y')[7], "...1....");
    // This Font is a local and not one of the slots released in TearDown, so the test has to
    // unload it itself.
    font_unload(&f);
    EXPECT_EQ(f.layers[1], nullptr);
    EXPECT_EQ(f.initialised, 0);
    // An unloaded font goes back to -1, not 0, for the palette id and outline colour.
    EXPECT_EQ(f.pal_id, -1);
    EXPECT_EQ(f.outline_col, -1);
}

TEST_F(FontsTest, ShortFontDataReadsAsBlank) {
    // Four elements hold eight columns, which is exactly one glyph. Codes beyond the end of the
    // array must come out blank, not be read from past it.
    IntArray data(0, 3);  // glyph 0 only
    data[0] = 0x0201;     // column 0: row 0; column 1: row 1
    font_from_8x8_data(&fonts[0], data);
    EXPECT_EQ(glyph_pixels(fonts[0].layers[1], 0)[1], ".1......");
    EXPECT_EQ(glyph_pixels(fonts[0].layers[1], 'A'), std::vector<std::string>(8, "........"));
}

TEST_F(FontsTest, LegacyFontsPlainAndOutlined) {
    IntArray data;
    get_default_font(data);
    // Builds slot 0 as the plain font and slot 1 as its outlined form; slot 2 stays empty.
    setfonts_from_legacy(data);
    const Font& plain = fonts[0];
    const Font& edged = fonts[1];
    EXPECT_EQ(edged.initialised, -1);
    EXPECT_EQ(edged.w['Q'], 8);
    EXPECT_EQ(edged.h, 10);
    EXPECT_EQ(edged.offset_x, 1);
    EXPECT_EQ(edged.offset_y, 1);
    EXPECT_EQ(edged.cols, 2);
    EXPECT_EQ(edged.outline_col, 2);
    // The outlined font does not copy the glyphs. It holds the plain font's layer 1, which is why
    // the count is 2, and adds its own outline as layer 0.
    EXPECT_EQ(edged.layers[1], plain.layers[1]);
    EXPECT_EQ(plain.layers[1]->refcount, 2);
    ASSERT_NE(edged.layers[0], nullptr);
    const FontChar& o = edged.layers[0]->chr[0];
    // The outline needs one more pixel on each side, so 8 becomes 10, and the offset of -1 lines
    // it up with the glyph again.
    EXPECT_EQ(o.w, 10);
    EXPECT_EQ(o.h, 10);
    EXPECT_EQ(o.offx, -1);
    EXPECT_EQ(o.offy, -1);
    EXPECT_EQ(edged.layers[0]->chr[1].offset, 100);  // packed in glyph order
    EXPECT_EQ(fonts[2].initialised, 0);
}

TEST_F(FontsTest, OneInkPixelGetsAPlusShapedOutline) {
    IntArray data(0, 1023);
    // In the larger outline cell, ink at (3, 4) moves to (4, 5). Its four direct neighbours get
    // colour 2; the ink pixel itself and the diagonals stay empty.
    set_ink(data, 'o', 3, 4);
    setfonts_from_legacy(data);
    EXPECT_EQ(glyph_pixels(fonts[1].layers[0], 'o'),
              (std::vector<std::string>{"..........", "..........", "..........", "..........", "....2.....",
                                        "...2.2....", "....2.....", "..........", "..........", ".........."}));
    EXPECT_EQ(glyph_pixels(fonts[1].layers[0], 'p'), std::vector<std::string>(10, ".........."));
}

TEST_F(FontsTest, UnloadingThePlainFontKeepsTheSharedLayer) {
    IntArray data;
    get_default_font(data);
    setfonts_from_legacy(data);
    // Taken before the unload, to prove afterwards that the shared pixels were neither freed nor
    // changed.
    const std::vector<std::string> before = glyph_pixels(fonts[1].layers[1], 'A');
    font_unload(&fonts[0]);
    EXPECT_EQ(fonts[0].layers[1], nullptr);
    ASSERT_NE(fonts[1].layers[1], nullptr);
    EXPECT_EQ(fonts[1].layers[1]->refcount, 1);
    EXPECT_EQ(glyph_pixels(fonts[1].layers[1], 'A'), before);
}

TEST_F(FontsTest, RefusedBuildsLeaveTheDestination) {
    IntArray data;
    get_default_font(data);
    setfonts_from_legacy(data);
    FontLayer* kept = fonts[2].layers[1];
    // A Font with initialised at 0 is refused just as a null one is, but with a different message,
    // so the two causes can be told apart in the log.
    Font blank{};
    createedgefont(&fonts[2], nullptr);
    EXPECT_TRUE(logged("createedgefont wasn't passed a font!"));
    createedgefont(&fonts[2], &blank);
    EXPECT_TRUE(logged("createedgefont was passed a blank font!"));
    createshadowfont(&fonts[2], nullptr, 1, 1);
    EXPECT_TRUE(logged("createshadowfont wasn't passed a font!"));
    createshadowfont(&fonts[2], &blank, 1, 1);
    EXPECT_TRUE(logged("createshadowfont was passed a blank font!"));
    EXPECT_EQ(fonts[2].initialised, 0);
    EXPECT_EQ(fonts[2].layers[1], kept);
}

TEST_F(FontsTest, EdgeFontBuiltOverItsOwnSource) {
    IntArray data(0, 1023);
    set_ink(data, 'o', 0, 0);
    font_from_8x8_data(&fonts[2], data);
    FontLayer* main = fonts[2].layers[1];
    // The old contents of the slot include the very layer the new font needs. It must survive the
    // rebuild and end with one reference, neither freed nor counted twice.
    createedgefont(&fonts[2], &fonts[2]);
    EXPECT_EQ(fonts[2].layers[1], main);
    EXPECT_EQ(main->refcount, 1);
    // Ink at (0, 0) lies at (1, 1) in the outline cell, so its upper neighbour shows in row 0,
    // column 1.
    EXPECT_EQ(glyph_pixels(fonts[2].layers[0], 'o')[0], ".2........");
}

TEST_F(FontsTest, ShadowFont) {
    IntArray data(0, 1023);
    set_ink(data, 's', 1, 1);
    font_from_8x8_data(&fonts[0], data);
    createshadowfont(&fonts[3], &fonts[0], 2, 1);
    const Font& f = fonts[3];
    EXPECT_EQ(f.initialised, -1);
    EXPECT_EQ(f.cols, 2);
    EXPECT_EQ(f.outline_col, 2);
    EXPECT_EQ(f.h, 10);
    EXPECT_EQ(f.layers[1], fonts[0].layers[1]);
    EXPECT_EQ(fonts[0].layers[1]->refcount, 2);
    ASSERT_NE(f.layers[0], nullptr);
    // The shadow is recoloured to 2 while the main glyph keeps colour 1, so the two cannot share
    // pixels.
    EXPECT_NE(f.layers[0]->sheet, fonts[0].layers[1]->sheet);
    // The shift is kept in the glyph offsets. The shadow's pixels stay where they were in the
    // cell, as the ink in column 1 below shows.
    EXPECT_EQ(f.layers[0]->chr['s'].offx, 2);
    EXPECT_EQ(f.layers[0]->chr['s'].offy, 1);
    EXPECT_EQ(glyph_pixels(f.layers[0], 's')[1], ".2......");
    EXPECT_EQ(glyph_pixels(f.layers[1], 's')[1], ".1......");
}

TEST_F(FontsTest, DuplicatedLayerHasItsOwnSheet) {
    FontLayer* layer = font_layer_new();
    EXPECT_EQ(layer->refcount, 1);
    EXPECT_EQ(layer->sheet, nullptr);
    layer->sheet = frame_new(4, 1, 1, true);
    layer->sheet->image[2] = 5;
    // Two pixels wide, one high, starting at byte 1 of the sheet: bytes 1 and 2 hold 0 and 5,
    // which reads as ".5".
    layer->chr[65] = {1, 0, 0, 2, 1};
    // A count other than 1 shows that the copy begins with its own count and does not inherit this
    // one.
    layer->refcount = 3;
    FontLayer* copy = font_layer_duplicate(layer);
    EXPECT_EQ(copy->refcount, 1);
    ASSERT_NE(copy->sheet, layer->sheet);
    EXPECT_EQ(glyph_pixels(copy, 65), (std::vector<std::string>{".5"}));
    // These layers belong to no font, so nothing else releases them. The sheets go first, while
    // the layers still hold the pointers to them.
    frame_unload(&layer->sheet);
    frame_unload(&copy->sheet);
    delete layer;
    delete copy;
}

TEST_F(FontsTest, GlyphOutsideItsSheetDrawsNothing) {
    FontLayer* layer = font_layer_new();
    layer->sheet = frame_new(4, 1, 1, true);
    // The glyph would need bytes 2 to 5, and the sheet ends at byte 3.
    layer->chr[1] = {2, 0, 0, 4, 1};  // runs past the sheet's four bytes
    Frame f = font_glyph_frame(layer, 1);
    // The result is an empty Frame with no pixels, which keeps the bytes beyond the sheet from
    // being read.
    EXPECT_EQ(f.w, 0);
    EXPECT_EQ(f.image, nullptr);
    frame_unload(&layer->sheet);
    delete layer;
}

TEST_F(FontsTest, UnloadReleasesThePalette) {
    IntArray data;
    get_default_font(data);
    font_from_8x8_data(&fonts[0], data);
    // The font takes over this palette: unloading the font releases it, so the test must not free
    // it as well.
    fonts[0].pal = palette16_new();
    fonts[0].pal_id = 4;
    font_unload(&fonts[0]);
    EXPECT_EQ(fonts[0].pal, nullptr);
    EXPECT_EQ(fonts[0].pal_id, -1);
}

}  // namespace
