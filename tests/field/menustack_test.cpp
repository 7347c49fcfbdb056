// menustack_test.cpp - the stack of open menus: opening, closing and
// reordering, handles, item states from tags, the player's keys in the top
// menu and what using an item does
#include "field/menustack.h"

#include <gtest/gtest.h>

#include "foundation/dlist.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/globalstrings.h"
#include "gamedata/npcs.h"
#include "gamedata/tilemaps.h"
#include "presentation/audio.h"
#include "presentation/controls.h"
#include "presentation/keyboard.h"
#include "ui/uihooks.h"
#include "field/fieldhooks.h"
#include "field/playstate.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/textboxes.h"
#include "support/fieldstate.h"
#include "support/inputfixture.h"
#include "support/menulumps.h"

namespace {

// Menu record words: 14 the flag bits, 23 the close script, 24 the menu + 1 opened after cancel.
constexpr int kMenuBitsWord = 14;
constexpr int kOnCloseWord = 23;
constexpr int kEscMenuWord = 24;

// The parts of a menu record these tests vary; fields not given stay 0. As esc_menu is stored plus
// one, 3 leads to menu 2, and 0 names no menu.
struct MenuSpec {
    std::string name;
    int bits = 0;
    int on_close = 0;
    int esc_menu = 0;
};

class MenuStack : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        game = make_test_game(tmp.path());
        reset_field_state();
        ui_hooks.stored_record_size = getbinsize;
        ui_hooks.global_string = read_global_string;
        // With these two words on, the map and save items start out enabled; the item state test
        // clears them to see both disabled.
        gmap[gmapMinimap] = 1;
        gmap[gmapSaveAnywhere] = 1;
        // The volume is kept here because tests change it and TearDown has to put it back.
        saved_volume = get_music_volume();
    }
    void TearDown() override {
        // The menus are closed while the field state and hooks of the test are still in place;
        // only then are those reset.
        close_all_menus();
        set_music_volume(saved_volume);
        reset_field_state();
        reset_ui_hooks();
        // Controls set by press stay set, so they are cleared lest a key reach the next test.
        controls.fill(0);
        InputTest::TearDown();
    }
    // menus.bin and menuitem.bin with these menus and items.
    void write_menus(const std::vector<MenuSpec>& specs, const std::vector<MenuItemBytes>& items = {}) {
        RecordBytes r(52, int(specs.size()));
        for (size_t i = 0; i < specs.size(); ++i) {
            menu_record(r, int(i), specs[i].name);
            // These words are set after menu_record has filled the record, so the values from the
            // MenuSpec are the ones that stay.
            r.word(int(i), kMenuBitsWord, specs[i].bits);
            r.word(int(i), kOnCloseWord, specs[i].on_close);
            r.word(int(i), kEscMenuWord, specs[i].esc_menu);
        }
        r.write(game.folder + "menus.bin");
        // This is the highest menu number, not the count: four menus give 3.
        gen[genMaxMenu] = int(specs.size()) - 1;
        // Without items one blank record is written, so the item file is never empty, and the
        // highest item number below is held at 0 instead of falling to -1.
        menu_item_records(items.empty() ? std::vector<MenuItemBytes>{MenuItemBytes{}} : items)
            .write(game.folder + "menuitem.bin");
        gen[genMaxMenuItem] = std::max(int(items.size()) - 1, 0);
    }
    // Box n of the game, one line of text.
    static void write_box(int n, const std::string& line) {
        // The limit is only ever raised, so writing a lower box later doesn't put a higher one out
        // of range.
        gen[genMaxTextbox] = std::max(gen[genMaxTextbox], n);
        TextBox box;
        box.text[0] = line;
        SaveTextBox(box, n);
    }
    static MenuItemBytes item(int menu, const std::string& caption, int order, int type = 0, int sub = 0) {
        MenuItemBytes it;
        // An item names its menu as number plus one, so the items of menu 0 have member 1.
        it.member = menu + 1;
        it.caption = caption;
        it.sort_order = order;
        it.type = type;
        it.sub = sub;
        return it;
    }
    // An empty menu on top with items of these captions, kinds and subs.
    static MenuDef& open_items(const std::vector<std::tuple<std::string, int, int>>& items) {
        add_menu(-1);
        // The returned reference points into the stack, so callers use it only until the next menu
        // is opened or closed.
        MenuDef& m = menus[size_t(topmenu)];
        for (const auto& [caption, type, sub] : items) {
            append_menu_item(m, caption, type, sub);
            // The item just appended is the list's last. It gets its handle here, since tests
            // compare handles and pass them to scripts.
            assign_menu_item_handle(*static_cast<MenuDefItem*>(m.itemlist.last));
        }
        mstates[size_t(topmenu)].need_update = -1;
        update_menu_items();
        return m;
    }
    // Goes by display order, the items array, in which hidden items move behind the visible ones.
    // An index can therefore mean another item after a tag changes.
    static MenuDefItem& item_at(int slot, int index) { return *menus[size_t(slot)].items[size_t(index)]; }
    // Goes by list order, counted from 0, which hiding doesn't change. Tests use it to hold on to
    // one particular item across updates.
    static MenuDefItem& listed(int slot, int n) {
        return *static_cast<MenuDefItem*>(dlist_walk(menus[size_t(slot)].itemlist, nullptr, n));
    }
    // The control stays set until the code under test uses it up or the test clears the controls,
    // so a second player_menu_keys call sees it again.
    static void press(int control) { controls[size_t(control)] = 3; }
    TestGame game;
    double saved_volume = 1.0;
};

