// lumpnames_test.cpp
#include "gamedata/lumpnames.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "support/tempdir.h"

namespace {

// Tests how lump paths are built for maps and how the archinym, the base name of a game's lumps,
// is read. maplumpname works from the globals workingdir and lumpbase, which the fixture sets
// afresh for each test. read_archinym gets its folder and the game file as arguments; when
// archinym.lmp gives no usable name it falls back to the game file's name, and it reports through
// the log and debug_log_errors.
class LumpNames : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        workingdir = tmp.path() + "play";
        lumpbase = workingdir + "/mygame";
    }
};

// Up to map 99 the number is a two-digit suffix on lumpbase; from 100 on it becomes the file name
// itself, in workingdir. The cases stand on both sides of that limit.
TEST_F(LumpNames, MapLumpNames) {
    struct Case { int map; const char* x; std::string path; };
    const Case cases[] = {
        {0, "t", lumpbase + ".t00"},
        {7, "t", lumpbase + ".t07"},
        {42, "n", lumpbase + ".n42"},
        {99, "t", lumpbase + ".t99"},
        {100, "t", workingdir + "/100.t"},
        {123, "l", workingdir + "/123.l"},
    };
    for (const Case& c : cases) EXPECT_EQ(maplumpname(c.map, c.x), c.path) << c.map << c.x;
}

TEST_F(LumpNames, AMapLumpInAnotherLetterCaseKeepsItsName) {
    // Points the globals at the real temp folder, where the files are written. tmp.path() ends in
    // a separator, which is cut off because one is added again on the next line.
    workingdir = tmp.path().substr(0, tmp.path().size() - 1);
    lumpbase = workingdir + "/mygame";
    write_test_file(tmp.file("MYGAME.T07"), "x");
    write_test_file(tmp.file("100.T"), "x");
    EXPECT_EQ(maplumpname(7, "t"), tmp.file("MYGAME.T07"));
    EXPECT_EQ(maplumpname(100, "t"), tmp.file("100.T"));
    // No file exists for map 8 in any letter case, so the name comes back as built.
    EXPECT_EQ(maplumpname(8, "t"), lumpbase + ".t08");
}

// Only the first line counts, whether it ends in CR LF or in LF alone. Spaces, dots, hyphens and
// underscores are allowed in the name.
TEST_F(LumpNames, ArchinymFromTheFirstLineInLowerCase) {
    write_test_file(tmp.file("archinym.lmp"), "MyGame\r\nTORVANEL wip 20260101\r\n");
    EXPECT_EQ(read_archinym(tmp.path(), "/games/Other.rpg"), "mygame");
    write_test_file(tmp.file("archinym.lmp"), "my game_2.x-y\n");
    EXPECT_EQ(read_archinym(tmp.path(), "/games/Other.rpg"), "my game_2.x-y");
    EXPECT_EQ(read_log(), "");
}

TEST_F(LumpNames, ArchinymFileFoundInAnyLetterCase) {
    write_test_file(tmp.file("ARCHINYM.LMP"), "Upper\r\n");
    EXPECT_EQ(read_archinym(tmp.path(), "x.rpg"), "upper");
}

TEST_F(LumpNames, MissingArchinymUsesTheGameFileName) {
    EXPECT_EQ(read_archinym(tmp.path(), "/games/Quest.RPG"), "quest");
    EXPECT_EQ(read_log(), tmp.path() + "archinym.lmp unreadable\r\n");
    // A missing file is logged but does not raise the error flag, unlike the unusable names in the
    // next test.
    EXPECT_FALSE(debug_log_errors);  // information only
}

// The archinym prefixes every lump path: one that is not a plain lump name
// would send reads and writes outside the working folder.
TEST_F(LumpNames, ArchinymThatIsNoLumpNameFallsBack) {
    struct Case { std::string line; std::string gamefile; std::string result; };
    // 46 characters are accepted and 47 are not. When the game file's own name is unusable too, as
    // with "Bad*Name", the last resort is "game".
    const Case cases[] = {
        {"../x", "/games/Quest.rpg", "quest"},
        {"A/B", "/games/Quest.rpg", "quest"},
        {"", "/games/Quest.rpg", "quest"},
        {std::string(47, 'a'), "/games/Quest.rpg", "quest"},
        {"a\\b", "/games/Quest.rpg", "quest"},
        {"x\x01y", "/games/Quest.rpg", "quest"},
        {"../x", "/games/Bad*Name.rpg", "game"},
        {std::string(46, 'a'), "/games/Quest.rpg", std::string(46, 'a')},
    };
    for (const Case& c : cases) {
        write_test_file(tmp.file("archinym.lmp"), c.line + "\r\n");
        // Reset in each round, or the flag raised by one case would carry over into the next.
        debug_log_errors = false;
        EXPECT_EQ(read_archinym(tmp.path(), c.gamefile), c.result) << c.line;
        // The flag must be raised exactly when the fallback was used, so the accepted 46-letter
        // name leaves it down.
        EXPECT_EQ(debug_log_errors, c.result != c.line) << c.line;
    }
    EXPECT_NE(read_log().find("read_archinym: " + tmp.path() + "archinym.lmp names \"../x\", which is not a lump "
                              "name; using \"quest\""),
              std::string::npos);
}

// Mode 0444 refuses an ordinary user any open that asks for write access, so the name can only be
// read if the file is opened for reading alone.
TEST_F(LumpNames, ArchinymIsReadReadOnly) {
    write_test_file(tmp.file("archinym.lmp"), "game1\r\n");
    ::chmod(tmp.file("archinym.lmp").c_str(), 0444);
    EXPECT_EQ(read_archinym(tmp.path(), "x.rpg"), "game1");
}

}  // namespace
