// masterpalettes_test.cpp - palettes.bin and the old ".mas" lump, built
// byte by byte, and the built-in palette.
#include "presentation/masterpalettes.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "support/exitguard.h"
#include "support/tempdir.h"

namespace {

using ::testing::ExitedWithCode;

// Builds palette files byte by byte, low byte of each word first, and checks what loading, saving
// and converting make of them. The fixture points the global paths at a temporary folder, so
// palettes.bin and the old lump exist only where a test writes them. In palettes.bin two words
// give the header size and record size, and palette n starts at header + n * record. Seeded
// records make each palette recognisable, so a read from the wrong offset shows up as wrong
// colours.
std::string word(int v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }

// A record whose colour i is (i + seed, 2i + seed, 255 - i), padded to size.
std::string palette_record(int seed, int size) {
    std::string rec;
    for (int i = 0; i < 256; ++i) {
        rec += static_cast<char>((i + seed) & 0xff);
        rec += static_cast<char>((2 * i + seed) & 0xff);
        rec += static_cast<char>(255 - i);
    }
    // The colours take 768 bytes. A larger size adds zeros, while a smaller one cuts the record,
    // which is how the truncated palette in the bad-file cases is made.
    rec.resize(static_cast<size_t>(size), '\0');
    return rec;
}

// A failed ASSERT returns from this helper alone, so the calling test carries on with its next
// statement.
void expect_seeded(const MasterPalette& pal, int seed) {
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(pal[i].r, (i + seed) & 0xff) << "colour " << i;
        ASSERT_EQ(pal[i].g, (2 * i + seed) & 0xff) << "colour " << i;
        ASSERT_EQ(pal[i].b, 255 - i) << "colour " << i;
        ASSERT_EQ(pal[i].a, 0);
    }
}

MasterPalette filled(uint8_t v) {
    MasterPalette p;
    p.fill({v, v, v, 0});
    return p;
}

class MasterPaletteTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The last character of the path is dropped so that "/testgame" can be appended to form
        // the lump's base name.
        workingdir = tmp.path().substr(0, tmp.path().size() - 1);
        lumpbase = workingdir + "/testgame";
        gamefile = "/games/testgame.rpg";
    }
    void TearDown() override {
        // These are globals that outlive the fixture; clearing them keeps a later test from using
        // this test's folder.
        workingdir.clear();
        lumpbase.clear();
        gamefile.clear();
        TempDirTest::TearDown();
    }
    std::string palettes_bin() const { return tmp.file("palettes.bin"); }
};

TEST_F(MasterPaletteTest, ReadsRecordAfterTheStoredHeader) {
    struct Case { int header, record; };
    const Case cases[] = {{4, 768}, {10, 800}};
    for (const Case& c : cases) {
        std::string file = word(c.header) + word(c.record);
        // With a header size of 4 this adds nothing. With 10 it adds six filler bytes, which the
        // loader has to skip by trusting the stored size: palette 2 then starts at 10 + 2 * 800 =
        // 1610.
        file.resize(static_cast<size_t>(c.header), '\x55');
        for (int n = 0; n < 3; ++n) file += palette_record(n * 10, c.record);
        write_test_file(palettes_bin(), file);
        MasterPalette pal{};
        loadpalette(pal, 2);
        expect_seeded(pal, 20);
    }
    // Palette 2 of a (4, 768) file starts at byte 1540.
    std::string file = word(4) + word(768) + std::string(1536, '\0') + palette_record(7, 768);
    ASSERT_EQ(file.find(palette_record(7, 768)), 1540u);
    write_test_file(palettes_bin(), file);
    MasterPalette pal{};
    loadpalette(pal, 2);
    expect_seeded(pal, 7);
}

