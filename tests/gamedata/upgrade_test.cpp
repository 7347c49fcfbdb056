// upgrade_test.cpp - the upgrade's driver and its format stages, on whole
// games: one with nothing to do, and old games of every format version
#include "gamedata/upgrade.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "foundation/arrayfiles.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/hirestimer.h"
#include "foundation/messagescreens.h"
#include "gamedata/binsize.h"
#include "gamedata/generaldata.h"
#include "gamedata/lumpnames.h"
#include "gamedata/passwords.h"
#include "support/maplumps.h"
#include "support/recordbytes.h"
#include "support/upgradefixture.h"

namespace {

using Facts = OldGameFacts;

const std::vector<std::string> kStageHeaders = {
    "Ancient Pre-1999 format (1)", "June 18 1999 format (2)",   "July 8 1999 format (3)",
    "Sept 15 2000 format (4)",     "March 31 2001 format (5)", "Larkmoor format (6)",
};

// The reports among lines that are stage headers or the bump, in order.
std::vector<std::string> stage_reports(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (std::find(kStageHeaders.begin(), kStageHeaders.end(), l) != kStageHeaders.end() ||
            l.rfind("Bumping", 0) == 0)
            out.push_back(l);
    return out;
}

// A logged time: digits with no leading zero, then at most `decimals`
// digits after a point, then the unit.
bool is_time_text(const std::string& s, int decimals, const std::string& unit) {
    if (s.size() <= unit.size() || s.compare(s.size() - unit.size(), unit.size(), unit) != 0) return false;
    const std::string number = s.substr(0, s.size() - unit.size());
    const size_t point = number.find('.');
    const std::string whole = number.substr(0, point);
    const std::string part = point == std::string::npos ? "" : number.substr(point + 1);
    auto digits = [](const std::string& d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(whole) || whole[0] == '0') return false;
    return point == std::string::npos || (digits(part) && int(part.size()) <= decimals);
}

int gen_word_on_disk(const TestGame& game, int w) { return word_in(read_test_file(game.lump(".gen")), 7 + 2 * w); }

TEST_F(UpgradeTest, CompleteGameChangesNothingButRewritesGenAsItWas) {
    TestGame game = make_complete_game(folder());
    const auto before = folder_files(game.folder);
    upgrade_game_data();
    EXPECT_EQ(folder_files(game.folder), before);  // ".gen" too, words 361..499 included
    EXPECT_EQ(presents(), 0);                     // no console
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(log_lines("Partial game data upgrade...").size(), 1u);
}

TEST_F(UpgradeTest, FullUpgradeIsLogged) {
    make_complete_game(folder());
    full_upgrade = true;
    upgrade_game_data();
    EXPECT_EQ(log_lines("Full game data upgrade...").size(), 1u);
}

// Each old game passes the stages from its own version on, ends at format
// 18, and a second upgrade finds nothing left to do.
TEST_F(UpgradeTest, EveryOldVersionPassesItsStagesOnce) {
    for (int version = 0; version <= 5; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        TestGame game = make_old_game(tmp.path() + "v" + std::to_string(version) + "/", version);
        write_test_file(tmp.file("g_debug.txt"), "");
        upgrade_game_data();
        std::vector<std::string> expected(kStageHeaders.begin() + version, kStageHeaders.end());
        expected.push_back("Bumping RPG format version number from 6 to 18");
        EXPECT_EQ(stage_reports(log_lines()), expected);
        EXPECT_EQ(log_lines("Auto-Updating obsolete RPG file").size(), 0u);  // on the console only
        EXPECT_EQ(gen_word_on_disk(game, genVersion), 18);

        write_test_file(tmp.file("g_debug.txt"), "");
        testgfx_state().presents.clear();
        load_gen(game.lump(".gen"));
        upgrade_game_data();
        EXPECT_TRUE(log_lines().empty()) << log_lines().front();
        EXPECT_EQ(presents(), 0);
    }
}

TEST_F(UpgradeTest, Version2LogsStagesThreeToSixThenTheBump) {
    make_old_game(folder(), 2);
    upgrade_game_data();
    EXPECT_EQ(stage_reports(log_lines()),
              (std::vector<std::string>{"July 8 1999 format (3)", "Sept 15 2000 format (4)",
                                        "March 31 2001 format (5)", "Larkmoor format (6)",
                                        "Bumping RPG format version number from 6 to 18"}));
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Put record count defaults in GEN..."), 1);
}

TEST_F(UpgradeTest, ACurrentFormatBelow18IsBumpedAlone) {
    make_complete_game(folder());
    gen[genVersion] = 12;
    upgrade_game_data();
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"Bumping RPG format version number from 12 to 18"}));
    EXPECT_GT(presents(), 0);
}

