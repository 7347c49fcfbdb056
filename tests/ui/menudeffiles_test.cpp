// menudeffiles_test.cpp - menu definitions read from and written to
// "menus.bin" and "menuitem.bin" at the record sizes binsize.bin gives
#include "ui/menudeffiles.h"

#include <string>
#include <vector>

#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "support/gamefolder.h"
#include "support/menulumps.h"
#include "support/opencount.h"
#include "ui/menudefs.h"
#include "ui/uihooks.h"

namespace {

// Writes small menu and item files into a game folder, runs the load and save functions on them,
// and checks the menu in memory, the bytes on disk and the log. Each test first writes
// binsize.bin, because the hook set in SetUp takes the stored record sizes from there. An item
// record belongs to menu n when its member word is n + 1, and 0 marks it free. The gen entries
// hold the highest record number, not a count, and loading corrects the one for items from the
// file's length. The hooks, the gen entries and the name cache are global, so they are reset
// before and after each test.
class MenuFilesTest : public GameFolderTest {
protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        reset_ui_hooks();
        // This must follow reset_ui_hooks, which would otherwise undo it.
        ui_hooks.stored_record_size = getbinsize;  // as game data's start routine does
        forget_menu_names();
        gen[genMaxMenu] = 0;
        gen[genMaxMenuItem] = 0;
        // The names depend on the game folder, so they are looked up after the base class has set
        // it up.
        files = game_menu_def_files();
    }
    void TearDown() override {
        // The menu holds pointers to its items, which have to be deleted explicitly.
        delete_menu_items(menu);
        reset_ui_hooks();
        forget_menu_names();
        gen[genMaxMenu] = 0;
        gen[genMaxMenuItem] = 0;
        GameFolderTest::TearDown();
    }
    // Sets the highest record number to match the file, so the record count check stays quiet
    // unless a test changes it afterwards.
    void write_items(const std::vector<MenuItemBytes>& items, int record_bytes = 64) {
        menu_item_records(items, record_bytes).write(files.items_file);
        gen[genMaxMenuItem] = int(items.size()) - 1;
    }
    // Menus 0..count-1, named "M0", "M1", ...
    void write_menus(int count, int record_bytes = 52) {
        RecordBytes r(record_bytes, count);
        for (int i = 0; i < count; ++i) menu_record(r, i, "M" + std::to_string(i));
        r.write(files.menus_file);
        gen[genMaxMenu] = count - 1;
    }
    // Joins the captions in list order. An empty caption still adds its separating space, except
    // while the text so far is empty.
    std::string captions() const {
        std::string out;
        for (const MenuDefItem* item : menu.items) out += (out.empty() ? "" : " ") + item->caption;
        return out;
    }
    // The member is given as stored, one above the menu's number.
    static MenuItemBytes item(int member, const std::string& caption, int sort_order) {
        MenuItemBytes it;
        it.member = member;
        it.caption = caption;
        it.sort_order = sort_order;
        return it;
    }
    MenuDefFiles files;
    MenuDef menu;
};

