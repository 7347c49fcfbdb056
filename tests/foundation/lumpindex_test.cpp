// lumpindex_test.cpp
#include "foundation/lumpindex.h"

#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "support/lumpbuilder.h"
#include "support/tempdir.h"

namespace {

// These tests build small archives and folders, turn them into a lump index, and check what can be
// found, read, extracted and logged through it. An index from an archive holds lumps that are
// positions inside one file, which is readable only if it was kept open, whereas a folder index
// holds one lump per file, each opened and closed by a count. Both kinds are read through the same
// calls, and a reader adds a current position on top. Tests delete the index last, because the
// lumps found in it are used through plain pointers until then. The fixture also points the global
// tmpdir into the test's own folder for the temporary-file tests.
class LumpIndexTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // tmpdir is a global that outlives the test, so its value is kept here and put back in
        // TearDown.
        saved_tmpdir = tmpdir;
        // The trailing "/" matters: file names are appended to it directly.
        tmpdir = tmp.path() + "tmp/";
        std::filesystem::create_directory(tmpdir);
    }
    void TearDown() override {
        tmpdir = saved_tmpdir;
        TempDirTest::TearDown();
    }
    std::string game() const { return tmp.file("game.rpg"); }
    // Three lumps: "ARCHINYM.LMP" (6 bytes) at data position 18, "Tiles.TIL" (40
    // bytes) and an empty "x".
    std::string standard_game() const {
        std::string tiles;
        // Byte i is the letter at i modulo 26, so any offset can be checked by its letter: byte 39
        // is 'n', as 39 - 26 = 13.
        for (int i = 0; i < 40; ++i) tiles += static_cast<char>('a' + i % 26);
        return lump_entry("ARCHINYM.LMP", "game\r\n") + lump_entry("Tiles.TIL", tiles) + lump_entry("x", "");
    }
    std::string saved_tmpdir;
};

TEST_F(LumpIndexTest, IndexesByteBuiltFile) {
    write_test_file(game(), standard_game());
    LumpIndex* index = indexlumpfile(game(), false);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->name, game());
    // With false as the second argument the file is closed again after indexing. The index can be
    // searched, but its lumps cannot be read.
    EXPECT_EQ(index->fh, nullptr);
    EXPECT_EQ(index->lumps.count, 3);
    // The lookup returns the base type, so the cast to reach offset is valid only for a lump of
    // this kind, which the check of kind below confirms.
    auto* arch = static_cast<LumpedFileLump*>(LumpIndex_find(*index, "archinym.lmp"));
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->kind, kLumpedFileLump);
    EXPECT_EQ(arch->offset, 18);  // 12 name bytes, the 0, 4 size bytes; 1-based
    EXPECT_EQ(arch->length, 6);
    EXPECT_EQ(arch->index, index);
    auto* tiles = static_cast<LumpedFileLump*>(LumpIndex_find(*index, "tiles.til"));
    ASSERT_NE(tiles, nullptr);
    // Starting from 18, the 6 data bytes of the first lump are skipped and then the header of
    // "Tiles.TIL", 9 + 1 + 4 = 14 bytes, which gives 38.
    EXPECT_EQ(tiles->offset, 18 + 6 + 14);
    EXPECT_EQ(tiles->length, 40);
    EXPECT_NE(LumpIndex_find(*index, "x"), nullptr);
    // Names from an archive are stored in lower case and compared exactly, so a caller has to
    // lower the name before the lookup.
    EXPECT_EQ(LumpIndex_find(*index, "Tiles.TIL"), nullptr);  // the index itself is case-sensitive
    EXPECT_EQ(LumpIndex_find(*index, "tiles"), nullptr);
    // List order is file order.
    EXPECT_EQ(index->lumps.first, arch);
    // Positions in the list count from 0, so the second lump is at 1.
    EXPECT_EQ(dlist_find(index->lumps, tiles), 1);
    // Reading needs the file kept open.
    char buf[8];
    EXPECT_EQ(lump_read(arch, 0, buf, 6), 0);
    EXPECT_NE(read_log().find("lumped file not open"), std::string::npos);
    delete_lump_index(index);
    // The call takes the pointer by reference and clears it, leaving no dangling pointer in the
    // caller.
    EXPECT_EQ(index, nullptr);
}