TEST_F(MenuStack, OpeningARecordTwiceBringsItForwardWithItsHandle) {
    write_menus({{"Main"}, {"Other"}}, {item(0, "A", 0), item(0, "B", 1)});
    const int32_t main = add_menu(0);
    const int32_t other = add_menu(1);
    EXPECT_EQ(topmenu, 1);
    // Asking for an open record gives back the open menu's handle and moves it to the top, which
    // pushes the other menu down to slot 0.
    EXPECT_EQ(add_menu(0), main);
    EXPECT_EQ(topmenu, 1) << "one copy";
    EXPECT_EQ(menus[1].record, 0);
    EXPECT_EQ(menus[0].handle, other);
    // Only the top menu is active; the one pushed down loses the input at the same moment.
    EXPECT_EQ(mstates[1].active, -1);
    EXPECT_EQ(mstates[0].active, 0);
    ASSERT_EQ(menus[1].items.size(), 2u);
    EXPECT_GT(menus[1].items[0]->handle, 0);
    EXPECT_NE(menus[1].items[0]->handle, menus[1].items[1]->handle);

    // The second argument asks for a separate copy even though the record is already open, so the
    // stack grows and the handle is a new one.
    const int32_t copy = add_menu(0, true);
    EXPECT_EQ(topmenu, 2);
    EXPECT_NE(copy, main);

    // Closed and opened again, a menu gets a handle never given before.
    const int32_t first_item = menus[1].items[0]->handle;
    close_all_menus();
    EXPECT_EQ(topmenu, -1);
    EXPECT_TRUE(menus.empty());
    const int32_t again = add_menu(0);
    // The counters go on across close_all_menus. If they restarted, a handle kept from a closed
    // menu or item could match a new one.
    EXPECT_GT(again, copy);
    EXPECT_GT(menus[0].items[0]->handle, first_item);
}

TEST_F(MenuStack, InvalidSlotsAreReportedAndChangeNothing) {
    add_menu(-1);
    // Only slot 0 exists, so these numbers lie on both sides of the valid range. Each call logs
    // its slot and returns without touching the stack.
    remove_menu(7, true);
    remove_menu(-1, true);
    bring_menu_forward(5);
    EXPECT_EQ(topmenu, 0);
    const std::string log = read_log();
    EXPECT_NE(log.find("remove_menu: invalid slot 7"), std::string::npos);
    EXPECT_NE(log.find("remove_menu: invalid slot -1"), std::string::npos);
    EXPECT_NE(log.find("bring_menu_forward: invalid slot 5"), std::string::npos);
}