TEST_F(MasterPaletteTest, BadHeaderOrMissingPaletteChangesNothing) {
    struct Case { const char* what; std::string file; const char* message; };
    // The first four fail on the two size words themselves. The last two have a good header but
    // lack a whole palette 1: it would start at byte 772, which is the end of the one file, and
    // the other has just 500 bytes from there.
    const Case cases[] = {
        {"negative record size", word(4) + word(-768) + palette_record(1, 768), "has a bad header"},
        {"record size too small", word(4) + word(700) + palette_record(1, 768), "has a bad header"},
        {"header over the size words", word(2) + word(768) + palette_record(1, 768), "has a bad header"},
        {"short file", word(4), "has a bad header"},
        {"palette past the end", word(4) + word(768) + palette_record(1, 768), "palette 1 is not in"},
        {"palette cut short", word(4) + word(768) + palette_record(1, 768) + palette_record(2, 500), "palette 1 is not in"},
    };
    for (const Case& c : cases) {
        write_test_file(palettes_bin(), c.file);
        // A recognisable fill lets the test prove that a refused load leaves the caller's colours
        // untouched, not zeroed.
        MasterPalette pal = filled(9);
        loadpalette(pal, 1);
        EXPECT_EQ(pal, filled(9)) << c.what;
        EXPECT_NE(read_log().find(c.message), std::string::npos) << c.what;
    }
}

// Unlike the other bad input, a negative number is logged and then replaced by 0, so the load
// still succeeds.
TEST_F(MasterPaletteTest, NegativeNumberReadsPaletteZero) {
    write_test_file(palettes_bin(), word(4) + word(768) + palette_record(3, 768));
    MasterPalette pal{};
    loadpalette(pal, -3);
    expect_seeded(pal, 3);
    EXPECT_NE(read_log().find("loadpalette: invalid palnum -3"), std::string::npos);
}

// An array file of 768 words: byte 253, 0x9999, 0, the length 1536.
std::string mas_lump(const std::vector<int>& first_values) {
    std::string f = "\xfd" + word(0x9999) + word(0) + word(1536);
    // Each colour component takes a whole word here, hence 768 * 2 = 1536 bytes of data after the
    // 7-byte header.
    for (int i = 0; i < 768; ++i) f += word(i < static_cast<int>(first_values.size()) ? first_values[i] : 0);
    return f;
}

TEST_F(MasterPaletteTest, OldLumpIsWidenedFromSixBits) {
    // The words run red, green, blue, so the fourth value is the red of colour 1. The expected
    // results fit v * 4 + 3 with 0 left at 0: 1 gives 7, 32 gives 131 and 63 gives 255.
    write_test_file(lumpbase + ".mas", mas_lump({0, 1, 63, 32}));
    MasterPalette pal{};
    loadpalette(pal, 5);  // the number plays no part for the old lump
    EXPECT_EQ(pal[0].r, 0);
    EXPECT_EQ(pal[0].g, 7);
    EXPECT_EQ(pal[0].b, 255);
    EXPECT_EQ(pal[1].r, 131);
    EXPECT_EQ(pal[1].g, 0);
}

TEST_F(MasterPaletteTest, NoPaletteAtAllIsFatal) {
    MasterPalette pal{};
    EXPECT_PROGRAM_EXIT(loadpalette(pal, 0), 1, "master palette missing from /games/testgame.rpg");
}

TEST_F(MasterPaletteTest, SavingCreatesTheFileWithItsHeader) {
    MasterPalette pal{};
    // The braces fill the members in the order blue, green, red, alpha, whereas the file stores
    // red first. Colour i therefore has red i and blue 255 - i, matching palette_record(0, 768).
    for (int i = 0; i < 256; ++i) pal[i] = {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(i), 0};
    savepalette(pal, 0);
    EXPECT_EQ(read_test_file(palettes_bin()), word(4) + word(768) + palette_record(0, 768));
    // Palette 1 does not exist yet, so the file has to grow over the gap: three records are
    // expected, with the new one at 4 + 2 * 768 = 1540.
    savepalette(pal, 2);
    std::string file = read_test_file(palettes_bin());
    ASSERT_EQ(file.size(), 4u + 3 * 768);
    EXPECT_EQ(file.substr(1540), palette_record(0, 768));
    MasterPalette back{};
    loadpalette(back, 2);
    EXPECT_EQ(back, pal);
}