TEST_F(MenuFilesTest, ItemsLoadInSortOrderAndGapsAreLogged) {
    write_menu_binsize(tmp.path());
    write_menus(2);
    MenuItemBytes full = item(1, "Third", 3);
    full.type = 4;
    full.sub = 900;
    full.tag1 = -5;
    full.tag2 = 6;
    full.settag = -7;
    full.togtag = 8;
    // 5 is bits 0 and 2, so the first and third of the flags read back as -1 and the second as 0.
    full.flags = 5;
    full.extra[0] = -1;
    // The three extras cover -1 and both ends of a signed 16-bit word, which shows that the sign
    // survives loading.
    full.extra[1] = 32767;
    full.extra[2] = -32768;
    // The records are out of order on purpose. Those with member 2 and 0 belong to another menu
    // and to none, so they must not fill sort order 2 or replace "Second".
    write_items({full, item(2, "Other", 0), item(1, "First", 0), item(0, "Free", 1), item(1, "Second", 1)});
    load_menu_def(files, menu, 0);
    EXPECT_EQ(menu.record, 0);
    EXPECT_EQ(menu.name, "M0");
    // The gap at sort order 2 leaves no empty item; "Third" moves up to index 2.
    EXPECT_EQ(captions(), "First Second Third");
    EXPECT_EQ(read_log(), "menu 0 item 2 could not be found in " + files.items_file + "\r\n");
    const MenuDefItem& third = *menu.items[2];
    EXPECT_EQ(third.type, 4);
    EXPECT_EQ(third.sub, 900);
    EXPECT_EQ(third.tag1, -5);
    EXPECT_EQ(third.tag2, 6);
    EXPECT_EQ(third.settag, -7);
    EXPECT_EQ(third.togtag, 8);
    EXPECT_EQ(third.hide_if_disabled, -1);
    EXPECT_EQ(third.close_when_used, 0);
    EXPECT_EQ(third.skip_close_script, -1);
    EXPECT_EQ(third.extra[0], -1);
    EXPECT_EQ(third.extra[1], 32767);
    EXPECT_EQ(third.extra[2], -32768);
}

TEST_F(MenuFilesTest, SameSortOrderTwiceKeepsTheLater) {
    write_menu_binsize(tmp.path());
    write_menus(1);
    write_items({item(1, "early", 0), item(1, "late", 0)});
    load_menu_def(files, menu, 0);
    // Records are taken in file order, so record 1 replaces what record 0 had put at sort order 0.
    EXPECT_EQ(captions(), "late");
}

TEST_F(MenuFilesTest, RecordCountFollowsTheFileLength) {
    write_menu_binsize(tmp.path());
    write_menus(1);
    // Records 0..6 whole, then a cut record 7: n = length / 64 rounded, halves to even.
    struct Case {
        int extra_bytes;
        int highest;
    };
    // The seven whole records are 448 bytes. With 31 more, 479 / 64 is 7.48 and gives 7 records;
    // with 32 more, exactly 7.5 goes to the even 8, so the highest number becomes 7.
    const Case cases[] = {{0, 6}, {31, 6}, {32, 7}, {33, 7}};
    for (const Case& c : cases) {
        std::vector<MenuItemBytes> items;
        for (int i = 0; i < 7; ++i) items.push_back(item(1, "i" + std::to_string(i), i));
        RecordBytes r = menu_item_records(items);
        r.bytes += std::string(size_t(c.extra_bytes), '\0');
        if (c.extra_bytes >= 2) r.bytes[7 * 64] = 1;  // the cut record belongs to menu 0 ...
        if (c.extra_bytes >= 4) r.bytes[7 * 64 + 2] = 3;
        if (c.extra_bytes >= 7) r.bytes.replace(7 * 64 + 4, 3, "cut");  // ... and its sort order is cut off: 0
        r.write(files.items_file);
        // The case before may have raised this to 7, which would hide the correction expected
        // here.
        gen[genMaxMenuItem] = 6;
        delete_menu_items(menu);
        load_menu_items(files, menu, 0);
        EXPECT_EQ(gen[genMaxMenuItem], c.highest) << c.extra_bytes;
        // Missing bytes count as 0, so the cut record has sort order 0 and, coming later, takes
        // the place of "i0".
        EXPECT_EQ(captions(), c.highest == 7 ? "cut i1 i2 i3 i4 i5 i6" : "i0 i1 i2 i3 i4 i5 i6") << c.extra_bytes;
    }
    const std::string log = read_log();
    // One line each comes from the cases with 32 and 33 extra bytes; the other two agree with the
    // stored 6.
    EXPECT_EQ(log, "menuitem.bin record count sanity check failed 6->7\r\n"
                   "menuitem.bin record count sanity check failed 6->7\r\n");
}