TEST_F(MenuStack, BringForwardKeepsTheOthersInOrder) {
    const int32_t a = add_menu(-1), b = add_menu(-1), c = add_menu(-1), d = add_menu(-1);
    // The slots hold a, b, c, d. Slot 1 is taken out, c and d move down one, and b goes on top: a,
    // c, d, b. Slot numbers change this way, so lasting references go by handle.
    bring_menu_forward(1);
    EXPECT_EQ((std::vector<int32_t>{menus[0].handle, menus[1].handle, menus[2].handle, menus[3].handle}),
              (std::vector<int32_t>{a, c, d, b}));
    EXPECT_EQ(mstates[3].active, -1);
    EXPECT_EQ(mstates[2].active, 0);
    remove_menu(3, false);
    EXPECT_EQ(mstates[2].active, -1) << "the new top takes the input";
    // Menu d was opened in slot 3 and is now found in slot 2, while the handle of the removed menu
    // b gives -1.
    EXPECT_EQ(find_menu_handle(d), 2);
    EXPECT_EQ(find_menu_handle(b), -1);
}

TEST_F(MenuStack, WhatTheMenusAllowUnderneath) {
    // With no menu open nothing is held back, so all three answers are yes.
    EXPECT_TRUE(top_menu_allows_gameplay());
    EXPECT_TRUE(top_menu_allows_player());
    EXPECT_TRUE(main_menu_allowed());
    write_menus({{"Main"}, {"Free", 4 | 8}, {"Strict", 128}});  // allow gameplay, suspend player; no main menu
    add_menu(1);
    EXPECT_TRUE(top_menu_allows_gameplay());
    EXPECT_FALSE(top_menu_allows_player());
    EXPECT_TRUE(main_menu_allowed());
    // Strict on top alone decides: gameplay stops although Free below allows it, and the player
    // may move although Free suspends him.
    add_menu(2);
    EXPECT_FALSE(top_menu_allows_gameplay());
    EXPECT_TRUE(top_menu_allows_player());
    EXPECT_FALSE(main_menu_allowed());
    remove_menu(1, false);
    add_menu(0);
    // This puts Free on top again, which by itself allowed the main menu above. The refusal now
    // comes from menu 0 being open in the slot beneath, so that check looks through the whole
    // stack.
    bring_menu_forward(0);
    EXPECT_FALSE(main_menu_allowed()) << "the main menu is open below";
}

TEST_F(MenuStack, CancelClosesTheTopMenuRunsItsScriptAndOpensItsEscapeMenu) {
    // Sub has close script 33 and escape menu 3, meaning menu 2. Menu 3 exists as well, so reading
    // the word without taking off the one would open Back and fail the check on the record.
    write_menus({{"Main"}, {"Sub", 0, 33, 3}, {"Fixed", 32}, {"Back"}});
    add_menu(1);
    press(ccCancel);
    player_menu_keys();
    // The press is used up. Otherwise the escape menu, now on top, could react to the same key.
    EXPECT_EQ(controls[ccCancel], 0);
    // Sub has gone and its escape menu has taken slot 0, so the stack is no higher than before.
    ASSERT_EQ(topmenu, 0);
    EXPECT_EQ(menus[0].record, 2) << "the escape menu, read before its menu closed";
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 33);
    EXPECT_EQ(recorded_triggers[0].kind, "menu on-close");
    EXPECT_EQ(recorded_triggers[0].reason, "menu 1");
    EXPECT_TRUE(recorded_triggers[0].double_check);

    press(ccCancel);  // menu 2 has no_close
    player_menu_keys();
    EXPECT_EQ(topmenu, 0);
}

TEST_F(MenuStack, AMenuWithoutControlsIgnoresEveryKeyButScriptsStillDriveIt) {
    MenuDef& m = open_items({{"Go", kMenuItemMenu, -1}, {"Other", 0, 0}});
    // Flags in these structures are -1 for true, as in the item and state fields set elsewhere in
    // these tests.
    m.no_controls = -1;
    for (int c : {ccCancel, ccDown, ccUse}) press(c);
    player_menu_keys();
    EXPECT_EQ(topmenu, 0);
    // Down would have moved the cursor to 1, and Cancel would have closed the menu; neither
    // happened.
    EXPECT_EQ(mstates[0].pt, 0);
    EXPECT_TRUE(activate_menu_item(item_at(0, 1), 0));
}

