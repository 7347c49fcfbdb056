// menudraw_test.cpp - laying out a menu definition, the captions its items
// show and the drawn rows
#include "ui/menudraw.h"

#include <set>
#include <string>

#include "foundation/bitsets.h"
#include "foundation/services.h"
#include "gamedata/binsize.h"
#include "presentation/audio.h"
#include "support/menulumps.h"
#include "support/opencount.h"
#include "support/uifixture.h"
#include "ui/menudeffiles.h"
#include "ui/menudefs.h"
#include "ui/menustate.h"
#include "ui/uihooks.h"

namespace {

// Fixture with one menu and one cursor state, drawn on page 0 and checked by reading pixels back.
// Hooks, remembered menu names, the music volume and some gen entries outlive a single test, so
// they are reset or saved before it and put back after it. Tests that call position_menu
// themselves first fill in the text of the items, a step draw_menu does on its own.
class MenuDrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        reset_ui_hooks();
        // Menu names stay in memory once read, so they are dropped here; otherwise a test could
        // see the names of an earlier test's menus.bin.
        forget_menu_names();
        saved_volume = get_music_volume();
        saved_bits = gen[genBits];
    }
    void TearDown() override {
        delete_menu_items(menu);
        reset_ui_hooks();
        forget_menu_names();
        set_music_volume(saved_volume);
        gen[genBits] = saved_bits;
        gen[genMaxMenu] = 0;
        gen[genMaxMenuItem] = 0;
        UiTest::TearDown();
    }
    // Returns the new item through the end of the list, not the end of items: after a sort the
    // display order may end with a hidden item instead.
    MenuDefItem& add(const std::string& caption, int type = 0, int sub = 0) {
        append_menu_item(menu, caption, type, sub);
        return *static_cast<MenuDefItem*>(menu.itemlist.last);
    }
    // The item is never appended. The menu is passed because its edit_mode, max_chars and
    // textalign affect the caption.
    std::string caption_of(const std::string& caption, int type, int sub) {
        MenuDefItem item;
        item.caption = caption;
        item.type = type;
        item.sub = sub;
        return menu_item_caption(item, menu);
    }
    // Colours other than 0 in the 8 rows from y.
    static std::set<int> colours_in_rows(int y0, int rows = 8) {
        std::set<int> found;
        for (int y = y0; y < y0 + rows; ++y)
            for (int x = 0; x < 320; ++x)
                if (int c = readpixel(x, y, 0)) found.insert(c);
        return found;
    }
    MenuDef menu;
    MenuState state;
    double saved_volume = 0;
    int saved_bits = 0;
};

TEST_F(MenuDrawTest, BoxFitsTheCaptions) {
    add("Items");
    add("Twelve chars");
    add("Options");
    // The longest caption has 12 characters of 8 pixels, plus 16 for the margins: 112 wide. Three
    // rows of 10 plus 16 make 46 high. Centred on 320 by 200 this gives x = (320 - 112) / 2 = 104
    // and y = (200 - 46) / 2 = 77.
    draw_menu(menu, state, 0);
    EXPECT_EQ(menu.rect.x, 104);
    EXPECT_EQ(menu.rect.y, 77);
    EXPECT_EQ(menu.rect.w, 112);
    EXPECT_EQ(menu.rect.h, 46);
    // The box in style 0: edge colour word 19, fill word 18.
    EXPECT_EQ(row_runs(page(0), 78, 100, 219), "0x4 119x1 118x110 119x1 0x4");
    EXPECT_EQ(column_runs(page(0), 105, 73, 126), "0x4 119x1 118x44 119x1 0x4");
}