TEST_F(MenuFilesTest, WrongRecordCountIsLoggedAndCorrected) {
    write_menu_binsize(tmp.path());
    write_menus(1);
    std::vector<MenuItemBytes> items;
    // Only record 7 belongs to menu 0, so the caption is found only if the corrected number is
    // used for the reading itself.
    for (int i = 0; i < 8; ++i) items.push_back(item(i == 7 ? 1 : 0, "x", 0));
    write_items(items);
    gen[genMaxMenuItem] = 5;
    load_menu_def(files, menu, 0);
    EXPECT_EQ(read_log(), "menuitem.bin record count sanity check failed 5->7\r\n");
    EXPECT_EQ(gen[genMaxMenuItem], 7);
    EXPECT_EQ(captions(), "x");  // record 7, past the old count, is read
}

TEST_F(MenuFilesTest, MenuRecordFields) {
    write_menu_binsize(tmp.path());
    RecordBytes r(52, 2);
    menu_record(r, 1, "Pause");
    // Each word holds its own negative index, so a field read from the wrong place shows which
    // word it came from. Word 14 is the exception, as it holds flag bits.
    for (int w = 11; w <= 24; ++w) r.word(1, w, w == 14 ? 0x1F3 : -w);
    r.word(1, 25, 77);  // reserved
    r.write(files.menus_file);
    gen[genMaxMenu] = 1;
    menu.rect = RectType{1, 2, 3, 4};
    menu.handle = 6;
    load_menu_def(files, menu, 1, true);
    EXPECT_EQ(menu.record, 1);
    EXPECT_EQ(menu.name, "Pause");
    EXPECT_EQ(menu.boxstyle, -11);
    EXPECT_EQ(menu.textcolor, -12);
    EXPECT_EQ(menu.maxrows, -13);
    // The numbers of read_menu_int run one above the word index in the file: 15 is word 14.
    EXPECT_EQ(read_menu_int(menu, 15), 0x1F3);
    // In 0x1F3 bits 0, 1 and 4 to 8 are set and bits 2 and 3 are clear, so the flags checked here
    // include both outcomes.
    EXPECT_EQ(menu.translucent, -1);
    EXPECT_EQ(menu.allow_gameplay, 0);
    EXPECT_EQ(menu.no_box, -1);
    EXPECT_EQ(menu.advance_textbox, -1);
    EXPECT_EQ(menu.offset.x, -15);
    EXPECT_EQ(menu.offset.y, -16);
    EXPECT_EQ(menu.anchor.x, -17);
    EXPECT_EQ(menu.anchor.y, -18);
    EXPECT_EQ(menu.textalign, -19);
    EXPECT_EQ(menu.min_chars, -20);
    EXPECT_EQ(menu.max_chars, -21);
    EXPECT_EQ(menu.bordersize, -22);
    EXPECT_EQ(menu.on_close, -23);
    EXPECT_EQ(menu.esc_menu, -24);
    // Fields the file does not hold keep their values.
    EXPECT_EQ(menu.rect.w, 3);
    EXPECT_EQ(menu.handle, 6);
}

TEST_F(MenuFilesTest, RecordOutOfRangeGivesAClearedMenu) {
    write_menu_binsize(tmp.path());
    write_menus(2);
    write_items({item(2, "x", 0)});
    // Two menus make 0 and 1 the valid records; the values tried lie just below, just above and
    // far above.
    for (int record : {-1, 2, 40000}) {
        // Old contents are put in first, so that a load which merely returned early would be
        // noticed.
        append_menu_item(menu, "old");
        menu.name = "old";
        menu.record = 5;
        {
            OpenCounter opens;
            load_menu_def(files, menu, record);
            // The range is checked before any file is touched.
            EXPECT_EQ(opens.count(), 0) << record;
        }
        EXPECT_EQ(menu.record, -1) << record;
        EXPECT_EQ(menu.name, "") << record;
        EXPECT_TRUE(menu.items.empty()) << record;
    }
}

