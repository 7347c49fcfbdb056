// recordbuffer_test.cpp
#include "presentation/recordbuffer.h"

#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/videopages.h"
#include "support/pagesfixture.h"

namespace {

class RecordBufferTest : public PagesTest {};

TEST_F(RecordBufferTest, WordsAreSignedLowByteFirst) {
    const std::string path = tmp.file("rec.bin");
    // The explicit length 5 keeps the zero bytes, at which a plain C string would end. With 5-byte
    // records, record 0 is all zero and record 1 is 01 80 ff ff 7f.
    write_test_file(path, std::string("\x00\x00\x00\x00\x00", 5) + "\x01\x80\xff\xff\x7f");
    int32_t arr[4] = {0, 0, 0x1200, 55};
    setpicbuffer(arr, 4, 5);
    loadset(path, 1);
    // Bytes 01 80 make 0x8001 = 32769, which as a signed 16-bit word is 32769 - 65536 = -32767.
    EXPECT_EQ(arr[0], -32767);
    EXPECT_EQ(arr[1], -1);
    EXPECT_EQ(arr[2], 0x127F);  // an odd last byte sets only the low byte
    EXPECT_EQ(arr[3], 55);

    // With the high byte cleared beforehand the same load gives 0x7F: the 0x12 seen above was left
    // over from the old value.
    arr[2] = 0;
    loadset(path, 1);
    EXPECT_EQ(arr[2], 0x7F);
}

TEST_F(RecordBufferTest, PastTheEndReadsZeroAndNegativeIsRefused) {
    const std::string path = tmp.file("rec.bin");
    write_test_file(path, std::string("\x05\x00\x06", 3));
    IntArray arr(0, 3);
    // The 99s make sure that a zero found later was written by the load and was not there before.
    for (int i = 0; i <= 3; ++i) arr[i] = 99;
    setpicbuffer(arr, 8);
    loadset(path, 0);
    EXPECT_EQ(arr[0], 5);
    // The file ends after the low byte 06, so the missing high byte of this word counts as zero,
    // as do the two words after it.
    EXPECT_EQ(arr[1], 6);
    EXPECT_EQ(arr[2], 0);
    EXPECT_EQ(arr[3], 0);
    loadset(path, -2);
    EXPECT_NE(read_log().find("loadset: attempt to read index -2 of \"" + path + "\""), std::string::npos);
    arr[0] = 1;
    loadset(tmp.file("missing.bin"), 0);  // unreadable: nothing happens
    EXPECT_EQ(arr[0], 1);
}

TEST_F(RecordBufferTest, RecordLongerThanTheArrayIsCutAndLogged) {
    const std::string path = tmp.file("rec.bin");
    write_test_file(path, std::string(200, '\x11'));
    int32_t arr[3] = {0, 0, 0};
    // Two elements take only 4 of the record's 100 bytes. The third element lies outside the
    // declared size and shows that nothing is written past it.
    setpicbuffer(arr, 2, 100);
    loadset(path, 0);
    EXPECT_EQ(arr[0], 0x1111);
    EXPECT_EQ(arr[1], 0x1111);
    EXPECT_EQ(arr[2], 0);
    EXPECT_NE(read_log().find("loadset: record of 100 bytes does not fit a buffer of 2 elements"),
              std::string::npos);
}

TEST_F(RecordBufferTest, StoreRoundTripsAndFillsGaps) {
    const std::string path = tmp.file("out.bin");
    int32_t arr[3] = {-32767, -1, 0x7F};
    // Five bytes are two whole words and the low byte of the third. Record 2 therefore starts at
    // byte 10, after ten zero bytes.
    setpicbuffer(arr, 3, 5);
    storeset(path, 2);  // created when missing, records before it zero
    EXPECT_EQ(read_test_file(path), std::string(10, '\0') + "\x01\x80\xff\xff\x7f");
    int32_t back[3] = {0, 0, 0};
    setpicbuffer(back, 3, 5);
    loadset(path, 2);
    EXPECT_EQ(back[0], -32767);
    EXPECT_EQ(back[1], -1);
    EXPECT_EQ(back[2], 0x7F);
}

TEST_F(RecordBufferTest, PageRowsHoldTheRecordAndStayInThePage) {
    const std::string path = tmp.file("rows.bin");
    std::string bytes;
    // The pattern repeats every 251 bytes, which does not divide the 320-byte row, so data placed
    // one row off would show.
    for (int i = 0; i < 700; ++i) bytes += char(i % 251);
    write_test_file(path, bytes);
    // With a null array the rows of page 2 serve as the buffer, and the third argument of loadset
    // and storeset is the first row to use.
    setpicbuffer(nullptr, 0, 700, 2);
    EXPECT_EQ(cliprect.frame, vpages[2]);
    loadset(path, 0, 198);  // rows 198 and 199 take 640 bytes; the rest is cut
    const Frame* page = vpages[2];
    EXPECT_EQ(page->image[198 * 320], 0);
    EXPECT_EQ(page->image[198 * 320 + 5], 5);
    EXPECT_EQ(page->image[199 * 320 + 319], 639 % 251);
    EXPECT_NE(read_log().find("loadset: record of 700 bytes from row 198 does not fit page 2"),
              std::string::npos);

    setpicbuffer(nullptr, 0, 330, 2);
    loadset(path, 0, 10);  // a whole row, then 10 bytes at the start of the next
    EXPECT_EQ(page->image[11 * 320 + 9], 329 % 251);
    // The record ends at 320 + 10 bytes, so pixel 10 of the second row must keep what the page
    // held before.
    EXPECT_EQ(page->image[11 * 320 + 10], 0);
    // The rows just loaded are written back as record 1, so the file starts with 330 zero bytes
    // for record 0.
    storeset(tmp.file("rows_out.bin"), 1, 10);
    EXPECT_EQ(read_test_file(tmp.file("rows_out.bin")), std::string(330, '\0') + bytes.substr(0, 330));
}

}  // namespace
