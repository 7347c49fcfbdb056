// lumpfiles_test.cpp
#include "foundation/lumpfiles.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "support/capture_screens.h"
#include "support/lumpbuilder.h"
#include "support/tempdir.h"

namespace {

// These tests drive the lump archive functions through real files in a temporary folder: an
// archive is built byte by byte or packed from a source folder, unpacked into out/, and the
// resulting files, log text and captured error screens are compared. An archive here is a plain
// run of entries, each a name, a 0 byte, four size bytes and the data, so nothing marks where the
// next entry starts except the size before it. That is why several tests place a good lump after a
// bad one, to see whether the scan went on. The fixture installs its screen capture after the base
// set-up and removes it before the base tear-down. The later tests of ordering and wildcard
// matching need no files and do without the fixture.
class LumpFiles : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // After the base set-up, which puts the console screens back.
        capture = std::make_unique<CaptureScreens>();
        // The tests hand out() to the unpacker as an existing folder, so it has to be made before
        // the test body runs.
        std::filesystem::create_directory(out());
    }
    void TearDown() override {
        // Released before the base tear-down, the reverse of the order in SetUp, so the capture is
        // gone while the temporary folder is still in place.
        capture.reset();
        TempDirTest::TearDown();
    }
    // Ends in "/" so that a lump name can be appended directly. Tests that want the form without
    // the slash spell out tmp.path() + "out" instead.
    std::string out() const { return tmp.path() + "out/"; }
    std::string game() const { return tmp.file("game.rpg"); }
    void write_game(const std::string& bytes) const { write_test_file(game(), bytes); }
    std::string unpacked(const std::string& name) const { return read_test_file(out() + name); }
    bool has(const std::string& name) const { return test_file_exists(out() + name); }
    // Counts the captured non-fatal screens whose message starts with the text. Matching the start
    // is enough because the screen functions may add more after it, and comparing the count with 1
    // also catches a screen shown twice.
    int screens_with(const std::string& text) const {
        int n = 0;
        for (const CapturedErrorScreen& e : capture->errors)
            if (e.message.rfind(text, 0) == 0 && !e.fatal) ++n;
        return n;
    }
    std::unique_ptr<CaptureScreens> capture;
};

TEST_F(LumpFiles, SizeBytesAreTwoHalvesHighFirst) {
    const unsigned char bytes[4] = {0x01, 0x00, 0x02, 0x03};
    // The first pair holds the high 16 bits and the second pair the low 16, with the low byte
    // first inside each pair. Here the high half is 0x0001 and the low half 0x0302, giving 65536 +
    // 770 = 66306.
    EXPECT_EQ(lump_size_from_bytes(bytes), 66306u);
    unsigned char back[4];
    lump_size_to_bytes(0xA1B2C3D4u, back);
    // 0xA1B2 is stored as B2 A1 and then 0xC3D4 as D4 C3. The length 4 is passed because the array
    // has no terminating 0.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 4), "\xB2\xA1\xD4\xC3");
    EXPECT_EQ(lump_size_from_bytes(back), 0xA1B2C3D4u);
    // A lump with those size bytes holds 66306 bytes.
    std::string data(66306, 'd');
    // A different last byte shows that the final byte of the lump was copied, which a run of equal
    // bytes could not prove. The size is above 65535, so the high half of the size matters too.
    data[66305] = 'e';
    // The explicit length 12 (7 name bytes, the 0, 4 size bytes) is needed because the literal has
    // 0 bytes inside it, and a plain C string would end at the first. "after" is found only if the
    // size was read correctly.
    write_game(std::string("BIG.DAT\0\x01\x00\x02\x03", 12) + data + lump_entry("after", "x"));
    unlump_all(game(), out(), true);
    EXPECT_EQ(unpacked("big.dat"), data);
    EXPECT_EQ(unpacked("after"), "x");
    EXPECT_TRUE(capture->errors.empty());
}

