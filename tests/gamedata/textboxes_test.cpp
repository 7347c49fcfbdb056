// textboxes_test.cpp - text boxes read from and written to ".say" records
#include "gamedata/textboxes.h"

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "support/recordbytes.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Byte offsets of the record, written out here apart from the loader's own.
constexpr int kConditionalAt = 305;  // word k at 305 + 2k
// The conditional words up to k = 20 fill bytes 305 to 346, so the flags lie just behind them.
constexpr int kFlagsByte = 348;

class TextBoxes : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        // These limits are small so that the clamping tests can exceed them. The text box limit is
        // the highest valid number, not a count: boxes 0 to 3 exist and 4 is refused.
        gen[genMaxTextbox] = 3;
        gen[genMaxFormation] = 200;
        gen[genMaxShop] = 10;
        gen[genMaxItem] = 50;
        gen[genMaxMenu] = 4;
    }
    // Four records by default, one for each of the boxes 0 to 3.
    RecordBytes records(int count = 4) { return game_records(binSAY, count); }
    void write(const RecordBytes& r) { r.write(game.lump(".say")); }
};

TEST_F(TextBoxes, AHandMadeRecordLoadsEveryField) {
    RecordBytes r = records();
    // Text line i starts at byte 38 * i. A full line has no room for an ending zero, so the loader
    // has to stop at 38 bytes by itself or it would run on into "Hello".
    r.text(1, 0, std::string(38, 'x'));  // a full line, no zero after it
    r.text(1, 38, "Hello");
    r.text(1, 38 * 7, "last");
    // The conditional words lie at odd offsets; -2 spans bytes 0xFE 0xFF.
    r.word_at(1, kConditionalAt + 2 * 0, -2);   // instead tag
    r.word_at(1, kConditionalAt + 2 * 1, 2);    // instead box
    r.word_at(1, kConditionalAt + 2 * 10, 5);   // hero add
    r.word_at(1, kConditionalAt + 2 * 14, -300);  // money
    r.word_at(1, kConditionalAt + 2 * 19, 7);   // hero swap, stored after the rest
    r.word_at(1, kConditionalAt + 2 * 20, -8);  // hero lock
    // Bits 0, 2 and 6 are the choice, see-through and backdrop flags. The top bit belongs to no
    // field and must not disturb the others.
    r.byte(1, kFlagsByte, 0x80 | 0x01 | 0x04 | 0x40);
    r.text(1, 349, "Yes");
    r.word(1, 182, 11);
    r.text(1, 367, "No");
    r.word(1, 191, -12);
    r.word(1, 192, 13);   // menu tag
    r.word(1, 193, 2);    // vertical position
    r.word(1, 194, 3);    // shrink
    r.word(1, 196, 6);    // box style
    r.word(1, 199, 4);    // menu
    r.word(1, 200, 1);    // portrait type
    r.word(1, 202, -1);   // portrait palette
    r.word(1, 205, 9);    // sound effect
    write(r);

    TextBox box;
    LoadTextBox(box, 1);
    EXPECT_EQ(box.text[0], std::string(38, 'x'));
    EXPECT_EQ(box.text[1], "Hello");
    EXPECT_EQ(box.text[2], "");
    EXPECT_EQ(box.text[7], "last");
    EXPECT_EQ(box.instead_tag, -2);
    EXPECT_EQ(box.instead, 2);
    EXPECT_EQ(box.hero_addrem, 5);
    EXPECT_EQ(box.money, -300);
    EXPECT_EQ(box.hero_swap, 7);
    EXPECT_EQ(box.hero_lock, -8);
    EXPECT_EQ(box.settag1, 0);
    EXPECT_TRUE(box.choice_enabled);
    EXPECT_FALSE(box.no_box);
    EXPECT_TRUE(box.see_through);
    EXPECT_TRUE(box.backdrop_trans);
    EXPECT_FALSE(box.portrait_box);
    EXPECT_EQ(box.choice[0], "Yes");
    EXPECT_EQ(box.choice_tag[0], 11);
    EXPECT_EQ(box.choice[1], "No");
    EXPECT_EQ(box.choice_tag[1], -12);
    EXPECT_EQ(box.menu_tag, 13);
    EXPECT_EQ(box.vertical_offset, 2);
    EXPECT_EQ(box.shrink, 3);
    EXPECT_EQ(box.boxstyle, 6);
    EXPECT_EQ(box.menu, 4);
    EXPECT_EQ(box.portrait_type, 1);
    EXPECT_EQ(box.portrait_pal, -1);
    EXPECT_EQ(box.sound_effect, 9);
    EXPECT_EQ(read_log(), "");
}

