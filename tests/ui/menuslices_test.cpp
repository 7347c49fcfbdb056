// menuslices_test.cpp - Menu and MenuItem slices: ordinals, the blinking
// selected item, disabled items, items away from a menu
#include "ui/menuslices.h"

#include <gtest/gtest.h>

#include "support/slicetypesfixture.h"

namespace {

using MenuSliceTest = SliceTypesTest;

// Builds menus with item children, draws them to page 0 and reads the pixels back to learn which
// colour each caption took. Items are made under their parent and updated before drawing, then
// ink_of searches the area each one covers on the page. The page has to be cleared to 0 before a
// drawing whose colours are compared, since the search takes the first coloured pixel it meets.
Slice* item(Slice* parent, const std::string& caption, bool disabled = false) {
    MenuItemSliceData init;
    init.caption = caption;
    init.disabled = disabled ? -1 : 0;
    init.ordinal = 99;  // not the caller's to give
    Slice* sl = NewMenuItemSlice(parent, init);
    UpdateMenuItemSlice(sl);
    return sl;
}

// The colour of the item's caption as last drawn: its glyphs' main colour.
int ink_of(const Frame* f, const Slice* sl) {
    // Looks through ten rows from the item's top, left to right, and stops at the first pixel that
    // is neither background nor outline. A result of 0 means no caption was found there.
    for (int y = sl->ScreenY; y < sl->ScreenY + 10; ++y)
        for (int x = sl->ScreenX; x < sl->ScreenX + sl->Width; ++x) {
            const int c = readpixel(f, x, y);
            if (c != 0 && c != 114) return c;  // 114: the outline
        }
    return 0;
}

TEST_F(MenuSliceTest, TheSelectedItemBlinksAndTheOthersShowWhetherTheyAreEnabled) {
    Slice* menu = tree(slMenu);
    GetMenuSliceData(menu)->selected = 1;
    Slice* items[3] = {item(menu, "Zero"), item(menu, "One"), item(menu, "Two", true)};
    // Items ten pixels apart keep the ten-row search areas of ink_of from overlapping, so one
    // caption's colour is never taken for another's.
    items[1]->Y = 10;
    items[2]->Y = 20;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetMenuItemSliceData(items[i])->ordinal, i);
    EXPECT_EQ(items[0]->Width, textwidth("Zero"));

    std::vector<int> selected, plain, disabled;
    // Nothing but the drawing itself happens between passes, so the blink phase advances once for
    // each DrawSlice of the menu. The first pass already shows 104, the second 103, and so on.
    for (int frame = 0; frame < 4; ++frame) {
        frame_clear(page(0), 0);
        DrawSlice(menu, 0);
        plain.push_back(ink_of(page(0), items[0]));
        selected.push_back(ink_of(page(0), items[1]));
        disabled.push_back(ink_of(page(0), items[2]));
    }
    EXPECT_EQ(selected, (std::vector<int>{104, 103, 104, 103})) << "UI colour words 3 + the menu's blink phase";
    EXPECT_EQ(plain, (std::vector<int>(4, 113)));
    EXPECT_EQ(disabled, (std::vector<int>(4, 102)));
}

TEST_F(MenuSliceTest, AnItemAwayFromAMenuHasOrdinalZeroAndDrawsUnselected) {
    Slice* orphan = roots.emplace_back(NewMenuItemSlice(nullptr));
    EXPECT_EQ(GetMenuItemSliceData(orphan)->ordinal, 0);
    GetMenuItemSliceData(orphan)->caption = "Lone";
    // The caption was written straight into the record. The update comes before the drawing
    // because ink_of searches only as many columns as the slice is wide.
    UpdateMenuItemSlice(orphan);
    DrawSlice(orphan, 0);
    EXPECT_EQ(ink_of(page(0), orphan), 113);

    Slice* box = tree(slContainer);
    Slice* under_box = item(box, "Boxed");
    frame_clear(page(0), 0);
    DrawSlice(box, 0);
    EXPECT_EQ(ink_of(page(0), under_box), 113) << "a Container has no selection to show";
    EXPECT_EQ(read_log(), "");
}

TEST_F(MenuSliceTest, SavingAndLoadingAreNotKept) {
    UpdateMenuItemSlice(nullptr);
    Slice* menu = tree(slMenu);
    Slice* it = item(menu, "x");
    // Save and Load are called through the slice's own operations, as generic slice code would.
    // Each of the four only logs that it is not implemented, and the null file pointer is
    // accepted.
    menu->Save(menu, nullptr);
    menu->Load(menu, nullptr);
    it->Save(it, nullptr);
    it->Load(it, nullptr);
    const std::string log = read_log();
    for (const char* text : {"UpdateMenuItemSlice null ptr", "SaveMenuSlice not implemented",
                             "LoadMenuSlice not implemented", "SaveMenuItemSlice not implemented",
                             "LoadMenuItemSlice not implemented"})
        EXPECT_EQ(lines_with(log, text).size(), 1u) << text;
    Slice* copy = roots.emplace_back(CloneSliceTree(menu));
    EXPECT_EQ(GetMenuSliceData(copy)->selected, 0) << "no clone operation: the copy has default data";
}

}  // namespace