// Version 0 goes through every stage; what each stage did is checked here.
class OldGameUpgrade : public UpgradeTest {
protected:
    void SetUp() override {
        UpgradeTest::SetUp();
        game = make_old_game(folder(), 0);
    }
    TestGame game;
};

TEST_F(OldGameUpgrade, TextBoxesLoseTheFieldsOfNewerFormatsOnly) {
    upgrade_game_data();
    const std::string say = read_test_file(game.lump(".say"));
    ASSERT_EQ(say.size(), size_t(Facts::text_boxes) * 412);  // no boxes added; widened afterwards
    const size_t box = 412;
    EXPECT_EQ(say.substr(box, 5), "Hello");
    EXPECT_EQ(word_in(say, box + 307), Facts::box_instead);
    EXPECT_EQ(word_in(say, box + 331), 0);      // money tag
    EXPECT_EQ(word_in(say, box + 333), 0);      // money
    EXPECT_EQ(byte_in(say, box + 348), 0xF0);   // flag bits 0..3 cleared, 4..7 kept
    EXPECT_EQ(say.substr(box + 349, 3), std::string(3, '\0'));  // the choice
    EXPECT_EQ(word_in(say, box + 2 * 198), 0);  // music
}

TEST_F(OldGameUpgrade, DoorsMoveToDoxRecords) {
    upgrade_game_data();
    const std::string dox = read_test_file(game.lump(".dox"));
    ASSERT_EQ(dox.size(), 20u * 600);
    EXPECT_EQ(word_in(dox, 0), 3);              // map 0 door 0: x, y, bits
    EXPECT_EQ(word_in(dox, 200), 4);
    EXPECT_EQ(word_in(dox, 400), 1);
    EXPECT_EQ(word_in(dox, 600 + 4), 5);        // map 1 door 2
    EXPECT_EQ(word_in(dox, 600 + 200 + 4), 6);
    EXPECT_TRUE(test_file_exists(game.lump(".dor")));  // the old lump stays
}

TEST_F(OldGameUpgrade, WithoutOldDoorsTheMapsGetZeroedDoorRecords) {
    gen[genVersion] = 1;
    std::remove(game.lump(".dor").c_str());
    write_test_file(game.lump(".dox"), std::string(21 * 600, '\x07'));  // records past map 19 stay
    upgrade_game_data();
    const std::string dox = read_test_file(game.lump(".dox"));
    EXPECT_EQ(dox, std::string(20 * 600, '\0') + std::string(600, '\x07'));
}

TEST_F(OldGameUpgrade, FontAndTileAnimationsAreWrittenAndAnimatedTilesMove) {
    upgrade_game_data();
    IntArray font(0, 1023), expected;
    load_bsave_array(game.lump(".fnt"), font, "font");
    get_default_font(expected);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(font[i], expected[i]) << i;

    const std::string tap = read_test_file(game.lump(".tap"));
    ASSERT_EQ(tap.size(), 15u * 80);
    for (int t : {0, 14})
        for (int p = 0; p < 2; ++p) {
            const size_t at = size_t(t) * 80 + size_t(p) * 40;
            EXPECT_EQ(word_in(tap, at), 112);
            EXPECT_EQ(word_in(tap, at + 4), 5);  // wait 3, right 1, wait 3, left 1
            EXPECT_EQ(word_in(tap, at + 6), 3);
            EXPECT_EQ(word_in(tap, at + 8), 5);
            EXPECT_EQ(word_in(tap, at + 10), 4);
            EXPECT_EQ(word_in(tap, at + 22), 3);
            EXPECT_EQ(word_in(tap, at + 24), 1);
        }

    for (int map = 0; map < Facts::maps; ++map) {
        const std::string t = read_test_file(maplumpname(map, "t"));
        EXPECT_EQ(byte_in(t, 11 + Facts::animated_tile_at), 206) << map;
    }
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "rpgfix:Making AniMaptiles Backward Compatible"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " map 1"), 1);
}