TEST_F(LumpIndexTest, ManyLumpsShareBuckets) {
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += lump_entry("L" + std::to_string(i), std::to_string(i));
    write_test_file(game(), bytes);
    LumpIndex* index = indexlumpfile(game(), true);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->lumps.count, 2000);
    // Looks at every 37th lump, from l0 to l1998, instead of each one. Comparing the data as well
    // as the name shows that a lookup among many lumps gives the right one.
    for (int i = 0; i < 2000; i += 37) {
        Lump* lump = LumpIndex_find(*index, "l" + std::to_string(i));
        ASSERT_NE(lump, nullptr) << i;
        std::string got(size_t(lump->length), '?');
        // No lump_open is needed for a lump inside an archive, since the index itself holds the
        // open file.
        EXPECT_EQ(lump_read(lump, 0, got.data(), lump->length), lump->length);
        EXPECT_EQ(got, std::to_string(i));
    }
    LumpIndex_debug(*index);
    const std::string log = read_log();
    // "L0" has a header of 2 + 1 + 4 = 7 bytes, so its single byte is at 8, and the next lump's is
    // 8 further on at 16. The order is that of the file, not of the hash table.
    EXPECT_NE(log.find("===LumpIndex_debug===\r\nl0  at 8 len 1\r\nl1  at 16 len 1\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\n=====================\r\n"), std::string::npos);
    // The debug listing also checks the table and the list against each other, so no "error" means
    // that the two agree for all 2000 lumps.
    EXPECT_EQ(log.find("error"), std::string::npos);
    delete_lump_index(index);
}

TEST_F(LumpIndexTest, CorruptFilesGiveNoIndex) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // The index takes names of up to 49 characters, one fewer than the unpacker, so this name is
    // refused here although unlump_all would accept it.
    const std::string long50(50, 'n');
    // Each case begins with a good lump, which shows that a partly built index is given up as a
    // whole. In the last one 10 bytes are claimed where 9 are left, although the message quotes
    // the full file size: 8 + 17 = 25.
    const Case cases[] = {
        {"50-character name", lump_entry("ok", "1") + lump_entry(long50, "2"),
         "indexlumpfile: corrupt lump file " + game() + " : lump name too long: '" + long50 + "'"},
        {"ends right after a name", lump_entry("ok", "1") + std::string("tail\0", 5),
         "indexlumpfile: corrupt lump file " + game() + " : garbage"},
        {"ends inside a name", lump_entry("ok", "1") + "tai", "indexlumpfile: corrupt lump file " + game() + " : garbage"},
        {"size past the end", lump_entry("ok", "1") + lump_entry_sized("big", 10, "123456789"),
         game() + ": corrupt lump size 10 exceeds source size 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_test_file(game(), c.bytes);
        EXPECT_EQ(indexlumpfile(game(), true), nullptr);
        EXPECT_NE(read_log().find(c.message + "\r\n"), std::string::npos) << read_log();
    }
    // An unreadable file gives no index and a message of its own.
    EXPECT_EQ(indexlumpfile(tmp.file("none.rpg"), false), nullptr);
    EXPECT_NE(read_log().find("indexlumpfile: could not read " + tmp.file("none.rpg")), std::string::npos);
    // 49 characters are fine, and so is an empty file.
    write_test_file(game(), lump_entry(std::string(49, 'N'), "d"));
    LumpIndex* index = indexlumpfile(game(), false);
    ASSERT_NE(index, nullptr);
    EXPECT_NE(LumpIndex_find(*index, std::string(49, 'n')), nullptr);
    delete_lump_index(index);
    write_test_file(game(), "");
    index = indexlumpfile(game(), false);
    ASSERT_NE(index, nullptr);
    // An empty file is valid: the caller gets an index without lumps and not a null pointer.
    EXPECT_EQ(index->lumps.count, 0);
    delete_lump_index(index);
}