TEST_F(LumpFiles, LongNameStopsTheUnpacking) {
    // One character over the limit: NameRules shows that 50 characters still unpack.
    const std::string long_name(51, 'n');
    write_game(lump_entry("a.gen", "GEN") + lump_entry("b.txt", "text\r\n") + lump_entry(long_name, "zz") +
               lump_entry("c.txt", "never"));
    unlump_all(game(), out(), true);
    EXPECT_EQ(unpacked("a.gen"), "GEN");
    EXPECT_EQ(unpacked("b.txt"), "text\r\n");
    // Lumps before the bad one stay unpacked, but nothing behind it is reached, since the scan
    // ends at the first corrupt entry.
    EXPECT_FALSE(has("c.txt"));
    EXPECT_NE(read_log().find("unlumpfile: corrupt lump file " + game() + " : lump name too long: '" + long_name + "'\r\n"),
              std::string::npos);
    EXPECT_EQ(screens_with("File " + game() + " seems to be corrupt\n"), 1);
    // Without show-errors: the same log, no screen.
    capture->errors.clear();
    unlump_all(game(), out(), false);
    EXPECT_TRUE(capture->errors.empty());
    // islumpfile walks the same entries and stops at the same place, so a lump that is physically
    // in the file but behind the corruption counts as absent.
    EXPECT_EQ(islumpfile(game(), "c.txt"), 0);
    EXPECT_NE(read_log().find("islumpfile: corrupt lump file " + game() + " : lump name too long"), std::string::npos);
}