TEST_F(MenuStack, CursorKeysMoveWrapAndPage) {
    open_items({{"A", 0, 0}, {"B", 0, 0}, {"C", 0, 0}, {"D", 0, 0}, {"E", 0, 0}});
    MenuState& s = mstates[0];
    // size is the number of rows less one: with size 1 two rows show. After wrapping to item 4 the
    // top is therefore 3, which shows items 3 and 4. Page Down moves by size, from 0 to 1.
    s.size = 1;
    press(ccUp);
    EXPECT_TRUE(menu_cursor_keys(s));
    EXPECT_EQ(s.pt, 4) << "wraps to the last";
    EXPECT_EQ(s.top, 3);
    controls.fill(0);
    press(ccDown);
    menu_cursor_keys(s);
    EXPECT_EQ(s.pt, 0);
    controls.fill(0);
    // Page Down and End are read as keyboard keys and not as controls, so they are pressed in the
    // test graphics backend and need a tick to be polled.
    testgfx_press_key(kScPageDown);
    tick();
    menu_cursor_keys(s);
    EXPECT_EQ(s.pt, 1);
    // The key is let go before End is pressed, so that the next call sees one key alone.
    testgfx_release_key(kScPageDown);
    testgfx_press_key(kScEnd);
    tick();
    menu_cursor_keys(s);
    EXPECT_EQ(s.pt, 4);
    testgfx_release_key(kScEnd);
    tick();
    // With no key down the function returns false, which tells the caller that the cursor didn't
    // move.
    EXPECT_FALSE(menu_cursor_keys(s));
}

TEST_F(MenuStack, VolumeStepsBySixteenthsWithinZeroToOne) {
    open_items({{"", kMenuItemSpecial, kSpecialVolume}});
    set_music_volume(1.0);
    press(ccRight);
    player_menu_keys();
    // Already at the top, one more step right stays at 1.0 and doesn't go past it.
    EXPECT_DOUBLE_EQ(get_music_volume(), 1.0);
    controls.fill(0);
    press(ccLeft);
    player_menu_keys();
    // One step is 1/16, so 1.0 becomes 1 - 0.0625 = 0.9375.
    EXPECT_DOUBLE_EQ(get_music_volume(), 0.9375);
    // 0.03 is less than one step, so stepping down would give -0.0325 and is held at 0. Left is
    // still set from the press above.
    set_music_volume(0.03);
    player_menu_keys();
    EXPECT_DOUBLE_EQ(get_music_volume(), 0.0);
    controls.fill(0);
    press(ccUse);
    EXPECT_FALSE(activate_menu_item(item_at(0, 0), 0)) << "the volume item is not used";
}

TEST_F(MenuStack, LoadClosesEveryMenuWithoutScriptsOrTheBox) {
    // Static, because a lambda without captures can write only to variables of static duration.
    // The start value -9 shows whether the hook ran at all.
    static int32_t modes = -9;
    field_menu_hooks.save_slot_menu = [](int32_t mode) { modes = mode; return int32_t(2); };
    // Both menus have a close script, so recorded_triggers would show it if either were closed in
    // the ordinary way.
    write_menus({{"Main", 256, 40}, {"Sub", 256, 41}}, {item(1, "Load", 0, kMenuItemSpecial, kSpecialLoad)});
    add_menu(0);
    add_menu(1);
    listed(1, 0).close_when_used = -1;  // a second close after "Load" closed everything reads no freed menu
    press(ccUse);
    player_menu_keys();
    // Mode 1 asks the slot menu for loading; the save item passes 0. The chosen slot 2 is kept as
    // 3, slot plus one.
    EXPECT_EQ(modes, 1);
    EXPECT_EQ(pending_load_slot, 3);
    EXPECT_EQ(topmenu, -1);
    EXPECT_TRUE(recorded_triggers.empty()) << "no close scripts";
    EXPECT_TRUE(standin_calls.empty()) << "no box advance";
}

