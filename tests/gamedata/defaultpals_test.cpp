// defaultpals_test.cpp - default palettes guessed from a game's records
#include "gamedata/defaultpals.h"

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/reloadnodes.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "presentation/palette16.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Records of signed 16-bit words, each set word by word.
struct Records {
    int words_per_record;
    std::string bytes;
    Records(int record_bytes, int count) : words_per_record(record_bytes / 2), bytes(size_t(record_bytes) * count, '\0') {}
    void set(int record, int w, int value) {
        const size_t at = 2 * (size_t(record) * words_per_record + w);
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
};

class DefaultPals : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        game = make_test_game(tmp.path());
        palette16_init_cache();
        gen[genMaxMap] = 1;
        gen[genMaxAttack] = 1;
        gen[genMaxHero] = 1;
        gen[genMaxEnemy] = 2;
        gen[genMaxItem] = 1;

        // Both heroes use battle set 1: the later one wins.
        Records heroes(getbinsize(binDT0), 2);
        for (int id = 0; id < 2; ++id) {
            heroes.set(id, 17, 1);
            heroes.set(id, 18, 10 + id);
            heroes.set(id, 19, id);
            heroes.set(id, 20, 20 + id);
        }
        write_test_file(game.lump(".dt0"), heroes.bytes);
        // Enemies 0 and 1 are small (size 0), enemy 2 medium.
        Records enemies(getbinsize(binDT1), 3);
        for (int id = 0; id < 3; ++id) {
            enemies.set(id, 53, id);
            enemies.set(id, 54, 30 + id);
            enemies.set(id, 55, id == 2 ? 1 : 0);
        }
        write_test_file(game.lump(".dt1"), enemies.bytes);
        // Item 1 is a weapon (equipment slot 1), item 0 armour.
        Records items(getbinsize(binITM), 2);
        for (int id = 0; id < 2; ++id) {
            items.set(id, 49, id == 1 ? 1 : 2);
            items.set(id, 52, id);
            items.set(id, 53, 40 + id);
        }
        write_test_file(game.lump(".itm"), items.bytes);
        // Attack 1's picture lies outside the array.
        Records attacks(80, 2);
        attacks.set(0, 0, 0);
        attacks.set(0, 1, 50);
        attacks.set(1, 0, 99);
        attacks.set(1, 1, 51);
        write_test_file(game.lump(".dt6"), attacks.bytes);
        // Map 0 has two NPC definitions after the 7-byte header; map 1 has no lump.
        Records npcs(getbinsize(binN), 2);
        npcs.set(0, 0, 0);
        npcs.set(0, 1, 60);
        npcs.set(1, 0, 3);
        npcs.set(1, 1, 61);
        write_test_file(maplumpname(0, "n"), std::string(7, '\0') + npcs.bytes);
    }
    void TearDown() override {
        palette16_init_cache();
        TempDirTest::TearDown();
    }
    TestGame game;
};

TEST_F(DefaultPals, GuessesFromTheGamesRecords) {
    struct Case {
        int type;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {0, 11, 0, 0}},
        {1, {30, 31, 0, 0}},
        {2, {0, 0, 32, 0}},
        {3, {0, 0, 0, 0}},
        {4, {60, 21, 0, 61}},  // the map's NPCs come after the heroes
        {5, {0, 41, 0, 0}},
        {6, {50, 0, 0, 0}},
        {7, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        IntArray pals(0, 3);
        for (int i = 0; i <= 3; ++i) pals[i] = -7;
        guess_default_pals(c.type, pals, 3);
        for (int i = 0; i <= 3; ++i) EXPECT_EQ(pals[i], c.expected[static_cast<size_t>(i)]) << c.type << " " << i;
    }
    // Reading the heroes notes where it looked; nothing went wrong.
    EXPECT_FALSE(debug_log_errors) << read_log();
}

TEST_F(DefaultPals, OnlyTheRecordsTheGeneralDataCounts) {
    gen[genMaxHero] = 0;  // hero 1 is not part of the game
    IntArray pals(0, 3);
    guess_default_pals(0, pals, 3);
    EXPECT_EQ(pals[1], 10);
}

TEST_F(DefaultPals, HeroesKeptInTreeFormCount) {
    gen[genMaxHero] = 2;  // hero 2 has no ".dt0" record, only its node
    TestHeroesDoc doc;
    ReloadNode* battle = SetChildNull(SetChildNull(doc.hero(2), "appearance"), "battle");
    SetChildInt(battle, "pic", 3);
    SetChildInt(battle, "pal", 33);
    doc.save(game);
    IntArray pals(0, 3);
    guess_default_pals(0, pals, 3);
    EXPECT_EQ(pals[1], 11);
    EXPECT_EQ(pals[3], 33);
}

TEST_F(DefaultPals, LoadingReadsTheFileElseGuesses) {
    IntArray pals(0, 3);
    load_default_pals(6, pals, 3);
    EXPECT_EQ(pals[0], 50);
    write_test_file(game.folder + "defpal6.bin", std::string("\x07\x00", 2));
    load_default_pals(6, pals, 3);
    EXPECT_EQ(pals[0], 7);
    EXPECT_EQ(pals[1], 0);
}

}  // namespace
