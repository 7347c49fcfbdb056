// listmenus_test.cpp - drawing list rows and scroll bars
#include "ui/listmenus.h"

#include <set>
#include <string>

#include "foundation/typedvectors.h"
#include "support/capture_screens.h"
#include "support/exitguard.h"
#include "support/uifixture.h"
#include "ui/boxes.h"
#include "ui/menuitems.h"
#include "ui/menustate.h"

namespace {

// Draws captions and menu items with standardmenu and scroll bars with the two scroll bar
// functions, then reads the page back and compares pixels. Nothing is checked through the drawing
// calls themselves: colour 0 is the cleared background, and expected values such as 101 or 114 are
// UI colour numbers plus 100. A MenuState carries the list between calls; its size is one less
// than the number of rows, and its last is the highest index, not a count. Tests that draw more
// than once on page 0 must clear it or allow for the ink already there.
class ListMenuTest : public UiTest {
protected:
    // What print_plain draws for the text in the colour, on a clear page 3.
    static std::vector<std::string> plain_text(const std::string& text, int colour, int x, int y) {
        frame_clear(page(3), 0);
        set_text_color(colour, 0);
        print_plain(text, x, y, 3, true);
        return pixels_of(page(3));
    }
    // Scans the 8 pixel lines of one text row over the full page width. Colour 0 is left out, so
    // an empty set means that nothing was drawn in the row.
    static std::set<int> colours_in_row(int pagenum, int y0) {
        std::set<int> found;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = 0; x < 320; ++x)
                if (int c = readpixel(x, y, pagenum)) found.insert(c);
        return found;
    }
    // The bounds are inclusive, and each caption carries its own index, so the text drawn shows
    // which element was used.
    static StrArray captions(int n) {
        StrArray c(0, n - 1);
        for (int i = 0; i < n; ++i) c[i] = "Item" + std::to_string(i);
        return c;
    }
};

TEST_F(ListMenuTest, CaptionListFromThirdItemKeepsItsState) {
    const StrArray c = captions(10);
    MenuState state;
    state.first = 3;
    state.last = 9;
    state.top = 3;
    state.pt = 5;
    // Size 2 means three rows, so with top 3 the page holds captions 3, 4 and 5, and the cursor is
    // on the last of them.
    state.size = 2;
    // The last argument makes the list inactive. The cursor row then has the plain colour, which
    // lets the reference below use 101 for every row.
    standardmenu(c, state, 10, 20, 0, false, false);
    EXPECT_EQ(state.first, 3);
    EXPECT_EQ(state.top, 3);
    EXPECT_EQ(state.pt, 5);
    // Row 0 shows caption 3, row 2 caption 5, and nothing below the rows.
    frame_clear(page(2), 0);
    for (int i = 0; i < 3; ++i) {
        set_text_color(101, 0);
        print_plain(c[3 + i], 10, 20 + 8 * i, 2);
    }
    // Comparing whole pages also catches a fourth row or a stray pixel anywhere else.
    EXPECT_EQ(pixels_of(page(0)), pixels_of(page(2)));
}

TEST_F(ListMenuTest, ColoursOfTheRows) {
    BasicMenuItem* items = nullptr;
    new_basic_menu_item_vector(&items, 5);
    const char* texts[] = {"plain", "disabled", "cursor", "coloured", "dis cursor"};
    for (int i = 0; i < 5; ++i) items[i].text = texts[i];
    items[1].disabled = -1;
    items[3].col = 44;
    // Item 4 is disabled and later also gets the cursor, which must give a colour pair of its own
    // rather than 102 or 103 and 104.
    items[4].disabled = -1;
    MenuState state;
    state.last = 4;
    state.size = 4;
    state.pt = 2;
    standardmenu(items, state, 0, 0, 0, false, false);
    EXPECT_EQ(colours_in_row(0, 0), std::set<int>{101});
    EXPECT_EQ(colours_in_row(0, 8), std::set<int>{102});
    EXPECT_EQ(colours_in_row(0, 16), std::set<int>{101}) << "inactive: no cursor colour";
    // An item's own colour replaces the plain 101.
    EXPECT_EQ(colours_in_row(0, 24), std::set<int>{44});

    // Active: the cursor item blinks, one phase per draw.
    auto colours_over_two_draws = [&](int pt) {
        std::set<int> found;
        // Two draws in a row show both phases, whichever one the blink happens to be in when the
        // lambda is called.
        for (int draw = 0; draw < 2; ++draw) {
            // Without the clear, ink from the draw before would stay under the new one and mix its
            // colours into the set.
            frame_clear(page(0), 0);
            state.pt = pt;
            standardmenu(items, state, 0, 0, 0, false, true);
            const auto row = colours_in_row(0, 8 * pt);
            found.insert(row.begin(), row.end());
        }
        return found;
    };
    const std::set<int> cursor = colours_over_two_draws(2);
    const std::set<int> disabled_cursor = colours_over_two_draws(4);
    EXPECT_EQ(cursor, (std::set<int>{103, 104}));
    EXPECT_EQ(disabled_cursor, (std::set<int>{105, 106}));
    array_free(&items);
}

