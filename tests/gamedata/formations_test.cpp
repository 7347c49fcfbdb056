// formations_test.cpp - battle formations and formation sets
#include "gamedata/formations.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "support/recordbytes.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Checks how battle formations and formation sets are loaded, saved and cleared, with records
// built word by word and saved files read back as bytes. A formation takes 80 bytes: eight slots
// of four words, then backdrop, music, frame count and speed from word 32. Enemy, music and
// formation numbers are stored one higher, so that a stored 0 means none, while the frame count is
// stored one lower. The working calls use for.tmp in the global tmpdir, which the fixture points
// at the test's folder and restores afterwards. Sets are 50-byte records of the .efs lump,
// numbered from 1.
class Formations : public TestGameTest {
protected:
    void SetUp() override {
        TestGameTest::SetUp();
        gen[genNumBackdrops] = 5;
        saved_tmpdir = tmpdir;
        tmpdir = tmp.path();
    }
    void TearDown() override {
        tmpdir = saved_tmpdir;
        TestGameTest::TearDown();
    }
    std::string lump() const { return game.lump(".for"); }
    std::string saved_tmpdir;
};

TEST_F(Formations, AHandMadeRecordLoads) {
    RecordBytes r(80, 3);
    r.word(2, 0, 4);    // slot 0: enemy 3
    r.word(2, 1, 120);
    r.word(2, 2, -10);
    // Slot n starts at word 4 * n, so the last one starts at 28. A stored 1 is enemy 0, which must
    // not be taken for an empty slot.
    r.word(2, 4 * 7, 1);  // slot 7: enemy 0
    r.word(2, 32, 6);   // backdrop
    r.word(2, 33, 3);   // music 2
    r.word(2, 34, 2);   // 3 frames
    r.word(2, 35, 8);
    r.write(lump());
    Formation form;
    LoadFormation(form, lump(), 2);
    EXPECT_EQ(form.slots[0].id, 3);
    EXPECT_EQ(form.slots[0].x, 120);
    EXPECT_EQ(form.slots[0].y, -10);
    EXPECT_EQ(form.slots[1].id, -1);  // stored 0: empty
    EXPECT_EQ(form.slots[7].id, 0);
    EXPECT_EQ(form.backdrop, 6);
    EXPECT_EQ(form.music, 2);
    EXPECT_EQ(form.backdrop_frames, 3);
    EXPECT_EQ(form.backdrop_speed, 8);
    EXPECT_EQ(read_log(), "");
}

TEST_F(Formations, BackdropFramesAreClamped) {
    struct Case {
        int backdrops;
        int stored;
        int frames;
    };
    // The stored number plus one is held between 1 and the number of backdrops: 9 becomes 10 and
    // then 5, and -4 becomes -3 and then 1. With no backdrops the upper limit is 0, and the lower
    // limit of 1 has to win.
    const Case cases[] = {
        {5, 0, 1},    // one frame
        {5, -4, 1},
        {5, 9, 5},    // no more than the backdrops
        {0, 3, 1},    // no backdrops counted: still one frame
    };
    for (const Case& c : cases) {
        gen[genNumBackdrops] = c.backdrops;
        RecordBytes r(80, 1);
        r.word(0, 34, c.stored);
        r.write(lump());
        Formation form;
        LoadFormation(form, lump(), 0);
        EXPECT_EQ(form.backdrop_frames, c.frames) << c.backdrops << " " << c.stored;
    }
}

TEST_F(Formations, SavingThenLoadingKeepsTheFormation) {
    Formation form;
    form.slots[1] = {7, 30, 40};
    form.slots[6] = {0, -5, 6};
    form.music = -1;
    form.backdrop = 2;
    // Within the 5 backdrops set up by the fixture; a larger number would be clamped on loading
    // and not come back the same.
    form.backdrop_frames = 4;
    form.backdrop_speed = 3;
    // The working file does not exist yet. Saving record 1 creates it with room for record 0 too,
    // hence 160 bytes.
    SaveWorkingFormation(form, 1);
    const std::string bytes = read_test_file(tmp.file("for.tmp"));
    ASSERT_EQ(bytes.size(), 160u);
    EXPECT_EQ(word_in(bytes, 80 + 0), 0);         // slot 0 empty
    EXPECT_EQ(word_in(bytes, 80 + 2 * 4), 8);     // enemy 7 + 1
    // Enemy 0 is stored as 1; as a plain 0 it would come back as an empty slot.
    EXPECT_EQ(word_in(bytes, 80 + 2 * 24), 1);    // enemy 0 + 1
    EXPECT_EQ(word_in(bytes, 80 + 2 * 33), 0);    // no music
    EXPECT_EQ(word_in(bytes, 80 + 2 * 34), 3);
    EXPECT_EQ(word_in(bytes, 80 + 2 * 27), 0);    // the unused word of slot 6

    Formation back;
    LoadWorkingFormation(back, 1);
    EXPECT_EQ(back.slots[0].id, -1);
    EXPECT_EQ(back.slots[1].id, 7);
    EXPECT_EQ(back.slots[1].y, 40);
    EXPECT_EQ(back.slots[6].id, 0);
    EXPECT_EQ(back.slots[6].x, -5);
    EXPECT_EQ(back.music, -1);
    EXPECT_EQ(back.backdrop, 2);
    EXPECT_EQ(back.backdrop_frames, 4);
    EXPECT_EQ(back.backdrop_speed, 3);
    EXPECT_FALSE(test_file_exists(lump()));  // the game's own lump is not touched
}