TEST_F(MenuDrawTest, LayoutCases) {
    // One item of 6 characters gives 6 * 8 + 16 = 64 by 26. min_chars 14 raises the width to 128,
    // and bordersize 4 adds 8 both ways. The hidden caption of 20 characters still counts for the
    // width, 176, but not for the height. min_chars 60 would need 496 and is cut to the 320 of the
    // page.
    struct Case {
        const char* what;
        int items, hidden_long, min_chars, maxrows, bordersize;
        RectType want;
    };
    const Case cases[] = {
        {"min_chars widens", 2, 0, 14, 0, 0, {96, 82, 128, 36}},
        {"maxrows limits the height", 9, 0, 0, 3, 0, {128, 77, 64, 46}},
        {"bordersize pads", 1, 0, 0, 0, 4, {124, 83, 72, 34}},
        {"a hidden caption widens, adds no height", 2, 1, 0, 0, 0, {72, 82, 176, 36}},
        {"no items", 0, 0, 0, 0, 0, {152, 92, 16, 16}},
        {"wider than the page", 1, 0, 60, 0, 0, {0, 87, 320, 26}},
    };
    for (const Case& c : cases) {
        delete_menu_items(menu);
        for (int i = 0; i < c.items; ++i) add("Item" + std::to_string(i) + "!");  // 6 characters
        if (c.hidden_long) {
            MenuDefItem& h = add("Twenty characters...");
            h.hide_if_disabled = h.disabled = -1;
            sort_menu_items(menu);
        }
        menu.min_chars = c.min_chars;
        menu.maxrows = c.maxrows;
        menu.bordersize = c.bordersize;
        // position_menu measures text, not caption, so the texts have to be made first.
        for (MenuDefItem* it : menu.items) it->text = menu_item_caption(*it, menu);
        position_menu(menu, 0);
        EXPECT_EQ(menu.rect.x, c.want.x) << c.what;
        EXPECT_EQ(menu.rect.y, c.want.y) << c.what;
        EXPECT_EQ(menu.rect.w, c.want.w) << c.what;
        EXPECT_EQ(menu.rect.h, c.want.h) << c.what;
    }
}

TEST_F(MenuDrawTest, OffsetAndAnchor) {
    add("Item!!");  // 48 + 16 = 64 wide, 26 high
    // Anchor -1 puts the left or top edge at the page centre (160, 100), 1 puts the right or
    // bottom edge there, and 0 centres the box. The offset is added afterwards: 160 - 32 + 10 =
    // 138 and 100 - 13 - 20 = 67.
    struct Case {
        int ax, ay, ox, oy, x, y;
    };
    const Case cases[] = {
        {-1, -1, 0, 0, 160, 100},
        {1, 1, 0, 0, 96, 74},
        {0, 0, 10, -20, 138, 67},
        {5, -7, 3, 4, 163, 104},  // other anchors count as left and top
    };
    for (const Case& c : cases) {
        menu.anchor = XYPair{c.ax, c.ay};
        menu.offset = XYPair{c.ox, c.oy};
        for (MenuDefItem* it : menu.items) it->text = menu_item_caption(*it, menu);
        position_menu(menu, 0);
        EXPECT_EQ(menu.rect.x, c.x) << c.ax << "," << c.ay;
        EXPECT_EQ(menu.rect.y, c.y) << c.ax << "," << c.ay;
    }
}

TEST_F(MenuDrawTest, CaptionPositions) {
    // The caption is 40 pixels wide. Centred in the first case it starts at 104 + 56.5 - 20 =
    // 140.5, and halves round to the even number. Left and right alignment keep 8 pixels plus
    // bordersize from the edge: 104 + 112 - 8 - 2 - 40 = 166. A row adds 10 to y.
    struct Case {
        int align, rect_x, rect_w, bordersize, row;
        int x, y;
    };
    const Case cases[] = {
        {0, 104, 113, 0, 0, 140, 58},   // 140.5 goes to the even 140
        {0, 105, 113, 0, 0, 142, 58},   // 141.5 goes to 142
        {0, 104, 112, 0, 2, 140, 78},
        {-1, 104, 112, 3, 1, 115, 71},
        {1, 104, 112, 0, 0, 168, 58},
        {1, 104, 112, 2, 0, 166, 60},
        {7, 104, 112, 0, 0, 112, 58},   // other alignments are left
    };
    for (const Case& c : cases) {
        menu.textalign = c.align;
        menu.rect = RectType{c.rect_x, 50, c.rect_w, 40};
        menu.bordersize = c.bordersize;
        const XYPair at = position_menu_item(menu, "abcde", c.row);
        EXPECT_EQ(at.x, c.x) << c.align << " " << c.rect_x << " " << c.rect_w;
        EXPECT_EQ(at.y, c.y) << c.align << " " << c.rect_x << " " << c.rect_w;
    }
}