TEST_F(TextBoxes, StoredValuesAreClampedToTheGame) {
    struct Case {
        int k;  // conditional word
        int stored;
        // A pointer to member lets one loop check a different field in each row.
        int32_t TextBox::*field;
        int expected;
    };
    // Each row stores one value outside its range, apart from the script number -7, which must
    // pass unchanged. For example, with genMaxShop at 10 a stored 50 becomes 11, and with
    // genMaxItem at 50 a stored -80 becomes -51.
    const Case cases[] = {
        {6, 300, &TextBox::battle, 200},        // 200 formations
        {1, -7, &TextBox::instead, -7},         // script 7 runs instead
        {1, -32768, &TextBox::instead, -32767},
        {12, 9, &TextBox::after, 3},            // 3 text boxes
        {0, 2000, &TextBox::instead_tag, 999},  // 999 tags
        {3, -2000, &TextBox::settag1, -999},
        {8, 50, &TextBox::shop, 11},            // shop count + 1
        {8, -32768, &TextBox::shop, -32000},
        {10, -150, &TextBox::hero_addrem, -99},
        {14, 32767, &TextBox::money, 32000},
        {16, 250, &TextBox::door, 199},
        {16, -3, &TextBox::door, 0},
        {18, -80, &TextBox::item, -51},         // item count + 1
        {20, 120, &TextBox::hero_lock, 99},
    };
    for (const Case& c : cases) {
        // Fresh records for each row, so no word from an earlier row can affect the result.
        RecordBytes r = records();
        r.word_at(2, kConditionalAt + 2 * c.k, c.stored);
        write(r);
        TextBox box;
        LoadTextBox(box, 2);
        EXPECT_EQ(box.*c.field, c.expected) << "word " << c.k << " stored " << c.stored;
    }
}

TEST_F(TextBoxes, MenuAndLargeTagRange) {
    // With this bit set the tag limit rises from 999 to 15999: 20000 is cut to 15999, while 15000
    // passes as it is. The menu number is still held to the game's highest menu, 4.
    setbit(gen, genBits2, genbit2ManyTags, 1);  // the game uses 16000 tags
    RecordBytes r = records();
    r.word(0, 192, 20000);
    r.word(0, 199, 9);
    r.word_at(0, kConditionalAt, 15000);
    write(r);
    TextBox box;
    LoadTextBox(box, 0);
    EXPECT_EQ(box.menu_tag, 15999);
    EXPECT_EQ(box.menu, 4);
    EXPECT_EQ(box.instead_tag, 15000);
}

TEST_F(TextBoxes, AnInvalidNumberLoadsBoxZero) {
    RecordBytes r = records();
    r.text(0, 0, "box zero");
    write(r);
    // One number above the range and one below. Both are logged and box 0 is loaded in their
    // place, replacing the stale line as well.
    for (int n : {5, -1}) {
        TextBox box;
        box.text[3] = "stale";
        LoadTextBox(box, n);
        EXPECT_EQ(box.text[0], "box zero") << n;
        EXPECT_EQ(box.text[3], "") << n;
    }
    EXPECT_EQ(read_log(), "LoadTextBox: invalid record: 5\r\nLoadTextBox: invalid record: -1\r\n");
}

TEST_F(TextBoxes, WithNoValidBoxTheBoxIsCleared) {
    // Now box 0 is invalid too. The loader logs the number asked for, then the 0 it falls back to,
    // and ends with a cleared box, whose shrink is -1.
    gen[genMaxTextbox] = -1;
    TextBox box;
    box.text[0] = "stale";
    box.battle = 4;
    LoadTextBox(box, 2);
    EXPECT_EQ(box.text[0], "");
    EXPECT_EQ(box.battle, 0);
    EXPECT_EQ(box.shrink, -1);
    EXPECT_EQ(read_log(), "LoadTextBox: invalid record: 2\r\nLoadTextBox: invalid record: 0\r\n");
}

