// palettecommands_test.cpp - the palette tweaks and the palette, colour and
// fade commands, on the test backend (whose palette pushes show what was
// faded to and shown)
#include "scripts/palettecommands.h"

#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "presentation/graphicscore.h"
#include "presentation/masterpalettes.h"
#include "scripts/palettetweaks.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"
#include "support/testbackend.h"

namespace {

// The three channels, without the fourth byte (which palettes.bin does not keep).
std::array<int, 3> rgb_of(const RGBcolor& c) { return {c.r, c.g, c.b}; }

// The master palette and the current palette number are globals, so they are saved before each
// test and put back afterwards. Starting from black makes any entry a command touches stand out.
class PaletteCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        open_test_window();
        makedir(workingdir);
        saved = masterpal;
        saved_current = current_palette;
        masterpal.fill(RGBcolor{0, 0, 0, 255});
    }
    void TearDown() override {
        masterpal = saved;
        current_palette = saved_current;
        close_test_window();
        ScriptTest::TearDown();
    }
    MasterPalette saved{};
    int saved_current = 0;
};

TEST_F(PaletteCommands, GreyscaleIsTheRoundedMeanOfTheChannels) {
    // RGBcolor lists blue first, then green and red. The mean here is 61 / 3 = 20.33, which gives
    // 20; the next entry is 4 / 3 = 1.33, which gives 1.
    masterpal[3] = RGBcolor{31, 20, 10, 255};  // red 10, green 20, blue 31
    masterpal[4] = RGBcolor{2, 1, 1, 255};
    masterpal[5] = RGBcolor{5, 0, 0, 255};     // 5 / 3 is nearer 2
    masterpal[6] = RGBcolor{9, 9, 9, 255};
    // Called directly, the function takes its first and last index from script_args, as it would
    // when run as a command.
    script_args[0] = 3;
    script_args[1] = 5;
    greyscale_palette();
    EXPECT_EQ(masterpal[3], (RGBcolor{20, 20, 20, 255}));
    EXPECT_EQ(masterpal[4], (RGBcolor{1, 1, 1, 255}));
    EXPECT_EQ(masterpal[5], (RGBcolor{2, 2, 2, 255}));
    EXPECT_EQ(masterpal[6], (RGBcolor{9, 9, 9, 255})) << "past the range";

    masterpal[255] = RGBcolor{0, 0, 30, 255};
    // 300 is held to 255 while 200 stays, so the range 255 to 200 is empty and nothing changes. In
    // the next call 999 is held to 255, and entry 255 becomes 30 / 3 = 10 in each channel.
    run_fresh("do(cmd109(300, 200))");  // first above last once both are held to 0..255
    EXPECT_EQ(masterpal[255], (RGBcolor{0, 0, 30, 255}));
    run_fresh("do(cmd109(254, 999))");
    EXPECT_EQ(masterpal[255], (RGBcolor{10, 10, 10, 255}));
}

TEST_F(PaletteCommands, TweakAddsFourStepsAnAmountAndClamps) {
    masterpal[0] = RGBcolor{10, 100, 250, 255};
    masterpal[1] = RGBcolor{10, 100, 250, 255};
    // Amounts come in the order red, green, blue, unlike the colour's own layout. Red goes from
    // 250 to 254, and blue from 10 - 280 to 0. The last two arguments are the range, so entry 1 is
    // untouched.
    tweak_palette(1, 0, -70, 0, 0);
    EXPECT_EQ(masterpal[0], (RGBcolor{0, 100, 254, 255}));
    EXPECT_EQ(masterpal[1], (RGBcolor{10, 100, 250, 255}));
    // Four times these amounts does not fit in 32 bits, so the result must clamp rather than
    // overflow: red ends at 255 and green at 0, while blue is simply 10 + 8 = 18.
    tweak_palette(INT32_MAX, INT32_MIN, 2, 1, 1);
    EXPECT_EQ(masterpal[1], (RGBcolor{18, 0, 255, 255}));
}

TEST_F(PaletteCommands, TweakPaletteChecksTheIndices) {
    masterpal[7] = RGBcolor{0, 0, 0, 255};
    // Unlike the greyscale command, this one refuses a range with a bad index instead of trimming
    // it. Only the third call takes effect, adding 2 * 4 = 8 to red.
    run_fresh("do(cmd104(1, 1, 1, 7, 256), cmd104(1, 1, 1, -1, 7), cmd104(2, 0, 0, 7, 7))");
    EXPECT_EQ(masterpal[7], (RGBcolor{0, 0, 8, 255}));
    const std::string log = read_log();
    EXPECT_NE(log.find("tweakpalette: invalid end pal index 256"), std::string::npos) << log;
    EXPECT_NE(log.find("tweakpalette: invalid start pal index -1"), std::string::npos) << log;
}