TEST_F(MenuStack, AHiddenCursorItemMovesToTheNextVisibleElseTheLast) {
    MenuDef& m = open_items({{"A", 0, 0}, {"B", 0, 0}, {"C", 0, 0}, {"D", 0, 0}});
    // B and C need tag 5 and hide without it. Each hidden item stays in the list and in the items
    // array, which is why the array still has four entries afterwards.
    for (int n : {1, 2}) {
        listed(0, n).tag1 = 5;
        listed(0, n).hide_if_disabled = -1;
    }
    set_tag(5, -1);
    update_menu_items();
    // With tag 5 off, the display order becomes A, D, then the hidden B and C. The cursor was on
    // B; the next visible item in the list after it is D, now at index 1, which is also the last
    // visible index.
    mstates[0].pt = 1;  // on B
    set_tag(5, 0);
    update_menu_items();
    ASSERT_EQ(m.items.size(), 4u);
    EXPECT_EQ(m.items[size_t(mstates[0].pt)]->caption, "D") << "the next visible one in list order";
    EXPECT_EQ(mstates[0].last, 1);

    set_tag(5, -1);
    update_menu_items();
    listed(0, 3).tag1 = 5;
    listed(0, 3).hide_if_disabled = -1;
    // D gets its condition while tag 5 is still on, so the four items keep their places and index
    // 2 is C when the cursor is set.
    update_menu_items();
    mstates[0].pt = 2;  // on C
    // Now only A is visible, and nothing visible follows C, so the cursor goes back to the last
    // visible item.
    set_tag(5, 0);
    update_menu_items();
    EXPECT_EQ(m.items[size_t(mstates[0].pt)]->caption, "A") << "no visible one after it: the last visible";
}

TEST_F(MenuStack, ItemStatesFromTagsCaptionsAndTheMap) {
    open_items({{"Tagged", 0, 0}, {"Heading", 0, 1}, {"", kMenuItemSpecial, kSpecialMap},
                             {"", kMenuItemSpecial, kSpecialSave}, {"", kMenuItemSpecial, kSpecialMapAlways}});
    listed(0, 0).tag2 = -6;  // on while tag 6 is off
    update_menu_items();
    // Read in list order, so the result lines up with the items as opened above, wherever the
    // display puts them.
    auto disabled = [&] {
        std::vector<int32_t> d;
        for (int n = 0; n < 5; ++n) d.push_back(listed(0, n).disabled);
        return d;
    };
    // The heading is disabled from the start by its sub of 1, whatever the tags say.
    EXPECT_EQ(disabled(), (std::vector<int32_t>{0, -1, 0, 0, 0}));
    set_tag(6, -1);
    gmap[gmapMinimap] = 0;
    gmap[gmapSaveAnywhere] = 0;
    update_menu_items();
    // Tag 6 being on fails the first item's condition, and the two cleared map words disable the
    // map and save items. The last item shows the map without asking the map's word, so it stays
    // usable.
    EXPECT_EQ(disabled(), (std::vector<int32_t>{-1, -1, -1, -1, 0}));
    EXPECT_FALSE(activate_menu_item(listed(0, 1), 0)) << "a heading is not used";
}

TEST_F(MenuStack, ItemsReturningABoxCloseTheMenuAndShowIt) {
    write_box(4, "Box four");
    // The items screen returns the number of a box to show, which makes the used item close its
    // menu and open that box.
    field_menu_hooks.items_menu = [] { return int32_t(4); };
    write_menus({{"Main", 0, 40}});
    add_menu(0);
    MenuDef& m = menus[0];
    append_menu_item(m, "", kMenuItemSpecial, kSpecialItems);
    EXPECT_TRUE(activate_menu_item(*m.items[0], 0));
    EXPECT_EQ(topmenu, -1);
    ASSERT_EQ(recorded_triggers.size(), 1u) << "its close script";
    EXPECT_EQ(textbox_state.id, 4);
    EXPECT_EQ(textbox_state.box.text[0], "Box four");

    // An item that closes its menu itself: one close, after the screen.
    recorded_triggers.clear();
    clear_textbox_state();
    // The earlier item was appended only to the open menu and not to the record, so the reopened
    // menu needs it again.
    add_menu(0);
    append_menu_item(menus[0], "", kMenuItemSpecial, kSpecialItems);
    menus[0].items[0]->close_when_used = -1;
    menus[0].items[0]->skip_close_script = -1;
    // Both the returned box and close_when_used call for closing here. The flag that skips the
    // close script must win, and the box must still appear.
    EXPECT_TRUE(activate_menu_item(*menus[0].items[0], 0));
    EXPECT_EQ(topmenu, -1);
    EXPECT_TRUE(recorded_triggers.empty()) << "the item skips the close script";
    EXPECT_EQ(textbox_state.id, 4);
}