TEST_F(MenuDrawTest, CaptionsMadeFromTheType) {
    // A caption of the item's own wins over its type. Without one, type 1 takes the name of a
    // special screen, with nothing for the subs 14 and -1, and types 2 to 4 build a text from the
    // number.
    struct Case {
        const char* caption;
        int type, sub;
        const char* shown;
    };
    const Case cases[] = {
        {"Own", 1, 0, "Own"},       {"", 0, 0, ""},
        {"", 1, 0, "Items"},        {"", 1, 5, "Team"},
        {"", 1, 6, "Order"},        {"", 1, 9, "Load"},
        {"", 1, 11, "Volume"},      {"", 1, 13, "Save"},
        {"", 1, 14, ""},            {"", 1, -1, ""},
        {"", 2, 7, "Menu 7"},       {"", 3, 4, "Text Box 4"},
        {"", 4, 12, "[id 12]"},     {"", 4, 0, "[none]"},
    };
    for (const Case& c : cases) EXPECT_EQ(caption_of(c.caption, c.type, c.sub), c.shown) << c.type << "/" << c.sub;
}

TEST_F(MenuDrawTest, SpecialScreensFromGlobalStrings) {
    // The hook knows two strings and otherwise returns the fallback, so both paths are covered. A
    // limit other than 10 yields a text that fails the comparisons. Screen 11 asks for string 69,
    // so the string number is not simply the screen number plus 60.
    ui_hooks.global_string = [](int n, const std::string& fallback, int maximum) -> std::string {
        if (maximum != 10) return "bad limit";
        return n == 65 ? "Party" : n == 69 ? "Loudness" : fallback;
    };
    EXPECT_EQ(special_screen_caption(5), "Party");
    EXPECT_EQ(special_screen_caption(11), "Loudness");
    EXPECT_EQ(special_screen_caption(9), "Load");
    EXPECT_EQ(special_screen_caption(6), "Order");
    // With this bit set, screen 6 takes the caption of screen 5. The edit-mode form adds a note
    // that the choice depends on the bit.
    setbit(gen, genBits, 5, 1);
    EXPECT_EQ(special_screen_caption(6), "Party");
    EXPECT_EQ(special_screen_caption(6, -1), "Party [general bitset]");
    EXPECT_EQ(special_screen_caption(7, -1), "Map [if allowed by map]");
    EXPECT_EQ(special_screen_caption(8, -1), "Save [if allowed by map]");
    EXPECT_EQ(special_screen_caption(12, -1), "Map");
    EXPECT_EQ(special_screen_caption(8, 0), "Save");
}

TEST_F(MenuDrawTest, EditModeCutsAndTextCodes) {
    menu.edit_mode = -1;
    EXPECT_EQ(caption_of("", 0, 0), "[BLANK]");
    EXPECT_EQ(caption_of("   ", 0, 0), "[BLANK]");
    EXPECT_EQ(caption_of("", 1, 7), "Map [if allowed by map]");
    menu.edit_mode = 0;
    EXPECT_EQ(caption_of("   ", 0, 0), "   ");

    menu.max_chars = 4;
    // A right-aligned caption keeps its end when it is cut; the other alignment tested keeps its
    // beginning.
    menu.textalign = 1;
    EXPECT_EQ(caption_of("Equipment", 0, 0), "ment");
    menu.textalign = 0;
    EXPECT_EQ(caption_of("Equipment", 0, 0), "Equi");
    EXPECT_EQ(caption_of("Eq", 0, 0), "Eq");

    // Static, because the lambda below has no capture and could not write to an ordinary local.
    static int asked_length = -1;
    field_hooks.expand_text_codes = [](const std::string& text, int maxlen) -> std::string {
        asked_length = maxlen;
        return text == "${V1}" ? "123456" : text;
    };
    // The code itself is 5 characters long, so a cut made before expanding would leave it whole
    // and show all of 123456. The length 0 passed to the hook leaves the cutting to the caption
    // code.
    menu.max_chars = 5;
    EXPECT_EQ(caption_of("${V1}", 0, 0), "12345");  // cut after the codes are expanded
    EXPECT_EQ(asked_length, 0);
}

