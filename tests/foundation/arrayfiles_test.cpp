// arrayfiles_test.cpp
#include "foundation/arrayfiles.h"

#include <gtest/gtest.h>

#include "support/exitguard.h"
#include "support/capture_screens.h"
#include "support/tempdir.h"

namespace {

class ArrayFiles : public TempDirTest {};

TEST_F(ArrayFiles, HeaderAndWordsByteByByte) {
    // 253, segment 0x1234 (ignored), offset 0 (ignored), length 5, then two
    // words and a lone byte.
    const std::string bytes{"\xFD\x34\x12\x00\x00\x05\x00\x01\x80\xFF\x7F\x2A", 12};
    // The explicit length of 12 is needed because the header holds zero bytes, which would end a
    // plain C string.
    write_test_file(tmp.file("a.bin"), bytes);
    IntArray a(0, 4);
    // Five data bytes fill three elements, so this fourth one shows whether loading writes too
    // far.
    a[3] = 77;
    load_bsave_array(tmp.file("a.bin"), a, "test array");
    EXPECT_EQ(a[0], -32767);  // 0x8001 sign-extended
    EXPECT_EQ(a[1], 32767);
    EXPECT_EQ(a[2], 42);      // the lone last byte is a word of its own
    EXPECT_EQ(a[3], 77);      // past the file's words: kept
}

// A length of 1000 bytes covers elements 0 to 499. The values from the formula fit in 16 bits and
// come back unchanged; the three set by hand show what happens at the limits.
TEST_F(ArrayFiles, RoundTripThousandBytes) {
    IntArray a(0, 599);
    for (int i = 0; i <= 599; ++i) a[i] = i * 7 - 1000;
    // Only the low 16 bits are stored and they load as signed, so 40000 comes back as 40000 -
    // 65536 = -25536, and 0x12345 loses its top digit.
    a[10] = 40000;
    a[11] = -1;
    a[12] = 0x12345;
    save_bsave_array(tmp.file("r.bin"), a, 1000);
    std::string bytes = read_test_file(tmp.file("r.bin"));
    ASSERT_EQ(bytes.size(), 1007u);
    // The length word is little-endian: E8 03 is 0x03E8, or 1000.
    EXPECT_EQ(bytes.substr(0, 7), std::string("\xFD\x99\x99\x00\x00\xE8\x03", 7));
    IntArray b(0, 599);
    b[500] = 5;
    load_bsave_array(tmp.file("r.bin"), b, "r");
    EXPECT_EQ(b[10], -25536);
    EXPECT_EQ(b[11], -1);
    EXPECT_EQ(b[12], 0x2345);
    for (int i = 0; i < 500; ++i) {
        if (i >= 10 && i <= 12) continue;
        EXPECT_EQ(b[i], i * 7 - 1000) << i;
    }
    EXPECT_EQ(b[500], 5);
}

TEST_F(ArrayFiles, OddLengthsKeepTheirLastByte) {
    for (int n : {1, 3, 5, 7, 11}) {
        IntArray a(0, 9);
        // Both bytes of an element equal i + 1, so half an element is easy to recognise. With n =
        // 5 the file holds 0x0101, 0x0202 and a single 0x03, which loads as 3.
        for (int i = 0; i <= 9; ++i) a[i] = 0x0100 * (i + 1) + i + 1;
        save_bsave_array(tmp.file("o.bin"), a, n);
        EXPECT_EQ(read_test_file(tmp.file("o.bin")).size(), size_t(7 + n)) << n;
        IntArray b(0, 9);
        for (int i = 0; i <= 9; ++i) b[i] = -9;
        load_bsave_array(tmp.file("o.bin"), b, "o");
        for (int i = 0; i < n / 2; ++i) EXPECT_EQ(b[i], a[i]) << n << " word " << i;
        EXPECT_EQ(b[n / 2], (n / 2 + 1)) << n << ": only the low byte of the last element";
        // The element after the odd byte keeps its filler, so the lone byte does not spill into a
        // further word.
        EXPECT_EQ(b[n / 2 + 1], -9) << n;
    }
}

TEST_F(ArrayFiles, SmallArraysAndShortFiles) {
    // Saving past the upper bound writes zeros, the odd byte included.
    IntArray small(0, 1);
    small[0] = 0x0201;
    small[1] = 0x0403;
    // Seven bytes need elements 0 to 3, of which only 0 and 1 exist. The rest of the file is
    // filled so that its size still matches the length word.
    save_bsave_array(tmp.file("s.bin"), small, 7);
    EXPECT_EQ(read_test_file(tmp.file("s.bin")).substr(7), std::string("\x01\x02\x03\x04\x00\x00\x00", 7));
    // Loading fills only up to the upper bound.
    IntArray tiny(0, 0);
    load_bsave_array(tmp.file("s.bin"), tiny, "s");
    EXPECT_EQ(tiny[0], 0x0201);
    // A file shorter than its length word: the missing words read as 0.
    write_test_file(tmp.file("short.bin"), std::string("\xFD\x99\x99\x00\x00\x08\x00\x05\x00", 9));
    IntArray c(0, 5);
    for (int i = 0; i <= 5; ++i) c[i] = 9;
    // The length word promises 8 bytes, or four words, but one is present. Elements 1 to 3 are
    // therefore overwritten with 0, while c[4] lies outside the promised length and keeps its 9.
    load_bsave_array(tmp.file("short.bin"), c, "short");
    EXPECT_EQ(c[0], 5);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[3], 0);
    EXPECT_EQ(c[4], 9);
}

