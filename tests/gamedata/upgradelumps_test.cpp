// upgradelumps_test.cpp - the upgrade's lump steps: missing lumps, record
// sizes widened, song names, palettes, default menus, UI colours and the
// password
#include "gamedata/upgradelumps.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "foundation/arrayfiles.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "gamedata/passwords.h"
#include "gamedata/uicolors.h"
#include "gamedata/upgrade.h"
#include "gamedata/vehicles.h"
#include "presentation/fonts.h"
#include "presentation/masterpalettes.h"
#include "support/gamecheckfiles.h"
#include "support/maplumps.h"
#include "support/recordbytes.h"
#include "support/upgradefixture.h"

namespace {

// Checks how the upgrade creates, widens and converts a game's lumps, in part by calling a single
// step directly and otherwise by running upgrade_game_data on an old game. A test makes the game
// first, then replaces or removes lumps and sets gen words, and reads the files back after the
// upgrade. Failures are armed with fail_nth_file_write or fail_nth_rename, surface as ExitCalled,
// and must be disarmed with 0 before a run that is meant to succeed. The recorded sizes in
// binsize.bin tie the steps together, since they decide how the bytes of a lump are split into
// records.
class UpgradeLumps : public UpgradeTest {
protected:
    // Matches a whole log line, while logged finds the text anywhere in the log and suits messages
    // of which only a part is given.
    bool reported(const std::string& text) const {
        const std::vector<std::string> lines = log_lines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
    // The 13 entries of binsize.bin as stored.
    std::vector<int> stored_sizes(const TestGame& game) const {
        const std::string bytes = read_test_file(game.folder + "binsize.bin");
        std::vector<int> sizes;
        // word_in returns signed words, so the mask keeps a size above 32767 from turning
        // negative. An odd last byte is left out.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) sizes.push_back(word_in(bytes, int64_t(i)) & 0xFFFF);
        return sizes;
    }
};

// ---- Widening records --------------------------------------------------------

TEST_F(UpgradeLumps, ResizeWidensEveryRecordKeepingTheHeader) {
    struct Case {
        const char* what;
        int index;
        int header;
        int records;
        int partial;  // bytes of a last record cut short
    };
    // The partial case ends in 100 bytes that make no full record: they are dropped, and the
    // result is 2 * 736 = 1472 bytes. With only a header, the 7 bytes stay as they are.
    const Case cases[] = {
        {"enemies", binDT1, 0, 3, 0},
        {"NPC definitions", binN, 7, 10, 0},
        {"a partial last record", binDT1, 0, 2, 100},
        {"only a header", binN, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame game = make_test_game(tmp.path() + "r" + std::to_string(&c - cases) + "/", "rs", TestGamePreset::old);
        // Both sizes are read before the resize, because the resize replaces the recorded one.
        // Each case has a game of its own, so the entry starts at the old size every time.
        const int old_size = getbinsize(c.index);
        const int new_size = curbinsize(c.index);
        std::string bytes;
        for (int h = 0; h < c.header; ++h) bytes += char(0x70 + h);
        // The bytes run from 1 to 250 and are never zero, so padding can't be mistaken for data,
        // and each record starts 7 further into the pattern, so swapped records show.
        for (int r = 0; r < c.records; ++r)
            for (int b = 0; b < old_size; ++b) bytes += char(1 + (r * 7 + b) % 250);
        bytes += std::string(size_t(c.partial), '\x09');
        const std::string path = game.folder + "lump.bin";
        write_test_file(path, bytes);

        resize_lump_records(path, c.index, c.header, false);
        const std::string after = read_test_file(path);
        ASSERT_EQ(after.size(), size_t(c.header) + size_t(c.records) * size_t(new_size));
        EXPECT_EQ(after.substr(0, size_t(c.header)), bytes.substr(0, size_t(c.header)));
        for (int r = 0; r < c.records; ++r) {
            // A record moves by the growth of all those before it: record 2 of the enemies goes
            // from byte 640 to byte 1472.
            const size_t from = size_t(c.header) + size_t(r) * size_t(old_size);
            const size_t to = size_t(c.header) + size_t(r) * size_t(new_size);
            EXPECT_EQ(after.substr(to, size_t(old_size)), bytes.substr(from, size_t(old_size))) << r;
            EXPECT_EQ(after.substr(to + size_t(old_size), size_t(new_size - old_size)),
                      std::string(size_t(new_size - old_size), '\0'));
        }
        EXPECT_EQ(getbinsize(c.index), new_size);
        EXPECT_FALSE(test_file_exists(path + ".resize.tmp"));
        EXPECT_TRUE(reported("lump.bin record size = " + std::to_string(new_size)));
    }
}

TEST_F(UpgradeLumps, ResizeLeavesCurrentLumpsAndMissingOnesAlone) {
    TestGame game = make_test_game(folder(), "rs", TestGamePreset::old);
    // Keep-binsize leaves the entry; without it a missing lump is recorded.
    resize_lump_records(game.folder + "missing.bin", binDT1, 0, true);
    EXPECT_EQ(getbinsize(binDT1), 320);
    // With nothing to widen, the entry still goes to the current size, so that a lump made later
    // is read with the right record length.
    resize_lump_records(game.folder + "missing.bin", binDT1, 0, false);
    EXPECT_EQ(getbinsize(binDT1), 736);
    EXPECT_FALSE(test_file_exists(game.folder + "missing.bin"));

    write_test_file(game.folder + "big.bin", std::string(900, '\x03'));
    // 900 is above the current 736. Such a lump is left alone, since cutting its records down
    // would lose data.
    set_binsize(binDT1, 900);  // newer data
    write_test_file(tmp.file("g_debug.txt"), "");
    resize_lump_records(game.folder + "big.bin", binDT1, 0, false);
    EXPECT_EQ(read_test_file(game.folder + "big.bin"), std::string(900, '\x03'));
    EXPECT_EQ(getbinsize(binDT1), 900);
    EXPECT_TRUE(log_lines().empty());
}

// A write that fails anywhere keeps the old lump and its recorded size, and
// ends the program; the next upgrade widens it whole.
TEST_F(UpgradeLumps, AFailedWriteKeepsTheLumpForTheNextUpgrade) {
    TestGame game = make_test_game(folder(), "rs", TestGamePreset::old);
    const std::string path = game.lump(".dt1");
    RecordBytes enemies(320, 600);  // more than one chunk of records
    // Each record carries its own number, so a record lost or doubled where two chunks meet would
    // show at the end.
    for (int r = 0; r < 600; ++r) enemies.word(r, 0, r + 1);
    enemies.write(path);
    // Each pass makes a later write fail, until n is beyond the last write and the resize gets
    // through. The failed passes leave the lump and its size untouched, so the next pass can start
    // from the same files.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        fail_nth_file_write(n);
        bool stopped = false;
        try {
            resize_lump_records(path, binDT1, 0, false);
        } catch (const ExitCalled&) {
            stopped = true;
        }
        // Disarmed before anything else, so that a count still pending can't hit a later write.
        fail_nth_file_write(0);
        if (!stopped) break;
        reset_message_screens();
        EXPECT_TRUE(ended_with_error("Impossible to upgrade game: Could not write " + path + ".resize.tmp"));
        EXPECT_EQ(read_test_file(path), enemies.bytes);
        EXPECT_EQ(getbinsize(binDT1), 320);
        EXPECT_FALSE(test_file_exists(path + ".resize.tmp"));
        // Bounds the loop, which would never end if the resize failed on every pass.
        ASSERT_LT(n, 20);
    }
    const std::string after = read_test_file(path);
    ASSERT_EQ(after.size(), 600u * 736);
    for (int r = 0; r < 600; ++r) ASSERT_EQ(word_in(after, int64_t(r) * 736), r + 1) << r;
    EXPECT_EQ(getbinsize(binDT1), 736);
}

// A stop before the move leaves a part under the temporary name (or anything
// else there, a link included): the next upgrade makes it afresh.
TEST_F(UpgradeLumps, AStoppedResizeIsDoneAgainWhole) {
    TestGame game = make_test_game(folder(), "rs", TestGamePreset::old);
    const std::string path = game.lump(".dt1");
    RecordBytes enemies(320, 3);
    for (int r = 0; r < 3; ++r) enemies.word(r, 5, 40 + r);
    enemies.write(path);
    // The leftover is neither empty nor a whole number of records, so adding to it instead of
    // starting again would give a wrong size.
    write_test_file(path + ".resize.tmp", std::string(500, '\x7F'));
    resize_lump_records(path, binDT1, 0, false);
    std::string after = read_test_file(path);
    ASSERT_EQ(after.size(), 3u * 736);
    // Word 5 is at byte 10 of the record.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(word_in(after, r * 736 + 10), 40 + r);

    const std::string elsewhere = tmp.file("elsewhere.bin");
    write_test_file(elsewhere, "keep");
    // The first resize left the entry at 736. Without this the old lump written next would count
    // as current and would not be resized at all.
    set_binsize(binDT1, 320);
    enemies.write(path);
    // The link has to be replaced, not followed: writing through it would overwrite the file it
    // points to.
    ASSERT_EQ(::symlink(elsewhere.c_str(), (path + ".resize.tmp").c_str()), 0);
    resize_lump_records(path, binDT1, 0, false);
    EXPECT_EQ(read_test_file(elsewhere), "keep");
    EXPECT_EQ(read_test_file(path).size(), 3u * 736);
}

TEST_F(UpgradeLumps, AFailedMoveIsFatalAndKeepsTheLump) {
    TestGame game = make_test_game(folder(), "rs", TestGamePreset::old);
    const std::string path = game.lump(".dt1");
    RecordBytes enemies(320, 2);
    enemies.write(path);
    // The first rename fails, so the new lump is complete under its temporary name but never takes
    // the place of the old one.
    fail_nth_rename(1);
    EXPECT_THROW(resize_lump_records(path, binDT1, 0, false), ExitCalled);
    fail_nth_rename(0);
    EXPECT_TRUE(ended_with_error("Impossible to upgrade game: Could not move " + path));
    EXPECT_EQ(read_test_file(path), enemies.bytes);
    // The size may be recorded only once the move has worked. Otherwise the next upgrade would
    // take the 320-byte records for 736-byte ones.
    EXPECT_EQ(getbinsize(binDT1), 320);
    EXPECT_FALSE(test_file_exists(path + ".resize.tmp"));
}

// ---- Record sizes in a whole upgrade ---------------------------------------

TEST_F(UpgradeLumps, WithoutBinsizeTheLegacySizesAreWrittenFirstAndEveryEntryEndsCurrent) {
    TestGame game = make_old_game(folder(), 5);
    RecordBytes stock(64, 2);
    // Words 0 and 31 are the first and last of a 64-byte record, so both ends of record 1 are
    // followed through the widening.
    stock.word(1, 0, 77);
    stock.word(1, 31, 78);
    stock.write(game.lump(".stf"));
    ASSERT_FALSE(test_file_exists(game.folder + "menus.bin"));

    // Stopped at the first lump moved (".stf"): what step 4 wrote is there.
    fail_nth_rename(1);
    // Stopping here shows the recorded sizes as they are before any lump is widened.
    EXPECT_THROW(upgrade_game_data(), ExitCalled);
    fail_nth_rename(0);
    reset_message_screens();
    EXPECT_TRUE(ended_with_error("Impossible to upgrade game: Could not move " + game.lump(".stf")));
    const std::vector<int> sizes = stored_sizes(game);
    ASSERT_EQ(sizes.size(), 13u);
    EXPECT_EQ(sizes[binSTF], 64);
    EXPECT_EQ(sizes[binMAP], 40);
    EXPECT_EQ(sizes[binSAY], 400);
    EXPECT_EQ(sizes[binN], 30);
    EXPECT_EQ(sizes[binDT0], 636);
    EXPECT_EQ(sizes[binDT1], 320);
    EXPECT_EQ(sizes[binITM], 200);
    for (int i : {binSFXDATA, binMENUS, binMENUITEM, binUICOLORS}) EXPECT_EQ(sizes[size_t(i)], 0) << i;

    // The stopped run worked on gen in memory, so it is loaded again from the file to start the
    // second run as a new program would.
    load_gen(game.lump(".gen"));
    upgrade_game_data();
    const std::string stf = read_test_file(game.lump(".stf"));
    ASSERT_EQ(stf.size(), 2u * 84);
    // Record 1 now starts at byte 84. Its old last word is at 84 + 62, and the word after it, at
    // 84 + 64, is new and zero.
    EXPECT_EQ(word_in(stf, 84), 77);
    EXPECT_EQ(word_in(stf, 84 + 62), 78);
    EXPECT_EQ(word_in(stf, 84 + 64), 0);
    for (int i = 0; i < kRecordSizeCount; ++i) EXPECT_EQ(getbinsize(i), curbinsize(i)) << i;
    EXPECT_EQ(getbinsize(binMENUS), 52);
    EXPECT_TRUE(reported("menus.bin record size = 52"));
    // Every map's NPC definitions: 10 of 30 bytes, now 34, header kept.
    for (int map = 0; map < OldGameFacts::maps; ++map) {
        const std::string n = read_test_file(maplumpname(map, "n"));
        // 7 + 36 * 34 is 1231 bytes: the header, then the 10 old definitions and 26 added ones.
        EXPECT_EQ(n.size(), 7u + 36 * 34) << map;  // and then extended to 36 definitions
    }
}

TEST_F(UpgradeLumps, NPCDefinitionsOfMissingMapsAreNotMade) {
    TestGame game = make_old_game(folder(), 5);
    // Only map 1 loses its lump. Map 0 must still be widened and extended, so the gap is logged
    // and does not stop the step.
    std::remove(maplumpname(1, "n").c_str());
    upgrade_game_data();
    EXPECT_FALSE(test_file_exists(maplumpname(1, "n")));
    EXPECT_EQ(read_test_file(maplumpname(0, "n")).size(), 7u + 36 * 34);
    EXPECT_TRUE(logged("map 1 NPC definitions is missing!"));
}

// ---- Missing lumps -----------------------------------------------------------

TEST_F(UpgradeLumps, MissingFontAndMasterPaletteTakeTheBuiltInOnes) {
    TestGame game = make_old_game(folder(), 5);
    std::remove(game.lump(".fnt").c_str());
    std::remove(game.lump(".mas").c_str());
    upgrade_game_data();
    EXPECT_TRUE(logged(lumpbase + ".fnt missing (which should never happen)"));
    EXPECT_TRUE(logged("Warning: " + lumpbase + ".mas does not exist (which should never happen)"));
    IntArray font(0, 1023), expected;
    load_bsave_array(game.lump(".fnt"), font, "font");
    get_default_font(expected);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(font[i], expected[i]) << i;
    MasterPalette pal, builtin;
    loadpalette(pal, 0);
    load_default_master_palette(builtin);
    // The palette read here came from the built-in one, as there was no ".mas" to convert.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(pal[size_t(i)].r, builtin[size_t(i)].r) << i;
    EXPECT_TRUE(test_file_exists(game.lump(".mas")));  // rewritten from palette 0
}

TEST_F(UpgradeLumps, VehiclesComeFromTheSupportDataFile) {
    TestGame game = make_old_game(folder(), 5);
    upgrade_game_data();
    EXPECT_TRUE(reported("add vehicle data"));
    // The word holds the highest vehicle number, so 2 means three records of 80 bytes.
    EXPECT_EQ(gen[genMaxVehicle], 2);
    EXPECT_EQ(read_test_file(game.lump(".veh")).size(), 3u * 80);
    VehicleDef first;
    LoadVehicle(game.lump(".veh"), first, 0);
    EXPECT_FALSE(first.name.empty());
    // The copy unpacked into the temporary directory is removed once it has been used.
    EXPECT_FALSE(test_file_exists(tmpdir + "torvanel.veh"));
}

TEST_F(UpgradeLumps, WithoutTheSupportDataFileOnlyTheMessageShows) {
    TestGame game = make_old_game(folder(), 5);
    // The vehicles have no other source, so the step announces itself, makes no lump and leaves
    // the highest number at 0.
    std::remove(support_data_path().c_str());
    upgrade_game_data();
    EXPECT_TRUE(reported("add vehicle data"));
    EXPECT_FALSE(test_file_exists(game.lump(".veh")));
    EXPECT_EQ(read_log().find("torvanel.new"), std::string::npos);
    EXPECT_EQ(gen[genMaxVehicle], 0);
}

TEST_F(UpgradeLumps, ADefaultArchinymIsWritten) {
    TestGame game = make_old_game(folder(), 5);
    std::remove((game.folder + "archinym.lmp").c_str());
    upgrade_game_data();
    const std::string text = read_test_file(game.folder + "archinym.lmp");
    // The game's name and its line end take 9 bytes, so the second line starts at byte 9. Its
    // middle is not compared, only its start and its last 12 bytes.
    EXPECT_EQ(text.substr(0, 9), "oldgame\r\n");
    EXPECT_EQ(text.substr(9, 9), "TORVANEL ");
    EXPECT_EQ(text.substr(text.size() - 12), "(previous)\r\n");
    EXPECT_TRUE(reported("generate default archinym.lmp"));
}

TEST_F(UpgradeLumps, ExtendedAttackDataAndRecycledEnemyWords) {
    TestGame game = make_old_game(folder(), 5);
    RecordBytes enemies(320, 2);
    enemies.word(1, 0, 4);       // the name stays
    enemies.word(1, 17, 9);      // words 17..52 are cleared
    enemies.word(1, 52, 9);
    enemies.word(1, 53, 6);      // the picture stays
    enemies.write(game.lump(".dt1"));
    gen[genMaxEnemy] = 1;
    gen[genMaxAttack] = 3;
    upgrade_game_data();
    EXPECT_TRUE(reported("Init extended attack data..."));
    EXPECT_TRUE(reported("Re-init recycled enemy data..."));
    // The highest attack number is 3, so there are four records of 560 zero bytes.
    EXPECT_EQ(read_test_file(game.folder + "attack.bin"), std::string(4 * 560, '\0'));
    const std::string dt1 = read_test_file(game.lump(".dt1"));
    // Enemy 1 starts at byte 736 after the widening, and word w is 2 * w further on: words 17 and
    // 52 at 34 and 104 are cleared, word 53 at 106 is not.
    EXPECT_EQ(word_in(dt1, 736), 4);
    EXPECT_EQ(word_in(dt1, 736 + 34), 0);
    EXPECT_EQ(word_in(dt1, 736 + 104), 0);
    EXPECT_EQ(word_in(dt1, 736 + 106), 6);
}

// ---- Song names --------------------------------------------------------------

TEST_F(UpgradeLumps, SongNamesComeFromTheOldListAndTheSongFiles) {
    TestGame game = make_old_game(folder(), 5);
    // Names end at a comma or at either kind of line end. A comma inside quotes belongs to the
    // name, and the blanks around an unquoted name are dropped.
    write_test_file(game.lump(".sng"), "\"Intro\",\"Town, Day\"\r\n Battle ,Dungeon\nEnd\r\n");
    write_test_file(game.folder + "song9.mid", "MThd");
    upgrade_game_data();
    EXPECT_TRUE(reported("Upgrading Song Name format..."));
    // The list names songs 0 to 4, but the file of song 9 raises the highest number, which makes
    // ten records.
    EXPECT_EQ(gen[genMaxSong], 9);
    const std::string songs = read_test_file(game.folder + "songdata.bin");
    ASSERT_EQ(songs.size(), 10u * 32);
    const char* names[] = {"Intro", "Town, Day", "Battle", "Dungeon", "End"};
    for (int i = 0; i < 5; ++i) {
        // A record is a length word followed by the text, and the songs without a name, 5 to 9,
        // are all zero.
        EXPECT_EQ(word_in(songs, i * 32), int(std::string(names[i]).size())) << i;
        EXPECT_EQ(songs.substr(size_t(i) * 32 + 2, std::string(names[i]).size()), names[i]);
    }
    EXPECT_EQ(songs.substr(5 * 32), std::string(5 * 32, '\0'));
    EXPECT_EQ(getbinsize(binSONGDATA), 32);
}

TEST_F(UpgradeLumps, ASongInTheKitsOwnFormatCountsAndALongNameIsCut) {
    TestGame game = make_old_game(folder(), 5);
    write_test_file(game.lump(".sng"), std::string(40, 'x') + "\n");
    // The number of the song is the extension here, so the highest is 3 and four records are
    // written.
    write_test_file(game.lump(".3"), "song");
    upgrade_game_data();
    EXPECT_EQ(gen[genMaxSong], 3);
    const std::string songs = read_test_file(game.folder + "songdata.bin");
    ASSERT_EQ(songs.size(), 4u * 32);
    // The length word takes 2 of the 32 bytes, which leaves 30 for the text. The stored length is
    // that of the cut name, not 40.
    EXPECT_EQ(word_in(songs, 0), 30);
    EXPECT_EQ(songs.substr(2, 30), std::string(30, 'x'));
}

// ---- Palettes, UI colours, display settings ----------------------------------

TEST_F(UpgradeLumps, MissingUIColourTablesGetTheOldDefaults) {
    TestGame game = make_old_game(folder(), 5);
    gen[genMaxMasterPal] = 3;
    MasterPalette pal;
    load_default_master_palette(pal);
    // palettes.bin is made from ".mas" first; palettes 1..3 are added here.
    upgrade_game_data();
    for (int p = 1; p <= 3; ++p) savepalette(pal, p);
    gen[genMaxMasterPal] = 3;
    UIColorTable mine;
    DefaultUIColors(mine);
    mine[17] = 5;
    SaveUIColors(mine, 0);
    SaveUIColors(mine, 1);
    // A table is 126 bytes, so this keeps tables 0 and 1 and leaves palettes 2 and 3 without one.
    write_test_file(game.folder + "uicolors.bin", read_test_file(game.folder + "uicolors.bin").substr(0, 2 * 126));
    // The first upgrade wrote to the same log, so it is emptied to make sure the message comes
    // from the second.
    write_test_file(tmp.file("g_debug.txt"), "");
    upgrade_game_data();
    EXPECT_TRUE(reported("Adding default UI colors..."));
    EXPECT_EQ(read_test_file(game.folder + "uicolors.bin").size(), 4u * 126);
    UIColorTable old, got;
    OldDefaultUIColors(old);
    for (int p = 2; p <= 3; ++p) {
        LoadUIColors(got, p);
        for (int i = 0; i < kUIColorCount; ++i) {
            // Entry 17 is left out when its old default is 0, because an empty highlight colour is
            // then matched to the palette and its value depends on that.
            if (i != 17 || old[17] != 0) {
                EXPECT_EQ(got[size_t(i)], old[size_t(i)]) << p << " " << i;
            }
        }
    }
    LoadUIColors(got, 1);
    EXPECT_EQ(got[17], 5);  // a table of the game's own stays
}

TEST_F(UpgradeLumps, AnEmptyHighlightColourIsMatchedToThePalette) {
    TestGame game = make_old_game(folder(), 5);
    // This first run brings the palette and colour files up to date, so the second one has only
    // the emptied entry to deal with.
    upgrade_game_data();
    UIColorTable table;
    DefaultUIColors(table);
    table[17] = 0;
    SaveUIColors(table, 0);
    MasterPalette pal;
    loadpalette(pal, 0);
    pal[0].r = 10;
    pal[0].g = 20;
    pal[0].b = 30;
    // An exact copy has no distance to colour 0, so no other entry can be nearer. Colour 0 itself
    // does not count, as the entry would stay empty.
    pal[77] = pal[0];  // the nearest to colour 0 among 1..255
    savepalette(pal, 0);
    upgrade_game_data();
    LoadUIColors(table, 0);
    EXPECT_EQ(table[17], 77);
}

TEST_F(UpgradeLumps, DefaultsForOldSettings) {
    TestGame game = make_old_game(folder(), 5);
    gen[genMasterPal] = -4;
    // A zero is taken as not set and becomes 20, while the 3 in the next word is a choice of the
    // game and stays.
    gen[genBattleDisplay1] = 0;
    gen[genBattleDisplay2] = 3;
    upgrade_game_data();
    EXPECT_EQ(gen[genMasterPal], 0);
    EXPECT_EQ(gen[genBattleDisplay1], 20);
    EXPECT_EQ(gen[genBattleDisplay2], 3);
    EXPECT_TRUE(test_file_exists(game.lump(".stf")));
    EXPECT_TRUE(test_file_exists(game.folder + "palettes.bin"));
    EXPECT_TRUE(reported("Upgrading Master Palette format..."));
    EXPECT_TRUE(reported("Creating default menu file..."));
    EXPECT_TRUE(test_file_exists(game.folder + "menuitem.bin"));
    // The new file holds a single menu record of 52 bytes.
    EXPECT_EQ(read_test_file(game.folder + "menus.bin").size(), 52u);
}

// ---- The password ------------------------------------------------------------

TEST_F(UpgradeLumps, OlderPasswordFormsEndHashed) {
    struct Case {
        const char* what;
        const char* password;
        void (*store)(const char* password);
        const char* message;
    };
    // Each case stores the password in an older form through its own function, and both must end
    // in the same hashed form.
    const Case cases[] = {
        {"PW3", "lantern", [](const char* p) { store_password_pw3(p, 250); }, "Updating PW3 password storage format"},
        {"PW2", "quest",
         [](const char* p) {
             // The positions run from 700 to 700 + 3 * 39 = 817.
             std::vector<int32_t> positions;  // bits well past the position words
             for (int i = 0; i < 40; ++i) positions.push_back(700 + 3 * i);
             store_password_pw2(p, 200, positions);
         },
         "Updating PW2 password storage format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_old_game(tmp.path() + c.what + "/", 5);
        c.store(c.password);
        // -1 means that the password matches. Checking before the upgrade shows that the old form
        // was stored properly, so a later mismatch comes from the conversion.
        ASSERT_EQ(check_password(c.password), -1);
        upgrade_game_data();
        EXPECT_TRUE(reported(c.message));
        EXPECT_EQ(gen[genPassVersion], kPasswordHashed);
        EXPECT_EQ(check_password(c.password), -1);
        // A longer password that starts with the right one must be refused, which a comparison of
        // the beginning alone would let through.
        EXPECT_EQ(check_password(std::string(c.password) + "s"), 0);
        if (std::string(c.what) == "PW2") {
            // The words of the old form are cleared, so the password can no longer be read from
            // them.
            for (int w = genPW2Bits; w <= genPW2End; ++w) ASSERT_EQ(gen[w], 0) << w;
        }
    }
}

TEST_F(UpgradeLumps, ClampWithMessage) {
    struct Case {
        int32_t value, low, high, result;
        bool logged;
    };
    // Both limits are inclusive: 10 is kept without a message, 12 becomes 10 and -3 becomes 0.
    const Case cases[] = {{5, 0, 10, 5, false}, {-3, 0, 10, 0, true}, {12, 0, 10, 10, true}, {10, 0, 10, 10, false}};
    for (const Case& c : cases) {
        int32_t v = c.value;
        clamp_with_message(v, c.low, c.high, "hero level");
        EXPECT_EQ(v, c.result);
        // The log is not emptied between the cases, but the value is part of the text searched
        // for, so a message from an earlier case can't match a later one.
        EXPECT_EQ(logged("Clamped invalid hero level value " + std::to_string(c.value) + " to "), c.logged) << c.value;
    }
}

}  // namespace
