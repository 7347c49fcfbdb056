// uicolors_test.cpp - the UI colour tables
#include "gamedata/uicolors.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "presentation/presentationhooks.h"
#include "support/recordbytes.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Checks the UI colour tables: stored per master palette in uicolors.bin, built in, or matched to
// a palette's colours. Loading falls back to the default table when the palette or its record is
// not there, and saving refuses palette numbers out of range. The last test goes through the
// global table and the presentation hook, which it has to put back for later tests.
UIColorTable default_table() {
    UIColorTable t;
    DefaultUIColors(t);
    return t;
}

class UIColors : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        // This is the highest palette number, not a count: palette 2 can be loaded, while 3 is out
        // of range.
        gen[genMaxMasterPal] = 2;
    }
    std::string lump() const { return game.folder + "uicolors.bin"; }
};

TEST_F(UIColors, RecordsPerMasterPalette) {
    // A record is 63 words, 126 bytes. Entry i holds 200 - i, so the last one, entry 62, reads
    // 138.
    RecordBytes r(126, 3);
    for (int i = 0; i < kUIColorCount; ++i) r.word(2, i, 200 - i);
    r.write(lump());
    UIColorTable t{};
    LoadUIColors(t, 2);
    EXPECT_EQ(t[0], 200);
    EXPECT_EQ(t[62], 138);
    LoadUIColors(t, 1);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(UIColors, TheDefaultTableStandsInForWhatIsMissing) {
    // Both records are zeros, which the default table is not, so a load that took a record by
    // mistake would not match it.
    RecordBytes(126, 2).write(lump());
    struct Case {
        int palette;
        bool file;
    };
    // The case without a file comes last because it deletes the file the others need.
    const Case cases[] = {
        {3, true},    // the game has 2 master palettes
        {-1, true},
        {2, true},    // no record for it
        {0, false},   // no uicolors.bin
    };
    for (const Case& c : cases) {
        if (!c.file) std::remove(lump().c_str());
        UIColorTable t{};
        LoadUIColors(t, c.palette);
        EXPECT_EQ(t, default_table()) << c.palette;
    }
}

TEST_F(UIColors, SavingThenLoading) {
    UIColorTable t;
    OldDefaultUIColors(t);
    SaveUIColors(t, 1);
    EXPECT_EQ(read_test_file(lump()).size(), 252u);
    UIColorTable back{};
    LoadUIColors(back, 1);
    EXPECT_EQ(back, t);
    SaveUIColors(t, 3);
    SaveUIColors(t, -1);
    // Still two records, palettes 0 and 1: the refused saves neither extended the file nor wrote
    // into it.
    EXPECT_EQ(read_test_file(lump()).size(), 252u);
    EXPECT_EQ(read_log(),
              "SaveUIColors: attempt to save colors out of range 3\r\n"
              "SaveUIColors: attempt to save colors out of range -1\r\n");
}

TEST_F(UIColors, AGameWithoutRecordSizesUsesThisProgramsRecords) {
    const TestGame old = make_test_game(tmp.file("old"), "testgame", TestGamePreset::old);
    gen[genMaxMasterPal] = 0;
    // A recorded size of 0 would leave no room for a record, so the full 63 words are used, giving
    // 126 bytes for palette 0.
    ASSERT_EQ(getbinsize(binUICOLORS), 0);
    UIColorTable t{};
    t[5] = 77;
    SaveUIColors(t, 0);
    EXPECT_EQ(read_test_file(old.folder + "uicolors.bin").size(), 126u);
    UIColorTable back;
    LoadUIColors(back, 0);
    EXPECT_EQ(back[5], 77);
}

TEST(UIColorTables, BuiltIn) {
    UIColorTable t = default_table();
    EXPECT_EQ(t[1], 144);
    EXPECT_EQ(t[13], 240);
    EXPECT_EQ(t[47], 160);
    EXPECT_EQ(t[48], 0);
    OldDefaultUIColors(t);
    EXPECT_EQ(t[14], 240);
    EXPECT_EQ(t[18], 18);
    // From entry 19 on, the checked values rise by 16 for every two entries: entry 47 is 28
    // entries further, 28 + 16 * 14 = 252.
    EXPECT_EQ(t[19], 28);
    EXPECT_EQ(t[33], 140);  // 28 + 16 * 7
    EXPECT_EQ(t[47], 252);
    EXPECT_EQ(t[48], 0);
}

TEST(UIColorTables, MatchedToAPalette) {
    MasterPalette pal{};
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = RGBcolor{uint8_t(i), uint8_t(i), uint8_t(i), 0};  // greys
    // The channels are listed blue, green, red. Among greys, this one red is the only close match
    // for a dark red such as BF0000.
    pal[200] = RGBcolor{0, 0, 255, 0};  // pure red
    UIColorTable t;
    MatchDefaultUIColors(pal, t);
    EXPECT_EQ(t[0], 0);      // black
    EXPECT_EQ(t[4], 255);    // white
    EXPECT_EQ(t[40], 200);   // BF0000 is nearest the red
    EXPECT_EQ(t[48], 0);
}

TEST(UIColorTables, ThePresentationLayerDrawsWithTheTableInUse) {
    presentation_hooks.ui_colour = uicolor_of;  // as game data's start routine sets it
    EXPECT_EQ(ui_colour(kUiText), 240);
    uicolors[kUiText] = 15;
    EXPECT_EQ(ui_colour(kUiText), 15);
    EXPECT_EQ(ui_colour(63), 63);  // not an entry
    // The table and the hook are global, so the changed entry and the installed function would
    // otherwise carry over into other tests.
    DefaultUIColors(uicolors);
    reset_presentation_hooks();
}

}  // namespace
