// binsize_test.cpp
#include "gamedata/binsize.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/lumpfiles.h"
#include "foundation/paths.h"
#include "support/exitguard.h"
#include "support/capture_screens.h"
#include "support/lumpbuilder.h"
#include "support/tempdir.h"

namespace {

using ::testing::ExitedWithCode;

// Checks the look-up and update of record sizes in "binsize.bin" and of upgrade flags in
// "fixbits.bin", both found through workingdir. A size is an unsigned 16-bit little-endian entry
// at twice its index, and an index beyond the end of the file falls back to a legacy default.
// Answers are remembered between look-ups, so several tests ask first, change the file or the
// folder, and ask again. The fixture points workingdir at the temporary folder before a test makes
// its first look-up. The last tests cover files that may not be written.
class RecordSizes : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Drops the last character of the folder's path, its trailing separator.
        workingdir = tmp.path().substr(0, tmp.path().size() - 1);
    }
    std::string binsize() const { return tmp.file("binsize.bin"); }
    std::string fixbits() const { return tmp.file("fixbits.bin"); }
};

// Sizes must be even because records are handled as 16-bit words. An index outside the table
// answers 0 in both functions.
TEST(RecordSizeTables, CurrentAndDefaultSizes) {
    struct Case { int index, current, legacy; };
    const Case cases[] = {
        {binATTACK, 560, 0}, {binSTF, 84, 64},   {binSONGDATA, 32, 0}, {binSFXDATA, 34, 0},  {binMAP, 68, 40},
        {binMENUS, 52, 0},   {binMENUITEM, 64, 0}, {binUICOLORS, 126, 0}, {binSAY, 412, 400}, {binN, 34, 30},
        {binDT0, 858, 636},  {binDT1, 736, 320}, {binITM, 420, 200},
        {13, 0, 0}, {-1, 0, 0},  // unknown indices
    };
    for (const Case& c : cases) {
        EXPECT_EQ(curbinsize(c.index), c.current) << c.index;
        EXPECT_EQ(default_binsize(c.index), c.legacy) << c.index;
        EXPECT_EQ(curbinsize(c.index) % 2, 0) << c.index;
    }
}

TEST_F(RecordSizes, WithoutTheFileTheLegacySizesApply) {
    EXPECT_EQ(getbinsize(binDT0), 636);
    // The upper bound is in words and comes from the larger of stored and current size, so a
    // buffer fits both: 858 / 2 - 1 = 428. With no size at all, as for index 20, it is -1.
    EXPECT_EQ(binsize_ubound(binDT0), 428);  // the current 858 bytes are the larger
    EXPECT_EQ(getbinsize(binATTACK), 0);
    EXPECT_EQ(binsize_ubound(binATTACK), 279);
    EXPECT_EQ(binsize_ubound(20), -1);
}

// 0x0230 is 560 and 0x0044 is 68. Five entries fill the 10 bytes, so binMENUS and binSAY are
// answered by their defaults.
TEST_F(RecordSizes, EntriesComeFromTheFileAsFarAsItReaches) {
    // Hand-made: entries 0..4 of a 10-byte file, unsigned little-endian.
    write_test_file(binsize(), std::string("\x30\x02\x54\x00\x20\x00\x22\x00\x44\x00", 10));
    EXPECT_EQ(getbinsize(binATTACK), 560);
    EXPECT_EQ(getbinsize(binMAP), 68);
    EXPECT_EQ(getbinsize(binMENUS), 0);  // past the end: its default
    EXPECT_EQ(getbinsize(binSAY), 400);

    // Entry 10 lies at byte 20 and holds 0x0384, which is 900. That exceeds the current 858, so
    // here the stored size decides the bound: 900 / 2 - 1 = 449.
    write_test_file(binsize(), std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                           "\x00\x00\x00\x00\x00\x00\x00\x00\x84\x03\x00\x00\xFF\xFF", 26));
    EXPECT_EQ(getbinsize(binSTF), 0);  // a stored 0 stays 0
    EXPECT_EQ(getbinsize(binDT0), 900);
    EXPECT_EQ(binsize_ubound(binDT0), 449);
    EXPECT_EQ(getbinsize(binITM), 65535);  // unsigned
}

TEST_F(RecordSizes, TheFileIsFoundInAnyLetterCase) {
    write_test_file(tmp.file("BINSIZE.BIN"), std::string("\x30\x02", 2));
    EXPECT_EQ(getbinsize(binATTACK), 560);
}