TEST_F(MenuStack, ScriptItemsPassTheirHandleOrTheirExtras) {
    MenuDef& m = open_items({{"Run", kMenuItemScript, 12}});
    MenuDefItem& it = listed(0, 0);
    it.extra[0] = 5;
    it.extra[1] = 6;
    it.extra[2] = 7;
    // The menu has no record of its own; the number is set only so that the reason text has one to
    // show.
    m.record = 9;
    activate_menu_item(it, 0);
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 12);
    EXPECT_EQ(recorded_triggers[0].kind, "menuitem");
    EXPECT_EQ(recorded_triggers[0].reason, "item 'Run' in menu 9");
    // While the menu holds up gameplay the script gets the item's three extras; with gameplay
    // allowed below it gets the item's handle instead.
    EXPECT_EQ(recorded_triggers[0].args,
              (std::vector<std::pair<std::string, int32_t>>{{"extra0", 5}, {"extra1", 6}, {"extra2", 7}}));

    m.allow_gameplay = -1;
    activate_menu_item(it, 0);
    EXPECT_EQ(recorded_triggers[1].args, (std::vector<std::pair<std::string, int32_t>>{{"item handle", it.handle}}));

    it.close_when_used = -1;
    press(ccUse);
    activate_menu_item(it, 0);
    // This item closes its menu, so its handle would soon name nothing; the script gets a dummy 0
    // in its place.
    EXPECT_EQ(recorded_triggers[2].args, (std::vector<std::pair<std::string, int32_t>>{{"dummy", 0}}));
    EXPECT_EQ(topmenu, -1) << "closed after the script was queued";
    // Use is cleared along with the closing, so the press that ran the item isn't left for
    // whatever takes the input next.
    EXPECT_EQ(controls[ccUse], 0);
}

TEST_F(MenuStack, UsingAnItemSetsAndTogglesTagsThenOpensItsMenuOrBox) {
    write_menus({{"Main"}, {"Next"}});
    open_items({{"Go", kMenuItemMenu, 1}, {"Box", kMenuItemTextBox, 0}});
    MenuDefItem& go = listed(0, 0);
    // A negative settag switches the tag off, so tag 8 starts on to make the change visible.
    // togtag flips tag 9 each time the item is used.
    go.settag = -8;
    go.togtag = 9;
    set_tag(8, -1);
    npc[0].id = 1;  // no definition: the visibility refresh hides it
    EXPECT_TRUE(activate_menu_item(go, 0));
    EXPECT_EQ(istag(8, 0), 0);
    EXPECT_EQ(istag(9, 0), -1);
    EXPECT_EQ(topmenu, 1);
    EXPECT_EQ(menus[1].record, 1);
    EXPECT_EQ(npc[0].id, -1) << "tag dependents: the NPCs' visibility";
    // The item sits in slot 0 below the open Next menu and is used again directly. Tag 9 flips
    // back to off, but Next is found open already and the stack keeps its height.
    activate_menu_item(go, 0);
    EXPECT_EQ(istag(9, 0), 0);
    EXPECT_EQ(topmenu, 1) << "the go-to menu is not opened twice";

    write_box(0, "Box zero");
    activate_menu_item(listed(0, 1), 0);
    EXPECT_EQ(textbox_state.id, 0);
    EXPECT_EQ(textbox_state.box.text[0], "Box zero");
}