TEST_F(MenuDrawTest, NamedMenusCaptionTheirLinks) {
    ui_hooks.stored_record_size = getbinsize;
    write_menu_binsize(tmp.path());
    // Eight records of 52 bytes, of which only number 2 gets a name. genMaxMenu holds the highest
    // record number, 7, not the count.
    RecordBytes r(52, 8);
    menu_record(r, 2, "Options");
    r.write(tmp.file("menus.bin"));
    gen[genMaxMenu] = 7;
    EXPECT_EQ(caption_of("", 2, 2), "Options");
    EXPECT_EQ(caption_of("", 2, 7), "Menu 7");   // a menu without a name
    EXPECT_EQ(caption_of("", 2, 30), "Menu 30");  // no such menu
}

TEST_F(MenuDrawTest, RowColours) {
    menu.no_box = -1;
    add("Plain");
    add("Cursor");
    add("Off").disabled = -1;
    add("OffCursor").disabled = -1;
    state.active = -1;
    state.pt = 1;
    init_menu_state_for_def(state, menu);
    draw_menu(menu, state, 0);  // tog becomes 1
    // Text starts 8 pixels below the top of the box and rows are 10 apart, so y0 + 10 * n is the
    // row of item n. The y0 found here also serves the later draws, as the items do not change.
    const int y0 = menu.rect.y + 8;
    EXPECT_EQ(state.tog, 1);
    // 114 is the outline, present in each row. The other colour tells the state: 101 plain, 104
    // under the cursor, 102 disabled.
    EXPECT_EQ(colours_in_rows(y0), (std::set<int>{101, 114}));
    EXPECT_EQ(colours_in_rows(y0 + 10), (std::set<int>{104, 114}));
    EXPECT_EQ(colours_in_rows(y0 + 20), (std::set<int>{102, 114}));

    // Without a box nothing covers the old text, so its colours would be counted again if the page
    // were not cleared.
    frame_clear(page(0), 0);
    state.pt = 3;
    menu.textcolor = 40;
    draw_menu(menu, state, 0);  // tog 0
    EXPECT_EQ(colours_in_rows(y0), (std::set<int>{40, 114}));
    EXPECT_EQ(colours_in_rows(y0 + 10), (std::set<int>{40, 114}));
    EXPECT_EQ(colours_in_rows(y0 + 20), (std::set<int>{102, 114}));  // textcolor does not reach a disabled item
    EXPECT_EQ(colours_in_rows(y0 + 30), (std::set<int>{105, 114}));

    frame_clear(page(0), 0);
    // In an inactive menu the cursor row loses its highlight, and the disabled item under it looks
    // like another disabled one.
    state.active = 0;
    draw_menu(menu, state, 0);
    EXPECT_EQ(colours_in_rows(y0 + 30), (std::set<int>{102, 114}));
}

TEST_F(MenuDrawTest, RowsFollowTopAndSkipHiddenItems) {
    menu.no_box = -1;
    menu.no_scrollbar = -1;
    for (int i = 0; i < 5; ++i) add("Row" + std::to_string(i));
    MenuDefItem& last = *menu.items[4];
    last.hide_if_disabled = last.disabled = -1;
    sort_menu_items(menu);
    // Rows 2, 3 and 4 of the display order; 4 is hidden.
    state.top = 2;
    state.pt = 2;
    state.last = 3;
    // size 2 means three rows, so display index 4 falls inside the window and is left out purely
    // because it is hidden.
    state.size = 2;
    draw_menu(menu, state, 0);
    frame_clear(page(1), 0);
    // The expected picture is built on page 1 from two captions. It uses the rect that draw_menu
    // has just set, so it has to come after the draw; row numbers count from top.
    for (int r = 0; r < 2; ++r) {
        const std::string text = "Row" + std::to_string(2 + r);
        const XYPair at = position_menu_item(menu, text, r);
        print_outlined(text, at.x, at.y, 101, 1);
    }
    EXPECT_EQ(pixels_of(page(0)), pixels_of(page(1)));
}