TEST_F(PaletteCommands, ColoursAsLevelsAndAsPackedValues) {
    struct Case {
        const char* setup;
        const char* expression;
        int32_t value;
    };
    // A level above 0 is written as level * 4 + 3 and read as a quarter of the byte, rounded, so a
    // round trip may come back one higher: 15 becomes byte 63, which reads as 15.75, so 16. Packed
    // values hold red, green and blue from high to low under a top byte of 255, which makes them
    // negative as signed numbers.
    const Case cases[] = {
        {"cmd106(9, 0, 63)", "cmd105(9, 0)", 64},   // byte 255, a level of 63.75
        {"cmd106(9, 0, 70)", "cmd105(9, 0)", 64},   // clamped to 63
        {"cmd106(9, 1, 0)", "cmd105(9, 1)", 0},
        {"cmd106(9, 2, 15)", "cmd105(9, 2)", 16},   // byte 63
        {"cmd106(9, 2, -4)", "cmd105(9, 2)", 0},
        {"cmd264(9, 250)", "cmd105(9, 2)", 62},     // 62.5: halves go to even
        {"cmd264(9, 254)", "cmd105(9, 2)", 64},     // 63.5
        {"cmd264(9, 0)", "cmd263(9)", int32_t(0xFF000000u)},
        {"cmd264(9, 1193046)", "cmd263(9)", int32_t(0xFF123456u)},  // 0x123456
        {"", "cmd105(256, 0)", 0},
        {"", "cmd105(9, 3)", 0},
        {"", "cmd263(-1)", 0},
        {"", "cmd265(300, -5, 128)", int32_t(0xFFFF0080u)},
        {"", "cmd265(255, 0, 128)", int32_t(0xFFFF0080u)},
        {"", "cmd266(cmd265(1, 2, 3), 0)", 1},
        {"", "cmd266(cmd265(1, 2, 3), 1)", 2},
        {"", "cmd266(cmd265(1, 2, 3), 2)", 3},
        {"", "cmd266(cmd265(1, 2, 3), 3)", 0},
    };
    for (const Case& c : cases) {
        // Reset for each case. Left at 200, a channel would read as level 50, which no case
        // expects, so a setup without effect would show.
        masterpal[9] = RGBcolor{200, 200, 200, 255};
        EXPECT_EQ(value_of(c.expression, c.setup), c.value) << c.setup << " " << c.expression;
    }
    masterpal[9] = RGBcolor{1, 2, 3, 4};
    run_fresh("do(cmd106(256, 0, 63), cmd106(9, 3, 63), cmd264(256, 0))");
    EXPECT_EQ(masterpal[9], (RGBcolor{1, 2, 3, 4})) << "an index or component out of range changes nothing";
}

TEST_F(PaletteCommands, FadeOutTakesLevelsAndFadeInGoesBackToTheMasterPalette) {
    // Level 63 gives 63 * 4 + 3 = 255 and level 0 gives 0, so the last palette pushed is pure red
    // in every entry.
    run_fresh("do(cmd75(63, 0, 0))");
    const auto& pushes = testgfx_state().palettes;
    ASSERT_FALSE(pushes.empty());
    for (const RGBcolor& c : pushes.back().colours) ASSERT_EQ(rgb_of(c), (std::array<int, 3>{255, 0, 0})) << "pure red";
    EXPECT_FALSE(faded_in);

    run_fresh("do(cmd75(1, 100, -3))");  // 1 becomes 7; 100 and -3 are held to a byte
    EXPECT_EQ(rgb_of(testgfx_state().palettes.back().colours[0]), (std::array<int, 3>{7, 255, 0}));

    // A colour distinct from the last fade, so that the final push can only match if it came from
    // the master palette in memory.
    masterpal[2] = RGBcolor{40, 50, 60, 255};
    run_fresh("do(cmd76())");
    EXPECT_TRUE(faded_in);
    EXPECT_EQ(rgb_of(testgfx_state().palettes.back().colours[2]), rgb_of(masterpal[2]));
}

TEST_F(PaletteCommands, LoadPaletteChangesMemoryAndUpdatePaletteShowsIt) {
    MasterPalette other{};
    other.fill(RGBcolor{0, 0, 0, 255});
    other[1] = RGBcolor{11, 22, 33, 255};
    savepalette(other, 0);
    savepalette(other, 1);
    gen[genMaxMasterPal] = 1;
    current_palette = 0;
    // Palette 1 is the last one, so 2 and -1 are refused and the entry stays black.
    run_fresh("do(cmd268(2), cmd268(-1))");
    EXPECT_EQ(masterpal[1], (RGBcolor{0, 0, 0, 255})) << "no such palette";

    // Loading fills only the palette in memory; the output keeps its old colours until cmd107
    // runs. The current palette number also stays 0, which decides what cmd103 brings back below.
    run_fresh("do(cmd268(1))");
    EXPECT_EQ(rgb_of(masterpal[1]), rgb_of(other[1]));
    EXPECT_NE(rgb_of(output_palette()[1]), rgb_of(other[1])) << "not shown yet";
    EXPECT_EQ(current_palette, 0);
    run_fresh("do(cmd107())");
    EXPECT_EQ(rgb_of(output_palette()[1]), rgb_of(other[1]));

    // Blackened again because both saved palettes are alike, so without this the reload could not
    // be told from no change.
    masterpal[1] = RGBcolor{0, 0, 0, 255};
    run_fresh("do(cmd103())");
    EXPECT_EQ(rgb_of(masterpal[1]), rgb_of(other[1])) << "palette 0 again";
}

}  // namespace