TEST_F(MenuStack, SpecialScreensOpenThroughTheMenusHooks) {
    // Static so that the lambdas without captures can reach it, and cleared because it keeps its
    // contents if the test is run again.
    static std::vector<std::string> calls;
    calls.clear();
    // Hero 2 is picked each time, so the spells, status and equip calls below must each carry a 2.
    field_menu_hooks.pick_hero = [](const std::string& prompt, bool) {
        calls.push_back("pick " + prompt);
        return int32_t(2);
    };
    field_menu_hooks.spells_menu = [](int32_t s) { calls.push_back("spells " + std::to_string(s)); };
    field_menu_hooks.status_screen = [](int32_t s) { calls.push_back("status " + std::to_string(s)); };
    field_menu_hooks.equip_menu = [](int32_t s) { calls.push_back("equip " + std::to_string(s)); };
    field_menu_hooks.party_swap_menu = [](bool team) { calls.push_back(team ? "team" : "order"); };
    field_menu_hooks.minimap = [](int32_t, int32_t) { calls.push_back("minimap"); };
    field_menu_hooks.save_slot_menu = [](int32_t mode) {
        calls.push_back("slots " + std::to_string(mode));
        return int32_t(1);
    };
    field_menu_hooks.save_game_to_slot = [](int32_t s) { calls.push_back("save " + std::to_string(s)); };
    open_items({{"", kMenuItemSpecial, kSpecialSpells}, {"", kMenuItemSpecial, kSpecialStatus},
                {"", kMenuItemSpecial, kSpecialEquip}, {"", kMenuItemSpecial, kSpecialOrder},
                {"", kMenuItemSpecial, kSpecialTeam}, {"", kMenuItemSpecial, kSpecialOrderOrTeam},
                {"", kMenuItemSpecial, kSpecialMapAlways}, {"", kMenuItemSpecial, kSpecialSave},
                {"", kMenuItemSpecial, kSpecialQuit}});
    // The quit item's prompt: Left held walks the leader to "Yes".
    const auto keybits = gfx_backend_slots.io_keybits;
    // The prompt polls keys while activate_menu_item is still running, so the test can't press one
    // in between. The wrapper presses Left at each poll and then lets the usual backend answer.
    gfx_backend_slots.io_keybits = [](int32_t* keys) {
        testgfx_press_key(kScLeft);
        testgfx_keybits(keys);
    };
    for (int n = 0; n < 9; ++n) activate_menu_item(listed(0, n), 0);
    // The backend slot is global, so the old function goes back before the key is released;
    // otherwise the next poll would press it again.
    gfx_backend_slots.io_keybits = keybits;
    testgfx_release_key(kScLeft);
    // The calls follow the order of the items. The order-or-team item opens the order screen here,
    // hence the second "order", and saving goes to slot 1, the one the slot menu returned.
    EXPECT_EQ(calls, (std::vector<std::string>{"pick Whose Spells?", "spells 2", "pick Whose Status?", "status 2",
                                               "pick Equip Whom?", "equip 2", "order", "team", "order", "minimap",
                                               "slots 0", "save 1"}));
    EXPECT_EQ(quit_request, 1) << "the quit item asked Quit Playing? and was answered yes";
    quit_request = 0;
    // The test game has no box borders or walkabout pictures for the prompt.
    expect_logged_errors();
}

TEST_F(MenuStack, ClosingAMenuAdvancesTheTextBoxFirst) {
    // The box's after-effects open another menu: the closing menu still goes.
    write_menus({{"Opened by a box"}});
    // Box 1 leads to box 2, and box 2 opens menu 0. Removing the menu in slot 0 therefore puts a
    // new menu on the stack in the middle of the removal.
    TextBox first;
    first.after_tag = -1;  // always
    first.after = 2;
    SaveTextBox(first, 1);
    TextBox second;
    second.menu_tag = -1;
    second.menu = 0;
    SaveTextBox(second, 2);
    showtextbox(1);
    const int32_t advancing = add_menu(-1);
    menus[0].advance_textbox = -1;
    menus[0].on_close = 50;
    remove_menu(0, true);
    EXPECT_EQ(textbox_state.id, 2) << "advanced into the next box";
    ASSERT_EQ(topmenu, 0);
    // The new menu came in above the closing one and dropped to slot 0 when that went. The handle
    // shows that the right one of the two was removed.
    EXPECT_NE(menus[0].handle, advancing);
    EXPECT_EQ(menus[0].record, 0);
    EXPECT_EQ(recorded_triggers.size(), 1u);
    close_all_menus();

    // The after-effects close every menu: nothing is left to close.
    static std::vector<int32_t> scripts;
    scripts.clear();
    TextBox closing;
    closing.after_tag = -1;
    // A negative value runs a script, where a positive one such as 2 above leads to a box.
    closing.after = -5;  // script 5
    SaveTextBox(closing, 3);
    field_script_hooks.trigger_script = [](int32_t n, bool, const std::string&, const std::string&) {
        scripts.push_back(n);
        close_all_menus();
    };
    showtextbox(3);
    add_menu(-1);
    menus[0].advance_textbox = -1;
    menus[0].on_close = 51;
    add_menu(-1);
    remove_menu(0, true);
    EXPECT_EQ(topmenu, -1);
    // Script 51 belongs to a menu that no longer exists once the box has advanced, so it must not
    // run.
    EXPECT_EQ(scripts, (std::vector<int32_t>{5})) << "no close script";
    EXPECT_EQ(textbox_state.id, -1);

    // The after-effects close this very menu: the box advances once.
    scripts.clear();
    // Here the script removes the same menu in a nested call. If that call advanced the box again,
    // 5 would be listed twice.
    field_script_hooks.trigger_script = [](int32_t n, bool, const std::string&, const std::string&) {
        scripts.push_back(n);
        remove_menu(0, false);
    };
    showtextbox(3);
    add_menu(-1);
    menus[0].advance_textbox = -1;
    remove_menu(0, true);
    EXPECT_EQ(topmenu, -1);
    EXPECT_EQ(scripts, (std::vector<int32_t>{5}));
}

