// recordfiles_test.cpp
#include "foundation/recordfiles.h"

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "support/tempdir.h"

namespace {

// Checks loading, storing and comparing files of fixed-size records, where a record of n words
// takes 2n bytes and each word is a signed 16-bit value, low byte first. Tests put raw bytes into
// a temporary folder, call the form that takes a path or the one that takes an open File, then
// look at the array, the file and the log. Array bounds are inclusive, so IntArray a(0, 1) holds
// two elements. A load returns 1 only when the whole record was in the file, while a comparison
// returns -1 when it was carried out and 0 when it failed.
class RecordFiles : public TempDirTest {
protected:
    // n-word records whose word w of record r is r * 100 + w.
    void write_records(const std::string& name, int count, int n) {
        std::string bytes;
        for (int r = 0; r < count; ++r)
            for (int w = 0; w < n; ++w) {
                int v = r * 100 + w;
                // Low byte first: word 3 of record 4 is 403, or 0x193, and is written as 93 01.
                bytes += static_cast<char>(v & 0xFF);
                bytes += static_cast<char>(v >> 8);
            }
        write_test_file(tmp.file(name), bytes);
    }
};

TEST_F(RecordFiles, ReadsWordsByteByByte) {
    // Two records of 2 words, then a partial record: 0xFFFF, 0x8000 | 0x0102, 0x0001.
    write_test_file(tmp.file("r.dat"), std::string("\xFF\xFF\x00\x80\x02\x01\x01\x00\x09", 9));
    IntArray a(0, 1);
    EXPECT_EQ(loadrecord_file(a, tmp.file("r.dat"), 2, 0, true), 1);
    // Words are sign-extended into the wider ints: 0xFFFF becomes -1 and the bytes 00 80 become
    // -32768.
    EXPECT_EQ(a[0], -1);
    EXPECT_EQ(a[1], -32768);
    EXPECT_EQ(loadrecord_file(a, tmp.file("r.dat"), 2, 1, true), 1);
    EXPECT_EQ(a[0], 0x0102);
    EXPECT_EQ(a[1], 1);
    // A marker that shows whether the failed load wrote to the array. Record 2 starts at byte 8
    // and needs 4 bytes, but the file has only 9.
    a[0] = 55;
    EXPECT_EQ(loadrecord_file(a, tmp.file("r.dat"), 2, 2, true), 0);  // 1 byte of it
    EXPECT_EQ(a[0], 55);
    EXPECT_TRUE(read_log().empty());
}

TEST_F(RecordFiles, PartialRecordIsNotRead) {
    write_test_file(tmp.file("ten.dat"), std::string(10, '\x01'));
    IntArray a(0, 3);
    a[2] = 9;
    EXPECT_EQ(loadrecord_file(a, tmp.file("ten.dat"), 4, 0, false), 1);
    EXPECT_EQ(a[2], 0x0101);
    a[2] = 9;
    EXPECT_EQ(loadrecord_file(a, tmp.file("ten.dat"), 4, 1, false), 0);  // 8 + 8 > 10
    EXPECT_EQ(a[2], 9);
    // A record size of 0 is refused even though the file exists.
    EXPECT_EQ(loadrecord_file(a, tmp.file("ten.dat"), 0, 0, false), 0);
}

TEST_F(RecordFiles, CurrentPositionReadsConsecutiveRecords) {
    write_records("c.dat", 3, 3);
    File* f = open_file(tmp.file("c.dat"), ACCESS_READ);
    ASSERT_NE(f, nullptr);
    IntArray a(0, 2);
    // Loading record 1 leaves the position at the start of record 2. Record number -1 means "read
    // from the current position", so the next call gets record 2 and the one after it meets the
    // end of the file.
    EXPECT_EQ(loadrecord(a, f, 3, 1), 1);
    EXPECT_EQ(a[0], 100);
    EXPECT_EQ(loadrecord(a, f, 3, -1), 1);
    EXPECT_EQ(a[2], 202);
    EXPECT_EQ(loadrecord(a, f, 3, -1), 0);
    close_file(f);
}

TEST_F(RecordFiles, ArraySmallerThanRecord) {
    write_records("s.dat", 2, 5);
    IntArray a(0, 2);
    // The load still succeeds: the first three words are kept, the other two are dropped and the
    // mismatch is logged.
    EXPECT_EQ(loadrecord_file(a, tmp.file("s.dat"), 5, 1, false), 1);
    EXPECT_EQ(a[0], 100);
    EXPECT_EQ(a[2], 102);
    EXPECT_NE(read_log().find("loadrecord: 5 ints will not fit in 3 element array"), std::string::npos);
    a[0] = 70000;  // only its low 16 bits are kept: 0x1170
    a[1] = -1;
    a[2] = 3;
    storerecord_file(a, tmp.file("s.dat"), 5, 0);
    EXPECT_NE(read_log().find("storerecord: array has only 3 elements, record is 5 ints"), std::string::npos);
    // The two words the array cannot supply are written as zeros, filling the 10 bytes of record
    // 0. The size stays at 20 because record 1 remains behind it.
    EXPECT_EQ(read_test_file(tmp.file("s.dat")).substr(0, 10), std::string("\x70\x11\xFF\xFF\x03\x00\x00\x00\x00\x00", 10));
    EXPECT_EQ(read_test_file(tmp.file("s.dat")).size(), 20u);
}

TEST_F(RecordFiles, StoreCreatesAndGrowsTheFile) {
    IntArray a(0, 1);
    a[0] = 0x4142;
    a[1] = 0x4344;
    storerecord_file(a, tmp.file("new.dat"), 2, 2);
    // Record 2 starts at byte 2 * 2 * 2 = 8, and the gap before it reads as zeros. 0x4142 is
    // stored low byte first, hence "BA".
    EXPECT_EQ(read_test_file(tmp.file("new.dat")), std::string(8, '\0') + "BADC");
    storerecord_file(a, tmp.path() + "nofolder/x.dat", 2, 0);
    EXPECT_NE(read_log().find("could not write record to " + tmp.path() + "nofolder/x.dat"), std::string::npos);
}

TEST_F(RecordFiles, BadRecordNumbersTouchNothing) {
    write_records("b.dat", 3, 2);
    std::string before = read_test_file(tmp.file("b.dat"));
    File* f = open_file(tmp.file("b.dat"), ACCESS_READ_WRITE);
    ASSERT_NE(f, nullptr);
    // A position other than 0 makes it visible if either refused call below moves the file.
    ASSERT_TRUE(file_seek(f, 4));
    IntArray a(0, 1);
    a[0] = 7;
    EXPECT_EQ(loadrecord(a, f, 2, -5), 0);
    EXPECT_EQ(a[0], 7);
    storerecord(a, f, 2, -5);
    EXPECT_EQ(file_tell(f), 4);
    close_file(f);
    EXPECT_EQ(read_test_file(tmp.file("b.dat")), before);
    EXPECT_NE(read_log().find("storerecord: bad record number -5"), std::string::npos);
}

TEST_F(RecordFiles, MissingFileZeroFillsWhatFits) {
    IntArray a(0, 2);
    a[0] = a[1] = a[2] = 5;
    // Unlike a partial record, a missing file clears the array. Only its three elements are
    // zeroed; it does not grow to the record's five. The last argument decides whether the missing
    // file is logged.
    EXPECT_EQ(loadrecord_file(a, tmp.file("none.dat"), 5, 7, false), 0);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a.ubound(), 2);
    EXPECT_TRUE(read_log().empty());
    loadrecord_file(a, tmp.file("none.dat"), 5, 7, true);
    EXPECT_EQ(read_log(), "File not found loading record 7 from " + tmp.file("none.dat") + "\r\n");
}

