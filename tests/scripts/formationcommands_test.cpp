// formationcommands_test.cpp - the formation, formation-set and enemy data
// commands on the working copies "for.tmp" and "dt1.tmp" in tmpdir
#include "scripts/formationcommands.h"

#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "field/playstate.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "gamedata/formations.h"
#include "scripts/scriptstate.h"
#include "support/scriptfixture.h"

namespace {

// Picture size codes as word 55 of an enemy record stores them. The stored positions below follow
// from squares of 34, 50 and 80 pixels.
constexpr int kSmall = 0, kMedium = 1, kLarge = 2;

// Gives each test four enemies, 0 to 3, and five empty formations, 0 to 4, in the working files.
// The commands read and write those files, so the tests look at the outcome there and not in a
// Formation they hold themselves.
class FormationCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The folder has to exist before the enemy file and the formations are written below. The
        // gen limits are highest ids, except genNumBackdrops, which is a count.
        makedir(workingdir);
        gen[genMaxEnemy] = 3;
        gen[genMaxFormation] = 4;
        gen[genNumBackdrops] = 6;
        gen[genMaxSong] = 9;
        // Enemy e has picture size sizes[e] in word 55; word 7 holds 700 + e.
        const int sizes[] = {kSmall, kMedium, kLarge, 7};
        // Records lie one after another, in 16-bit words with the low byte first, so word 7 starts
        // at byte 14 and word 55 at byte 110. The size codes fit in the low byte and the high byte
        // stays 0.
        const int record = getbinsize(binDT1);
        std::string bytes(size_t(record) * 4, '\0');
        for (int e = 0; e < 4; ++e) {
            bytes[size_t(record * e + 2 * 55)] = char(sizes[e]);
            const int word7 = 700 + e;
            bytes[size_t(record * e + 14)] = char(word7 & 255);
            bytes[size_t(record * e + 15)] = char(word7 >> 8);
        }
        write_test_file(tmpdir + "dt1.tmp", bytes);
        for (int f = 0; f <= 4; ++f) SaveWorkingFormation(Formation{}, f);
        // last_formation is a global that outlives a test, so it is reset here and again in
        // TearDown; MusicAndBackdrop sets it to 4.
        last_formation = -1;
    }
    void TearDown() override {
        last_formation = -1;
        ScriptTest::TearDown();
    }
    static Formation formation(int f) {
        Formation form;
        LoadWorkingFormation(form, f);
        return form;
    }
};

TEST_F(FormationCommands, AddedEnemiesStandOnTheirBottomCentre) {
    // The script gives the bottom centre and the slot stores the top left corner: 100 - 25 = 75
    // and 150 - 50 = 100. cmd312 and cmd313 add the same amounts back, so a script reads what it
    // wrote.
    EXPECT_EQ(value_of("cmd308(1, 1, 100, 150, -1)"), 0);
    const Formation form = formation(1);
    EXPECT_EQ(form.slots[0].id, 1);
    EXPECT_EQ(form.slots[0].x, 75) << "a medium enemy is 50 pixels";
    EXPECT_EQ(form.slots[0].y, 100);
    EXPECT_EQ(value_of("cmd312(1, 0)"), 100);
    EXPECT_EQ(value_of("cmd313(1, 0)"), 150);
    EXPECT_EQ(value_of("cmd311(1, 0)"), 1);

    struct Case {
        int enemy, x, y, wanted;
        int slot, stored_x, stored_y;
    };
    // The cases build on each other, as every added enemy takes a slot. A wanted slot is used when
    // it is free, as 5 is; -1, a taken slot or one out of range gives the lowest free one. The
    // last row is not clamped: 50 - 17 = 33 and 50 - 34 = 16.
    const Case cases[] = {
        {2, 10, 300, 5, 5, 0, 119},     // large: x held at 0, y at 199 - 80
        {0, 500, -9, -1, 1, 213, 0},    // small: x held at 230 - 17
        {3, 60, 60, 0, 2, 60, 60},      // slot 0 is taken: the lowest free; an unknown size is 0
        {0, 50, 50, 9, 3, 33, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_of("cmd308(1, " + std::to_string(c.enemy) + ", " + std::to_string(c.x) + ", " +
                           std::to_string(c.y) + ", " + std::to_string(c.wanted) + ")"),
                  c.slot)
            << c.enemy;
        const FormationSlot s = formation(1).slots[size_t(c.slot)];
        EXPECT_EQ(s.id, c.enemy);
        EXPECT_EQ(s.x, c.stored_x) << c.enemy;
        EXPECT_EQ(s.y, c.stored_y) << c.enemy;
    }
    EXPECT_EQ(value_of("cmd312(1, 2)"), 60) << "no size: the stored corner";
}