TEST_F(ListMenuTest, BackgroundHighlightAndWidthLimit) {
    SimpleMenuItem* items = nullptr;
    // An empty caption draws no ink, so its row shows the highlight bar alone.
    append_simple_menu_item(&items, "");
    append_simple_menu_item(&items, "Wide caption here");
    items[1].bgcol = 77;
    MenuState state;
    state.last = 1;
    state.size = 1;
    state.pt = 0;
    // The 50 limits the rows to columns 20 to 69, and the final true turns on the highlight bar
    // behind the cursor item.
    standardmenu(items, state, 20, 10, 0, false, true, 50, true);
    // The empty caption's bar is 9999 wide, cut at the width limit.
    EXPECT_EQ(row_runs(page(0), 10, 0, 319), "0x20 107x50 0x250");
    // The background fills the row's width; the text is cut there too.
    std::set<int> row_colours;
    int background = 0;
    for (int y = 18; y < 26; ++y)
        for (int x = 20; x < 70; ++x) {
            row_colours.insert(readpixel(x, y, 0));
            background += readpixel(x, y, 0) == 77;
        }
    // Colour 0 is missing from the set, so no gap is left between the letters or after them.
    EXPECT_EQ(row_colours, (std::set<int>{77, 101}));
    // The area has 50 x 8 = 400 pixels; more than half must be background, so the text has not
    // simply been drawn over a few of them.
    EXPECT_GT(background, 200);
    EXPECT_EQ(readpixel(19, 18, 0), 0);
    int ink_past_limit = 0;
    for (int y = 18; y < 26; ++y)
        for (int x = 70; x < 320; ++x) ink_past_limit += readpixel(x, y, 0) != 0;
    EXPECT_EQ(ink_past_limit, 0);
    EXPECT_EQ(cliprect.left, 0) << "the clip is given back";
    EXPECT_EQ(cliprect.right, 319);
    array_free(&items);
}

TEST_F(ListMenuTest, OutlinedRows) {
    StrArray c = captions(1);
    MenuState state;
    state.last = 0;
    state.size = 0;
    standardmenu(c, state, 4, 4, 0, true, false);
    const auto row = colours_in_row(0, 4);
    EXPECT_TRUE(row.count(101)) << "the text";
    // The checks ask only that both colours occur, as the outline's exact shape is not the point
    // here.
    EXPECT_TRUE(row.count(114)) << "its outline in UI colour 14";
}

TEST_F(ListMenuTest, ItemFormRefusesAStateNotFromZero) {
    CaptureScreens screens;
    BasicMenuItem* items = nullptr;
    new_basic_menu_item_vector(&items, 3);
    MenuState state;
    // The caption form accepts a first above 0, but the item form must report it.
    state.first = 1;
    state.last = 2;
    standardmenu(items, state, 0, 0, 0, false, true);
    ASSERT_EQ(screens.errors.size(), 1u);
    EXPECT_EQ(screens.errors[0].message.substr(0, 82),
              "Programmer error: standardmenu: state.first <> 0 not supported for BasicMenuItem m");
    EXPECT_FALSE(screens.errors[0].fatal);
    // All 64000 pixels are still 0, so the refusal comes before any row is drawn.
    EXPECT_EQ(count_colour(page(0), 0), 320 * 200);
    expect_logged_errors();
    array_free(&items);
}