TEST_F(MasterPaletteTest, SavingKeepsTheStoredLayout) {
    std::string file = word(6) + word(800) + "xy" + palette_record(1, 800) + palette_record(2, 800);
    write_test_file(palettes_bin(), file);
    MasterPalette pal{};
    loadpalette(pal, 0);
    // Palette 1 starts at 6 + 800 = 806. The "xy" bytes and palette 0 must survive, and the 32
    // bytes after the colours become zero.
    savepalette(pal, 1);
    std::string after = read_test_file(palettes_bin());
    EXPECT_EQ(after, word(6) + word(800) + "xy" + palette_record(1, 800) + palette_record(1, 800))
        << "the record is written whole, zero-filled past the palette";
}

TEST_F(MasterPaletteTest, SavingRefusesBadNumbersAndHeaders) {
    std::string bad = word(4) + word(-768) + palette_record(1, 768);
    write_test_file(palettes_bin(), bad);
    savepalette(filled(1), 0);
    EXPECT_EQ(read_test_file(palettes_bin()), bad);
    EXPECT_NE(read_log().find("savepalette:"), std::string::npos);

    std::string good = word(4) + word(768) + palette_record(1, 768);
    write_test_file(palettes_bin(), good);
    // Saving does not fall back to palette 0 as loading does, since that would overwrite a good
    // palette.
    savepalette(filled(1), -1);
    EXPECT_EQ(read_test_file(palettes_bin()), good);
    EXPECT_NE(read_log().find("savepalette: invalid palnum -1"), std::string::npos);
}

TEST_F(MasterPaletteTest, ConvertWritesTheDefaultPaletteAsOldLump) {
    // Selects palette 1, the record seeded with 40, as the one to convert.
    gen[78] = 1;
    write_test_file(palettes_bin(), word(4) + word(768) + palette_record(0, 768) + palette_record(40, 768));
    convert_mas_palettes();
    std::string lump = read_test_file(lumpbase + ".mas");
    ASSERT_EQ(lump.size(), 7u + 1536);
    EXPECT_EQ(lump.substr(0, 7), "\xfd" + word(0x9999) + word(0) + word(1536));
    EXPECT_EQ(lump.substr(7, 6), word(40 / 4) + word(40 / 4) + word(255 / 4));
    // Six bytes per colour put colour 100 at 7 + 600. Its components 140, 240 and 155 are divided
    // by 4 with the remainder dropped, giving 35, 60 and 38.
    EXPECT_EQ(lump.substr(7 + 6 * 100, 6), word(140 / 4) + word(240 / 4) + word(155 / 4));
    gen[78] = 0;
}

TEST(DefaultMasterPalette, TellingColoursAndLayout) {
    MasterPalette pal{};
    load_default_master_palette(pal);
    struct Case { int colour, r, g, b; };
    const Case cases[] = {
        {0, 0, 0, 0},        {1, 35, 34, 34},    {12, 234, 214, 148}, {13, 253, 188, 59},
        {15, 250, 125, 83},  {16, 13, 15, 13},   {17, 18, 17, 17},    {31, 250, 243, 243},
        {81, 23, 0, 0},      {95, 255, 241, 241}, {144, 161, 156, 176}, {240, 255, 255, 255},
        {241, 0, 0, 0},      {247, 7, 109, 255}, {255, 238, 249, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pal[c.colour].r, c.r) << c.colour;
        EXPECT_EQ(pal[c.colour].g, c.g) << c.colour;
        EXPECT_EQ(pal[c.colour].b, c.b) << c.colour;
    }
    // The first colours of the rows rise; each hue row goes from dark to light.
    auto light = [&](int i) { return pal[i].r + pal[i].g + pal[i].b; };
    for (int row = 1; row < 16; ++row) EXPECT_GT(light(row * 16), light((row - 1) * 16)) << row;
    for (int row = 0; row < 16; ++row) {
        // Colour 12 sums to 596 and colour 13 to 500, so checking row 0 to its end would fail.
        int last = row == 0 ? 12 : 15;  // row 0 ends in three oranges
        // The step from the first to the second colour is left out because row 15 goes from white
        // at 240 to black at 241.
        for (int i = 2; i <= last; ++i) EXPECT_GE(light(row * 16 + i), light(row * 16 + i - 1)) << row * 16 + i;
    }
}

}  // namespace