// The per-map step goes by the maps the game has, not by word 0.
TEST_F(OldGameUpgrade, TilemapsOfEveryMapAreUpgradedWhateverWordZeroSays) {
    for (int word0 : {0, 9}) {
        SCOPED_TRACE(word0);
        game = make_old_game(tmp.path() + "w" + std::to_string(word0) + "/", 1);
        gen[genMaxMap] = word0;
        upgrade_game_data();
        EXPECT_EQ(byte_in(read_test_file(maplumpname(1, "t")), 11 + Facts::animated_tile_at), 206);
        EXPECT_FALSE(test_file_exists(maplumpname(2, "t")));
        EXPECT_EQ(gen[genMaxMap], 1);
    }
}

TEST_F(OldGameUpgrade, ABrokenTilemapIsLeftAsItIs) {
    gen[genVersion] = 1;
    const std::string broken = tilemap_bytes(16, 10, std::string(20, char(158)));  // not a whole layer
    write_test_file(maplumpname(1, "t"), broken);
    upgrade_game_data();
    EXPECT_EQ(read_test_file(maplumpname(1, "t")), broken);
    EXPECT_NE(read_log().find("is not a readable tilemap"), std::string::npos);
}

TEST_F(OldGameUpgrade, PasswordAndCountDefaults) {
    ASSERT_EQ(describe_password(), "ab");
    upgrade_game_data();
    EXPECT_EQ(gen[genPassVersion], kPasswordHashed);
    EXPECT_EQ(check_password("ab"), -1);
    EXPECT_EQ(check_password("abc"), 0);
    // The defaults, then the record counts: one tileset, no hero sprites lump.
    EXPECT_EQ(gen[genMaxHeroPic], 40);
    EXPECT_EQ(gen[genMaxTextbox], Facts::text_boxes - 1);
    EXPECT_EQ(gen[genMaxTile], 0);
    EXPECT_EQ(gen[genMaxAttack], 200);  // never lowered
}

TEST_F(OldGameUpgrade, AttackBitSetsAreCleared) {
    gen[genBits] = 0xFFFF;
    upgrade_game_data();
    const std::string dt6 = read_test_file(game.lump(".dt6"));
    ASSERT_EQ(dt6.size(), size_t(Facts::attacks) * 80);  // word 34 says 200: no attacks added
    EXPECT_EQ(word_in(dt6, 2 * 18), 1);        // bit 60 was set
    EXPECT_EQ(word_in(dt6, 2 * 20), 0x0001);   // bit 0 kept, bit 2 cleared
    EXPECT_EQ(word_in(dt6, 2 * 21), 0);        // bit 21
    EXPECT_EQ(word_in(dt6, 2 * 23), 0);        // bit 60
    EXPECT_EQ(word_in(dt6, 80 + 2 * 18), 0);
    EXPECT_EQ(word_in(dt6, 80 + 2 * 23), 0x0800);  // bit 59 kept
    EXPECT_EQ(readbit(gen, genBits, 6), 0);
    EXPECT_EQ(readbit(gen, genBits, 7), 0);
    EXPECT_EQ(readbit(gen, genBits, 8), 1);
}

