// planarpages_test.cpp
#include "presentation/planarpages.h"

#include "presentation/frame.h"
#include "support/tempdir.h"

namespace {

class PlanarPagesTest : public TempDirTest {};

// A file of two records: byte i of record r holds (i * 7 + r) mod 256.
std::string two_records() {
    // A '\0' fill gives both records their full size first, so the loops below can write by index
    // without growing the string.
    std::string s(2 * kPlanarPageBytes, '\0');
    // Adding r makes the records differ at every position, so a load from the wrong record cannot
    // match. Byte 100 is 700 mod 256 = 188 in record 0 and 189 in record 1.
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < kPlanarPageBytes; ++i) s[size_t(r * kPlanarPageBytes + i)] = char((i * 7 + r) & 0xFF);
    return s;
}

TEST_F(PlanarPagesTest, PlanesInterleaveAcrossColumns) {
    std::string bytes(2 * kPlanarPageBytes, '\0');
    // A record is four planes of 16000 bytes. Pixel x of a row lies in plane x mod 4, at byte x /
    // 4 of that plane's 80-byte row, so the same offset in the four planes gives four neighbouring
    // pixels.
    bytes[0] = 1;
    bytes[16000] = 2;
    bytes[32000] = 3;
    bytes[48000] = 4;
    bytes[1] = 5;        // plane 0, byte 1 of row 0: pixel (4, 0)
    bytes[16000 + 80] = 6;  // plane 1, row 1: pixel (1, 1)
    const std::string path = tmp.file("game.mxs");
    write_test_file(path, bytes);
    Frame* f = loadmxs(path, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->w, 320);
    EXPECT_EQ(f->h, 200);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(f->image[x], x + 1) << x;
    EXPECT_EQ(f->image[4], 5);
    EXPECT_EQ(f->image[320 + 1], 6);
    frame_unload(&f);
}

TEST_F(PlanarPagesTest, ShortFileAndNegativeRecordAreLogged) {
    const std::string path = tmp.file("game.mxs");
    write_test_file(path, std::string(128000, '\0'));
    Frame* f = loadmxs(path, 1);
    ASSERT_NE(f, nullptr);  // record 1 is still inside the file
    frame_unload(&f);
    EXPECT_EQ(loadmxs(path, 2), nullptr);
    EXPECT_NE(read_log().find("loadpage: wanted page 2; " + path + " is only 128000 bytes"), std::string::npos);

    Frame* given = frame_new(320, 200, 1, true);
    // A negative record is logged and nothing is read, yet the Frame passed in comes back. A
    // non-null result therefore does not prove that a record was loaded.
    EXPECT_EQ(loadmxs(path, -1, given), given);
    EXPECT_NE(read_log().find("loadmxs: attempted to read a negative record number -1"), std::string::npos);
    EXPECT_EQ(loadmxs(tmp.file("missing.mxs"), 0, given), nullptr);  // unreadable: null even with a Frame
    // The failed load above returned null without taking the Frame over, so the test still has to
    // release it.
    frame_unload(&given);
}

TEST_F(PlanarPagesTest, FoundInAnyLetterCase) {
    // The file is written in capitals and asked for in small letters, which a case-sensitive file
    // system would not match by itself.
    write_test_file(tmp.file("GAME.MXS"), two_records());
    Frame* f = loadmxs(tmp.file("game.mxs"), 1);
    ASSERT_NE(f, nullptr);
    frame_unload(&f);
}

TEST_F(PlanarPagesTest, StoreWritesWhatLoadReads) {
    const std::string path = tmp.file("game.mxs");
    write_test_file(path, two_records());
    Frame* f = loadmxs(path, 1);
    ASSERT_NE(f, nullptr);
    // The target does not exist yet. Storing record 1 has to create it and fill record 0 with
    // zeros, which gives the 128000 bytes checked below.
    storemxs(tmp.file("copy.mxs"), 1, f);
    const std::string copy = read_test_file(tmp.file("copy.mxs"));
    ASSERT_EQ(copy.size(), size_t(2 * kPlanarPageBytes));
    EXPECT_EQ(copy.substr(kPlanarPageBytes), two_records().substr(kPlanarPageBytes));
    EXPECT_EQ(copy.substr(0, kPlanarPageBytes), std::string(kPlanarPageBytes, '\0'));
    frame_unload(&f);

    // A smaller Frame stores zeros beyond its edges.
    Frame* small = frame_new(2, 1, 1, false);
    // Pixels 0 and 1 belong to planes 0 and 1, so they end up at bytes 0 and 16000 of the record.
    small->image[0] = 9;
    small->image[1] = 8;
    storemxs(tmp.file("small.mxs"), 0, small);
    const std::string s = read_test_file(tmp.file("small.mxs"));
    ASSERT_EQ(s.size(), size_t(kPlanarPageBytes));
    EXPECT_EQ(s[0], 9);
    EXPECT_EQ(s[16000], 8);
    EXPECT_EQ(s.find_first_not_of('\0', 16001), std::string::npos);
    frame_unload(&small);
}

}  // namespace
