// menudefs_test.cpp - the item list of a menu definition, its cursor state,
// the fields scripts reach by number and the default main menu
#include "ui/menudefs.h"

#include <string>
#include <vector>

#include "support/tempdir.h"
#include "ui/menustate.h"

namespace {

// Fixture with two menus, so that a test can move items between them or offer one menu an item of
// the other. An item has two positions: its place in the linked itemlist, where appending puts it
// at the end, and its place in items, the order on screen, where hidden items come last. shown()
// and listed() turn the two orders into strings, so a test can compare them in one line.
class MenuDefTest : public TempDirTest {
protected:
    // Both item lists are deleted before the base fixture tears down, so a test may end with items
    // left in either menu.
    void TearDown() override {
        delete_menu_items(menu);
        delete_menu_items(other);
        TempDirTest::TearDown();
    }
    // Captions in display order.
    static std::string shown(const MenuDef& m) {
        std::string out;
        for (const MenuDefItem* item : m.items) out += (out.empty() ? "" : " ") + item->caption;
        return out;
    }
    // Captions in list order.
    static std::string listed(const MenuDef& m) {
        std::string out;
        // The walk starts at the first node and goes one step at a time until dlist_walk gives
        // null. It never looks at items, so a display order that is out of date cannot change the
        // result.
        for (void* p = m.itemlist.first; p; p = dlist_walk(m.itemlist, p, 1))
            out += (out.empty() ? "" : " ") + static_cast<MenuDefItem*>(p)->caption;
        return out;
    }
    // Takes a list index, not a display index, so a number keeps naming the same item when a sort
    // moves hidden ones. The result is dereferenced unchecked: the index must exist.
    static MenuDefItem& item(MenuDef& m, int list_index) {
        return *static_cast<MenuDefItem*>(dlist_walk(m.itemlist, nullptr, list_index));
    }
    // Sets the two flags that hiding needs but reorders nothing. Call sort_menu_items afterwards
    // to move the item behind the visible ones.
    static void hide(MenuDefItem& it) { it.hide_if_disabled = it.disabled = -1; }
    MenuDef menu;
    MenuDef other;
};

TEST_F(MenuDefTest, AppendReturnsTheListIndexAndKeepsHiddenItemsLast) {
    EXPECT_EQ(append_menu_item(menu, "a", 1, 4), 0);
    EXPECT_EQ(append_menu_item(menu, "h"), 1);
    hide(item(menu, 1));
    sort_menu_items(menu);
    // The 2 returned is the place of b in the list, although b is displayed at index 1.
    EXPECT_EQ(append_menu_item(menu, "b"), 2);
    // A visible item appended after a hidden one goes in front of it.
    EXPECT_EQ(shown(menu), "a b h");
    EXPECT_EQ(listed(menu), "a h b");
    EXPECT_EQ(count_visible_menu_items(menu), 2);
    EXPECT_EQ(item(menu, 0).type, 1);
    EXPECT_EQ(item(menu, 0).sub, 4);
    EXPECT_EQ(menu.itemlist.count, 3);
}

TEST_F(MenuDefTest, HiddenOnlyWhenBothHideAndDisabled) {
    for (const char* c : {"a", "b", "c", "d"}) append_menu_item(menu, c);
    item(menu, 0).hide_if_disabled = -1;  // not disabled: shown
    item(menu, 1).disabled = -1;          // not hiding: shown disabled
    // Only c has both flags, so the sort moves it behind d and 3 of the 4 items count as visible.
    hide(item(menu, 2));
    sort_menu_items(menu);
    EXPECT_EQ(shown(menu), "a b d c");
    EXPECT_EQ(count_visible_menu_items(menu), 3);
}

TEST_F(MenuDefTest, RemoveBothWaysAndResort) {
    for (const char* c : {"a", "b", "c", "d"}) append_menu_item(menu, c);
    // Hiding the first item makes the two orders differ: the list stays a b c d while the display
    // becomes b c d a. Index 1 is b in one and c in the other, so the removal below shows which
    // order it uses.
    hide(item(menu, 0));
    sort_menu_items(menu);
    ASSERT_EQ(shown(menu), "b c d a");
    remove_menu_item_at(menu, 1);  // display index 1 is "c"
    EXPECT_EQ(shown(menu), "b d a");
    remove_menu_item(menu, &item(menu, 0));  // "a", hidden
    EXPECT_EQ(shown(menu), "b d");
    EXPECT_EQ(menu.itemlist.count, 2);

    append_menu_item(other, "x");
    // x exists, but in the other menu. The call has to leave both menus as they were and log the
    // mismatch.
    remove_menu_item(menu, &item(other, 0));  // not this menu's item
    // Two items are left, so 2 is the first index past the end; -1 covers the other side.
    remove_menu_item_at(menu, 2);
    remove_menu_item_at(menu, -1);
    EXPECT_EQ(shown(menu), "b d");
    EXPECT_EQ(shown(other), "x");
    const std::string log = read_log();
    EXPECT_NE(log.find("remove_menu_item: the item is not in this menu"), std::string::npos);
    EXPECT_NE(log.find("remove_menu_item_at: no item 2"), std::string::npos);
    EXPECT_NE(log.find("remove_menu_item_at: no item -1"), std::string::npos);
}

TEST_F(MenuDefTest, SwapWithinAndAcrossMenus) {
    for (const char* c : {"a", "b", "c"}) append_menu_item(menu, c);
    swap_menu_items(menu, 0, menu, 2);
    EXPECT_EQ(shown(menu), "c b a");
    // Neighbours are a case of their own: their links point at each other, so exchanging links as
    // for distant nodes could tie a node to itself.
    swap_menu_items(menu, 0, menu, 1);  // neighbours
    EXPECT_EQ(shown(menu), "b c a");

    for (const char* c : {"x", "y"}) append_menu_item(other, c);
    // c and x change menus and take over each other's position, so both counts stay the same.
    swap_menu_items(menu, 1, other, 0);
    EXPECT_EQ(shown(menu), "b x a");
    EXPECT_EQ(shown(other), "c y");
    EXPECT_EQ(menu.itemlist.count, 3);
    EXPECT_EQ(other.itemlist.count, 2);

    // Index 0 exists, but the other menu has just two items. One bad index is enough for nothing
    // to be moved.
    swap_menu_items(menu, 0, other, 5);
    EXPECT_EQ(shown(menu), "b x a");
    EXPECT_NE(read_log().find("swap_menu_items: no items 0 and 5"), std::string::npos);
}

TEST_F(MenuDefTest, ClearKeepsRectAndEditModeOnly) {
    append_menu_item(menu, "a");
    menu.record = 4;
    menu.handle = 9;
    menu.name = "Main";
    menu.rect = RectType{1, 2, 3, 4};
    menu.edit_mode = -1;
    menu.boxstyle = 3;
    menu.no_close = -1;
    menu.offset = XYPair{5, 6};
    menu.esc_menu = 2;
    clear_menu_def(menu);
    // record is reset to -1, unlike the other numbers checked here, which go to 0.
    EXPECT_EQ(menu.record, -1);
    EXPECT_EQ(menu.handle, 0);
    EXPECT_EQ(menu.name, "");
    EXPECT_EQ(menu.boxstyle, 0);
    EXPECT_EQ(menu.no_close, 0);
    EXPECT_EQ(menu.offset.x, 0);
    EXPECT_EQ(menu.esc_menu, 0);
    EXPECT_TRUE(menu.items.empty());
    EXPECT_EQ(menu.itemlist.count, 0);
    EXPECT_EQ(menu.itemlist.first, nullptr);
    EXPECT_EQ(menu.rect.w, 3);
    EXPECT_EQ(menu.edit_mode, -1);
    // The list works after the clear.
    append_menu_item(menu, "b");
    EXPECT_EQ(shown(menu), "b");
}

TEST_F(MenuDefTest, ClearMenuItemKeepsWhatIsNotDefined) {
    MenuDefItem it;
    it.text = "shown";
    it.handle = 7;
    it.caption = "c";
    it.type = 2;
    it.sub = it.tag1 = it.tag2 = it.settag = it.togtag = 5;
    it.extra[2] = 8;
    // 7 sets the three flag bits, so the 0 read after the clear shows that the flags were reached
    // too.
    set_menu_item_flag_bits(it, 7);
    clear_menu_item(it);
    EXPECT_EQ(it.caption, "");
    EXPECT_EQ(it.type + it.sub + it.tag1 + it.tag2 + it.settag + it.togtag + it.extra[2], 0);
    EXPECT_EQ(menu_item_flag_bits(it), 0);
    EXPECT_EQ(it.text, "shown");
    EXPECT_EQ(it.handle, 7);
}

TEST_F(MenuDefTest, InitStateForDef) {
    // The inputs come first, then the expected state. size is the number of rows minus one:
    // maxrows 4 gives 3, and maxrows 0 gives 17 here. last is the visible count minus one, or -1
    // with nothing visible. A cursor at 25 with size 17 needs top 25 - 17 = 8; a cursor at 40 is
    // first cut to 29, so top is 29 - 3 = 26.
    struct Case {
        int items, hidden, maxrows, pt, top;
        int last, size, want_pt, want_top;
    };
    const Case cases[] = {
        {5, 0, 0, 2, 0, 4, 17, 2, 0},
        {30, 0, 0, 25, 0, 29, 17, 25, 8},    // top follows the cursor
        {30, 0, 4, 3, 20, 29, 3, 3, 3},      // a cursor above top pulls it up
        {30, 0, 4, 40, 0, 29, 3, 29, 26},    // pt clamped to last
        {5, 2, 0, 4, 0, 2, 17, 2, 0},        // hidden items are not counted
        {3, 3, 0, 1, 1, -1, 17, -1, 0},      // all hidden
        {0, 0, 0, 0, 0, -1, 17, -1, 0},      // no items
    };
    for (const Case& c : cases) {
        // The cases share one menu, so the items of the previous case have to go first.
        delete_menu_items(menu);
        for (int i = 0; i < c.items; ++i) append_menu_item(menu, "i" + std::to_string(i));
        for (int i = 0; i < c.hidden; ++i) hide(item(menu, i));
        sort_menu_items(menu);
        menu.maxrows = c.maxrows;
        MenuState state;
        state.pt = c.pt;
        state.top = c.top;
        init_menu_state_for_def(state, menu);
        const std::string what = std::to_string(c.items) + " items, pt " + std::to_string(c.pt);
        EXPECT_EQ(state.first, 0) << what;
        EXPECT_EQ(state.last, c.last) << what;
        EXPECT_EQ(state.size, c.size) << what;
        EXPECT_EQ(state.pt, c.want_pt) << what;
        EXPECT_EQ(state.top, c.want_top) << what;
    }
}

TEST_F(MenuDefTest, MenuIntsByScriptOffset) {
    for (int offset = 12; offset <= 25; ++offset) {
        // Offset 15 is the flag word, tested separately. The other offsets get 100 + offset, a
        // different value for each field, so two exchanged fields would be noticed.
        if (offset == 15) continue;
        write_menu_int(menu, offset, 100 + offset);
    }
    EXPECT_EQ(menu.boxstyle, 112);
    EXPECT_EQ(menu.textcolor, 113);
    EXPECT_EQ(menu.maxrows, 114);
    EXPECT_EQ(menu.offset.x, 116);
    EXPECT_EQ(menu.offset.y, 117);
    EXPECT_EQ(menu.anchor.x, 118);
    EXPECT_EQ(menu.anchor.y, 119);
    EXPECT_EQ(menu.textalign, 120);
    EXPECT_EQ(menu.min_chars, 121);
    EXPECT_EQ(menu.max_chars, 122);
    EXPECT_EQ(menu.bordersize, 123);
    EXPECT_EQ(menu.on_close, 124);
    EXPECT_EQ(menu.esc_menu, 125);
    for (int offset = 12; offset <= 25; ++offset) {
        if (offset == 15) continue;
        EXPECT_EQ(read_menu_int(menu, offset), 100 + offset) << offset;
    }
}

TEST_F(MenuDefTest, MenuFlagsAsBits) {
    // The flags start out set, so the write has to clear those whose bit is 0 as well as set the
    // rest.
    for (int32_t MenuDef::*f : menu_flag_fields) menu.*f = -1;
    write_menu_int(menu, 15, 5);
    EXPECT_EQ(menu.translucent, -1);
    EXPECT_EQ(menu.allow_gameplay, -1);
    // A flag is 0 or -1, so the values cannot cancel out and a sum of 0 means that these seven are
    // clear.
    EXPECT_EQ(menu.no_scrollbar + menu.suspend_player + menu.no_box + menu.no_close + menu.no_controls +
                  menu.prevent_main_menu + menu.advance_textbox,
              0);
    EXPECT_EQ(read_menu_int(menu, 15), 5);
    write_menu_int(menu, 15, 0x1FF | 0x200);  // bits above 8 mean nothing
    EXPECT_EQ(menu.advance_textbox, -1);
    EXPECT_EQ(read_menu_int(menu, 15), 0x1FF);
}

TEST_F(MenuDefTest, ItemIntsByScriptOffset) {
    MenuDefItem it;
    for (int offset = 22; offset <= 31; ++offset)
        if (offset != 28) write_menu_item_int(it, offset, -offset);
    EXPECT_EQ(it.type, -22);
    EXPECT_EQ(it.sub, -23);
    EXPECT_EQ(it.tag1, -24);
    EXPECT_EQ(it.tag2, -25);
    EXPECT_EQ(it.settag, -26);
    EXPECT_EQ(it.togtag, -27);
    EXPECT_EQ(it.extra[0], -29);
    EXPECT_EQ(it.extra[1], -30);
    EXPECT_EQ(it.extra[2], -31);
    // 6 is binary 110: the lowest bit, hide_if_disabled, is clear and the next two set the other
    // flags, stored as -1.
    write_menu_item_int(it, 28, 6);
    EXPECT_EQ(it.hide_if_disabled, 0);
    EXPECT_EQ(it.close_when_used, -1);
    EXPECT_EQ(it.skip_close_script, -1);
    EXPECT_EQ(read_menu_item_int(it, 28), 6);
}

TEST_F(MenuDefTest, InvalidOffsetsAreLoggedAndChangeNothing) {
    MenuDefItem it;
    // The four offsets lie just outside the valid ranges, 12 to 25 for a menu and 22 to 31 for an
    // item. An invalid read returns 0.
    EXPECT_EQ(read_menu_int(menu, 11), 0);
    write_menu_int(menu, 26, 9);
    EXPECT_EQ(read_menu_item_int(it, 21), 0);
    write_menu_item_int(it, 32, 9);
    // esc_menu and extra[2] have the highest valid offsets, so a write that is one too far would
    // be most likely to land there.
    EXPECT_EQ(menu.esc_menu, 0);
    EXPECT_EQ(it.extra[2], 0);
    const std::string log = read_log();
    for (const char* line : {"read_menu_int: 11 is an invalid integer offset",
                             "write_menu_int: 26 is an invalid integer offset",
                             "read_menu_item_int: 21 is an invalid integer offset",
                             "write_menu_item_int: 32 is an invalid integer offset"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(MenuDefTest, DefaultMainMenu) {
    // A style set beforehand must be gone afterwards, which shows that old settings do not survive
    // into the default menu.
    menu.boxstyle = 4;
    create_default_menu(menu);
    const std::vector<int> subs = {0, 1, 2, 3, 6, 7, 8, 10, 11};
    ASSERT_EQ(menu.itemlist.count, 9);
    for (int i = 0; i < 9; ++i) {
        const MenuDefItem& it = item(menu, i);
        EXPECT_EQ(it.type, 1) << i;
        EXPECT_EQ(it.sub, subs[size_t(i)]) << i;
        EXPECT_EQ(it.caption, "") << i;
        EXPECT_EQ(it.hide_if_disabled, it.sub == 7 || it.sub == 8 ? -1 : 0) << i;
    }
    EXPECT_EQ(menu.translucent, -1);
    EXPECT_EQ(menu.min_chars, 14);
    EXPECT_EQ(menu.boxstyle, 0);
    EXPECT_EQ(menu.record, -1);
    EXPECT_EQ(read_menu_int(menu, 15), 1);  // translucent is the only flag
    // Map and Save drop behind the others once disabled.
    item(menu, 5).disabled = -1;
    item(menu, 6).disabled = -1;
    // Both items already have hide_if_disabled, so disabling them hides them. The sort puts them
    // at display indexes 7 and 8 and leaves 9 - 2 = 7 visible.
    sort_menu_items(menu);
    EXPECT_EQ(menu.items[7]->sub, 7);
    EXPECT_EQ(menu.items[8]->sub, 8);
    EXPECT_EQ(count_visible_menu_items(menu), 7);
}

}  // namespace