TEST_F(LumpFiles, NameRules) {
    // The three operations do not share one rule: a space is accepted when unpacking but refused
    // by the lookup and by the packer. The flags keep these answers apart for each name.
    struct Case {
        std::string name;
        bool unpacks;   // by unlump_all
        bool checks;    // islumpfile finds it
        bool packs;     // lumpfiles accepts it
    };
    const Case cases[] = {
        {std::string(50, 'x'), true, true, true},
        {std::string(49, 'y') + ".", true, true, true},
        {"has space.txt", true, false, false},
        {"UPPER_-.Z9", true, true, true},
        {"bad+name", false, false, false},
        {"tab\tname", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unpacked files and lookups use the lower-case name, whatever case the archive has.
        const std::string low = lump_name_lower(c.name);
        // The folder is emptied for each case, because "tail" from an earlier case would otherwise
        // look like a success of this one.
        std::filesystem::remove_all(out());
        std::filesystem::create_directory(out());
        write_game(lump_entry(c.name, "data") + lump_entry("tail", "t"));
        unlump_all(game(), out(), false);
        EXPECT_EQ(has(low), c.unpacks);
        EXPECT_EQ(has("tail"), c.unpacks);  // a bad name stops the scan
        // islumpfile answers -1 for found and 0 for not found, so the result is compared with -1
        // before it is set against the flag.
        EXPECT_EQ(islumpfile(game(), low) == -1, c.checks);

        std::filesystem::create_directory(tmp.path() + "src");
        write_test_file(tmp.path() + "src/" + c.name, "data");
        StrArray files(0, 0);
        files[0] = c.name;
        lumpfiles(files, tmp.file("packed.rpg"), tmp.path() + "src/");
        // A packed lump takes its name, the 0, 4 size bytes and the 4 bytes of "data": 50 + 1 + 4
        // + 4 = 59 for the first case. packed.rpg is not deleted between cases, so a length of 0
        // for a refused name also shows that the previous archive's bytes are gone.
        EXPECT_EQ(read_test_file(tmp.file("packed.rpg")).size(), c.packs ? c.name.size() + 1 + 4 + 4 : 0u);
        std::filesystem::remove_all(tmp.path() + "src");
    }
    const std::string log = read_log();
    // The name is in capitals here because the packer converts it before checking it, while the
    // unpacker's message quotes the name as it stands in the archive.
    EXPECT_NE(log.find("lumpfiles: bad lump name 'HAS SPACE.TXT'"), std::string::npos);
    EXPECT_NE(log.find("corrupt lump file " + game() + " : unallowable lump name 'bad+name'"), std::string::npos);
}

TEST_F(LumpFiles, UnpackedNamesAreLowerCaseAndFilterIgnoresCase) {
    write_game(lump_entry("ARCHINYM.LMP", "game\r\n") + lump_entry("Game.GEN", "g") + lump_entry("ARCHINYM.LMP", "later"));
    // The filter, the archive name and the output file differ in case on purpose. A filter without
    // wildcards ends the scan at its first match, so the second ARCHINYM.LMP, holding "later",
    // does not overwrite the first.
    unlumpfile(game(), "ArchiNym.lmp", out(), true);
    EXPECT_EQ(unpacked("archinym.lmp"), "game\r\n");  // stopped after the first match
    EXPECT_FALSE(has("game.gen"));
    unlumpfile(game(), "*.GEN", out(), true);
    EXPECT_EQ(unpacked("game.gen"), "g");
    EXPECT_FALSE(has("Game.GEN"));
    EXPECT_TRUE(capture->errors.empty());
}

TEST_F(LumpFiles, WildcardFilterDoesNotStopEarly) {
    write_game(lump_entry("a.txt", "1") + lump_entry("b.tmp", "2") + lump_entry("c.t", "3") + lump_entry("b.tmp", "4"));
    // Each "?" stands for exactly one character, so "c.t" is left out. With a wildcard the scan
    // has to run to the end of the file, since further lumps may match.
    unlumpfile(game(), "*.t??", out(), false);
    EXPECT_EQ(unpacked("a.txt"), "1");
    EXPECT_EQ(unpacked("b.tmp"), "4");  // the later lump of the name wins
    EXPECT_FALSE(has("c.t"));
}

TEST_F(LumpFiles, SizesPastTheEndAreCutShort) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Takes 5 + 1 + 4 + 2 = 12 bytes. It is intact in each case, which shows that damage further
    // on does not cost the lumps before it.
    const std::string first = lump_entry("first", "11");
    // The first case claims 1000 bytes in a 32-byte file. The second claims 20, which is less than
    // the file's 31 bytes but more than the 8 left, so comparing with the file size alone would
    // let it pass. The third has just two of the four size bytes.
    const Case cases[] = {
        {"larger than the whole file", first + lump_entry_sized("broken", 1000, "abc") + lump_entry("z", "")},
        // Smaller than the file but more than is left after the size.
        {"running past the end", first + lump_entry_sized("broken", 20, "abcdefgh")},
        {"size bytes cut off", first + std::string("broken\0\x00\x00", 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(out());
        std::filesystem::create_directory(out());
        capture->errors.clear();
        write_game(c.bytes);
        unlump_all(game(), out(), true);
        EXPECT_EQ(unpacked("first"), "11");
        // Checked before any output file is made: a lump whose size is wrong leaves no partial
        // file behind.
        EXPECT_FALSE(has("broken"));
        EXPECT_FALSE(has("z"));
        EXPECT_EQ(screens_with("File " + game() + " seems to be corrupt (possibly cut short)"), 1);
        // The name can be read, but a lump without a valid size is not reported as present.
        EXPECT_EQ(islumpfile(game(), "broken"), 0);
        EXPECT_EQ(islumpfile(game(), "first"), -1);
    }
    // The source size in the message is the length of the whole archive, not what was left at the
    // lump.
    EXPECT_NE(read_log().find(game() + ": corrupt lump size 1000 exceeds source size " + std::to_string(cases[0].bytes.size())),
              std::string::npos);
}

// One to three size bytes are no size at all: the log says the file ends
// there, and makes up no size.
TEST_F(LumpFiles, SizeCutShortIsLoggedAsSuch) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The log is blanked on each round so that the two copies of the line counted below come
        // from this value of n.
        write_test_file(tmp.file("g_debug.txt"), "");
        capture->errors.clear();
        write_game(lump_entry("first", "11") + std::string("broken\0", 7) + std::string(size_t(n), '\x01'));
        unlump_all(game(), out(), true);
        EXPECT_EQ(islumpfile(game(), "broken"), 0);
        const std::string log = read_log();
        const std::string line = game() + ": corrupt lump size: the file is cut short " + std::to_string(n) +
                                 " bytes into the size of 'broken'\r\n";
        EXPECT_NE(log.find(line), std::string::npos);
        // The first and last positions differ only if the line occurs at least twice. If it were
        // missing, both would be npos and this would fail as well.
        EXPECT_NE(log.rfind(line), log.find(line));  // the unpacker's and islumpfile's
        EXPECT_EQ(log.find("corrupt lump size 0"), std::string::npos);
        EXPECT_EQ(screens_with("File " + game() + " seems to be corrupt (possibly cut short)"), 1);
    }
}