TEST_F(MenuFilesTest, SaveFillsFreeRecordsThenAppends) {
    write_menu_binsize(tmp.path());
    write_menus(3);
    // Menu 0 has records 1, 3 and 5; record 2 is free; 0 and 4 are other menus'.
    write_items({item(2, "k0", 0), item(1, "a", 0), item(0, "", 0), item(1, "b", 1), item(3, "k4", 0),
                 item(1, "c", 2)});
    const std::string before = read_test_file(files.items_file);
    load_menu_def(files, menu, 0);
    ASSERT_EQ(captions(), "a b c");
    for (const char* c : {"d", "e"}) append_menu_item(menu, c, 2, 1);
    // Saving first gives up the menu's own records 1, 3 and 5. With 2 already free that makes four
    // places, so the fifth item needs a new record at the end.
    save_menu_items(files, menu, 0);

    const std::string after = read_test_file(files.items_file);
    ASSERT_EQ(after.size(), 7u * 64);
    EXPECT_EQ(gen[genMaxMenuItem], 6);
    // Records of other menus must come through byte for byte.
    EXPECT_EQ(after.substr(0, 64), before.substr(0, 64));
    EXPECT_EQ(after.substr(4 * 64, 64), before.substr(4 * 64, 64));
    // Items in list order into records 1, 2, 3, 5 and the new 6.
    const int records[] = {1, 2, 3, 5, 6};
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int k = 0; k < 5; ++k) {
        const int at = records[k] * 64;
        // In a record the member is at byte 0, the caption length at 2, the text at 4, the sort
        // order at 42 and the type at 44.
        EXPECT_EQ(word_in(after, at), 1) << names[k];
        EXPECT_EQ(word_in(after, at + 2), 1) << names[k];
        EXPECT_EQ(after.substr(size_t(at + 4), 1), names[k]);
        // Sort orders are renumbered from the list position, 0 to 4, so they have no gaps or
        // doubles.
        EXPECT_EQ(word_in(after, at + 42), k) << names[k];
        EXPECT_EQ(word_in(after, at + 44), k < 3 ? 0 : 2) << names[k];
    }

    delete_menu_items(menu);
    load_menu_def(files, menu, 0);
    EXPECT_EQ(captions(), "a b c d e");
    // An empty log also shows that the highest record number was raised along with the file, or
    // the reload would have logged a mismatch.
    EXPECT_EQ(read_log(), "");
}

TEST_F(MenuFilesTest, SavingNoItemsOnlyFrees) {
    write_menu_binsize(tmp.path());
    write_menus(2);
    write_items({item(1, "a", 0), item(2, "k", 0), item(1, "b", 1)});
    const std::string before = read_test_file(files.items_file);
    save_menu_items(files, menu, 0);
    const std::string after = read_test_file(files.items_file);
    // The file is not shortened. The two records are zeroed in full, which gives them member 0 and
    // so makes them free.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 64), std::string(64, '\0'));
    EXPECT_EQ(after.substr(64, 64), before.substr(64, 64));
    EXPECT_EQ(after.substr(128, 64), std::string(64, '\0'));
    EXPECT_EQ(gen[genMaxMenuItem], 2);
}