TEST_F(FormationCommands, AFullFormationTakesNoMoreAndBadIdsAreRefused) {
    Formation full;
    // Every slot gets an enemy id from 0 to 3, so none counts as free, and an x of its own, so an
    // overwritten slot 3 would no longer read 30.
    for (int s = 0; s < kFormationSlots; ++s) full.slots[size_t(s)] = {s % 4, 10 * s, 20};
    SaveWorkingFormation(full, 2);
    EXPECT_EQ(value_of("cmd308(2, 0, 100, 100, 3)"), -1);
    EXPECT_EQ(formation(2).slots[3].x, 30) << "unchanged";

    EXPECT_EQ(value_of("cmd308(1, 4, 100, 100, -1)"), 0) << "enemy 4 does not exist: silent, no value";
    EXPECT_EQ(formation(1).slots[0].id, -1);
    EXPECT_EQ(value_of("cmd308(5, 0, 100, 100, -1)"), 0);
    EXPECT_EQ(value_of("cmd311(1, 8)"), -1);
    EXPECT_EQ(value_of("cmd312(-1, 0)"), 0);
    // Scripts call these commands by number here, but the log gives their names. A bad formation
    // or slot is logged, whereas the unknown enemy above is not.
    const std::string log = read_log();
    EXPECT_NE(log.find("addenemytoformation: invalid formation ID 5"), std::string::npos) << log;
    EXPECT_NE(log.find("formationslotenemy: invalid formation slot 8"), std::string::npos) << log;
    EXPECT_NE(log.find("formationslotx: invalid formation ID -1"), std::string::npos) << log;
}