TEST_F(LumpFiles, EndingInsideOrAfterANameIsQuiet) {
    // The file may stop in the middle of a name, or right after its 0 with no size byte at all.
    // Both are taken as the end of the archive, without log or screen, unlike one to three size
    // bytes. indexlumpfile is stricter and refuses such files as garbage.
    for (const std::string& tail : {std::string("half"), std::string("whole\0", 6)}) {
        write_game(lump_entry("one", "1") + tail);
        unlump_all(game(), out(), true);
        EXPECT_EQ(unpacked("one"), "1");
        EXPECT_EQ(islumpfile(game(), "nothere"), 0);
    }
    EXPECT_TRUE(capture->errors.empty());
    EXPECT_TRUE(read_log().empty());
    // An empty file has no lumps.
    write_game("");
    unlump_all(game(), out(), true);
    EXPECT_TRUE(capture->errors.empty());
}

TEST_F(LumpFiles, EmptyNameIsCorrupt) {
    // The entry starts directly with the 0 byte. It has a valid size, so the scan could step over
    // it, but an empty name is treated as corruption and ends the scan.
    write_game(lump_entry("", "x") + lump_entry("after", "y"));
    unlump_all(game(), out(), true);
    EXPECT_FALSE(has("after"));
    EXPECT_NE(read_log().find("unallowable lump name ''"), std::string::npos);
    EXPECT_EQ(screens_with("File " + game() + " seems to be corrupt\n"), 1);
}

TEST_F(LumpFiles, UnwritableOutputSkipsOnlyThatLump) {
    write_test_file(out() + "locked.bin", "old");
    ::chmod((out() + "locked.bin").c_str(), 0444);
    // The failure belongs to one output file and not to the archive, so the unpacker passes over
    // this lump's data and goes on with next.bin.
    write_game(lump_entry("locked.bin", "new data") + lump_entry("next.bin", "ok"));
    unlump_all(game(), tmp.path() + "out", true);  // the "/" is added
    EXPECT_EQ(unpacked("locked.bin"), "old");
    EXPECT_EQ(unpacked("next.bin"), "ok");
    const std::string log = read_log();
    EXPECT_NE(log.find("unlumpfile(" + game() + ", ): " + out() + "locked.bin not writable, skipping\r\n(file already exists)\r\n"),
              std::string::npos);
    EXPECT_EQ(screens_with("Could not unlump locked.bin from " + game() + ". Some game data will be missing."), 1);
}

TEST_F(LumpFiles, FailedWritesAreReported) {
    write_game(lump_entry("a.bin", "aaaa") + lump_entry("b.bin", "bb"));
    // Armed after the archive has been built, so that the first write counted is the unpacker's.
    // Passing 0 afterwards turns the failure off again, which must happen before other code writes
    // files.
    fail_nth_file_write(1);
    unlump_all(game(), out(), true);
    fail_nth_file_write(0);
    EXPECT_NE(read_log().find("unlumpfile(" + game() + ", ): could not write all of " + out() + "a.bin"), std::string::npos);
    EXPECT_EQ(screens_with("Could not unlump a.bin from " + game() + ". Some game data will be missing."), 1);
    EXPECT_EQ(unpacked("b.bin"), "bb");

    StrArray files(0, 0);
    // The packing half uses the b.bin that the unpacking half left in out(), so the order of the
    // two halves matters.
    files[0] = "b.bin";
    fail_nth_file_write(1);
    lumpfiles(files, tmp.file("packed.rpg"), out());
    fail_nth_file_write(0);
    EXPECT_NE(read_log().find("lumpfiles: could not write " + tmp.file("packed.rpg")), std::string::npos);
}