TEST_F(MenuFilesTest, SaveMenuDefWritesTheRecordThenItsItems) {
    write_menu_binsize(tmp.path());
    write_menus(3);
    write_items({item(0, "", 0)});
    const std::string before = read_test_file(files.menus_file);
    // 24 characters and one more make 25, above the 20 that a record has room for.
    menu.name = "A name of twenty-five ch";
    menu.name += "s";
    // Menu int k is stored in word k - 1, so 100 + k is read back below as 101 + w. Int 15 holds
    // the flags and gets a bit pattern instead.
    for (int k = 12; k <= 25; ++k) write_menu_int(menu, k, k == 15 ? 0x101 : 100 + k);
    append_menu_item(menu, "only");
    save_menu_def(files, menu, 1);

    const std::string after = read_test_file(files.menus_file);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 52), before.substr(0, 52));
    EXPECT_EQ(after.substr(104), before.substr(104));
    // The stored length is the cut one. A length of 25 would run on into the words after the name.
    EXPECT_EQ(word_in(after, 52), 20);
    EXPECT_EQ(after.substr(54, 20), "A name of twenty-fiv");
    for (int w = 11; w <= 24; ++w) EXPECT_EQ(word_in(after, 52 + 2 * w), w == 14 ? 0x101 : 101 + w) << w;
    // The reserved word is written as 0.
    EXPECT_EQ(word_in(after, 52 + 50), 0);
    EXPECT_EQ(gen[genMaxMenu], 2);

    MenuDef back;
    load_menu_def(files, back, 1);
    EXPECT_EQ(back.name, "A name of twenty-fiv");
    EXPECT_EQ(back.translucent, -1);
    EXPECT_EQ(back.advance_textbox, -1);
    // esc_menu is menu int 25, set to 100 + 25 above.
    EXPECT_EQ(back.esc_menu, 125);
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0]->caption, "only");
    delete_menu_items(back);
}

TEST_F(MenuFilesTest, LongerStoredRecordsKeepTheirTails) {
    write_menu_binsize(tmp.path(), 60, 80);
    RecordBytes menus(60, 2);
    menu_record(menus, 1, "Old");
    // Bytes 52 to 59 are beyond the fields known here. The marker shows whether a save leaves them
    // alone.
    for (int b = 52; b < 60; ++b) menus.byte(1, b, 0xAB);
    menus.write(files.menus_file);
    gen[genMaxMenu] = 1;
    RecordBytes items = menu_item_records({item(1, "x", 0), item(2, "y", 0)}, 80);
    for (int r = 0; r < 2; ++r)
        for (int b = 64; b < 80; ++b) items.byte(r, b, 0xCD);
    items.write(files.items_file);
    gen[genMaxMenuItem] = 1;

    load_menu_def(files, menu, 1);
    EXPECT_EQ(menu.name, "Old");
    EXPECT_EQ(captions(), "y");
    menu.name = "New";
    // Menu 1 has one record and none are free, so this item has to be appended.
    append_menu_item(menu, "z");
    save_menu_def(files, menu, 1);

    const std::string m = read_test_file(files.menus_file);
    // Record 1 starts at byte 60, and its name follows the 2-byte length.
    EXPECT_EQ(m.substr(60 + 2, 3), "New");
    EXPECT_EQ(m.substr(60 + 52, 8), std::string(8, '\xAB'));
    const std::string it = read_test_file(files.items_file);
    ASSERT_EQ(it.size(), 3u * 80);  // the new record is whole
    EXPECT_EQ(it.substr(64, 16), std::string(16, '\xCD'));
    // The item was saved back into its own record, yet the 16 bytes after its 64 are untouched.
    EXPECT_EQ(it.substr(80 + 64, 16), std::string(16, '\xCD'));
    // An appended record has no old tail to keep, so its extra bytes are 0.
    EXPECT_EQ(it.substr(160 + 64, 16), std::string(16, '\0'));
    EXPECT_EQ(word_in(it, 160), 2);
    EXPECT_EQ(gen[genMaxMenuItem], 2);

    delete_menu_items(menu);
    load_menu_def(files, menu, 1);
    EXPECT_EQ(captions(), "y z");
    EXPECT_EQ(read_log(), "");
}

