// gamestringcommands_test.cpp - the game's names and texts copied into
// script strings, and the switch for typed text
#include "scripts/gamestringcommands.h"

#include <string>

#include <gtest/gtest.h>

#include "field/party.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "foundation/gamestate.h"
#include "gamedata/globalstrings.h"
#include "gamedata/textboxes.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/textinput.h"
#include "scripts/plotslicehandles.h"
#include "support/commandfixture.h"
#include "support/recordlumps.h"
#include "support/testbackend.h"
#include "support/testgame.h"
#include "ui/slices.h"
#include "ui/textslices.h"

namespace {

// Runs the commands that copy names and texts between the game and the script strings in
// plotstrings, and checks the command's value, the string and the log together. The fixture makes
// a test game for each test to write its lumps and records into. Afterwards it restores the global
// strings and clears the script strings, names and text input switch, because all of these are
// globals that outlive a test. Many cases first put a marker such as "keep" or "old" into the
// destination, which tells a refused command from one that wrote an empty text.
class GameStringCommands : public CommandTest {
protected:
    // The base goes first because the game folder is made under its temporary path.
    void SetUp() override {
        CommandTest::SetUp();
        game = make_test_game(tmp.path() + "game/");
        plotstrings.fill(PlotString{});
        saved_global_strings = global_strings;
    }
    void TearDown() override {
        global_strings = saved_global_strings;
        plotstrings.fill(PlotString{});
        names.fill("");
        textinput_enabled = 0;
        CommandTest::TearDown();
    }
    static std::string& text(int s) { return plotstrings[size_t(s)].text; }
    void textbox(int n, const std::string& line7) {
        TextBox box;
        box.text[0] = "  first  ";
        box.text[7] = line7;
        SaveTextBox(box, n);
    }
    TestGame game;
    std::string saved_global_strings;
};

TEST_F(GameStringCommands, HeroNamesBothWays) {
    names[0] = "Ada";
    EXPECT_EQ(value("cmd204(1, 0)"), 1);
    EXPECT_EQ(text(1), "Ada");
    // The marker shows that slot 40 overwrites the string with its empty name instead of leaving
    // it alone.
    text(1) = "keep";
    EXPECT_EQ(value("cmd204(1, 40)"), 1);  // an empty slot still has its name
    EXPECT_EQ(text(1), "");
    // The string comes first and the slot second, as in cmd204, though the text now goes the other
    // way.
    text(2) = "Bran";
    EXPECT_EQ(value("cmd205(2, 5)"), 1);
    EXPECT_EQ(names[5], "Bran");
    // new_log() gives only what was logged since the last call, so each check stands for the
    // commands just before it.
    EXPECT_EQ(new_log(), "");

    // Both checks report before the command gives up.
    text(3) = "keep";
    EXPECT_EQ(value("cmd204(100, 41)"), 0);
    EXPECT_EQ(new_log(),
              "Scripterr(4): getheroname: invalid string ID 100\r\n"
              "Scripterr(4): getheroname: invalid hero party slot 41\r\n");
    EXPECT_EQ(value("cmd205(3, -1)"), 0);
    EXPECT_EQ(new_log(), "Scripterr(4): setheroname: invalid hero party slot -1\r\n");
    EXPECT_EQ(text(3), "keep");
}

TEST_F(GameStringCommands, NamesFromTheGamesLumps) {
    // Three records are numbered 0 to 2, so the matching maximum set in gen below is 2, the last
    // valid id and not the count.
    RecordBytes items = item_records(3);
    word_string(items, 2, 0, "Lantern");
    write_items(game, items);
    RecordBytes maps = map_name_records(2);
    map_name(maps, 1, "Saltmarsh");
    write_map_names(game, maps);
    AttackLumps attacks(3);
    attacks.name(2, "Gust");
    packed_string(attacks.bin, 2, 73 - 40, "A sudden wind");
    attacks.write(game);
    RecordBytes songs = song_name_records(3);
    packed_string(songs, 2, 0, "Reel");
    write_song_names(game, songs);
    GlobalStringsLump strings;
    strings.entry(303, "Last one");
    global_strings = strings.bytes;
    gen[genMaxItem] = 2;
    gen[genMaxMap] = 1;
    gen[genMaxAttack] = 2;

    struct Case {
        const char* command;
        int32_t value;
        const char* text;  // string 1 afterwards; it holds "old" before
    };
    // cmd468 and cmd526 count attacks from 1: their 3 is record 2, "Gust", while cmd208 takes 3 as
    // it stands and finds it past the maximum of 2. cmd209(1, 12) succeeds with an empty text
    // because the lump has no entry 12. cmd233 yields 0 even when it copies "Reel", so only the
    // string shows that it worked.
    const Case cases[] = {
        {"cmd206(1, 2)", 1, "Lantern"},
        {"cmd207(1, 1)", 1, "Saltmarsh"},
        {"cmd207(1, 2)", 0, "old"},  // beyond the last map: no message
        {"cmd207(1, -1)", 0, "old"},
        {"cmd208(1, 2)", 1, "Gust"},
        {"cmd208(1, 3)", 0, "old"},
        {"cmd468(1, 3)", 1, "Gust"},  // counted from 1
        {"cmd526(1, 3)", 1, "A sudden wind"},
        {"cmd209(1, 303)", 1, "Last one"},
        {"cmd209(1, 304)", 0, "old"},
        {"cmd209(1, -1)", 0, "old"},
        {"cmd209(1, 12)", 1, ""},
        {"cmd233(1, 2)", 0, "Reel"},
        {"cmd233(1, -1)", 0, "old"},
    };
    for (const Case& c : cases) {
        text(1) = "old";
        EXPECT_EQ(value(c.command), c.value) << c.command;
        EXPECT_EQ(text(1), c.text) << c.command;
    }
    // The refusals in this table are silent, unlike those in BadIdsAreReported.
    EXPECT_EQ(new_log(), "");
}

TEST_F(GameStringCommands, BadIdsAreReported) {
    gen[genMaxItem] = 2;
    gen[genMaxAttack] = 2;
    text(1) = "old";
    EXPECT_EQ(value("cmd206(1, 3)"), 0);
    // Counting from 1 with a maximum of 2 makes 1 to 3 valid, so 0 and 4 lie just outside at
    // either end.
    EXPECT_EQ(value("cmd468(1, 0)"), 0);
    EXPECT_EQ(value("cmd468(1, 4)"), 0);
    // Both arguments are wrong and both are reported, the string first.
    EXPECT_EQ(value("cmd526(100, 0)"), 0);
    EXPECT_EQ(text(1), "old");
    EXPECT_EQ(new_log(),
              "Scripterr(4): getitemname: invalid item ID 3\r\n"
              "Scripterr(4): cmd468: invalid attack ID 0\r\n"  // no script package names the later ids
              "Scripterr(4): cmd468: invalid attack ID 4\r\n"
              "Scripterr(5): cmd526: invalid string ID 100\r\n"
              "Scripterr(5): cmd526: invalid attack ID 0\r\n");
}

TEST_F(GameStringCommands, TextBoxLines) {
    gen[genMaxTextbox] = 3;
    textbox(3, "  ${S2} said  ");
    text(2) = "Cara";
    run_commands("cmd240(1, 3, 9)");  // line 9 reads line 7, trimmed and expanded
    EXPECT_EQ(text(1), "Cara said");
    // Box 99 becomes 3 and line -3 becomes 0, whose "  first  " comes back trimmed.
    run_commands("cmd240(1, 99, -3)");  // the box and the line held to the game's
    EXPECT_EQ(text(1), "first");

    // The fourth argument turns on the expansion of ${S2} and the fifth the trimming; the calls
    // that follow switch them on one after the other.
    run_commands("cmd529(1, 3, 7, 0, 0)");
    EXPECT_EQ(text(1), "  ${S2} said  ");
    run_commands("cmd529(1, 3, 7, 1, 0)");
    EXPECT_EQ(text(1), "  Cara said  ");
    run_commands("cmd529(1, 3, 7, 1, 1)");
    EXPECT_EQ(text(1), "Cara said");
    run_commands("cmd529(1, 3, 7)");  // left out: neither
    EXPECT_EQ(text(1), "  ${S2} said  ");
    run_commands("cmd529(1, 3, 9, 1, 1)");
    EXPECT_EQ(text(1), "");
    EXPECT_EQ(new_log(), "");

    text(1) = "keep";
    run_commands("cmd529(1, 3, -1, 0, 0), cmd529(1, 4, 0, 0, 0)");
    EXPECT_EQ(text(1), "keep");
    EXPECT_EQ(new_log(),
              "Scripterr(5): textbox line: invalid line number -1\r\n"
              "Scripterr(5): cmd529: invalid textbox 4\r\n");
}

TEST_F(GameStringCommands, ExpandString) {
    // String 1 is both source and destination; each ${S2} becomes "ho", giving "hoho!".
    text(1) = "${S2}${S2}!";
    text(2) = "ho";
    run_commands("cmd241(1)");
    EXPECT_EQ(text(1), "hoho!");
}

TEST_F(GameStringCommands, SliceText) {
    Slice* sl = NewTextSlice(nullptr, TextSliceData{});
    ChangeTextSlice(sl, "on the slice");
    const int32_t handle = create_plotslice_handle(sl);
    run_commands("cmd530(1, " + std::to_string(handle) + ")");
    EXPECT_EQ(text(1), "on the slice");
    Slice* other = NewSliceByType(slContainer);
    const int32_t container = create_plotslice_handle(other);
    text(1) = "keep";
    run_commands("cmd530(1, " + std::to_string(container) + ")");
    EXPECT_EQ(text(1), "keep");
    // Only the presence of a report is checked, not its wording.
    EXPECT_NE(new_log(), "");  // not a text slice: the check reports
    // The test made both slices and deletes them itself; the handles are reset once the slices are
    // gone.
    DeleteSlice(&sl);
    DeleteSlice(&other);
    init_plotslices();
}

TEST_F(GameStringCommands, InputTextNeedsToBeEnabled) {
    EXPECT_EQ(value("cmd533()"), 0);
    // The argument is stored as given, so 5 reads back as 5 and not as 1.
    run_commands("cmd532(5)");
    EXPECT_EQ(value("cmd533()"), 5);
    EXPECT_EQ(textinput_enabled, 5);
    run_commands("cmd532(0)");
    text(1) = "keep";
    run_commands("cmd531(1)");
    EXPECT_EQ(text(1), "keep");
    EXPECT_EQ(new_log(), "Scripterr(5): 'get input text' needs to be enabled with 'enable input text'\r\n");
}

TEST_F(GameStringCommands, CopyInputTextTakesThisTicksText) {
    use_test_backend();
    init_graphics();
    refresh_keys(true);  // as the game loop does while a script asks for text
    // Drops whatever starting the graphics logged, so the later check sees only what cmd531
    // writes.
    new_log();
    set_inputtext("typed");
    textinput_enabled = 1;
    run_commands("cmd531(1)");
    EXPECT_EQ(text(1), "typed");
    EXPECT_EQ(new_log(), "");
    // Input text, graphics, backend list and hooks are shared state, so they are put back for the
    // tests that follow.
    clear_input_state();
    set_inputtext("");
    close_graphics();
    init_backend_list();
    reset_presentation_hooks();
    testgfx_reset();
}

}  // namespace