TEST_F(TextBoxes, AnOldShortRecordHasNoPortraitOrSound) {
    // The size is set before the records are made, because they take their length from it. 400
    // bytes hold words 0 to 199, so the menu in word 199 is the last field present and the
    // portrait type in word 200 already lies outside.
    set_binsize(binSAY, 400);
    RecordBytes r = records(2);
    ASSERT_EQ(r.record_bytes, 400);
    r.word(0, 199, 2);
    // What follows record 0 is record 1, not its portrait words.
    r.word(1, 0, 0x4141);
    write(r);
    TextBox box;
    LoadTextBox(box, 0);
    EXPECT_EQ(box.menu, 2);
    EXPECT_EQ(box.portrait_type, 0);
    EXPECT_EQ(box.portrait_pal, 0);
    EXPECT_EQ(box.sound_effect, 0);
}

TEST_F(TextBoxes, SavingThenLoadingKeepsTheBox) {
    TextBox box;
    box.text[0] = std::string(40, 'L');  // cut to the line's 38 bytes
    // Bytes above 0x7F have to come back unchanged.
    box.text[5] = "\xE9t\xE9";
    box.instead_tag = -5;
    box.instead = -7;
    box.settag1 = 3;
    box.settag2 = -4;
    box.battle = 200;
    box.shop = -500;
    box.hero_swap = -2;
    box.hero_lock = 3;
    box.after = 2;
    box.money = 1000;
    box.door = 12;
    box.item = -51;
    box.menu_tag = 9;
    box.menu = 4;
    box.choice_enabled = true;
    box.restore_music = true;
    box.stop_sound_after = true;
    // The second choice is longer than its 15 bytes and comes back as "A choice too lo".
    box.choice = {"Accept", "A choice too long"};
    box.choice_tag = {7, -8};
    box.shrink = -1;
    box.textcolor = 15;
    box.backdrop = 3;
    box.music = 4;
    box.portrait_type = 3;
    box.portrait_id = 2;
    box.portrait_pal = -1;
    box.portrait_x = -20;
    box.portrait_y = 30;
    box.sound_effect = 6;
    SaveTextBox(box, 3);

    TextBox back;
    LoadTextBox(back, 3);
    // Only the two texts that are too long may differ after the round trip, so just these are
    // changed in the expected box.
    TextBox expected = box;
    expected.text[0] = std::string(38, 'L');
    expected.choice[1] = "A choice too lo";
    EXPECT_EQ(back.text, expected.text);
    EXPECT_EQ(back.choice, expected.choice);
    EXPECT_EQ(back.instead, -7);
    EXPECT_EQ(back.settag2, -4);
    EXPECT_EQ(back.battle, 200);
    EXPECT_EQ(back.shop, -500);
    EXPECT_EQ(back.hero_swap, -2);
    EXPECT_EQ(back.hero_lock, 3);
    EXPECT_EQ(back.item, -51);
    EXPECT_EQ(back.menu, 4);
    EXPECT_TRUE(back.choice_enabled && back.restore_music && back.stop_sound_after);
    EXPECT_FALSE(back.no_box || back.see_through || back.portrait_box || back.backdrop_trans);
    EXPECT_EQ(back.choice_tag, expected.choice_tag);
    EXPECT_EQ(back.shrink, -1);
    EXPECT_EQ(back.textcolor, 15);
    EXPECT_EQ(back.portrait_x, -20);
    EXPECT_EQ(back.sound_effect, 6);

    // The flag byte's top bit is written clear, and the words sit where the record keeps them.
    const std::string bytes = read_test_file(game.lump(".say"));
    // The lump did not exist before. Saving box 3 makes it long enough for records 0 to 3, which
    // gives 4 * 412 = 1648 bytes.
    ASSERT_EQ(bytes.size(), 4u * 412);
    const int64_t at = 3 * 412;
    // Choice, restore music and stop sound are bits 0, 3 and 5, giving 0x29 with every other bit
    // clear.
    EXPECT_EQ(byte_in(bytes, at + kFlagsByte), 0x01 | 0x08 | 0x20);
    EXPECT_EQ(word_in(bytes, at + kConditionalAt + 2 * 1), -7);
    EXPECT_EQ(word_in(bytes, at + kConditionalAt + 2 * 19), -2);
    EXPECT_EQ(word_in(bytes, at + 2 * 182), 7);
    EXPECT_EQ(word_in(bytes, at + 2 * 205), 6);
    // The eight text lines end at byte 303 and the conditional words start at 305, so the byte
    // between them belongs to neither and is written as zero.
    EXPECT_EQ(byte_in(bytes, at + 304), 0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(TextBoxes, AllFlagsSetLeaveTheTopBitClear) {
    TextBox box;
    box.choice_enabled = box.no_box = box.see_through = box.restore_music = true;
    box.portrait_box = box.stop_sound_after = box.backdrop_trans = true;
    SaveTextBox(box, 0);
    // Seven flags fill bits 0 to 6, which makes 0x7F.
    EXPECT_EQ(byte_in(read_test_file(game.lump(".say")), kFlagsByte), 0x7F);
}

TEST_F(TextBoxes, SavingAnInvalidNumberWritesNothing) {
    // The number is checked before the lump is touched, so a refused save does not even create the
    // file.
    SaveTextBox(TextBox{}, 4);
    SaveTextBox(TextBox{}, -1);
    EXPECT_FALSE(test_file_exists(game.lump(".say")));
    EXPECT_EQ(read_log(), "SaveTextBox: invalid record: 4\r\nSaveTextBox: invalid record: -1\r\n");
}

TEST_F(TextBoxes, AMissingLumpGivesAnEmptyBox) {
    TextBox box;
    box.text[0] = "stale";
    LoadTextBox(box, 1);
    EXPECT_EQ(box.text[0], "");
    EXPECT_EQ(box.shrink, 0);  // a record of zeros, not a cleared box
    EXPECT_NE(read_log().find("File not found loading record 1"), std::string::npos);
}

TEST_F(TextBoxes, OddStoredRecordSizesStaySafe) {
    // The real record has 412 bytes; the sizes lie well below, just around and far above that.
    // With 411 and a file of 1000 bytes, record 2 starts at byte 822 and is cut short. Reading and
    // writing must get through each of them without a log entry.
    for (int size : {0, 1, 411, 413, 65534}) {
        set_binsize(binSAY, size);
        write_test_file(game.lump(".say"), std::string(1000, '\x41'));  // also a record cut short
        TextBox box;
        LoadTextBox(box, 1);
        box.text[0] = "saved";
        SaveTextBox(box, 2);
        TextBox back;
        LoadTextBox(back, 2);
        // A record shorter than 412 bytes cannot hold every field, so the saved text is checked
        // only from that size on.
        if (size >= 412) {
            EXPECT_EQ(back.text[0], "saved") << size;
        }
    }
    EXPECT_EQ(read_log(), "");
}

TEST(TextBoxClear, NumbersZeroButShrinkAndPortraitPalette) {
    TextBox box;
    box.text[2] = "x";
    box.money = 5;
    box.choice[1] = "y";
    box.no_box = true;
    ClearTextBox(box);
    EXPECT_EQ(box.text[2], "");
    EXPECT_EQ(box.choice[1], "");
    EXPECT_EQ(box.money, 0);
    EXPECT_FALSE(box.no_box);
    // These two do not go to zero, because -1 has a meaning of its own in them: for shrink, that
    // the height follows the text.
    EXPECT_EQ(box.shrink, -1);
    EXPECT_EQ(box.portrait_pal, -1);
}

TEST(TextBoxHeight, Table) {
    struct Case {
        int shrink;
        int last_line;  // the only line with text, -1 none
        const char* text;
        int height;
    };
    const Case cases[] = {
        {-1, 2, "hi", 40},
        {3, 7, "hi", 76},   // a set shrink ignores the lines
        {3, -1, "", 76},
        {0, -1, "", 88},
        {-1, -1, "", 88},
        {-1, 5, "   ", 88},  // blanks only
        {-1, 0, "a", 16},
        {-1, 1, "a", 32},
        {-1, 7, "a", 90},
    };
    for (const Case& c : cases) {
        TextBox box;
        box.shrink = c.shrink;
        // A last_line of -1 leaves every line empty; used as an index it would turn into a huge
        // number.
        if (c.last_line >= 0) box.text[size_t(c.last_line)] = c.text;
        EXPECT_EQ(textbox_height(box), c.height) << c.shrink << " line " << c.last_line;
    }
}

}  // namespace
