// menucommands_test.cpp - the open-menu commands: menus and items by handle,
// their captions, fields, cursor, order and searches, and using an item
#include "scripts/menucommands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/menustack.h"
#include "field/plotstrings.h"
#include "field/tags.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/globalstrings.h"
#include "scripts/scriptstate.h"
#include "support/herofixture.h"
#include "support/menulumps.h"
#include "ui/uihooks.h"

namespace {

// Each test starts from this small menu database and drives the commands through scripts, then
// compares their answers with the live menu stack. Menu 2 has a record but no items, so it can be
// told apart from menu 3, which does not exist.
class MenuCommands : public HeroScriptTest {
protected:
    void SetUp() override {
        HeroScriptTest::SetUp();
        // These hooks are program-wide state, so TearDown resets them. They are set before the
        // records are written and any menu is opened.
        ui_hooks.stored_record_size = getbinsize;
        ui_hooks.global_string = read_global_string;
        // Menu 0 "Main" with three items, 1 "Shop" with two, 2 none.
        RecordBytes r(52, 3);
        menu_record(r, 0, "Main");
        menu_record(r, 1, "Shop");
        menu_record(r, 2, "Bare");
        r.write(game.folder + "menus.bin");
        const std::vector<MenuItemBytes> items = {item(0, "Look", 0), item(0, "Talk", 1), item(0, "Leave", 2),
                                                  item(1, "Buy", 0), item(1, "Sell", 1)};
        menu_item_records(items).write(game.folder + "menuitem.bin");
        // Both limits hold the last valid number, not a count: three menus give 2 and five items
        // give 4. This is why opening menu 3 below is refused.
        gen[genMaxMenu] = 2;
        gen[genMaxMenuItem] = int32_t(items.size()) - 1;
    }
    void TearDown() override {
        reset_ui_hooks();
        HeroScriptTest::TearDown();
    }
    static MenuItemBytes item(int menu, const std::string& caption, int order) {
        MenuItemBytes it;
        // The record stores the menu number plus one, so an item of menu 0 gets member 1 and an
        // item of menu 1 gets 2.
        it.member = menu + 1;
        it.caption = caption;
        it.sort_order = order;
        return it;
    }
    // Runs the statements; globals keep what they set.
    void run_with_globals(const std::string& statements) { run_fresh("do(" + statements + ")"); }
    // Reads the live stack without a bounds check, so the slot and item must exist at the time of
    // the call. Tests take handles before reordering, because a handle stays with its item while
    // its index changes.
    static int32_t item_handle(int32_t slot, int32_t index) { return menus[size_t(slot)].items[size_t(index)]->handle; }
};

TEST_F(MenuCommands, ACreatedMenuHasNoRecordAndItsItemsCountFromZero) {
    // One script does all the steps because each handle feeds later calls: g0 is the new menu, g2
    // and g3 its two items. The results are left in globals for the checks.
    run_with_globals(
        "setvar(&g0, cmd279()), setvar(&g1, cmd298(g0)), setvar(&g2, cmd283(g0)), setvar(&g3, cmd283(g0)),"
        "setvar(&g4, cmd518(g2)), setvar(&g5, cmd518(g3)), setvar(&g6, cmd517(g0, 1)), setvar(&g7, cmd517(g0, 2)),"
        "setvar(&g8, cmd297(g3)), setvar(&g9, cmd303(g3))");
    EXPECT_GT(globals[0], 0);
    EXPECT_EQ(globals[1], -1);
    EXPECT_GT(globals[2], 0);
    EXPECT_NE(globals[2], globals[3]);
    EXPECT_EQ(globals[4], 0);
    EXPECT_EQ(globals[5], 1);
    EXPECT_EQ(globals[6], globals[3]);
    EXPECT_EQ(globals[7], 0);  // past the end
    EXPECT_EQ(globals[8], globals[0]);
    EXPECT_EQ(globals[9], 1);
    // An assertion that stops the test, since the checks after it index menus[0].
    ASSERT_EQ(topmenu, 0);
    EXPECT_NE(menus[0].allow_gameplay, 0);
    EXPECT_NE(mstates[0].need_update, 0);

    // Deleting the first item moves the second from index 1 to 0, while the second one's handle
    // goes on naming it.
    const int32_t first = globals[2], second = globals[3];
    exec("cmd284(" + std::to_string(first) + ")");
    EXPECT_EQ(eval("cmd518(" + std::to_string(second) + ")"), 0);
    EXPECT_EQ(menus[0].items.size(), 1u);
}

TEST_F(MenuCommands, TheStackByHandle) {
    EXPECT_EQ(eval("cmd295(-1)"), 0);  // no menu open
    EXPECT_EQ(eval("cmd281()"), 0);
    EXPECT_EQ(eval("cmd289()"), 0);
    // The main menu lands in slot 0. The two Shop calls then build the stack main, shop, shop2,
    // because a second argument of 1 opens another copy even though one is open.
    exec("cmd267()");
    const int32_t main = menus[0].handle;
    const int32_t shop = eval("cmd274(1, 0)");
    const int32_t shop2 = eval("cmd274(1, 1)");  // a second copy
    EXPECT_EQ(topmenu, 2);
    EXPECT_EQ(eval("cmd274(1, 0)"), shop2);       // the topmost copy, already on top
    EXPECT_EQ(eval("cmd281()"), shop2);
    EXPECT_EQ(eval("cmd289()"), main);
    EXPECT_EQ(eval("cmd290(" + std::to_string(shop) + ")"), main);
    EXPECT_EQ(eval("cmd290(" + std::to_string(main) + ")"), 0);
    EXPECT_EQ(eval("cmd291(" + std::to_string(shop) + ")"), shop2);
    EXPECT_EQ(eval("cmd291(" + std::to_string(shop2) + ")"), 0);
    EXPECT_EQ(eval("cmd301(1)"), shop2);
    EXPECT_EQ(eval("cmd301(2)"), 0);
    EXPECT_EQ(eval("cmd298(" + std::to_string(shop) + ")"), 1);

    // Bringing main to the top turns main, shop, shop2 into shop, shop2, main. The others close
    // the gap and keep their order.
    exec("cmd282(" + std::to_string(main) + ")");
    EXPECT_EQ(menus[2].handle, main);
    EXPECT_EQ(menus[0].handle, shop);
    exec("cmd267()");  // the main menu is open: brought forward, not again
    EXPECT_EQ(topmenu, 2);

    // Closing the bottom menu leaves shop2 and main, so topmenu drops from 2 to 1. The closed
    // handle is then answered with 0, as is handle 0.
    exec("cmd280(" + std::to_string(shop) + ")");
    EXPECT_EQ(topmenu, 1);
    EXPECT_EQ(eval("cmd302(" + std::to_string(shop) + ")"), 0);
    EXPECT_EQ(eval("cmd302(" + std::to_string(main) + ")"), 1);
    EXPECT_EQ(eval("cmd302(0)"), 0);

    // A refused open pushes nothing, so topmenu is still 1 at the end. The last call passes a
    // handle closed above, and its message shows -1 rather than the number passed.
    exec("cmd274(3, 0), cmd274(-1, 0), cmd301(3), cmd280(" + std::to_string(shop) + ")");
    EXPECT_EQ(new_log(),
              "Scripterr(4): openmenu: invalid menu ID 3\r\n"
              "Scripterr(4): openmenu: invalid menu ID -1\r\n"
              "Scripterr(4): findmenuid: invalid menu ID 3\r\n"
              "Scripterr(4): closemenu: invalid menu handle -1\r\n");
    EXPECT_EQ(topmenu, 1);
}

TEST_F(MenuCommands, ItemsByDisplayIndexCursorAndCaption) {
    const int32_t main = add_menu(0);
    const std::string m = std::to_string(main);
    const int32_t look = item_handle(0, 0), talk = item_handle(0, 1), leave = item_handle(0, 2);
    // Index 1 is the second item, as counting starts at zero. Index 3 is one past the last of
    // three and yields 0 rather than an error.
    EXPECT_EQ(eval("cmd292(" + m + ", 1, 1)"), talk);
    EXPECT_EQ(eval("cmd292(" + m + ", 3, 0)"), 0);
    // The neighbour searches stop at the ends: nothing comes before the first item or after the
    // last, and there is no wrapping.
    EXPECT_EQ(eval("cmd293(" + std::to_string(talk) + ", 0)"), look);
    EXPECT_EQ(eval("cmd293(" + std::to_string(look) + ", 0)"), 0);
    EXPECT_EQ(eval("cmd294(" + std::to_string(talk) + ", 0)"), leave);
    EXPECT_EQ(eval("cmd294(" + std::to_string(leave) + ", 0)"), 0);

    // Here -1 stands for the open menu, whose cursor starts on its first item. With no menu open
    // the same call yields 0.
    EXPECT_EQ(eval("cmd295(-1)"), look);
    // Cleared first, so that a nonzero value afterwards can only come from the command.
    mstates[0].need_update = 0;
    exec("cmd296(" + std::to_string(leave) + ")");
    EXPECT_EQ(mstates[0].pt, 2);
    EXPECT_NE(mstates[0].need_update, 0);
    EXPECT_EQ(eval("cmd295(" + m + ")"), leave);

    plotstrings[3].text = "Wait";
    mstates[0].need_update = 0;
    // The two commands copy in opposite directions: the first puts string 3 into an item's
    // caption, the second puts an item's caption into string 4. Only item 1 changes here.
    exec("cmd286(" + std::to_string(talk) + ", 3), cmd285(" + std::to_string(leave) + ", 4)");
    EXPECT_EQ(menus[0].items[1]->caption, "Wait");
    EXPECT_NE(mstates[0].need_update, 0);
    EXPECT_EQ(plotstrings[4].text, "Leave");

    // Searches start after the item given.
    plotstrings[5].text = "Look";
    // The captions are now Look, Wait, Look. A start of 0 finds the first, starting after it skips
    // Wait and finds the third, and starting after the third finds nothing.
    exec("cmd286(" + std::to_string(leave) + ", 5)");
    EXPECT_EQ(eval("cmd300(" + m + ", 5, 0, 1)"), look);
    EXPECT_EQ(eval("cmd300(" + m + ", 5, " + std::to_string(look) + ", 1)"), leave);
    EXPECT_EQ(eval("cmd300(" + m + ", 5, " + std::to_string(leave) + ", 1)"), 0);

    // The two items trade places, so look goes from index 0 to 2 and leave from 2 to 0. Their
    // handles are unchanged.
    exec("cmd299(" + std::to_string(look) + ", " + std::to_string(leave) + ")");
    EXPECT_EQ(eval("cmd303(" + std::to_string(look) + ")"), 2);
    EXPECT_EQ(eval("cmd518(" + std::to_string(leave) + ")"), 0);
}

TEST_F(MenuCommands, FieldsByNumberAndUsingAnItem) {
    const int32_t main = add_menu(0);
    const std::string m = std::to_string(main), talk = std::to_string(item_handle(0, 1));
    mstates[0].need_update = 0;
    // The same field numbers serve for writing and reading: 12 reaches the menu's boxstyle and 26
    // the item's settag. The direct checks show that the right member was written, which a read
    // through the command alone would not.
    exec("cmd276(" + m + ", 12, 3), cmd278(" + talk + ", 26, 12)");
    EXPECT_EQ(menus[0].boxstyle, 3);
    EXPECT_EQ(menus[0].items[1]->settag, 12);
    EXPECT_NE(mstates[0].need_update, 0);
    EXPECT_EQ(eval("cmd275(" + m + ", 12)"), 3);
    EXPECT_EQ(eval("cmd277(" + talk + ", 26)"), 12);

    // Using the item turns on tag 12, the number written into settag just above, so this step
    // depends on the earlier write.
    exec("cmd432(" + talk + ")");
    EXPECT_TRUE(istag(12, 0));
}

TEST_F(MenuCommands, HandlesThatNameNothingAreReported) {
    const int32_t main = add_menu(0);
    const std::string talk = std::to_string(item_handle(0, 1));
    // Seven calls give seven messages in call order. An unknown handle is reported as -1 whatever
    // was passed, here 999, main + 1000 or 0. The second caption call has a good item but string
    // 100, so its message names the string instead.
    exec("cmd275(999, 12), cmd283(" + std::to_string(main + 1000) + "), cmd285(999, 0), cmd285(" + talk +
         ", 100), cmd300(" + std::to_string(main) + ", 0, 999, 0), cmd295(999), cmd432(0)");
    EXPECT_EQ(new_log(),
              "Scripterr(4): readmenuint: invalid menu handle -1\r\n"
              "Scripterr(4): addmenuitem: invalid menu handle -1\r\n"
              "Scripterr(4): getmenuitemcaption: invalid menu item handle -1\r\n"
              "Scripterr(4): getmenuitemcaption: invalid string ID 100\r\n"
              "Scripterr(4): findmenuitemcaption: invalid menu item handle -1\r\n"
              "Scripterr(4): selectedmenuitem: invalid menu handle -1\r\n"
              "Scripterr(4): usemenuitem: invalid menu item handle -1\r\n");
    // Adding an item through the unknown menu handle left the open menu's three items alone.
    EXPECT_EQ(menus[0].items.size(), 3u);
}

}  // namespace
