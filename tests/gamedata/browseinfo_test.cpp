// browseinfo_test.cpp - the game's long name and its distribution information, and text lists
#include "gamedata/browseinfo.h"

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "gamedata/stringlists.h"
#include "support/tempdir.h"
#include "support/testgame.h"

namespace {

// Checks the game's long name, its about text, the distribution record and text-list files by
// saving through the code under test and reading back through the loaders, the raw files and the
// log. SetUp builds a test game in the temporary folder and points the global gamefile at a game
// path, which TearDown clears again. The two halves of the browse data feed each other: the long
// name set first becomes the default game name of the distribution record, and gamefile supplies
// its default package name.
class BrowseInfo : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        game = make_test_game(tmp.file("game"));
        // Only the name matters here: without its folder and ".rpg" it gives the default pkgname
        // "Quest of the Kettle".
        gamefile = "/games/Quest of the Kettle.rpg";
    }
    void TearDown() override {
        gamefile.clear();
        TempDirTest::TearDown();
    }
    TestGame game;
};

TEST_F(BrowseInfo, LongNameAndAbout) {
    EXPECT_EQ(get_browse_long_name(), "");
    EXPECT_EQ(browse_or_default("fallback"), "fallback");
    set_browse_long_name("The Kettle\xA9 Saga");
    set_browse_about(std::string(50, 'a'));
    EXPECT_EQ(get_browse_long_name(), "The Kettle\xA9 Saga");
    EXPECT_EQ(get_browse_about(), std::string(38, 'a')) << "at most 38 characters";
    EXPECT_EQ(browse_or_default("fallback"), "The Kettle\xA9 Saga");
    // The two texts have 16 and 38 characters, 54 together, so the file is padded to its size and
    // not packed.
    EXPECT_EQ(read_test_file(game.folder + "browse.txt").size(), 80u);
    EXPECT_EQ(read_log(), "");
}

TEST_F(BrowseInfo, DistributionDefaults) {
    set_browse_long_name("The Kettle\xA9 Saga\x01");
    DistribState d;
    load_distrib_state_file(d);
    EXPECT_NE(read_log().find("distrib doc not found, create it"), std::string::npos);
    EXPECT_EQ(d.pkgname, "Quest of the Kettle");
    // The default is made plain text on the way: byte A9 becomes "(C)" and the control byte 01 is
    // dropped.
    EXPECT_EQ(d.gamename, "The Kettle(C) Saga");
    EXPECT_EQ(d.license, "COPYRIGHT");
    EXPECT_EQ(d.copyright_year.size(), 4u);

    d.author = "Wren";
    d.license = "";
    save_distrib_state_file(d);
    ReloadDocument* doc = LoadDocument(game.folder + "distrib.reld", 0);
    ASSERT_NE(doc, nullptr);
    ReloadNode* root = GetRootNode(doc);
    EXPECT_EQ(GetNodeName(root), "distrib");
    // d still holds the defaults that loading filled in, and saving leaves out a value equal to
    // its default.
    EXPECT_FALSE(HasChild(root, "pkgname")) << "the default is not written";
    EXPECT_FALSE(HasChild(root, "gamename"));
    EXPECT_EQ(GetChildString(root, "author"), "Wren");
    FreeDocument(doc);

    DistribState back;
    load_distrib_state_file(back);
    EXPECT_EQ(back.author, "Wren");
    EXPECT_EQ(back.license, "COPYRIGHT") << "an empty license gives the default";
}

TEST_F(BrowseInfo, UnknownDistributionNodesAreLogged) {
    ReloadDocument* doc = CreateDocument();
    // The wrong root name is logged but doesn't stop the load: website below still arrives.
    ReloadNode* root = CreateNode(doc, "distribution");
    SetRootNode(doc, root);
    SetChildString(root, "website", "https://example.org/kettle");
    SetChildString(root, "mascot", "owl");
    SerializeBin(game.folder + "distrib.reld", doc);
    FreeDocument(doc);
    DistribState d;
    load_distrib_state_file(d);
    EXPECT_EQ(d.website, "https://example.org/kettle");
    const std::string log = read_log();
    EXPECT_NE(log.find("root node is not distrib"), std::string::npos);
    EXPECT_NE(log.find(", in load_distrib_state: unexpected node node:/mascot"), std::string::npos);
}

TEST_F(BrowseInfo, StringListsRoundTrip) {
    // The file has one entry per line, so a line break or backslash inside an entry must be
    // escaped to survive.
    const std::vector<std::string> list = {"plain", "two\nlines", "back\\slash", ""};
    save_string_list(list, tmp.file("list.txt"));
    std::vector<std::string> back;
    load_string_list(back, tmp.file("list.txt"));
    EXPECT_EQ(back, list);
    // back still holds four entries here; a missing file replaces them with one empty entry, not
    // with an empty list.
    load_string_list(back, tmp.file("none.txt"));
    EXPECT_EQ(back, std::vector<std::string>{""});
    write_test_file(tmp.file("empty.txt"), "");
    load_string_list(back, tmp.file("empty.txt"));
    EXPECT_EQ(back, std::vector<std::string>{""});
    // An older, longer file leaves nothing behind.
    save_string_list({"one"}, tmp.file("list.txt"));
    EXPECT_EQ(read_test_file(tmp.file("list.txt")), "one\n");
}

}  // namespace