TEST_F(FormationCommands, FindAndDeleteEnemies) {
    Formation form;
    form.slots[1].id = 2;
    form.slots[3].id = 0;
    form.slots[4].id = 2;
    form.slots[6].id = 2;
    SaveWorkingFormation(form, 3);
    struct Case {
        int enemy, n;
        int32_t value;
    };
    // With n at -1 the command counts the matches, otherwise it returns the slot of match n,
    // counted from 0. Enemy -1 stands for any enemy. Enemy 2 is in slots 1, 4 and 6, so n = 2
    // gives slot 6 and n = 3 gives -1.
    const Case cases[] = {
        {-1, -1, 4}, {2, -1, 3}, {1, -1, 0}, {2, 0, 1}, {2, 2, 6}, {2, 3, -1}, {-1, 1, 3}, {0, 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value_of("cmd309(3, " + std::to_string(c.enemy) + ", " + std::to_string(c.n) + ")"), c.value)
            << c.enemy << " " << c.n;
    run_fresh("do(cmd310(3, 4))");
    EXPECT_EQ(formation(3).slots[4].id, -1);
    EXPECT_EQ(value_of("cmd309(3, 2, -1)"), 2);
}

TEST_F(FormationCommands, MusicAndBackdrop) {
    struct Case {
        const char* setup;
        const char* expression;
        int32_t value;
    };
    // Formation 1 keeps its music from row to row. The refused songs 10 and -3 return -1 and the
    // accepted 9 returns 0; that 9 is what the file must hold after the loop.
    const Case cases[] = {
        {"cmd190(1, 7)", "cmd307(1)", 7},
        {"cmd190(1, -2)", "cmd189(1)", -1},
        {"", "cmd190(1, 10)", -1},      // past the highest song
        {"", "cmd190(1, -3)", -1},
        {"", "cmd190(5, 1)", -1},       // no such formation
        {"", "cmd190(1, 9)", 0},
        {"", "cmd307(5)", 0},
        {"", "cmd189(-1)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(value_of(c.expression, c.setup), c.value) << c.setup << " " << c.expression;
    EXPECT_EQ(formation(1).music, 9);

    // Frames are held to 1..50 and the speed to 0..1000, so 0 becomes 1 and 5000 becomes 1000.
    run_fresh("do(cmd314(2, 5, 0, 5000))");
    Formation form = formation(2);
    EXPECT_EQ(form.backdrop, 5);
    EXPECT_EQ(form.backdrop_frames, 1);
    EXPECT_EQ(form.backdrop_speed, 1000);
    // With only 6 backdrops the upper limit of 50 frames could not show. In the script below, the
    // second and third calls name backdrops 60 and -1 and must change nothing: had they gone
    // through, the frames would be 2.
    gen[genNumBackdrops] = 60;  // frames load held to the backdrop count
    run_fresh("do(cmd314(2, 3, 80, -4), cmd314(2, 60, 2, 2), cmd314(2, -1, 2, 2))");
    form = formation(2);
    EXPECT_EQ(form.backdrop, 3) << "backdrops are 0 .. count - 1";
    EXPECT_EQ(form.backdrop_frames, 50);
    EXPECT_EQ(form.backdrop_speed, 0);
    EXPECT_EQ(value_of("cmd315(2)"), 3);
    last_formation = 4;
    EXPECT_EQ(value_of("cmd316()"), 4);
}

TEST_F(FormationCommands, FormationSets) {
    FormationSet set;
    set.frequency = 30;
    // cmd319 gives the share of the used entries in whole percent, rounded down. Formation 3 fills
    // 3 of 12, which is 25, and formation 1 fills 1 of 12.
    const int entries[] = {3, 3, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10};  // 12 used entries
    for (size_t i = 0; i < std::size(entries); ++i) set.formations[i] = entries[i];
    SaveFormationSet(set, 2);
    SaveFormationSet(FormationSet{}, 3);
    struct Case {
        const char* expression;
        int32_t value;
    };
    // Set numbers start at 1, so 0 is refused, as is 256. For cmd317 an empty set gives -1 but a
    // set that does not exist gives 0.
    const Case cases[] = {
        {"cmd319(2, 3)", 25},
        {"cmd319(2, 1)", 8},    // 8.33
        {"cmd319(2, 11)", 0},
        {"cmd319(3, 3)", 0},    // an empty set
        {"cmd319(0, 3)", 0},
        {"cmd318(2)", 30},
        {"cmd318(256)", 0},
        {"cmd317(3)", -1},
        {"cmd317(0)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(value_of(c.expression), c.value) << c.expression;
    const int32_t picked = value_of("cmd317(2)");
    // The pick is random, so the test can only ask that it is one of the set's entries.
    EXPECT_TRUE(std::find(std::begin(entries), std::end(entries), picked) != std::end(entries)) << picked;
}

TEST_F(FormationCommands, EnemyDataWordsAreSigned16BitWords) {
    EXPECT_EQ(value_of("cmd230(2, 7)"), 702);
    EXPECT_EQ(value_of("cmd230(2, 55)"), kLarge);
    // 65541 is 65536 + 5, so 5 remains in the word. The -2 must come back negative, which shows
    // that words are read as signed.
    run_fresh("do(cmd231(1, 7, 65541), cmd231(1, 106, -2))");
    EXPECT_EQ(value_of("cmd230(1, 7)"), 5) << "the low 16 bits";
    EXPECT_EQ(value_of("cmd230(1, 106)"), -2);
    EXPECT_EQ(value_of("cmd230(0, 7)"), 700) << "the neighbour is untouched";
    EXPECT_EQ(value_of("cmd230(2, 7)"), 702);

    // Word 106 is the last one a script can reach and enemy 3 the last record. Reads past either
    // end give 0.
    const char* const silent[] = {"cmd230(1, 107)", "cmd230(1, -1)", "cmd230(4, 7)", "cmd230(-1, 7)"};
    for (const char* e : silent) EXPECT_EQ(value_of(e), 0) << e;
    // Writes outside the limits must leave the file alone; the last enemy's word 7 still holds
    // 703.
    run_fresh("do(cmd231(1, 107, 9), cmd231(4, 7, 9))");
    EXPECT_EQ(value_of("cmd230(3, 7)"), 703);
}

}  // namespace