TEST_F(MenuFilesTest, ShorterStoredRecordsAreReadButNeverWritten) {
    write_menu_binsize(tmp.path(), 40, 50);
    RecordBytes menus(40, 3);
    menu_record(menus, 1, "Short");
    menus.word(1, 11, 3);  // boxstyle at byte 22, inside the record
    menus.word(1, 19, 9);  // textalign at byte 38, inside
    // This word is at byte 80, the same place as word 20 counted from the start of record 1 at
    // byte 40. Reading must stop at the stored size and leave min_chars 0.
    menus.word(2, 0, 4);   // a 52-byte reader of record 1 would take this for min_chars
    menus.write(files.menus_file);
    gen[genMaxMenu] = 2;
    MenuItemBytes a = item(2, "a", 1);
    a.type = 3;  // byte 44, inside
    // A 64-byte reader of record 0 would take the next caption's bytes 4..5 for extra 0.
    write_items({a, item(2, "bbbbbbb", 0)}, 50);

    load_menu_def(files, menu, 1);
    EXPECT_EQ(menu.name, "Short");
    EXPECT_EQ(menu.boxstyle, 3);
    EXPECT_EQ(menu.textalign, 9);
    EXPECT_EQ(menu.min_chars, 0);
    EXPECT_EQ(captions(), "bbbbbbb a");
    EXPECT_EQ(menu.items[1]->type, 3);
    // A field beyond the stored record reads as 0.
    EXPECT_EQ(menu.items[1]->extra[0], 0);

    const std::string menus_before = read_test_file(files.menus_file);
    const std::string items_before = read_test_file(files.items_file);
    // Writing a full record would spill over into the next one, so both files are left as they are
    // and each function logs its own refusal.
    save_menu_def(files, menu, 1);
    EXPECT_EQ(read_test_file(files.menus_file), menus_before);
    EXPECT_EQ(read_test_file(files.items_file), items_before);
    const std::string log = read_log();
    EXPECT_NE(log.find("save_menu_def: " + files.menus_file +
                       " is stored with a record size of 40 in binsize.bin, below the 52 bytes of a record; "
                       "nothing is written"),
              std::string::npos);
    EXPECT_NE(log.find("save_menu_items: " + files.items_file +
                       " is stored with a record size of 50 in binsize.bin, below the 64 bytes of a record; "
                       "nothing is written"),
              std::string::npos);
}

TEST_F(MenuFilesTest, BrokenItemRecords) {
    write_menu_binsize(tmp.path());
    write_menus(1);
    MenuItemBytes long_caption = item(1, std::string(38, 'L') + "past", 1);
    // The caption field has 38 bytes. A stored length of 200 has to be limited to that, or "past"
    // and the fields behind it would be taken for text.
    long_caption.caption_length = 200;
    MenuItemBytes negative_length = item(1, "neg", 2);
    negative_length.caption_length = -5;
    write_items({item(1, "before", -1), item(1, "zero", 0), long_caption, negative_length});
    load_menu_def(files, menu, 0);
    // The trailing space comes from the last item: a negative length gives an empty caption, but
    // the item itself is kept.
    EXPECT_EQ(captions(), "zero " + std::string(38, 'L') + " ");
    EXPECT_EQ(read_log(), "menu 0 item record 0 of " + files.items_file +
                              " has the sort order -1; it is skipped\r\n");
}

TEST_F(MenuFilesTest, WildSortOrderLoadsWithABoundedLog) {
    write_menu_binsize(tmp.path());
    write_menus(1);
    write_items({item(1, "far", 32767), item(1, "near", 0)});
    load_menu_def(files, menu, 0);
    // The sort order only ranks the items, so 32767 does not leave thousands of places in the
    // list.
    EXPECT_EQ(captions(), "near far");
    const std::string log = read_log();
    EXPECT_NE(log.find("menu 0 item 1 could not be found in "), std::string::npos);
    EXPECT_NE(log.find("menu 0 item 10 could not be found in "), std::string::npos);
    EXPECT_EQ(log.find("menu 0 item 11 could not be found in "), std::string::npos);
    // Sort orders 1 to 32766 are missing. The first 10 get a line each, and the other 32756 share
    // this one.
    EXPECT_NE(log.find("menu 0: 32756 more items could not be found in " + files.items_file), std::string::npos);
}