TEST_F(Formations, AnUnreadableRecordGivesAClearedFormation) {
    RecordBytes(80, 1).write(lump());
    Formation form;
    form.music = 4;
    form.slots[0].id = 2;
    // The lump has just record 0, so index 3 is past its end. The values set above must not
    // survive, or the previous formation would pass for this one.
    LoadFormation(form, lump(), 3);
    EXPECT_EQ(form.music, -1);
    EXPECT_EQ(form.slots[0].id, -1);
    EXPECT_EQ(form.backdrop_frames, 1);
    EXPECT_EQ(read_log(), "LoadFormation: invalid index 3\r\n");
}

TEST_F(Formations, AMissingFileIsWarnedAboutAndCleared) {
    Formation form;
    form.backdrop = 9;
    LoadWorkingFormation(form, 0);
    EXPECT_EQ(form.backdrop, 0);
    const std::string log = read_log();
    // Two messages are expected: one about the missing file, and LoadFormation's own about the
    // index it could not load.
    EXPECT_NE(log.find("File not found loading record 0 from"), std::string::npos) << log;
    EXPECT_NE(log.find("LoadFormation: invalid index 0"), std::string::npos) << log;
}

TEST_F(Formations, NegativeNumbersAreRefusedBeforeAnyFileIsTouched) {
    RecordBytes r(80, 1);
    r.word(0, 32, 7);
    r.write(lump());
    Formation form;
    form.backdrop = 3;
    LoadFormation(form, lump(), -1);  // not "the current position"
    EXPECT_EQ(form.backdrop, 0);
    Formation other;
    // The lump holds backdrop 7, so a save that went through by mistake would change its bytes.
    other.backdrop = 1;
    SaveFormation(other, lump(), -1);
    SaveWorkingFormation(other, -5);
    EXPECT_EQ(read_test_file(lump()), r.bytes);
    EXPECT_FALSE(test_file_exists(tmp.file("for.tmp")));
    EXPECT_EQ(read_log(),
              "LoadFormation: invalid index -1\r\nSaveFormation: invalid index -1\r\nSaveFormation: invalid index -5\r\n");
}

TEST_F(Formations, SetsCountFromOne) {
    // Word 0 is the frequency, words 1 to 20 the formations, each stored plus one, and word 21 the
    // tag. Set n is record n - 1.
    RecordBytes r(50, 2);
    r.word(0, 0, 10);  // set 1
    r.word(0, 1, 4);   // formation 3
    r.word(0, 20, 1);  // formation 0, the last entry
    r.word(0, 21, -6);
    r.word(1, 0, 20);  // set 2
    r.write(game.lump(".efs"));
    FormationSet set;
    LoadFormationSet(set, 1);
    EXPECT_EQ(set.frequency, 10);
    EXPECT_EQ(set.formations[0], 3);
    EXPECT_EQ(set.formations[1], -1);
    EXPECT_EQ(set.formations[19], 0);
    EXPECT_EQ(set.tag, -6);
    LoadFormationSet(set, 2);
    EXPECT_EQ(set.frequency, 20);
    EXPECT_EQ(read_log(), "");

    // The numbers just below and just above the two stored sets. The struct still holds set 2 when
    // the first is tried, so a refused load has to clear it.
    for (int n : {0, 3}) {
        LoadFormationSet(set, n);
        EXPECT_EQ(set.frequency, 0) << n;
        EXPECT_EQ(set.tag, 0) << n;
        EXPECT_EQ(set.formations, FormationSet{}.formations) << n;
    }
    EXPECT_EQ(read_log(), "LoadFormationSet: invalid formation set 0\r\nLoadFormationSet: invalid formation set 3\r\n");
}

TEST_F(Formations, SavingASet) {
    FormationSet set;
    set.frequency = 30;
    set.tag = 12;
    set.formations[2] = 5;
    SaveFormationSet(set, 2);
    // Set 0 would be record -1; it must be refused and leave the lump as the first save made it.
    SaveFormationSet(set, 0);
    const std::string bytes = read_test_file(game.lump(".efs"));
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(word_in(bytes, 50), 30);
    EXPECT_EQ(word_in(bytes, 50 + 2), 0);
    // Entry 2 is at word 3, after the frequency, and formation 5 is stored as 6.
    EXPECT_EQ(word_in(bytes, 50 + 2 * 3), 6);
    EXPECT_EQ(word_in(bytes, 50 + 2 * 21), 12);
    FormationSet back;
    LoadFormationSet(back, 2);
    EXPECT_EQ(back.formations, set.formations);
    EXPECT_EQ(read_log(), "SaveFormationSet: invalid formation set 0\r\n");
}

// Needs neither game nor files. Cleared does not mean zero everywhere: an empty slot and no music
// are -1, because 0 is a real enemy and a real song, and there is at least one frame.
TEST(FormationClear, EverySlotEmptyOneFrame) {
    Formation form;
    form.slots[3] = {1, 2, 3};
    form.music = 5;
    form.backdrop_frames = 7;
    ClearFormation(form);
    EXPECT_EQ(form.slots[3].id, -1);
    EXPECT_EQ(form.slots[3].x, 0);
    EXPECT_EQ(form.music, -1);
    EXPECT_EQ(form.backdrop, 0);
    EXPECT_EQ(form.backdrop_frames, 1);
    EXPECT_EQ(form.backdrop_speed, 0);
}

}  // namespace
