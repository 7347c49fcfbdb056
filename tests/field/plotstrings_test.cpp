// plotstrings_test.cpp - drawing the shown script strings on the drawn page
#include "field/plotstrings.h"

#include <set>

#include <gtest/gtest.h>

#include "gamedata/uicolors.h"
#include "presentation/textprint.h"
#include "support/uifixture.h"

namespace {

class PlotStrings : public UiTest {
protected:
    // The strings are global, so a shown one left behind would be drawn in the next test too.
    void TearDown() override {
        plotstrings.fill(PlotString{});
        UiTest::TearDown();
    }
    // The colours in a rectangle of the drawn page.
    static std::set<int> colours_in(int x0, int y0, int w, int h) {
        // A set drops repeats, so comparing it whole proves both that the expected colours are
        // there and that no other colour is.
        std::set<int> seen;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) seen.insert(readpixel(page(dpage), x, y));
        return seen;
    }
};

TEST_F(PlotStrings, ShownStringsArePlainOnTheirBackgroundOrOutlined) {
    // The fields are text, x, y, text colour, background colour and bits. Entries 0 and 99 are the
    // two ends of the table.
    plotstrings[0] = {"A", 10, 10, 50, 60, kPlotStringShown | kPlotStringPlain};
    plotstrings[7] = {"B", 100, 10, 70, 60, kPlotStringShown};
    plotstrings[99] = {"C", 200, 10, 80, 60, kPlotStringPlain};  // not shown
    clearpage(dpage, 0);
    draw_plotstrings();

    EXPECT_EQ(colours_in(10, 10, 8, 8), (std::set<int>{50, 60})) << "the plain font fills its cell with bgcol";
    // The area starts two pixels outside the text position and is 12 pixels wide, so an outline
    // around the 8 by 8 cell falls inside it.
    const std::set<int> outlined = colours_in(98, 8, 12, 12);
    EXPECT_TRUE(outlined.count(70)) << "the text in its colour";
    EXPECT_FALSE(outlined.count(60)) << "no background";
    EXPECT_GE(outlined.size(), 3u) << "the page's 0, the text and its outline";
    EXPECT_EQ(colours_in(190, 0, 40, 30), (std::set<int>{0})) << "a string not shown is not drawn";
}

TEST_F(PlotStrings, ResettingTheColourGivesEveryStringUiColour13) {
    plotstrings[0] = {"A", 10, 10, 50, 60, kPlotStringShown | kPlotStringPlain};
    // Changing the last entry shows that the reset reaches the end of the table.
    plotstrings[99].col = 7;
    reset_plotstrings_color();
    for (const PlotString& s : plotstrings) EXPECT_EQ(s.col, uicolor_of(13));
    EXPECT_EQ(plotstrings[0].bgcol, 60);
    // Plain text printed now is UI colour 13 on colour 0, which leaves the page.
    clearpage(dpage, 5);
    // With the page at 5, a background painted in colour 0 would put 0 into the set.
    print_plain("A", 10, 10, dpage);
    EXPECT_EQ(colours_in(10, 10, 8, 8), (std::set<int>{uicolor_of(13), 5}));
}

}  // namespace
