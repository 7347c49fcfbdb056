// generaldata_test.cpp
#include "gamedata/generaldata.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "support/exitguard.h"
#include "support/capture_screens.h"
#include "support/tempdir.h"

namespace {

using ::testing::ExitedWithCode;

// gen is global and outlives a test, so it is cleared after each one to keep its words from
// reaching the next.
class GeneralData : public TempDirTest {
protected:
    void TearDown() override {
        clear_gen();
        TempDirTest::TearDown();
    }
};

// An array file built byte by byte: the header, then the words.
std::string gen_bytes(const std::vector<uint16_t>& words) {
    // The header's last two bytes hold the data size in bytes, low byte first: 500 words are 1000
    // bytes, stored as E8 03. With the seven header bytes the file has 1007.
    size_t n = words.size() * 2;
    std::string out = std::string("\xFD\x99\x99\x00\x00", 5) + char(n & 0xFF) + char(n >> 8);
    for (uint16_t w : words) {
        out += char(w & 0xFF);
        out += char(w >> 8);
    }
    return out;
}

TEST_F(GeneralData, WordsAreSignedAndAllFiveHundredSurviveASave) {
    std::vector<uint16_t> words(500);
    // Each word differs from its neighbours, so a shift by one word would show; gen[360] must be
    // 360 * 7 = 2520.
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(i * 7);
    // Too large for a signed word, it loads as 40000 - 65536 = -25536, yet must be saved as the
    // same two bytes.
    words[40] = 40000;
    words[genVersion] = 18;
    words[361] = 0xBEEF;  // beyond gen: a newer editor's word
    words[499] = 1;
    const std::string bytes = gen_bytes(words);
    ASSERT_EQ(bytes.size(), 1007u);
    write_test_file(tmp.file("g.gen"), bytes);

    load_gen(tmp.file("g.gen"));
    EXPECT_EQ(gen.lbound(), 0);
    EXPECT_EQ(gen.ubound(), kGenLastWord);
    EXPECT_EQ(gen[40], -25536);
    EXPECT_EQ(gen[genVersion], 18);
    EXPECT_EQ(gen[360], 2520);

    save_gen(tmp.file("out.gen"));
    // Words 361 and 499 are not in gen but still come back in the saved file, so loading has to
    // keep them for the save.
    EXPECT_EQ(read_test_file(tmp.file("out.gen")), bytes);

    gen[genMaxMap] = 12;  // a change made while playing goes out with the rest
    save_gen(tmp.file("out.gen"));
    std::string changed = bytes;
    // Byte 7 is the first after the header, the low half of word 0, where genMaxMap is stored.
    changed[7] = 12;
    changed[8] = 0;
    EXPECT_EQ(read_test_file(tmp.file("out.gen")), changed);
}

TEST_F(GeneralData, AShortLumpLeavesTheRestZero) {
    // Loading must zero the words that a short file does not supply; otherwise these 99s would
    // remain.
    for (int i = 0; i <= kGenLastWord; ++i) gen[i] = 99;  // the last game's data
    write_test_file(tmp.file("short.gen"), gen_bytes({5, 0xFFFF, 7}));
    load_gen(tmp.file("short.gen"));
    EXPECT_EQ(gen[0], 5);
    EXPECT_EQ(gen[1], -1);
    EXPECT_EQ(gen[2], 7);
    EXPECT_EQ(gen[3], 0);
    EXPECT_EQ(gen[kGenLastWord], 0);
    save_gen(tmp.file("out.gen"));
    // The save writes all 500 words even though the loaded file had three.
    std::vector<uint16_t> expect(500);
    expect[0] = 5, expect[1] = 0xFFFF, expect[2] = 7;
    EXPECT_EQ(read_test_file(tmp.file("out.gen")), gen_bytes(expect));
}

TEST_F(GeneralData, AMissingLumpIsFatal) {
    gamefile = "/games/quest.rpg";
    CaptureScreens screens;
    // The message names the game from gamefile, not the path passed to load_gen.
    EXPECT_PROGRAM_EXIT(load_gen(tmp.file("none.gen")), 1,
                "error: general game data missing from /games/quest.rpg");
}

TEST_F(GeneralData, LumpPathFollowsTheGamesLetterCase) {
    lumpbase = tmp.path() + "quest";
    // With no file there yet, the path falls back to the lower-case extension; once QUEST.GEN
    // exists, its actual spelling is returned.
    EXPECT_EQ(gen_lump_path(), tmp.file("quest.gen"));
    write_test_file(tmp.file("QUEST.GEN"), gen_bytes({1}));
    EXPECT_EQ(gen_lump_path(), tmp.file("QUEST.GEN"));
}

}  // namespace