TEST_F(MenuStack, ScriptLookUps) {
    write_menus({{"Main"}, {"Other"}});
    // The stack ends up as Main in slot 0, the three items in slot 1 and a second copy of Main in
    // slot 2.
    add_menu(0);
    open_items({{"Alpha", 0, 0}, {"Beta", 0, 0}, {"Alpha", 0, 0}});
    listed(1, 0).hide_if_disabled = -1;
    listed(1, 0).tag1 = 1;  // never: hidden
    update_menu_items();
    const int32_t hidden = menus[1].items[2]->handle;
    add_menu(0, true);
    // Both slots 0 and 2 hold record 0; the search gives the topmost one.
    EXPECT_EQ(find_menu_id(0), 2);
    EXPECT_EQ(find_menu_id(1), -1);
    EXPECT_EQ(find_menu_handle(menus[1].handle), 1);

    // Display order: Beta, Alpha (the second), then the hidden Alpha.
    EXPECT_EQ(find_menu_item_caption(1, "Alpha", 0, false), 1);
    // The third argument is the index the search starts from, so starting at 2 passes over the
    // visible Alpha and finds the hidden one. With the last argument true hidden items don't
    // count, and the search fails.
    EXPECT_EQ(find_menu_item_caption(1, "Alpha", 2, false), 2);
    EXPECT_EQ(find_menu_item_caption(1, "Alpha", 2, true), -1);
    // Captions are matched with regard to case.
    EXPECT_EQ(find_menu_item_caption(1, "alpha", 0, false), -1);
    EXPECT_EQ(find_menu_item_caption(7, "Alpha", 0, false), -1);
    EXPECT_EQ(menu_item_handle_at(1, 2, false), hidden);
    // No item gives handle 0 here, while the find functions answer -1, since 0 is a valid index.
    // Index 3 is one past the last item and a slot of -1 is outside the stack; both give 0 as
    // well.
    EXPECT_EQ(menu_item_handle_at(1, 2, true), 0);
    EXPECT_EQ(menu_item_handle_at(1, 3, false), 0);
    EXPECT_EQ(menu_item_handle_at(-1, 0, false), 0);
    // Starts at a value no lookup gives, so the checks show that slot is written both on success,
    // with 1, and on failure, with -1.
    int32_t slot = 99;
    EXPECT_EQ(find_menu_item_handle(hidden, slot), 2);
    EXPECT_EQ(slot, 1);
    // The handle exists, but in slot 1; this lookup stays within the one menu it is given.
    EXPECT_EQ(find_menu_item_in_menu(hidden, 0), -1);
    EXPECT_EQ(find_menu_item_handle(-5, slot), -1);
    EXPECT_EQ(slot, -1);
    MenuDefItem added;
    // The counter holds the handle given out last, so the newest item's handle equals it and is
    // above those given before.
    EXPECT_EQ(assign_menu_item_handle(added), item_handle_counter);
    EXPECT_GT(added.handle, hidden);
}

}  // namespace