TEST_F(RecordFiles, CompareThreeWithFive) {
    write_records("three.dat", 3, 4);
    write_records("five.dat", 5, 4);
    // Record 1 differs in word 2 only.
    {
        File* f = open_file(tmp.file("five.dat"), ACCESS_READ_WRITE);
        IntArray r(0, 3);
        // The record was 100 to 103, so -7 changes word 2 alone.
        r[0] = 100; r[1] = 101; r[2] = -7; r[3] = 103;
        storerecord(r, f, 4, 1);
        close_file(f);
    }
    IntArray result;
    // The result has one entry per record of the longer file: 0 for equal, 1 for different, -2 for
    // a record only the second file has and 2 for one only the first has. Swapping the files
    // therefore flips the sign of the last two entries.
    EXPECT_EQ(compare_record_files(result, tmp.file("three.dat"), tmp.file("five.dat"), 4), -1);
    ASSERT_EQ(result.ubound(), 4);
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(result[1], 1);
    EXPECT_EQ(result[2], 0);
    EXPECT_EQ(result[3], -2);
    EXPECT_EQ(result[4], -2);
    EXPECT_EQ(compare_record_files(result, tmp.file("five.dat"), tmp.file("three.dat"), 4), -1);
    EXPECT_EQ(result[1], 1);
    EXPECT_EQ(result[3], 2);
    EXPECT_EQ(result[4], 2);
    // Masking out word 2 hides the difference.
    IntArray mask(0, 3);
    // Element 2 is not set, so the mask relies on new arrays starting at 0.
    mask[0] = mask[1] = mask[3] = 1;
    EXPECT_EQ(compare_record_files(result, tmp.file("three.dat"), tmp.file("five.dat"), 4, &mask), -1);
    EXPECT_EQ(result[1], 0);
}

TEST_F(RecordFiles, CompareFailures) {
    write_records("one.dat", 1, 2);
    IntArray result(0, 9);
    // The ten elements and the 5 prove that a failure really resets the result to a single 0
    // entry.
    result[0] = 5;
    EXPECT_EQ(compare_record_files(result, tmp.file("one.dat"), tmp.file("gone.dat"), 2), 0);
    EXPECT_EQ(result.lbound(), 0);
    EXPECT_EQ(result.ubound(), 0);
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(compare_record_files(result, tmp.file("gone.dat"), tmp.file("one.dat"), 2), 0);
    for (int n : {0, -3}) {
        EXPECT_EQ(compare_record_files(result, tmp.file("one.dat"), tmp.file("one.dat"), n), 0);
        EXPECT_EQ(result.ubound(), 0);
        EXPECT_EQ(result[0], 0);
    }
    EXPECT_NE(read_log().find("compare_record_files: bad record size 0"), std::string::npos);
    // Two empty files: nothing to compare, one 0 entry.
    write_test_file(tmp.file("e1.dat"), "");
    write_test_file(tmp.file("e2.dat"), "");
    // The result looks the same as after a failure, so only the return value tells the two apart.
    EXPECT_EQ(compare_record_files(result, tmp.file("e1.dat"), tmp.file("e2.dat"), 2), -1);
    EXPECT_EQ(result.ubound(), 0);
}

}  // namespace