TEST_F(MenuFilesTest, UnusableRecordSizesLoadNothing) {
    struct Case {
        const char* what;
        int bytes;  // of binsize.bin; -1 none
        int items_size;
    };
    const Case cases[] = {
        {"no binsize.bin", -1, 0},
        {"a binsize.bin of 10 bytes", 10, 64},
        {"a stored 0", 26, 0},
    };
    for (const Case& c : cases) {
        // Removes what the case before wrote, as the first case expects no binsize.bin at all.
        remove_file(tmp.file("binsize.bin"));
        // The case with a stored 0 uses it for both files, since each must be refused separately.
        if (c.bytes >= 0) write_menu_binsize(tmp.path(), c.items_size == 0 ? 0 : 52, c.items_size, c.bytes);
        write_menus(1);
        write_items({item(1, "a", 0)});
        const std::string items_before = read_test_file(files.items_file);
        const std::string menus_before = read_test_file(files.menus_file);
        delete_menu_items(menu);
        load_menu_def(files, menu, 0);
        EXPECT_TRUE(menu.items.empty()) << c.what;
        EXPECT_EQ(menu.name, "") << c.what;
        // The record number was in range, so it is kept although nothing could be read into the
        // menu.
        EXPECT_EQ(menu.record, 0) << c.what;
        append_menu_item(menu, "b");
        // With no usable size there is no way to tell where a record starts, so saving must write
        // nothing either.
        save_menu_def(files, menu, 0);
        EXPECT_EQ(read_test_file(files.items_file), items_before) << c.what;
        EXPECT_EQ(read_test_file(files.menus_file), menus_before) << c.what;
        const std::string log = read_log();
        EXPECT_NE(log.find("load_menu_items: " + files.items_file +
                           " is stored with a record size of 0 in binsize.bin; nothing is loaded"),
                  std::string::npos)
            << c.what;
        EXPECT_NE(log.find("load_menu_def: " + files.menus_file +
                           " is stored with a record size of 0 in binsize.bin; nothing is loaded"),
                  std::string::npos)
            << c.what;
        // The log is deleted so that the next case finds only its own messages.
        remove_file(tmp.file("g_debug.txt"));
    }
    expect_logged_errors();
}

TEST_F(MenuFilesTest, LoadingNeverCreatesTheFiles) {
    write_menu_binsize(tmp.path());
    gen[genMaxMenu] = 0;
    load_menu_def(files, menu, 0);
    // Opening a missing file for reading must not leave an empty one behind, which later loads
    // would take for real data.
    EXPECT_FALSE(test_file_exists(files.menus_file));
    EXPECT_FALSE(test_file_exists(files.items_file));
    EXPECT_EQ(menu.record, 0);
    const std::string log = read_log();
    EXPECT_NE(log.find("load_menu_def: could not open " + files.menus_file), std::string::npos);
    EXPECT_NE(log.find("load_menu_items: could not open " + files.items_file), std::string::npos);
}

TEST_F(MenuFilesTest, FilesAreFoundInAnyLetterCase) {
    write_menu_binsize(tmp.path());
    RecordBytes r(52, 1);
    menu_record(r, 0, "Upper");
    r.write(tmp.file("MENUS.BIN"));
    const MenuDefFiles found = game_menu_def_files();
    EXPECT_EQ(found.menus_file, tmp.file("MENUS.BIN"));
    // A file that does not exist gets its lower-case name, the one it would be created under.
    EXPECT_EQ(found.items_file, tmp.file("menuitem.bin"));
}

TEST_F(MenuFilesTest, BadMenuRecordsForItemsAreRefused) {
    write_menu_binsize(tmp.path());
    write_items({item(0, "free", 0)});
    const std::string before = read_test_file(files.items_file);
    // Menu -1 would look for member -1 + 1 = 0, the mark of a free record.
    load_menu_items(files, menu, -1);  // would match the free records
    save_menu_items(files, menu, -1);
    // The items' member would be 32768, one more than a signed 16-bit word can hold.
    save_menu_def(files, menu, 32767);
    EXPECT_TRUE(menu.items.empty());
    EXPECT_EQ(read_test_file(files.items_file), before);
    EXPECT_FALSE(test_file_exists(files.menus_file));
    const std::string log = read_log();
    EXPECT_NE(log.find("load_menu_items: bad menu record -1"), std::string::npos);
    EXPECT_NE(log.find("save_menu_items: bad menu record -1"), std::string::npos);
    EXPECT_NE(log.find("save_menu_def: bad menu record 32767"), std::string::npos);
}

