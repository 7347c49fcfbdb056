// testgame_test.cpp - the shared test-game builder makes games the readers accept
#include "support/testgame.h"

#include <gtest/gtest.h>

#include "foundation/buildversion.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "gamedata/generaldata.h"
#include "gamedata/lumpnames.h"
#include "support/tempdir.h"

namespace {

class TestGames : public TempDirTest {
protected:
    void TearDown() override {
        // gen is shared by the whole program, so the values of one test's game must not reach the
        // next test.
        clear_gen();
        TempDirTest::TearDown();
    }
};

TEST_F(TestGames, CurrentPreset) {
    TestGame game = make_test_game(tmp.path() + "quest", "quest");
    EXPECT_EQ(workingdir, tmp.path() + "quest");
    // The folder has no trailing slash here, and lumpbase adds the game's name, to which lump
    // endings such as ".gen" are joined.
    EXPECT_EQ(lumpbase, tmp.path() + "quest/quest");
    // The name comes from archinym.lmp inside the folder, not from the file name passed in.
    EXPECT_EQ(read_archinym(game.folder, "whatever.rpg"), "quest");
    EXPECT_EQ(read_test_file(game.folder + "archinym.lmp"), "quest\r\n" + short_version_text() + "\r\n");
    for (int i = 0; i < kRecordSizeCount; ++i) EXPECT_EQ(getbinsize(i), curbinsize(i)) << i;
    // -1 means set. The file holds three full bytes, 24 set bits, while the bit after the last
    // known one reads as 0.
    for (int bit = 0; bit < kFixBitsKnown; ++bit) EXPECT_EQ(get_fixbit(bit), -1) << bit;
    EXPECT_EQ(get_fixbit(kFixBitsKnown), 0);
    EXPECT_EQ(read_test_file(game.folder + "fixbits.bin"), "\xFF\xFF\xFF");
    EXPECT_EQ(gen[genVersion], 18);
    EXPECT_EQ(read_test_file(game.lump(".gen")).size(), 1007u);
    EXPECT_EQ(read_log(), "");
}

TEST_F(TestGames, OldPreset) {
    TestGame game = make_test_game(tmp.path() + "old", "oldgame", TestGamePreset::old);
    // The old preset leaves out both files, so the readers fall back: 636 bytes for a binDT0
    // record and every fix bit clear.
    EXPECT_FALSE(test_file_exists(game.folder + "binsize.bin"));
    EXPECT_FALSE(test_file_exists(game.folder + "fixbits.bin"));
    EXPECT_EQ(getbinsize(binDT0), 636);
    EXPECT_EQ(get_fixbit(0), 0);
    EXPECT_EQ(gen[genVersion], 0);
}

TEST_F(TestGames, PacksIntoALumpedFile) {
    TestGame game = make_test_game(tmp.path() + "src", "packed");
    std::string rpg = pack_test_game(game, tmp.file("packed.rpg"));
    // These two end the test on failure, because unpacking needs both the packed file and the
    // target folder.
    ASSERT_EQ(islumpfile(rpg, "archinym.lmp"), -1);
    ASSERT_EQ(makedir(tmp.path() + "out"), 0);
    unlump_all(rpg, tmp.path() + "out/", false);
    // The packed copies must match the folder's files byte for byte.
    for (const char* name : {"archinym.lmp", "binsize.bin", "fixbits.bin", "packed.gen"})
        EXPECT_EQ(read_test_file(tmp.path() + "out/" + name), read_test_file(game.folder + name)) << name;
}

}  // namespace