TEST_F(ListMenuTest, ShadedFlagsMustCoverTheCaptions) {
    const StrArray c = captions(4);
    // Flags 0 to 3 match the captions one to one, and only caption 1 is shaded.
    IntArray shaded(0, 3);
    shaded[1] = -1;
    MenuState state;
    state.last = 3;
    state.size = 3;
    standardmenu(c, state, shaded, 0, 0, 0, false, false);
    EXPECT_EQ(colours_in_row(0, 8), std::set<int>{102}) << "shaded captions are drawn disabled";
    EXPECT_EQ(colours_in_row(0, 0), std::set<int>{101});

    // The flags end at 2 while state.last is 3, so caption 3 has none and the program must end
    // with exit code 1.
    IntArray short_flags(0, 2);
    EXPECT_PROGRAM_EXIT(standardmenu(c, state, short_flags, 0, 0, 0, false, false), 1,
                        "error: standardmenu: shaded\\(\\) too small");
    expect_logged_errors();
}

TEST_F(ListMenuTest, OlderFormIsAnActiveListFromZero) {
    const StrArray c = captions(5);
    // The loose numbers stand for the state: last 4, cursor 2, and both size and top 1, which
    // gives two rows starting at caption 1.
    standardmenu(c, 4, 1, 2, 1, 0, 0, 0, false);
    // Rows: caption 1, then caption 2 under the cursor.
    EXPECT_EQ(colours_in_row(0, 0), std::set<int>{101});
    const auto cursor = colours_in_row(0, 8);
    // One draw shows a single blink phase, and either is right.
    EXPECT_TRUE(cursor == std::set<int>{103} || cursor == std::set<int>{104});
    EXPECT_TRUE(colours_in_row(0, 16).empty());
}

TEST_F(ListMenuTest, HugeListsDrawOnlyThePage) {
    StrArray c = captions(3);
    MenuState state;
    state.first = 0;
    state.last = INT32_MAX;
    state.size = INT32_MAX;
    // Top plus size is far beyond 32 bits here, so the loop over the rows must not rely on that
    // sum.
    state.top = INT32_MAX - 1;
    state.pt = INT32_MAX;
    standardmenu(c, state, 0, 0, 0, false, true);  // every caption past the array is empty
    state.top = -5;
    // Indexes below the array and rows above the page have to be passed over without a crash.
    standardmenu(c, state, 0, -100, 0, false, true);
    state.top = 0;
    standardmenu(c, state, 0, 0, 0, false, true);
    EXPECT_EQ(colours_in_row(0, 16), std::set<int>{101});
    // The page is not cleared between the three draws, so none of them may have left ink in the
    // fourth row.
    EXPECT_TRUE(colours_in_row(0, 24).empty());
}

TEST_F(ListMenuTest, ScrollbarThumbAndTrack) {
    MenuState state;
    state.first = 0;
    state.last = 29;
    // Ten of the 30 items are visible, so the thumb takes a third of the track.
    state.size = 9;
    state.top = 10;
    draw_scrollbar(state, RectType{100, 50, 80, 100}, 2, 0);
    // Track at x + w - 6, from y + 2, 96 high; thumb 96 / 30 x 10 = 32 high
    // from 52 + round(3.2 x 10).
    EXPECT_EQ(column_runs(page(0), 174, 40, 160), "0x12 100x32 123x32 100x32 0x13");
    EXPECT_EQ(row_runs(page(0), 100, 170, 180), "0x4 123x4 0x3");

    // Every item visible from the top: no bar.
    frame_clear(page(0), 0);
    state.last = 4;
    state.size = 10;
    state.top = 0;
    draw_scrollbar(state, RectType{0, 0, 100, 100}, 0, 0);
    draw_fullscreen_scrollbar(state, 0, 0);
    EXPECT_EQ(count_colour(page(0), 0), 320 * 200);
    // The last argument gives an item count of 0, which must not lead to a division by it.
    draw_scrollbar(state, RectType{0, 0, 100, 100}, 0, 0, 0);
    EXPECT_EQ(count_colour(page(0), 0), 320 * 200) << "no items";

    state.last = 39;
    state.size = 9;
    draw_fullscreen_scrollbar(state, 1, 0);
    // The track is 196 high from y 2. Ten of 40 items give a thumb of 196 / 40 x 10 = 49, at the
    // very top because top is still 0.
    EXPECT_EQ(column_runs(page(0), 314, 0, 199), "0x2 121x49 100x147 0x2");
}

}  // namespace