TEST_F(LumpFiles, UnreadableGame) {
    unlump_all(tmp.file("nothing.rpg"), out(), true);
    // A missing archive is reported by the unpacker, but islumpfile answers it with a plain 0.
    EXPECT_NE(read_log().find("unlumpfile: " + tmp.file("nothing.rpg") + " is not readable"), std::string::npos);
    EXPECT_EQ(screens_with(tmp.file("nothing.rpg") + " is not readable"), 1);
    EXPECT_EQ(islumpfile(tmp.file("nothing.rpg"), ""), 0);
}

TEST_F(LumpFiles, PackedFolderUnpacksByteForByte) {
    const std::string src = tmp.path() + "src/";
    std::filesystem::create_directory(src);
    StrArray files(0, 19);
    // The names mix upper and lower case, for example LUMP0.dat, Lump1.Bin and LUMP2.Bin, and the
    // lengths go from 0 to 28500 bytes, so an empty lump is covered too.
    for (int i = 0; i < 20; ++i) {
        files[i] = (i % 2 ? "Lump" : "LUMP") + std::to_string(i) + (i % 3 ? ".Bin" : ".dat");
        std::string data;
        // Adding 7 each time runs through all 256 byte values before repeating, so zeros, carriage
        // returns and line feeds occur in every file but the empty one. A text-mode read or write
        // would show up as a difference.
        for (int k = 0; k < i * 1500; ++k) data += static_cast<char>((k * 7 + i) & 0xFF);
        write_test_file(src + files[i], data);
    }
    lumpfiles(files, game(), src);
    // This is the last lump packed, so finding it means stepping over the 19 before it by their
    // sizes.
    EXPECT_EQ(islumpfile(game(), "lump19.bin"), -1);
    unlump_all(game(), out(), true);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(unpacked(lump_name_lower(files[i])), read_test_file(src + files[i])) << files[i];
    // Exactly 20 files: nothing extra, such as a second copy under the original case, was left in
    // the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out()), std::filesystem::directory_iterator()), 20);
    EXPECT_TRUE(capture->errors.empty());
}

TEST_F(LumpFiles, WriterBytes) {
    const std::string src = tmp.path() + "src/";
    std::filesystem::create_directory(src);
    write_test_file(src + "archinym.lmp", "abc\r\n");
    write_test_file(src + "empty", "");
    StrArray files(0, 2);
    files[0] = "archinym.lmp";
    files[1] = "missing.txt";
    files[2] = "empty";
    lumpfiles(files, game(), src);
    // Names are written in capitals. The first entry is 12 + 1 + 4 + 5 = 22 bytes with size bytes
    // 00 00 05 00, and the empty one is 5 + 1 + 4 = 10, together 32. The missing file leaves no
    // entry at all, because its place in the archive goes straight to the next lump.
    EXPECT_EQ(read_test_file(game()), std::string("ARCHINYM.LMP\0\0\0\x05\0abc\r\nEMPTY\0\0\0\0\0", 32));
    EXPECT_NE(read_log().find("failed to open " + src + "MISSING.TXT for lumping"), std::string::npos);
    lumpfiles(files, tmp.path() + "no/such.rpg", src);
    EXPECT_NE(read_log().find("lumpfiles: Could not open file " + tmp.path() + "no/such.rpg"), std::string::npos);
}

// A list with its names from element 0; lower bound -1 is the empty form a
// folder listing gives.
StrArray name_list(int lower, std::initializer_list<const char*> names) {
    // The upper bound depends on the number of names alone. With lower bound -1 the element at -1
    // exists but is left unset, since filling starts at 0.
    StrArray list(lower, int(names.size()) - 1);
    int i = 0;
    for (const char* n : names) list[i++] = n;
    return list;
}