TEST_F(LumpIndexTest, ReaderSeeksAndReadsWithinTheLump) {
    write_test_file(game(), standard_game());
    LumpIndex* index = indexlumpfile(game(), true);
    ASSERT_NE(index, nullptr);
    Lump* tiles = LumpIndex_find(*index, "tiles.til");
    LumpReader* reader = lump_reader_open(tiles);
    // Seeks are held inside the lump: before the start becomes 0, past the end becomes 40. The
    // third argument counts from the start with 0, from the current position with 1 and from the
    // end with 2.
    EXPECT_EQ(lump_reader_seek(reader, -10, 0), 0);
    EXPECT_EQ(lump_reader_seek(reader, 10, 2), 40);
    char buf[64] = {};
    EXPECT_EQ(lump_reader_read(reader, buf, 1, 5), 0);  // at the end
    EXPECT_EQ(lump_reader_seek(reader, 2, 0), 2);
    // The result counts whole items, but the two bytes left over are copied and passed as well:
    // from 2 the read asks for 40 bytes, gets 38, and returns 38 / 4 = 9 with the position at 40.
    EXPECT_EQ(lump_reader_read(reader, buf, 4, 10), 9);  // 38 bytes left
    EXPECT_EQ(reader->position, 40);
    EXPECT_EQ(std::string(buf, 38).substr(0, 4), "cdef");
    // buf[37] is lump byte 39, part of the incomplete tenth item.
    EXPECT_EQ(buf[37], 'n');
    EXPECT_EQ(lump_reader_seek(reader, -3, 1), 37);
    // An item size of 0 or a negative count reads nothing and leaves the position at 37. The read
    // after these depends on that, as it finds exactly 3 bytes.
    EXPECT_EQ(lump_reader_read(reader, buf, 0, 5), 0);
    EXPECT_EQ(lump_reader_read(reader, buf, 2, -1), 0);
    // The largest possible count must be cut down to what is left in the lump, not to the size of
    // buf, which the caller has to make large enough.
    EXPECT_EQ(lump_reader_read(reader, buf, 1, INT64_MAX), 3);
    lump_reader_close(reader);
    EXPECT_EQ(reader, nullptr);
    delete_lump_index(index);
}

TEST_F(LumpIndexTest, ExtractToFolder) {
    write_test_file(game(), standard_game());
    LumpIndex* index = indexlumpfile(game(), true);
    ASSERT_NE(index, nullptr);
    const std::string out = tmp.path() + "out";
    std::filesystem::create_directory(out);
    // Returns -1 for success and 0 for failure. The folder may be given with or without a final
    // "/", and both forms are used here.
    EXPECT_EQ(lump_extract_to_folder(LumpIndex_find(*index, "archinym.lmp"), out), -1);
    EXPECT_EQ(read_test_file(out + "/archinym.lmp"), "game\r\n");
    EXPECT_EQ(lump_extract_to_folder(LumpIndex_find(*index, "x"), out + "/"), -1);
    // An empty lump still produces a file.
    EXPECT_EQ(read_test_file(out + "/x"), "");
    EXPECT_EQ(lump_extract_to_folder(nullptr, out), 0);
    EXPECT_NE(read_log().find("Null lump error"), std::string::npos);
    EXPECT_EQ(lump_extract_to_folder(LumpIndex_find(*index, "x"), tmp.path() + "missing"), 0);
    EXPECT_NE(read_log().find("Could not unlump to " + tmp.path() + "missing/x"), std::string::npos);
    delete_lump_index(index);
}

// Names come from the game file: one that would lead out of the folder, or
// that the unpacker would refuse, is logged and not extracted.
TEST_F(LumpIndexTest, ExtractRefusesNamesTheUnpackerRefuses) {
    const char* refused[] = {"../escape.txt", "sub/x.txt", "sub\\x.txt", "..", ".", "a*b", "tab\tname"};
    std::string bytes;
    for (const char* name : refused) bytes += lump_entry(name, "payload");
    // Only this name is acceptable to the unpacker, and it comes last, so indexing has to get past
    // the refused names: the index takes them in, and the check is made on extraction.
    bytes += lump_entry("Has Space.TXT", "fine");
    write_test_file(game(), bytes);
    LumpIndex* index = indexlumpfile(game(), true);
    ASSERT_NE(index, nullptr);
    const std::string out = tmp.path() + "out/";
    // The sub folder exists so that "sub/x.txt" could really be written. Otherwise the refusal
    // could not be told from a failure to open the file.
    std::filesystem::create_directories(out + "sub");
    for (const char* name : refused) {
        Lump* lump = LumpIndex_find(*index, name);
        // The lump must be found first, or the 0 below could come from the null-lump case instead
        // of the name check.
        ASSERT_NE(lump, nullptr) << name;
        EXPECT_EQ(lump_extract_to_folder(lump, out), 0) << name;
        EXPECT_NE(read_log().find("lump_extract_to_folder: unallowable lump name '" + std::string(name) + "'"),
                  std::string::npos)
            << name;
    }
    // "../escape.txt" from out/ would land here, one level up.
    EXPECT_FALSE(test_file_exists(tmp.file("escape.txt")));
    EXPECT_FALSE(test_file_exists(out + "sub/x.txt"));
    EXPECT_EQ(lump_extract_to_folder(LumpIndex_find(*index, "has space.txt"), out), -1);
    EXPECT_EQ(read_test_file(out + "has space.txt"), "fine");
    delete_lump_index(index);
}

