// colorbrowser_test.cpp - the colour grid and its cell arithmetic (F1 and the
// help it shows: helpviewer_test.cpp)
#include "ui/colorbrowser.h"

#include <deque>
#include <string>
#include <vector>

#include "presentation/fonts.h"
#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/videopages.h"
#include "support/inputfixture.h"
#include "support/pixels.h"

namespace {

// The player's keys, one per frame: each time a page is shown, the key
// pressed before goes up and the next one goes down.
std::deque<int> frame_keys;
int held = 0;
void show_then_press(const unsigned char* pixels, int width, int height) {
    testgfx_showpage(pixels, width, height);
    if (held) testgfx_release_key(held);
    held = 0;
    if (!frame_keys.empty()) {
        held = frame_keys.front();  // 0: a frame without a key
        frame_keys.pop_front();
        if (held) testgfx_press_key(held);
    }
}

class ColorBrowserTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        gfx_backend_slots.gfx_showpage = show_then_press;
        presentation_hooks.ui_colour = [](int k) { return k == 0 ? 0 : 100 + k; };
        frame_keys.clear();
        held = 0;
    }
    static int browse(int start, std::initializer_list<int> keys) {
        frame_keys.assign(keys.begin(), keys.end());
        return color_browser(start);
    }
};

TEST_F(ColorBrowserTest, RightWrapsToTheFirstColumnOfTheRow) {
    EXPECT_EQ(browse(255, {kScRight, kScEnter}), 240);
}

TEST_F(ColorBrowserTest, KeysMoveAndWrap) {
    struct Case {
        int start;
        std::vector<int> keys;
        int result;
    };
    const Case cases[] = {
        {0, {kScUp, kScLeft, kScSpace}, 255},
        {17, {kScDown, kScDown, kScRight, kScEnter}, 50},
        {5, {kScLeft, kScEsc}, 5},  // cancelled: the start colour
        {300, {kScEnter}, 44},      // wrapped into the grid
        {-1, {kScEnter}, 255},
    };
    for (const Case& c : cases) {
        frame_keys.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(color_browser(c.start), c.result) << "from " << c.start;
    }
}

TEST_F(ColorBrowserTest, DrawsTheGridWithTheCursorEdged) {
    const int vp = vpage, dp = dpage;
    EXPECT_EQ(browse(18, {kScEnter}), 18);
    ASSERT_FALSE(backend().presents.empty());
    const TestPresent& shown = backend().presents[0];
    auto at = [&](int x, int y) { return shown.pixels[size_t(y * shown.width + x)]; };
    EXPECT_EQ(at(64, 0), 0);
    EXPECT_EQ(at(64 + 12 * 5 + 6, 12 * 3 + 6), 53);
    EXPECT_EQ(at(64 + 12 * 15 + 11, 12 * 15 + 11), 255);
    EXPECT_EQ(at(63, 100), 0) << "cleared left of the grid";
    // Colour 18's square (column 2, row 1) under the cursor: its edge in
    // the blink colour of the first frame, 0, its inside colour 18.
    EXPECT_EQ(at(64 + 24, 12), 0);
    EXPECT_EQ(at(64 + 24 + 5, 12 + 5), 18);
    EXPECT_EQ(vpage, vp) << "the pages are given back";
    EXPECT_EQ(dpage, dp);
}

TEST_F(ColorBrowserTest, EdgeBlinksThroughTheColours) {
    browse(18, {0, 0, kScEnter});  // two frames without a key
    ASSERT_GE(backend().presents.size(), 3u);
    for (int frame = 0; frame < 3; ++frame) {
        const TestPresent& shown = backend().presents[size_t(frame)];
        EXPECT_EQ(shown.pixels[size_t(12 * shown.width + 64 + 24)], frame) << "frame " << frame;
    }
}

TEST(GridCells, XYFromIntWrapsAndIntFromXYClamps) {
    struct Case {
        int n, x, y;
    };
    const Case cases[] = {{0, 0, 0}, {17, 1, 1}, {255, 15, 15}, {-1, 15, 15}, {256, 0, 0}, {-257, 15, 15}};
    for (const Case& c : cases) {
        const XYPair p = xy_from_int(c.n, 16, 16);
        EXPECT_EQ(p.x, c.x) << c.n;
        EXPECT_EQ(p.y, c.y) << c.n;
    }
    EXPECT_EQ(xy_from_int(7, 3, 2).x, 1);
    EXPECT_EQ(xy_from_int(7, 3, 2).y, 0);
    EXPECT_EQ(xy_from_int(5, 0, 4).x, 0) << "an empty grid";
    EXPECT_EQ(int_from_xy(3, 2, 16, 16), 35);
    EXPECT_EQ(int_from_xy(20, 20, 16, 16), 255);
    EXPECT_EQ(int_from_xy(-3, 0, 16, 16), 0);
    EXPECT_EQ(int_from_xy(INT32_MAX, INT32_MAX, 16, 16), 255);
}

}  // namespace