std::vector<std::string> elements(const StrArray& list) {
    std::vector<std::string> out;
    // Starts at 0 whatever the lower bound is, so an unused element -1 does not get into the
    // comparison. An upper bound of -1 gives an empty vector.
    for (int i = 0; i <= list.ubound(); ++i) out.push_back(list[i]);
    return out;
}

TEST(OrderLumpsForPacking, BrowseThenArchinymNoTmp) {
    StrArray files = name_list(0, {"a.gen", "ARCHINYM.LMP", "x.tmp", "browse.txt"});
    order_lumps_for_packing(files);
    // The names are exchanged into place and not shifted: browse.txt trades places with a.gen,
    // which therefore ends up last once x.tmp has gone.
    EXPECT_EQ(elements(files), (std::vector<std::string>{"browse.txt", "ARCHINYM.LMP", "a.gen"}));

    // The exchange puts b.TMP at position 1, then it goes.
    StrArray listed = name_list(-1, {"b.TMP", "archinym.lmp", "c.dt0", "d.tmp"});
    order_lumps_for_packing(listed);
    // Without a browse.txt, archinym.lmp takes position 0. The .tmp ending is recognised in either
    // case.
    EXPECT_EQ(elements(listed), (std::vector<std::string>{"archinym.lmp", "c.dt0"}));
    StrArray none;
    order_lumps_for_packing(none);
    EXPECT_EQ(none.ubound(), -1);
}

TEST(WildcardMatch, Table) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // An empty pattern matches any name, but a pattern that is used up before the name does not.
    // "aXbYbc" against "a*b?" needs a second attempt: the first "b" with "Y" for "?" leaves "bc"
    // over, so the star has to stretch to the later "b". Matching is case-sensitive, so callers
    // wanting otherwise must bring both sides to one case first.
    const Case cases[] = {
        {"abc", "a*c", true},
        {"ac", "a*c", false},  // a "*" with more pattern after it takes at least one character
        {"a.tmp", "*.tmp", true},
        {".tmp", "*.tmp", false},
        {"abc", "abc*", true},
        {"abcd", "abc*", true},
        {"x", "", true},
        {"", "", true},
        {"", "*", true},
        {"", "?", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"a.txt", "*.t??", true},
        {"a.tx", "*.t??", false},
        {"abcbc", "a*bc", true},
        {"aXbYbc", "a*b?", true},
        {"aXbYc", "a*b?", false},
        {"aXbYbZ", "a*b?", true},
        {"mississippi", "m*iss*ppi", true},
        {"ABC", "abc", false},
    };
    for (const Case& c : cases) EXPECT_EQ(wildcard_match(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(LumpFiles, ExtractLump) {
    write_game(lump_entry("ARCHINYM.LMP", "arch\r\n") + lump_entry("X.GEN", "gen"));
    // The source may be an archive or a folder of loose files, and the same call handles both.
    extract_lump(game(), "x.gen", out(), true);
    EXPECT_EQ(unpacked("x.gen"), "gen");
    extract_lump(game(), "absent.bin", out(), true);
    // Asking for a lump that does not exist creates no empty file and, as the last check shows, no
    // error screen, even with show-errors on.
    EXPECT_FALSE(has("absent.bin"));

    const std::string folder = tmp.path() + "gamefolder";
    std::filesystem::create_directory(folder);
    write_test_file(folder + "/Browse.TXT", "about");
    // In a folder the name is matched without regard to case, and the copy is named in lower case
    // as it would be from an archive.
    extract_lump(folder, "browse.txt", tmp.path() + "out", false);
    EXPECT_EQ(unpacked("browse.txt"), "about");
    extract_lump(folder, "absent.bin", out(), true);
    EXPECT_FALSE(has("absent.bin"));
    EXPECT_TRUE(capture->errors.empty());
}

}  // namespace