TEST_F(OldGameUpgrade, PalettesGetTheirHeader) {
    upgrade_game_data();
    const std::string pal = read_test_file(game.lump(".pal"));
    ASSERT_EQ(pal.size(), size_t(Facts::last_palette + 2) * 16);
    EXPECT_EQ(word_in(pal, 0), 4444);
    EXPECT_EQ(word_in(pal, 2), Facts::last_palette);
    EXPECT_EQ(word_in(pal, 16), 0x0201);
    EXPECT_EQ(word_in(pal, 16 * (Facts::last_palette + 1) + 14), 0x0F0E);
    EXPECT_FALSE(test_file_exists(game.lump(".pal.tmp")));
    EXPECT_EQ(readbit(gen, genBits2, genbit2Format5), 1);
    const std::vector<std::string> lines = log_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Last used palette is 4"), lines.end());
    EXPECT_EQ(gen[genMaxPal], Facts::last_palette);
}

TEST_F(OldGameUpgrade, AnAllZeroPaletteLumpGivesAHundredPalettes) {
    gen[genVersion] = 4;
    save_bsave_array(game.lump(".pal"), IntArray(0, 799), 1600);
    upgrade_game_data();
    EXPECT_NE(read_log().find("oldgame.fnt missing (which should never happen)"), std::string::npos);
    const std::string pal = read_test_file(game.lump(".pal"));
    EXPECT_EQ(pal.size(), 101u * 16);
    EXPECT_EQ(word_in(pal, 2), 99);
    EXPECT_EQ(gen[genMaxPal], 99);
}

TEST_F(OldGameUpgrade, FormationsLoseWords34And35) {
    upgrade_game_data();
    const std::string form = read_test_file(game.lump(".for"));
    ASSERT_EQ(form.size(), size_t(Facts::formations) * 80);
    for (int f = 0; f < Facts::formations; ++f) {
        EXPECT_EQ(word_in(form, 80 * f), f + 1);
        EXPECT_EQ(word_in(form, 80 * f + 68), 0);
        EXPECT_EQ(word_in(form, 80 * f + 70), 0);
    }
}

// Old data the stages cannot read ends the program with the array file's
// error; nothing is half converted, as ".gen" is written last.
TEST_F(OldGameUpgrade, BrokenOldLumpsAreFatal) {
    gen[genVersion] = 1;
    write_test_file(game.lump(".dor"), "\x01\x02\x03");
    EXPECT_THROW(upgrade_game_data(), ExitCalled);
    EXPECT_TRUE(ended_with_error("No doors (bad header)"));
    reset_message_screens();  // the exit unwound past the screen's end
    gen[genVersion] = 4;
    std::remove(game.lump(".pal").c_str());
    EXPECT_THROW(upgrade_game_data(), ExitCalled);
    EXPECT_TRUE(ended_with_error("16-color palettes missing from quest.rpg"));
    EXPECT_EQ(gen_word_on_disk(game, genVersion), 0);
}

// At the current record size, so that no widening drops it.
TEST_F(OldGameUpgrade, APartialLastTextBoxIsLeftAsItIs) {
    set_binsize(binSAY, 412);
    write_test_file(game.lump(".say"), std::string(2 * 412, '\0') + std::string(350, '\x01'));
    upgrade_game_data();
    const std::string after = read_test_file(game.lump(".say"));
    EXPECT_EQ(after.substr(2 * 412, 350), std::string(350, '\x01'));
    EXPECT_EQ(after.size(), 3u * 412);  // padded to whole records by the count step
    EXPECT_NE(read_log().find("Text Boxes lump, 1174 is not evenly divisible by 412"), std::string::npos);
}

// Record sizes from a damaged binsize.bin: an odd size flushes whole
// records of that size, which are then widened (the partial last one goes); a size of 0 leaves the boxes
// alone (nothing can be widened) and the current size is recorded.
TEST_F(OldGameUpgrade, OddOrZeroTextBoxSizesAreHandled) {
    for (int size : {401, 0}) {
        SCOPED_TRACE(size);
        game = make_old_game(tmp.path() + "size" + std::to_string(size) + "/", 0);
        const std::string say = read_test_file(game.lump(".say"));
        set_binsize(binSAY, size);
        upgrade_game_data();
        const std::string after = read_test_file(game.lump(".say"));
        EXPECT_EQ(getbinsize(binSAY), 412);
        if (size == 0) {
            EXPECT_EQ(after.substr(0, say.size()), say);
        } else {
            EXPECT_EQ(word_in(after, 412 + 331), 0);  // box 1 as a 401-byte record, widened
            EXPECT_EQ(after.substr(412 + 349, 3), std::string(3, '\0'));
            EXPECT_EQ(after.size(), 2u * 412);  // 1200 bytes hold two whole 401-byte records
        }
    }
    expect_logged_errors();  // the count step pads the boxes of size 0
}

