// sha256_test.cpp
#include "foundation/sha256.h"

#include <string>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace {

TEST(Sha256, StandardVectors) {
    struct Case {
        std::string bytes;
        const char* digest;
    };
    // The cases cover different ends of the padding. The empty text is padding only, the 112-byte
    // text leaves room for the length in its second block, and a million bytes fill exactly 15625
    // blocks of 64, so the padding needs another block.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: the length needs a block of its own
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Reports the size on failure, as the longest text would flood the output.
    for (const Case& c : cases) EXPECT_EQ(sha256_hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

class Sha256File : public TempDirTest {};

TEST_F(Sha256File, FileDigestMatchesTheBytesAndAMissingFileIsLogged) {
    // Longer than one read block, and not a whole number of them.
    std::string bytes;
    // The values repeat only after 256 bytes and include zero, so text handling or a misplaced
    // block would change the digest.
    for (int i = 0; i < 10000; ++i) bytes += char(i * 7);
    write_test_file(tmp.file("data"), bytes);
    EXPECT_EQ(sha256_file_hex(tmp.file("data")), sha256_hex(bytes));
    EXPECT_EQ(read_log(), "");
    // A failure gives an empty string, which cannot be mistaken for a digest.
    EXPECT_EQ(sha256_file_hex(tmp.file("missing")), "");
    EXPECT_NE(read_log().find("sha256_file_hex: could not open " + tmp.file("missing")), std::string::npos);
}

}  // namespace
