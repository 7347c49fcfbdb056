// menustate_test.cpp - setting up a list's cursor and moving it with the keys
#include "ui/menustate.h"

#include <string>
#include <vector>

#include "foundation/typedvectors.h"
#include "presentation/keyboard.h"
#include "support/inputfixture.h"
#include "ui/menuitems.h"

namespace {

// Moves list cursors with simulated key presses and compares the resulting pt and top with tables
// of expected values. A MenuState holds the item range, the cursor pt, the first visible row top,
// and size, which is the number of visible rows less one. init_menu_state brings a state into
// range for its items, and menu_navigate then changes it according to the keys read by the last
// tick. Lists come as item vectors, flag arrays or a bare range, and menu_scroll serves lists that
// have no cursor.
constexpr int kHome = 71, kEnd = 79;

// Items from a row of flags: '1' selectable, '0' a heading or separator.
BasicMenuItem* items_of(const std::string& flags) {
    // The caller owns the returned vector and must free it. An empty string gives a vector of no
    // items, which the tests use for the empty list.
    BasicMenuItem* items = nullptr;
    new_basic_menu_item_vector(&items, static_cast<int32_t>(flags.size()));
    for (size_t i = 0; i < flags.size(); ++i) items[i].unselectable = flags[i] == '0' ? -1 : 0;
    return items;
}

MenuState state_of(int last, int pt, int top, int size) {
    MenuState s;
    s.first = 0;
    s.last = last;
    s.pt = pt;
    s.top = top;
    s.size = size;
    return s;
}

class MenuNavigation : public InputTest {
protected:
    // Presses the key for one tick, as the player would.
    void press(int key) {
        // The tick makes the press visible to the key code. No tick follows the release, so a
        // menu_navigate called right after still finds the key pressed.
        testgfx_press_key(key);
        tick();
        testgfx_release_key(key);
    }
};

TEST_F(MenuNavigation, SkippingUnselectableItems) {
    struct Case {
        const char* name;
        const char* items;
        int pt, top, size, key;
        int want_pt, want_top;
    };
    // Size 2 shows three rows, top to top + 2. Down from 1 in "11011" passes the separator at 2
    // and lands on 3; top becomes 2, not 1, so that item 4 shows as well. PgDn from 5 with size 4
    // reaches 9, which is unselectable, so pt backs up to 8 while top 5 still shows row 9.
    const Case cases[] = {
        {"Up on the first item wraps to the last", "11111", 0, 0, 2, kScUp, 4, 2},
        {"Down on the last wraps to the first", "11111", 4, 2, 2, kScDown, 0, 0},
        {"Down steps over a separator and shows the next item", "11011", 1, 0, 2, kScDown, 3, 2},
        {"Home skips a heading and shows it", "01111", 3, 2, 2, kHome, 1, 0},
        {"End skips a trailing separator", "11110", 0, 0, 2, kEnd, 3, 2},
        {"PgDn onto an unselectable last stops above it", "1111111110", 5, 3, 4, kScPageDown, 8, 5},
        {"PgUp shows the heading above the first item", "0111111111", 5, 3, 4, kScPageUp, 1, 0},
        {"PgUp onto an unselectable first steps down", "0111111111", 3, 0, 4, kScPageUp, 1, 0},
        {"a key of no meaning moves nothing", "11111", 2, 1, 2, kScLeft, 2, 1},
    };
    for (const Case& c : cases) {
        BasicMenuItem* items = items_of(c.items);
        MenuState s = state_of(array_length(items) - 1, c.pt, c.top, c.size);
        // Set afresh for each case, so that the check below can see both outcomes: cleared when pt
        // or top moved, kept when neither did.
        pending_minus = true;
        press(c.key);
        const bool changed = menu_navigate(s, items);
        EXPECT_EQ(s.pt, c.want_pt) << c.name;
        EXPECT_EQ(s.top, c.want_top) << c.name;
        EXPECT_EQ(changed, c.pt != c.want_pt || c.top != c.want_top) << c.name;
        EXPECT_EQ(pending_minus, !changed) << c.name << ": a move drops the pending minus";
        array_free(&items);
        tick();
    }
}

TEST_F(MenuNavigation, ListsWithNothingToSelectReturnAtOnce) {
    // An empty list and one of headings only, as init_menu_state leaves them.
    for (const char* flags : {"", "000"}) {
        BasicMenuItem* items = items_of(flags);
        MenuState s;
        s.pt = 2;
        s.size = 4;
        // The starting pt of 2 is replaced by -1, the mark for no cursor. menu_navigate must leave
        // that alone whatever the key, instead of searching for an item that isn't there.
        init_menu_state(s, items);
        EXPECT_EQ(s.pt, -1) << '"' << flags << '"';
        EXPECT_EQ(s.top, 0);
        for (int key : {int(kScDown), int(kScUp), kHome, kEnd, int(kScPageDown)}) {
            press(key);
            EXPECT_FALSE(menu_navigate(s, items)) << '"' << flags << "\" key " << key;
            EXPECT_EQ(s.pt, -1);
        }
        array_free(&items);
    }
}

TEST_F(MenuNavigation, ACursorOnAListOfHeadingsIsDroppedAfterOneLap) {
    BasicMenuItem* items = items_of("0000");
    MenuState s = state_of(3, 2, 0, 2);  // not what init_menu_state would leave
    // From 3, Down tries 0, 1 and 2 and comes back to 3 without finding a selectable item. The
    // search has to end there or it would go round for ever. Losing the cursor counts as a change,
    // hence the true result.
    press(kScDown);
    EXPECT_TRUE(menu_navigate(s, items));
    EXPECT_EQ(s.pt, -1);
    // A state that claims more items than the vector has reads none past it.
    s = state_of(40, 1, 0, 2);
    press(kEnd);
    EXPECT_TRUE(menu_navigate(s, items));
    EXPECT_EQ(s.pt, -1);
    array_free(&items);
}

TEST_F(MenuNavigation, SelectableFlagsArrayAndOtherItemTypes) {
    IntArray selectable(0, 4);
    // Here nonzero means selectable, the opposite sense of the unselectable field in the item
    // records. Entries 1, 3 and 4 stay 0, so Down goes from 0 to 2 and then wraps to 0.
    selectable[0] = 1;
    selectable[2] = 1;
    MenuState s = state_of(4, 0, 0, 3);
    press(kScDown);
    EXPECT_TRUE(menu_navigate(s, selectable));
    EXPECT_EQ(s.pt, 2);
    press(kScDown);
    menu_navigate(s, selectable);
    EXPECT_EQ(s.pt, 0) << "index 3 and 4 are unselectable, so it wraps";

    SimpleMenuItem* simple = nullptr;
    append_simple_menu_item(&simple, "Heading", true);
    append_simple_menu_item(&simple, "Item", false);
    append_simple_menu_item(&simple, "Item", false);
    // The cursor starts on the last item. Down wraps to index 0, finds the heading and goes on to
    // 1.
    s = state_of(2, 2, 0, 3);
    press(kScDown);
    menu_navigate(s, simple);
    EXPECT_EQ(s.pt, 1);
    array_free(&simple);
}

TEST_F(MenuNavigation, PlainListWrapsAndPages) {
    struct Case {
        const char* name;
        int pt, top, key;
        int want_pt, want_top;
    };
    // Ten items, 0..9, five rows (size 4).
    const Case cases[] = {
        {"Up wraps", 0, 0, kScUp, 9, 5},
        {"Down wraps", 9, 5, kScDown, 0, 0},
        {"PgDn stops at the last", 7, 3, kScPageDown, 9, 5},
        {"PgUp stops at the first", 3, 1, kScPageUp, 0, 0},
        {"Home", 6, 4, kHome, 0, 0},
        {"End", 1, 0, kEnd, 9, 5},
        {"Down within the page", 1, 0, kScDown, 2, 0},
    };
    // A page key moves by size and stops at the ends, while the arrows wrap. PgDn from 7 would
    // reach 11, so it stops at 9, and top becomes 9 - 4 = 5, the last full page.
    for (const Case& c : cases) {
        MenuState s = state_of(9, c.pt, c.top, 4);
        press(c.key);
        menu_navigate(s);
        EXPECT_EQ(s.pt, c.want_pt) << c.name;
        EXPECT_EQ(s.top, c.want_top) << c.name;
        tick();
    }
    int32_t pt = 0, top = 0;
    press(kScDown);
    // A last of -1 below a first of 0 marks the empty range. This form leaves pt as it was, unlike
    // init_menu_state, which sets it to -1.
    EXPECT_FALSE(menu_navigate(pt, top, 0, -1, 4)) << "an empty list";
    EXPECT_EQ(pt, 0);
}

TEST_F(MenuNavigation, HeldKeysRepeat) {
    MenuState s = state_of(9, 0, 0, 4);
    // The key is pressed directly because press() would release it. The first tick counts as a new
    // press and moves the cursor; later ones move it only once the repeat delay has passed.
    testgfx_press_key(kScDown);
    tick();
    menu_navigate(s);
    EXPECT_EQ(s.pt, 1);
    tick();
    menu_navigate(s);
    EXPECT_EQ(s.pt, 1) << "held, not yet repeating";
    for (int i = 0; i < 10; ++i) tick();  // past the repeat delay
    menu_navigate(s);
    EXPECT_EQ(s.pt, 2);
    testgfx_release_key(kScDown);
}

TEST_F(MenuNavigation, ScrollingAListWithoutACursor) {
    struct Case {
        int top, key, want_top;
    };
    // Ten items, five rows: top runs 0..5.
    const Case cases[] = {
        {0, kScUp, 5}, {5, kScDown, 0}, {2, kScDown, 3}, {4, kScPageDown, 5}, {3, kScPageUp, 0}, {3, kEnd, 5}, {3, kHome, 0},
    };
    // The highest top is 9 - 4 = 5. Arrows wrap between 0 and 5, while page keys stop there: PgDn
    // from 4 would give 8 and is cut to 5. Since pt is -1, only top can change.
    for (const Case& c : cases) {
        MenuState s = state_of(9, -1, c.top, 4);
        press(c.key);
        EXPECT_EQ(menu_scroll(s), c.top != c.want_top);
        EXPECT_EQ(s.top, c.want_top) << "from " << c.top << " key " << c.key;
        tick();
    }
}

TEST(InitMenuState, Table) {
    struct Case {
        const char* name;
        const char* items;
        int pt, top, size;
        int want_pt, want_top, want_size;
    };
    // The cursor is kept one row inside the window where the list allows. With pt 10 and size 5,
    // top 0 becomes 6 (rows 6 to 11) and top 10 becomes 9 (rows 9 to 14). At the list's end the
    // limit last - size wins: pt 4 of five items with size 2 gives top 2, with the cursor on the
    // bottom row.
    const Case cases[] = {
        {"pt clamped to the last item", "11111", 9, 0, 2, 4, 2, 2},
        {"an unselectable pt goes to the first selectable", "00111", 0, 0, 2, 2, 1, 2},
        {"size 0 becomes 20", "111", 1, 0, 0, 1, 0, 20},
        {"the cursor kept off the last visible row", "11111111111111111111", 10, 0, 5, 10, 6, 5},
        {"and off the first", "11111111111111111111", 10, 10, 5, 10, 9, 5},
        {"top within the list", "11111", 4, 9, 2, 4, 2, 2},
        {"nothing selectable", "000", 1, 2, 2, -1, 0, 2},
        {"no items", "", 3, 5, 2, -1, 0, 2},
    };
    for (const Case& c : cases) {
        BasicMenuItem* items = items_of(c.items);
        MenuState s;
        // A leftover first of 7 shows that the setup resets the range to start at 0, not only its
        // end.
        s.first = 7;
        s.pt = c.pt;
        s.top = c.top;
        s.size = c.size;
        init_menu_state(s, items);
        EXPECT_EQ(s.first, 0) << c.name;
        EXPECT_EQ(s.last, array_length(items) - 1) << c.name;
        EXPECT_EQ(s.pt, c.want_pt) << c.name;
        EXPECT_EQ(s.top, c.want_top) << c.name;
        EXPECT_EQ(s.size, c.want_size) << c.name;
        array_free(&items);
    }
    BoundedArray<SimpleMenuItem> array(0, 2);
    // The range comes from the array's bounds, 0 to 2. With item 0 unselectable the cursor has to
    // move on to 1.
    array[0].unselectable = -1;
    MenuState s;
    init_menu_state(s, array);
    EXPECT_EQ(s.last, 2);
    EXPECT_EQ(s.pt, 1);
}

TEST(MenuStateShowCursor, ScrollsToThePoint) {
    // Scrolls no further than needed and keeps no spare row. Point 3 above top 8 makes top 3;
    // point 15 makes it 15 - 4 = 11; point 13 lies within 11 to 15, so top stays.
    MenuState s = state_of(20, 3, 8, 4);
    menu_state_show_cursor(s);
    EXPECT_EQ(s.top, 3);
    s.pt = 15;
    menu_state_show_cursor(s);
    EXPECT_EQ(s.top, 11);
    s.pt = 13;
    menu_state_show_cursor(s);
    EXPECT_EQ(s.top, 11);
}

}  // namespace