TEST_F(LumpIndexTest, TempFileOfALumpedFileLump) {
    expect_logged_errors();  // the null lump at the end is logged
    write_test_file(game(), standard_game());
    // A file with the lump's plain name is put in the way, to show that the temporary file gets a
    // different one.
    write_test_file(tmpdir + "archinym.lmp", "keep me");
    LumpIndex* index = indexlumpfile(game(), true);
    ASSERT_NE(index, nullptr);
    FileLump* temp = lump_to_temp_file(LumpIndex_find(*index, "archinym.lmp"));
    // The result starts with one opener, belongs to no index and is marked temporary. The caller
    // therefore has to close it, as deleting the index would not reach it.
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->kind, kFileLump);
    EXPECT_EQ(temp->name, "archinym.lmp");
    EXPECT_EQ(temp->length, 6);
    EXPECT_EQ(temp->opencount, 1);
    EXPECT_EQ(temp->flags & kFileLumpTemporary, kFileLumpTemporary);
    EXPECT_EQ(temp->index, nullptr);
    EXPECT_EQ(temp->filename.rfind(tmpdir, 0), 0u);
    // The lump's own name is kept at the end behind an underscore, 13 characters in all, after a
    // prefix that makes the file name different.
    EXPECT_EQ(temp->filename.substr(temp->filename.size() - 13), "_archinym.lmp");
    EXPECT_EQ(read_test_file(temp->filename), "game\r\n");
    EXPECT_EQ(read_test_file(tmpdir + "archinym.lmp"), "keep me");  // never overwritten
    // It can be read once opened; the last close deletes the file.
    const std::string path = temp->filename;
    lump_open(temp);
    char buf[6];
    // Six bytes are asked for from offset 1 of a 6-byte lump, so 5 are read. The count goes from 1
    // to 2 with the open above, and the first close leaves the file in place.
    EXPECT_EQ(lump_read(temp, 1, buf, 6), 5);
    EXPECT_EQ(std::string(buf, 5), "ame\r\n");
    lump_close(temp);
    EXPECT_TRUE(test_file_exists(path));
    lump_close(temp);  // frees it
    EXPECT_FALSE(test_file_exists(path));
    delete_lump_index(index);
    EXPECT_EQ(lump_to_temp_file(nullptr), nullptr);
}