TEST_F(MenuFilesTest, MenuNamesAreCachedPerGame) {
    write_menu_binsize(tmp.path());
    write_menus(3);
    // The first question reads the file and fills the cache; the counter below starts only after
    // that.
    EXPECT_EQ(menu_name_of(2), "M2");
    EXPECT_EQ(menu_name_of(5), "");  // out of range
    OpenCounter opens;
    EXPECT_EQ(menu_name_of(2), "M2");
    EXPECT_EQ(opens.count(), 0);
    // Another game (another lump prefix) reads the file again.
    RecordBytes r(52, 3);
    menu_record(r, 2, "Renamed");
    r.write(files.menus_file);
    // The file has changed but the lump prefix has not, so the cached name still stands.
    EXPECT_EQ(menu_name_of(2), "M2");
    // The prefix is what the cache goes by, so changing it is enough to drop the old names.
    lumpbase = tmp.file("other");
    EXPECT_EQ(menu_name_of(2), "Renamed");
    EXPECT_GT(opens.count(), 0);
}

}  // namespace

namespace {

// Files of random bytes at odd record sizes: loading, saving and loading
// again never reads or writes outside a record (the sanitizer run checks).
TEST_F(MenuFilesTest, RandomFilesAndSizes) {
    // A fixed seed makes every run go through the same rounds, so a round number in a failure can
    // be found again.
    unsigned state = 12345;
    auto next = [&](unsigned n) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the lowest 8 are dropped.
        return (state >> 8) % n;
    };
    // The sizes lie around 52 and 64, the full menu and item records, with tiny, zero and
    // oversized ones added.
    const int sizes[] = {0, 1, 2, 3, 41, 52, 63, 64, 65, 80, 200};
    for (int round = 0; round < 150; ++round) {
        const int menus_size = sizes[next(std::size(sizes))];
        const int items_size = sizes[next(std::size(sizes))];
        write_menu_binsize(tmp.path(), menus_size, items_size);
        // The lengths ignore the record sizes, so most files end in the middle of a record.
        std::string menus(next(600), '\0'), items(next(1400), '\0');
        for (char& c : menus) c = char(next(3) == 0 ? next(256) : next(4));  // small values are more telling
        for (char& c : items) c = char(next(3) == 0 ? next(256) : next(4));
        write_test_file(files.menus_file, menus);
        write_test_file(files.items_file, items);
        gen[genMaxMenu] = int(next(12));
        // Runs from -2 to 27 and rarely fits the file, which brings in the correction of the
        // count.
        gen[genMaxMenuItem] = int(next(30)) - 2;
        // Runs from -1 to 12 while the highest menu is at most 11, so some records are out of
        // range.
        const int record = int(next(14)) - 1;
        delete_menu_items(menu);
        load_menu_def(files, menu, record);
        // Captions of up to 49 characters go past the 38 that a record holds.
        if (next(2)) append_menu_item(menu, std::string(next(50), 'c'), int(next(5)), int(next(20)));
        save_menu_def(files, menu, record);
        MenuDef again;
        load_menu_def(files, again, record);
        // Only with a valid record and room for full records does the save write anything. In the
        // other rounds the reload may differ from the menu in memory, and it is enough that
        // nothing is read or written out of bounds.
        if (record >= 0 && record <= gen[genMaxMenu] && menus_size >= 52 && items_size >= 64) {
            EXPECT_EQ(again.items.size(), menu.items.size()) << "round " << round;
        }
        delete_menu_items(again);
    }
    expect_logged_errors();
}

}  // namespace