TEST_F(MenuDrawTest, ScrollBarWhenRowsAreLimited) {
    for (int i = 0; i < 9; ++i) add("Item" + std::to_string(i));
    menu.maxrows = 3;
    init_menu_state_for_def(state, menu);
    draw_menu(menu, state, 0);
    ASSERT_EQ(menu.rect.h, 46);
    // The track in UI colour 0 at the box's right, the thumb in the edge colour.
    const int tx = menu.rect.x + menu.rect.w - 6;
    // Nine items in three rows with top 0 leave the thumb at the upper end, so 30 pixels further
    // down the bare track shows. Without the scroll bar the same pixel has the fill colour 118.
    EXPECT_EQ(readpixel(tx, menu.rect.y + 2 + 30, 0), 100);
    EXPECT_EQ(readpixel(tx, menu.rect.y + 2, 0), 119);
    frame_clear(page(0), 0);
    menu.no_scrollbar = -1;
    draw_menu(menu, state, 0);
    EXPECT_EQ(readpixel(tx, menu.rect.y + 2 + 30, 0), 118);
}

TEST_F(MenuDrawTest, VolumeBarShowsTheMusicVolume) {
    menu.no_box = -1;
    menu.textalign = -1;
    add("", 1, 11);
    for (double volume : {1.0, 0.5}) {
        frame_clear(page(0), 0);
        set_music_volume(volume);
        draw_menu(menu, state, 0);
        const XYPair at = position_menu_item(menu, "Volume", 0);
        // The bar is as wide as the caption at full volume, 6 * 8 = 48, and half of that at 0.5.
        // One extra pixel is read on either side to prove where it ends.
        const int width = volume == 1.0 ? 48 : 24;
        // The bottom edge, below the caption: the bar in the edge colour of the style.
        EXPECT_EQ(row_runs(page(0), at.y + 9, at.x - 1, at.x + width), "0x1 119x" + std::to_string(width) + " 0x1")
            << volume;
    }
}

TEST_F(MenuDrawTest, NoFileOpenAfterTheFirstFrame) {
    ui_hooks.stored_record_size = getbinsize;
    write_menu_binsize(tmp.path());
    RecordBytes r(52, 20);
    for (int i = 0; i < 20; ++i) menu_record(r, i, "Menu name " + std::to_string(i));
    r.write(tmp.file("menus.bin"));
    gen[genMaxMenu] = 19;
    for (int i = 0; i < 20; ++i) add("", 2, i);
    // Counting starts after the test's own files are written, so the first count comes from
    // drawing alone.
    OpenCounter opens;
    draw_menu(menu, state, 0);
    EXPECT_GT(opens.count(), 0);
    EXPECT_EQ(menu.items[19]->text, "Menu name 19");
    // The names read by the first draw must be enough for the second, even with 20 linked menus on
    // it.
    opens.reset();
    draw_menu(menu, state, 0);
    EXPECT_EQ(opens.count(), 0);
}

TEST_F(MenuDrawTest, WildSettingsFromAFileDrawSafely) {
    struct Case {
        int boxstyle, bordersize, maxrows, min_chars, max_chars, ox, oy;
    };
    const Case cases[] = {
        {9999, -32768, -5, 32767, -3, 32767, -32768},
        {-1, 32767, 32767, -32768, 32767, -32768, 32767},
        {14, -8, 1, 0, 1, 0, 0},
    };
    // Captions of 0 to 29 characters, types 0 to 4 and subs from -3 to 26 bring in numbers that
    // have no name.
    for (int i = 0; i < 30; ++i) add(std::string(size_t(i), 'w'), i % 5, i - 3);
    state.active = -1;
    for (const Case& c : cases) {
        menu.boxstyle = c.boxstyle;
        menu.bordersize = c.bordersize;
        menu.maxrows = c.maxrows;
        menu.min_chars = c.min_chars;
        menu.max_chars = c.max_chars;
        menu.offset = XYPair{c.ox, c.oy};
        init_menu_state_for_def(state, menu);
        // Set after init_menu_state_for_def, which would otherwise correct it, so draw_menu itself
        // meets the negative top.
        state.top = -40;  // a state out of step with the items
        draw_menu(menu, state, 0);
        EXPECT_LE(menu.rect.w, 320);
        EXPECT_LE(menu.rect.h, 200);
    }
    expect_logged_errors();  // the box styles outside 0..14
}

TEST_F(MenuDrawTest, BadPageIsLogged) {
    add("x");
    draw_menu(menu, state, 99);
    EXPECT_NE(read_log().find("draw_menu: invalid page 99"), std::string::npos);
}

}  // namespace