TEST_F(LumpIndexTest, FolderIndex) {
    const std::string folder = tmp.path() + "game";
    std::filesystem::create_directory(folder);
    write_test_file(folder + "/Arch.LMP", "abc\r\n");
    write_test_file(folder + "/data.bin", std::string(100, 'z'));
    write_test_file(folder + "/.hidden", "h");
    std::filesystem::create_directory(folder + "/sub");
    LumpIndex* index = index_folder_as_lumps(folder);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->name, folder + "/");
    // The hidden file and the subfolder are left out, so two of the four entries count.
    EXPECT_EQ(index->lumps.count, 2);
    // A folder index keeps the case of the file names, unlike an archive index, which lowers them.
    Lump* arch = LumpIndex_find(*index, "Arch.LMP");  // as listed
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->kind, kFileLump);
    EXPECT_EQ(arch->length, 5);
    char buf[8] = {};
    // A file lump has no shared open file behind it, so reading without lump_open gives 0 and a
    // log line.
    EXPECT_EQ(lump_read(arch, 0, buf, 5), 0);
    EXPECT_NE(read_log().find("open FileLump before read"), std::string::npos);
    // Opened read-only: a write-protected game folder reads fine.
    ::chmod((folder + "/Arch.LMP").c_str(), 0444);
    lump_open(arch);
    EXPECT_EQ(lump_read(arch, 1, buf, 8), 4);
    EXPECT_EQ(std::string(buf, 4), "bc\r\n");
    lump_close(arch);
    // Each open is paired with a close. A count left above 0 would be logged when the index is
    // destroyed.
    EXPECT_EQ(arch->opencount, 0);

    Lump* data = LumpIndex_find(*index, "data.bin");
    ASSERT_NE(data, nullptr);
    // A reader can be made before the lump is opened, since it only reads later. It does not open
    // the lump itself.
    LumpReader* reader = lump_reader_open(data);
    lump_open(data);
    EXPECT_EQ(lump_reader_seek(reader, 0, 2), 100);
    lump_reader_seek(reader, 90, 0);
    // From 90 two items of 4 bytes take the position to 98, which leaves too little for another
    // item.
    EXPECT_EQ(lump_reader_read(reader, buf, 4, 2), 2);
    EXPECT_EQ(lump_reader_read(reader, buf, 4, 2), 0);  // 2 bytes left, no whole item
    lump_reader_close(reader);
    lump_close(data);

    // A folder lump is its own temporary file, with one more opener.
    FileLump* same = lump_to_temp_file(data);
    // No copy is made, so the caller holds the real game file. lump_close gives back the extra
    // opener, and because the lump is not temporary the file remains, as the extraction below
    // relies on.
    EXPECT_EQ(same, data);
    EXPECT_EQ(same->filename, folder + "/data.bin");
    EXPECT_EQ(same->opencount, 1);
    lump_close(same);
    // Extracting copies the data; extracting into its own folder keeps it.
    const std::string out = tmp.path() + "out";
    std::filesystem::create_directory(out);
    EXPECT_EQ(lump_extract_to_folder(data, out), -1);
    EXPECT_EQ(read_test_file(out + "/data.bin"), std::string(100, 'z'));
    // Source and target are the same file here. Opening the target for writing before noticing
    // this would empty it and lose the 100 bytes.
    EXPECT_EQ(lump_extract_to_folder(data, folder), -1);
    EXPECT_EQ(read_test_file(folder + "/data.bin"), std::string(100, 'z'));
    LumpIndex_debug(*index);
    EXPECT_NE(read_log().find("data.bin  in " + folder + "/\r\n"), std::string::npos);
    delete_lump_index(index);
}

TEST_F(LumpIndexTest, DestroyingOpenLumpsIsLogged) {
    write_test_file(game(), standard_game());
    LumpIndex* index = indexlumpfile(game(), true);
    ASSERT_NE(index, nullptr);
    // Left open deliberately: the index is still destroyed, and the leftover count is logged with
    // the lump's name.
    lump_open(LumpIndex_find(*index, "x"));
    delete_lump_index(index);
    EXPECT_NE(read_log().find("x at destruction had nonzero opencount 1\r\n"), std::string::npos);
}

TEST_F(LumpIndexTest, DebugFindsCorruption) {
    // Built by hand instead of from a file, so construct and destruct have to be called in a pair.
    LumpIndex index;
    LumpIndex_construct(index);
    index.name = "made";
    auto* a = new LumpedFileLump;
    a->name = "a";
    LumpIndex_add(index, a);
    auto* b = new LumpedFileLump;
    b->name = "b";
    LumpIndex_add(index, b);
    // Move "b" into the wrong bucket and miscount the list.
    for (int i = 0; i < index.tablesize; ++i)
        if (index.table[i] == b) index.table[i] = nullptr;
    // Avoids the bucket that "a" heads, because overwriting it would drop "a" from the table and
    // change the count of 2 expected below.
    int wrong = index.table[0] == a ? 1 : 0;
    index.table[wrong] = b;
    // The list still links two lumps, so both the walk through the table and the walk along the
    // list disagree with the recorded 3.
    index.lumps.count = 3;
    LumpIndex_debug(index);
    const std::string log = read_log();
    EXPECT_NE(log.find("LumpIndex_debug error: lump in wrong bucket"), std::string::npos);
    EXPECT_NE(log.find("error: 2 lumps in table, 3 recorded"), std::string::npos);
    EXPECT_NE(log.find("error: 2 lumps chained, 3 recorded"), std::string::npos);
    // The true count is put back before destruction, so that the list is taken down with a count
    // that fits its links.
    index.lumps.count = 2;
    LumpIndex_destruct(index);
}

}  // namespace
