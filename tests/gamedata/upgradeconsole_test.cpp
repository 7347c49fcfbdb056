// upgradeconsole_test.cpp - the upgrade's console on the shown page: its
// band, its lines, wrapping, scrolling and when the page is presented
#include "gamedata/upgradeconsole.h"

#include <gtest/gtest.h>

#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "support/upgradefixture.h"

namespace {

constexpr int kFill = 5;

class UpgradeConsoleTest : public UpgradeTest {
protected:
    void SetUp() override {
        UpgradeTest::SetUp();
        set_text_color(15, 0);
        clearpage(vpage, 9);
    }
    static Frame* shown() { return vpages[size_t(vpage)]; }
    // Rows y0..y1 of the shown page, one string of colours per row.
    static std::vector<std::string> rows(int y0, int y1) {
        std::vector<std::string> out;
        for (int y = y0; y <= y1; ++y) {
            std::string row;
            for (int x = 0; x < shown()->w; ++x) row += char(readpixel(shown(), x, y));
            out.push_back(row);
        }
        return out;
    }
    static bool rows_all(int y0, int y1, int colour) {
        for (const std::string& r : rows(y0, y1))
            if (r != std::string(r.size(), char(colour))) return false;
        return true;
    }
};

TEST_F(UpgradeConsoleTest, StartFillsItsBandOfTheShownPage) {
    upgrade_console_start(20, 40, kFill);
    EXPECT_TRUE(rows_all(0, 19, 9));
    EXPECT_TRUE(rows_all(20, 59, kFill));
    EXPECT_TRUE(rows_all(60, 199, 9));
    EXPECT_EQ(upgrade_console.y, 20);
    EXPECT_EQ(presents(), 0);
}

TEST_F(UpgradeConsoleTest, FillMinusOneIsTheBackgroundUiColour) {
    presentation_hooks.ui_colour = [](int k) { return k == kUiBackground ? 77 : 0; };
    upgrade_console_start(20, 180, -1);
    EXPECT_EQ(upgrade_console.colour, 77);
    EXPECT_EQ(readpixel(shown(), 0, 20), 77);
}

TEST_F(UpgradeConsoleTest, LinesAndColumns) {
    upgrade_console_start(20, 180, kFill);
    upgrade_console_newline("abc");  // the line is empty: no new line first
    EXPECT_EQ(upgrade_console.y, 20);
    EXPECT_EQ(upgrade_console.x, 24);
    EXPECT_FALSE(rows_all(20, 27, kFill));
    upgrade_console_print("de");
    EXPECT_EQ(upgrade_console.x, 40);
    upgrade_console_newline("f");
    EXPECT_EQ(upgrade_console.y, 28);
    EXPECT_EQ(upgrade_console.x, 8);
    EXPECT_EQ(presents(), 3);
}

// A line built of prints that end in "," shows once, when it is done.
TEST_F(UpgradeConsoleTest, ATrailingCommaDelaysPresenting) {
    upgrade_console_start(20, 180, kFill);
    upgrade_console_print("Loading,");
    upgrade_console_print(" more,  ");  // blanks after the comma do not count
    EXPECT_EQ(presents(), 0);
    upgrade_console_print(" done");
    ASSERT_EQ(presents(), 1);
    EXPECT_EQ(backend().presents[0].pixels[size_t(30) * 320], kFill);  // the band is on screen
}

TEST_F(UpgradeConsoleTest, TextPastTheRightEdgeWrapsAndPresents) {
    upgrade_console_start(20, 180, kFill);
    upgrade_console_print(std::string(38, 'x'));
    EXPECT_EQ(upgrade_console.x, 304);
    upgrade_console_print("abc,");  // 304 + 24 > 320
    EXPECT_EQ(upgrade_console.y, 28);
    EXPECT_EQ(upgrade_console.x, 32);
    EXPECT_EQ(presents(), 2);  // the wrap shows the line despite its ","

    // A long text at column 0 is not wrapped: it is clipped at the edge.
    upgrade_console_newline(std::string(50, 'y'));
    EXPECT_EQ(upgrade_console.y, 36);
}

// A full band moves up 16 rows, its last 16 rows blank, and the line goes on.
TEST_F(UpgradeConsoleTest, AFullBandScrollsSixteenRows) {
    upgrade_console_start(20, 40, kFill);
    const char* const texts[] = {"AAAA", "BBBB", "CCCC", "DDDD"};
    for (const char* t : texts) upgrade_console_newline(t);
    EXPECT_EQ(upgrade_console.y, 44);
    const std::vector<std::string> line_c = rows(36, 43);
    const std::vector<std::string> line_d = rows(44, 51);
    ASSERT_FALSE(rows_all(44, 51, kFill));

    upgrade_console_newline("EEEE");  // row 52 reaches top + height - 8
    EXPECT_EQ(upgrade_console.y, 36);
    EXPECT_EQ(rows(20, 27), line_c);
    EXPECT_EQ(rows(28, 35), line_d);
    EXPECT_FALSE(rows_all(36, 43, kFill));  // the new line
    EXPECT_NE(rows(36, 43), line_c);
    EXPECT_TRUE(rows_all(44, 59, kFill));
    EXPECT_TRUE(rows_all(60, 199, 9));  // the page below the band is untouched
    EXPECT_TRUE(rows_all(0, 19, 9));
}

TEST_F(UpgradeConsoleTest, WithoutAPageOnlyThePositionMoves) {
    upgrade_console_start(20, 40, kFill);
    Frame* page = vpages[size_t(vpage)];
    vpages[size_t(vpage)] = nullptr;
    for (int i = 0; i < 6; ++i) upgrade_console_newline("text");
    vpages[size_t(vpage)] = page;
    EXPECT_EQ(presents(), 0);
    EXPECT_LT(upgrade_console.y, 60);
}

}  // namespace
