/*
 * Writes files through the buffered writer, closes them, and compares the bytes on disk with what
 * plain sequential writes and patches should leave. Written data may wait in a window in memory,
 * so a file is read back only after CloseBufferedFile, whose result also reports earlier disk
 * failures. The cases centre on the window's edges, where a write or seek moves between memory and
 * disk. Failures are provoked through switches in the file layer that outlast a single file and
 * must be reset.
 */
#include "foundation/bufferedfile.h"

#include <string>

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "support/tempdir.h"

namespace {

class BufferedFileTest : public TempDirTest {
protected:
    // The switches belong to no particular file, so a test that ends early could leave one set for
    // the next test. They are cleared before the base class does its own cleanup.
    void TearDown() override {
        fail_nth_file_write(0);
        fail_nth_file_close(0);
        TempDirTest::TearDown();
    }
};

// Because 7 is odd, 256 bytes in a row are all different, so data that lands a few bytes off does
// not compare equal.
std::string pattern(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return s;
}

TEST_F(BufferedFileTest, PatchAfterLongWriteKeepsEveryByte) {
    const std::string path = tmp.file("out.bin");
    BufferedFile* bf = OpenBufferedFile(path);
    ASSERT_NE(bf, nullptr);
    const std::string big = pattern(100000, 3);
    BufferedFileWrite(bf, "abcd", 4);
    BufferedFileWrite(bf, big.data(), static_cast<int64_t>(big.size()));
    // The position counts everything written, 4 + 100000, whether or not it has reached the disk.
    EXPECT_EQ(BufferedFileTell(bf), 100004);
    BufferedFileSeek(bf, 0);
    BufferedFileWrite(bf, "WXYZ", 4);
    BufferedFileSeek(bf, 100004);
    EXPECT_TRUE(CloseBufferedFile(bf));

    const std::string got = read_test_file(path);
    ASSERT_EQ(got.size(), 100004u);
    EXPECT_EQ(got.substr(0, 4), "WXYZ");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing 100000 bytes.
    EXPECT_TRUE(got.substr(4) == big);
}

// A write that fills the window exactly stays in memory; one byte more
// takes the path past the window's end.
TEST_F(BufferedFileTest, WindowEdges) {
    for (int64_t n : {kBufferedFileWindow, kBufferedFileWindow + 1}) {
        const std::string path = tmp.file("edge" + std::to_string(n));
        BufferedFile* bf = OpenBufferedFile(path);
        ASSERT_NE(bf, nullptr);
        const std::string data = pattern(static_cast<size_t>(n), 1);
        BufferedFileWrite(bf, data.data(), n);
        // This byte directly follows the block. For the smaller size it is the first one that no
        // longer fits in the window.
        BufferedFileWriteByte(bf, 0xEE);
        BufferedFileSeek(bf, 10);
        BufferedFileWriteByte(bf, 'p');
        EXPECT_TRUE(CloseBufferedFile(bf));
        std::string want = data + '\xEE';
        want[10] = 'p';
        EXPECT_TRUE(read_test_file(path) == want) << n;
    }
}

// Byte writes, patches inside and before the window, a write reaching from
// before the window into it, and a seek far past the window.
TEST_F(BufferedFileTest, MixedWritesMatchAPlainModel) {
    const std::string path = tmp.file("mixed.bin");
    BufferedFile* bf = OpenBufferedFile(path);
    ASSERT_NE(bf, nullptr);
    std::string model;
    // The model repeats each write on a string: it grows with zeros when the write ends past the
    // current size, then replaces the bytes in place.
    auto put = [&](int64_t at, const std::string& s) {
        if (model.size() < at + s.size()) model.resize(at + s.size(), '\0');
        model.replace(static_cast<size_t>(at), s.size(), s);
    };
    for (int i = 0; i < 70000; ++i) {
        BufferedFileWriteByte(bf, static_cast<unsigned char>(i));
        put(i, std::string(1, static_cast<char>(i)));
    }
    const std::string mid = pattern(20000, 9);
    BufferedFileSeek(bf, 60000);  // starts before the window and runs into it
    // The write covers 60000 to 79999 of a 70000-byte file, so half of it overwrites and half
    // extends the file.
    BufferedFileWrite(bf, mid.data(), static_cast<int64_t>(mid.size()));
    put(60000, mid);
    BufferedFileSeek(bf, 5);
    BufferedFileWrite(bf, "xy", 2);
    put(5, "xy");
    const std::string tail = pattern(300, 4);
    BufferedFileSeek(bf, 300000);
    BufferedFileWrite(bf, tail.data(), static_cast<int64_t>(tail.size()));
    put(300000, tail);
    EXPECT_TRUE(CloseBufferedFile(bf));

    const std::string got = read_test_file(path);
    // The size includes the gap: 300000 + 300 bytes, though nothing was written between 80000 and
    // 300000.
    ASSERT_EQ(got.size(), model.size());
    // The gap left by the far seek is not defined; everything written is.
    EXPECT_TRUE(got.substr(0, 80000) == model.substr(0, 80000));
    EXPECT_TRUE(got.substr(300000) == tail);
}

TEST_F(BufferedFileTest, UnwrittenFileIsEmpty) {
    const std::string path = tmp.file("empty.bin");
    // The old contents show that opening alone empties an existing file, even when no write
    // follows.
    write_test_file(path, "old contents");
    BufferedFile* bf = OpenBufferedFile(path);
    ASSERT_NE(bf, nullptr);
    EXPECT_TRUE(CloseBufferedFile(bf));
    EXPECT_TRUE(test_file_exists(path));
    EXPECT_EQ(read_test_file(path), "");
}

TEST_F(BufferedFileTest, UnopenableFileIsLogged) {
    // The parent folders do not exist, so the file cannot be created. The caller gets null and has
    // nothing to close.
    const std::string path = tmp.file("no/such/folder/x.bin");
    EXPECT_EQ(OpenBufferedFile(path), nullptr);
    EXPECT_NE(read_log().find("BufferedFile: Could not open " + path), std::string::npos);
}

// The first failing disk write sticks and is reported at close.
TEST_F(BufferedFileTest, FailedWriteOrCloseIsReported) {
    expect_logged_errors();  // the failed write and close are logged
    for (bool fail_close : {false, true}) {
        BufferedFile* bf = OpenBufferedFile(tmp.file("fail.bin"));
        ASSERT_NE(bf, nullptr);
        const std::string big = pattern(200000, 2);
        // The argument 1 picks the next such operation. The write case shows that an earlier
        // failure is remembered until close, the other that a failing close counts by itself.
        if (fail_close)
            fail_nth_file_close(1);
        else
            fail_nth_file_write(1);
        BufferedFileWrite(bf, big.data(), static_cast<int64_t>(big.size()));
        EXPECT_FALSE(CloseBufferedFile(bf)) << fail_close;
        // Both switches are turned off before the next round, so that each round has just one
        // cause of failure.
        fail_nth_file_write(0);
        fail_nth_file_close(0);
    }
}

}  // namespace