// Entry 7 starts at byte 14, so writing it into a missing file puts 14 zero bytes in front.
// Writing entry 0 afterwards must leave the length and the other entries alone.
TEST_F(RecordSizes, SetBinsizeWritesOneEntryAndPadsWithZeros) {
    set_binsize(binUICOLORS, 126);
    EXPECT_EQ(read_test_file(binsize()), std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x7E\0", 16));
    set_binsize(binATTACK, 0x12345);  // only the low 16 bits
    EXPECT_EQ(read_test_file(binsize()), std::string("\x45\x23\0\0\0\0\0\0\0\0\0\0\0\0\x7E\0", 16));
    for (int i = 0; i < kRecordSizeCount; ++i) set_binsize(i, curbinsize(i));
    EXPECT_EQ(read_test_file(binsize()).size(), 26u);
    for (int i = 0; i < kRecordSizeCount; ++i) EXPECT_EQ(getbinsize(i), curbinsize(i)) << i;
}

// The sizes are kept in memory between look-ups: every way the file can
// change under them must show in the next answer.
TEST_F(RecordSizes, AChangedFileIsSeenAtTheNextLookUp) {
    // Each change gets the path of "binsize.bin". The two expected sizes tell a fresh answer from
    // a remembered one, which would still be 560 and 68.
    struct Case {
        const char* what;
        void (*change)(const std::string& path);
        int attack, map;  // what getbinsize answers afterwards
    };
    // Where the new file has only 2 bytes, or is gone, binMAP lies beyond its end and falls back
    // to 40.
    const Case cases[] = {
        {"set", [](const std::string&) { set_binsize(binMAP, 99); }, 560, 99},
        {"replaced safely",
         [](const std::string& p) { replace_file_bytes(p, std::string("\x02\x00", 2), "test"); }, 2, 40},
        {"rewritten", [](const std::string& p) { write_file_bytes(p, std::string("\x04\x00", 2)); }, 4, 40},
        {"removed", [](const std::string& p) { remove_file(p); }, 0, 40},
        {"renamed over",
         [](const std::string& p) {
             // The new content goes to another name first, so the rename alone has to make the
             // remembered sizes stale.
             write_test_file(p + ".new", std::string("\x06\x00\x00\x00\x00\x00\x00\x00\x08\x00", 10));
             rename_file(p + ".new", p);
         },
         6, 8},
        {"unpacked over",
         [](const std::string& p) {
             write_test_file(p + ".rpg", lump_entry("binsize.bin", std::string("\x0A\x00", 2)));
             unlump_all(p + ".rpg", path_folder_part(p), false);
         },
         10, 40},
        {"written by the editor", [](const std::string& p) {
             write_test_file(p, std::string("\x0C\x00", 2));
             note_file_change();  // what a message from the editor does
         },
         12, 40},
    };
    for (const Case& c : cases) {
        write_test_file(binsize(), std::string("\x30\x02\x54\x00\x20\x00\x22\x00\x44\x00", 10));
        // Makes the look-ups below read the restored file. Those two look-ups are needed as well:
        // they put the old sizes in memory, without which the change would have nothing stale to
        // expose.
        note_file_change();
        ASSERT_EQ(getbinsize(binATTACK), 560) << c.what;
        ASSERT_EQ(getbinsize(binMAP), 68) << c.what;
        c.change(binsize());
        EXPECT_EQ(getbinsize(binATTACK), c.attack) << c.what;
        EXPECT_EQ(getbinsize(binMAP), c.map) << c.what;
    }
}

// Mixes look-ups and writes so that an answer from memory that differs from the file would show.
// Entry 8 starts at byte 16, which makes the file 18 bytes long, and 0x10000 + 414 is cut to 414,
// or 0x019E.
TEST_F(RecordSizes, SettingSizesBetweenLookUpsKeepsTheFileAndTheAnswersAlike) {
    EXPECT_EQ(getbinsize(binSAY), 400);  // no file yet
    set_binsize(binSAY, 412);
    EXPECT_EQ(getbinsize(binSAY), 412);
    EXPECT_EQ(getbinsize(binATTACK), 0);  // padded with zeros
    EXPECT_EQ(getbinsize(binITM), 200);   // beyond the file
    set_binsize(binATTACK, 560);
    set_binsize(binSAY, 0x10000 + 414);
    EXPECT_EQ(getbinsize(binATTACK), 560);
    EXPECT_EQ(getbinsize(binSAY), 414);
    EXPECT_EQ(read_test_file(binsize()), std::string("\x30\x02", 2) + std::string(14, '\0') + "\x9E\x01");
    set_fixbit(9, 1);
    EXPECT_EQ(get_fixbit(9), -1);
    // Clearing a flag does not shorten the file: bit 9 had made it two bytes long, and both remain
    // as zeros.
    set_fixbit(9, 0);
    EXPECT_EQ(get_fixbit(9), 0);
    EXPECT_EQ(read_test_file(fixbits()), std::string("\0\0", 2));
}

TEST_F(RecordSizes, AnotherWorkingFolderHasItsOwnSizes) {
    write_test_file(binsize(), std::string("\x30\x02", 2));
    write_test_file(fixbits(), std::string("\x01", 1));
    EXPECT_EQ(getbinsize(binATTACK), 560);
    EXPECT_EQ(get_fixbit(0), -1);
    const std::string first = workingdir;
    ASSERT_EQ(::mkdir(tmp.file("other").c_str(), 0777), 0);
    workingdir = tmp.file("other");
    EXPECT_EQ(getbinsize(binATTACK), 0);
    EXPECT_EQ(get_fixbit(0), 0);
    // Created after this folder was already found to have no sizes. The switch away and back must
    // drop that earlier answer, and the mixed-case name must be found too.
    ASSERT_TRUE(write_file_bytes(tmp.file("other/BinSize.Bin"), std::string("\x02\x00", 2)));
    workingdir = first;
    EXPECT_EQ(getbinsize(binATTACK), 560);
    workingdir = tmp.file("other");
    EXPECT_EQ(getbinsize(binATTACK), 2);
}

// Bit n is bit n % 8 of byte n / 8, and a set bit reads as -1. So 0x09 0x80 sets bits 0, 3 and 15,
// bit 20 adds 0x10 in byte 2, and bit 33 adds 0x02 in byte 4.
TEST_F(RecordSizes, FixBitsReadAndGrow) {
    EXPECT_EQ(get_fixbit(3), 0);  // no file: nothing set
    write_test_file(fixbits(), std::string("\x09\x80", 2));
    EXPECT_EQ(get_fixbit(0), -1);
    EXPECT_EQ(get_fixbit(1), 0);
    EXPECT_EQ(get_fixbit(3), -1);
    EXPECT_EQ(get_fixbit(15), -1);
    EXPECT_EQ(get_fixbit(20), 0);  // past the end
    EXPECT_EQ(get_fixbit(-1), 0);

    set_fixbit(20, 1);
    EXPECT_EQ(read_test_file(fixbits()), std::string("\x09\x80\x10", 3));
    EXPECT_EQ(get_fixbit(20), -1);
    set_fixbit(3, 0);
    EXPECT_EQ(read_test_file(fixbits()), std::string("\x01\x80\x10", 3));
    set_fixbit(33, 1);  // skipped bytes are 0
    EXPECT_EQ(read_test_file(fixbits()), std::string("\x01\x80\x10\x00\x02", 5));
}

// A look-up that asked for write access would be refused here and answer with defaults instead of
// the stored values.
TEST_F(RecordSizes, ReadersOpenReadOnly) {
    // The file layer refuses write opens of a file without its owner write bit.
    write_test_file(binsize(), std::string("\x30\x02", 2));
    write_test_file(fixbits(), std::string("\x01", 1));
    ::chmod(binsize().c_str(), 0444);
    ::chmod(fixbits().c_str(), 0444);
    EXPECT_EQ(getbinsize(binATTACK), 560);
    EXPECT_EQ(get_fixbit(0), -1);
    EXPECT_EQ(binsize_ubound(binATTACK), 279);
    EXPECT_EQ(read_log(), "");
}

TEST_F(RecordSizes, AFixBitThatCannotBeWrittenIsFatal) {
    write_test_file(fixbits(), std::string("\x01", 1));
    ::chmod(fixbits().c_str(), 0444);
    CaptureScreens screens;
    // Setting bit 20 would have to grow the one-byte file. The program must end with status 1 and
    // the file must keep its single byte.
    EXPECT_PROGRAM_EXIT(set_fixbit(20, 1), 1,
                "error: Impossible to upgrade game: Could not write " + fixbits());
    EXPECT_EQ(read_test_file(fixbits()), "\x01");
}

TEST_F(RecordSizes, ARecordSizeThatCannotBeWrittenIsFatal) {
    // The file exists but is empty, so it is the missing write permission that makes the update
    // fail.
    write_test_file(binsize(), "");
    ::chmod(binsize().c_str(), 0444);
    CaptureScreens screens;
    EXPECT_PROGRAM_EXIT(set_binsize(binDT0, 858), 1,
                "error: Impossible to upgrade game: Could not write " + binsize());
}

}  // namespace