TEST_F(ArrayFiles, LargestLengthLoads) {
    // 0xFFFF bytes: 32768 words, the last one a lone byte.
    std::string bytes = std::string("\xFD\x99\x99\x00\x00\xFF\xFF", 7) + std::string(65535, '\x81');
    write_test_file(tmp.file("big.bin"), bytes);
    IntArray a(0, 40000);
    a[32768] = 3;
    load_bsave_array(tmp.file("big.bin"), a, "big");
    // A whole word is sign-extended and turns negative, but the lone last byte is not: 0x81 loads
    // as 129.
    EXPECT_EQ(a[0], static_cast<int16_t>(0x8181));
    EXPECT_EQ(a[32767], 0x81);
    EXPECT_EQ(a[32768], 3);
    IntArray b(0, 32767);
    for (int i = 0; i <= 32767; ++i) b[i] = i;
    save_bsave_array(tmp.file("big2.bin"), b, 65535);
    EXPECT_EQ(read_test_file(tmp.file("big2.bin")).size(), 65542u);
}

TEST_F(ArrayFiles, OversizedSaveIsRefused) {
    IntArray a(0, 40000);
    // The array has enough elements for this, so the refusal is about the length: 65536 does not
    // fit in the 16-bit length word. It comes before the file is created.
    save_bsave_array(tmp.file("no.bin"), a, 65536);
    EXPECT_FALSE(test_file_exists(tmp.file("no.bin")));
    EXPECT_NE(read_log().find("save_bsave_array"), std::string::npos);
}

using ArrayFilesDeath = ArrayFiles;

TEST_F(ArrayFilesDeath, BadMarkerMissingAndEmptyFilesAreFatal) {
    // In this style the child process runs the test again from its start, so the files written
    // below exist there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the marker is wrong here, 0xFC in place of 0xFD; the length and the data agree, so
    // nothing else can cause the exit.
    write_test_file(tmp.file("bad.bin"), std::string("\xFC\x99\x99\x00\x00\x02\x00\x01\x00", 9));
    write_test_file(tmp.file("empty.bin"), "");
    IntArray a(0, 3);
    EXPECT_PROGRAM_EXIT(
        {
            CaptureScreens screens;
            load_bsave_array(tmp.file("bad.bin"), a, "loading font");
        }, 1, "error: loading font \\(bad header\\)");
    EXPECT_PROGRAM_EXIT(load_bsave_array(tmp.file("missing.bin"), a, "loading gen"), 1,
                "error: loading gen");
    // An empty file opens normally and fails at the marker, so it gives the bad header message, as
    // a wrong marker does.
    EXPECT_PROGRAM_EXIT(load_bsave_array(tmp.file("empty.bin"), a, "empty"), 1,
                "error: empty \\(bad header\\)");
}

}  // namespace