TEST_F(UpgradeTest, ElementCountAndErrorLevel) {
    TestGame game = make_complete_game(folder());
    set_fixbit(20, 0);
    gen[genNumElements] = 40;
    gen[genErrLvl] = 0;
    upgrade_game_data();
    EXPECT_EQ(get_fixbit(20), -1);
    EXPECT_EQ(gen[genNumElements], 16);
    EXPECT_EQ(gen_word_on_disk(game, genErrLvl), 5);
    EXPECT_TRUE(log_lines().empty());

    gen[genNumElements] = -3;
    upgrade_game_data();
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"genNumElements was -3, fixing"}));
    EXPECT_EQ(gen_word_on_disk(game, genNumElements), 1);
}

TEST_F(UpgradeTest, AnUnwritableWorkingFolderIsFatal) {
    TestGame game = make_complete_game(folder());
    ::chmod((game.folder + "archinym.lmp").c_str(), 0444);
    EXPECT_THROW(upgrade_game_data(), ExitCalled);
    EXPECT_TRUE(ended_with_error("Upgrade failure: " + workingdir + " not writeable"));
    EXPECT_EQ(gen_word_on_disk(game, genVersion), 18);
}

// The timed clock moves 1/8 s on every reading, so each step takes time.
double stepping_clock_time = 0;
double stepping_clock() { return stepping_clock_time += 0.125; }

TEST_F(UpgradeTest, TimedUpgradeLogsEachStepsTimeAndTheTotals) {
    make_old_game(folder(), 5);
    time_upgrade = true;
    set_timer_routine(stepping_clock);
    upgrade_game_data();
    set_timer_routine(nullptr);
    install_fake_clock();

    std::vector<std::string> lines;
    for (const std::string& l : log_lines(""))
        if (l.rfind("rpgfix:", 0) == 0 || l.rfind("...done in", 0) == 0 || l.rfind("Total", 0) == 0)
            lines.push_back(l);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "rpgfix:Larkmoor format (6)");  // the first step: no time before it
    const std::string done = "...done in ";
    for (size_t i = 1; i + 1 < lines.size(); i += 2) {
        EXPECT_TRUE(lines[i].rfind(done, 0) == 0 && is_time_text(lines[i].substr(done.size()), 1, "ms")) << lines[i];
        EXPECT_EQ(lines[i + 1].rfind("rpgfix:", 0), 0u) << lines[i + 1];
    }
    EXPECT_EQ(lines[lines.size() - 2], "rpgfix:Upgrades complete.");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "rpgfix:Updating record counts"), lines.end());
    const std::string total = "Total upgrade time = ", wasted = ", time wasted on messages = ";
    const std::string& last = lines.back();
    const size_t split = last.find(wasted);
    EXPECT_TRUE(last.rfind(total, 0) == 0 && split != std::string::npos &&
                is_time_text(last.substr(total.size(), split - total.size()), 3, "s") &&
                is_time_text(last.substr(split + wasted.size()), 3, "s"))
        << last;
}

TEST(UpgradeTimeText, Table) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.25, 3, ".25"},     {12.5, 3, "12.5"},  {3, 3, "3"},      {0, 3, "0"},
        {0.0004, 3, "0"},     {0.0625, 3, ".062"}, {0.1875, 3, ".188"},  // halves to even
        {1.23456, 1, "1.2"},  {-0.5, 1, "-.5"},   {125, 1, "125"},  {0.96, 1, "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(upgrade_time_text(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
