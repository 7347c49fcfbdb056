// filefields_test.cpp
#include "foundation/filefields.h"

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "support/tempdir.h"

namespace {

// Checks reading and writing of small integers and fixed-size string fields in binary files. Tests
// write known bytes, open them through the helper here, and compare values, the file position or
// the final content. Numbers are stored low byte first.
class FileFields : public TempDirTest {
protected:
    File* open(const std::string& name, const std::string& bytes) {
        write_test_file(tmp.file(name), bytes);
        File* f = open_file(tmp.file(name), ACCESS_READ_WRITE);
        EXPECT_NE(f, nullptr);
        return f;
    }
};

TEST_F(FileFields, PositionsAreOneBased) {
    File* f = open("p.bin", std::string("\x01\x02\xFF\xFF\x80", 5));
    EXPECT_EQ(read_short(f, 1), 0x0201);
    EXPECT_EQ(read_short(f, -1), -1);      // current position: byte 3
    EXPECT_EQ(read_byte(f, 0), 0x80);      // 0 is the current position too
    EXPECT_EQ(read_byte(f, 2), 2);
    EXPECT_EQ(read_short(f, 5), 0x80);     // the missing byte reads as 0
    EXPECT_EQ(read_short(f, -5), 0);
    // The five final bytes show that neither write with a negative position landed, although reads
    // accept one as the current position.
    write_short(f, -5, 1234);
    write_byte(f, -2, 1);
    write_short(f, 2, 70000);              // 0x1170
    // Only the low eight bits are stored, so 0x1FF leaves 0xFF.
    write_byte(f, 5, 0x1FF);
    close_file(f);
    EXPECT_EQ(read_test_file(tmp.file("p.bin")), std::string("\x01\x70\x11\xFF\xFF", 5));
}

TEST_F(FileFields, ByFileName) {
    write_test_file(tmp.file("n.bin"), std::string("\x00\x00\x34\x12", 4));
    EXPECT_EQ(read_short_from_file(tmp.file("n.bin"), 3), 0x1234);
    EXPECT_EQ(read_short_from_file(tmp.file("missing.bin"), 1), 0);
    write_short_to_file(tmp.file("n.bin"), 1, -2);
    EXPECT_EQ(read_test_file(tmp.file("n.bin")), std::string("\xFE\xFF\x34\x12", 4));
    // A missing file is created; bytes 1 and 2, before the written position, read as zero.
    write_short_to_file(tmp.file("made.bin"), 3, 0x4241);
    EXPECT_EQ(read_test_file(tmp.file("made.bin")), std::string("\0\0AB", 4));
    write_short_to_file(tmp.path() + "no/such/folder.bin", 1, 5);
    EXPECT_FALSE(test_file_exists(tmp.path() + "no"));
}

TEST_F(FileFields, ShortStrings) {
    // Length 3, then X, Y, Z, 0, 0 in the low bytes of five words, then a marker.
    File* f = open("s.bin", std::string("\x03\x00X\x00Y\x00Z\x00\x00\x00\x00\x00\x07", 13));
    EXPECT_EQ(read_short_string(f, 5), "XYZ");
    // The whole area is consumed whatever the stored length: 2 bytes of length plus 5 words make
    // 12.
    EXPECT_EQ(file_tell(f), 12);
    EXPECT_EQ(read_byte(f, -1), 7);
    close_file(f);

    f = open("w.bin", "");
    // Text longer than the area is cut, and the stored length is the cut one, 4 instead of 6.
    write_short_string(f, 4, "ABCDEF");
    write_short_string(f, 2, "");
    close_file(f);
    // The literal is split because "A" is a hex digit and would otherwise be taken into the \x00
    // escape.
    EXPECT_EQ(read_test_file(tmp.file("w.bin")), std::string("\x04\x00" "A\0B\0C\0D\0" "\0\0\0\0\0\0", 16));
}

TEST_F(FileFields, ByteStrings) {
    // A length above the area reads the whole area; a negative length nothing.
    File* f = open("b.bin", std::string("\x09\x00" "abc" "\xFF\xFF" "de", 9));
    EXPECT_EQ(read_byte_string(f, 3), "abc");
    EXPECT_EQ(read_byte_string(f, 2), "");
    // Both areas are skipped in full, even the one read as empty: 2 + 3 + 2 + 2 = 9.
    EXPECT_EQ(file_tell(f), 9);
    close_file(f);

    f = open("wb.bin", "");
    // The unused part of the area is filled with zeros, so the field always takes 2 + 5 = 7 bytes.
    write_byte_string(f, 5, "hi");
    close_file(f);
    EXPECT_EQ(read_test_file(tmp.file("wb.bin")), std::string("\x02\x00hi\0\0\0", 7));
    f = open_file(tmp.file("wb.bin"), ACCESS_READ);
    EXPECT_EQ(read_byte_string(f, 5), "hi");
    close_file(f);
}

}  // namespace
