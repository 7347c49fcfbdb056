// hashing_test.cpp
#include "foundation/hashing.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "support/tempdir.h"

namespace {

// Pins the byte hash to fixed values, then checks that the file hash is built from it block by
// block. hash_file, its in-memory twin hash_file_contents and the separate calculation in
// expected_file_hash must agree. The remaining tests cover empty, missing and read-only files, the
// last with an open hook that notes the access asked for.
TEST(HashBytes, KnownValues) {
    struct Case { std::string bytes; uint32_t want; };
    const Case cases[] = {
        {"", 0x99829982u},
        {"abc", 0x0730072Fu},
        {"abcd", 0xA860A85Fu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hash_bytes(c.bytes.data(), c.bytes.size()), c.want) << c.bytes;
        EXPECT_EQ(hash_string(c.bytes), c.want) << c.bytes;
    }
}

TEST(HashBytes, EveryByteAndLengthCounts) {
    const std::string base = "The quick brown fox";
    std::vector<uint32_t> seen;
    // The 20 prefixes, the empty one included, and 19 copies with one top bit flipped give 39
    // hashes. Sorting puts equal ones side by side, where adjacent_find would meet them.
    for (size_t n = 0; n <= base.size(); ++n) seen.push_back(hash_bytes(base.data(), n));
    for (size_t i = 0; i < base.size(); ++i) {
        std::string flipped = base;
        flipped[i] ^= 0x80;
        seen.push_back(hash_string(flipped));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    // The explicit length is needed: built from "\0" alone, the string would be empty.
    EXPECT_EQ(hash_string(std::string("\0", 1)), 0xF549F549u);  // a zero byte is a byte like any other
    EXPECT_NE(hash_string(std::string("\0", 1)), hash_string(""));
}

class HashFile : public TempDirTest {};

// Length times 257, then each 4096-byte block mixed in.
uint32_t expected_file_hash(const std::string& data) {
    // Unsigned arithmetic wraps at 32 bits by design. Empty data starts at 0 and skips the loop,
    // so its hash is 0.
    uint32_t h = static_cast<uint32_t>(data.size()) * 257u;
    for (size_t at = 0; at < data.size(); at += 4096) {
        // The last block may be short: 10000 bytes are hashed as 4096, 4096 and 1808.
        h ^= hash_bytes(data.data() + at, std::min<size_t>(4096, data.size() - at));
        h = h * 33u + (h >> 27);
    }
    return h;
}

TEST_F(HashFile, BlocksOfContents) {
    // The sizes sit on both sides of a block's end; 4097 leaves a second block of one byte.
    for (size_t size : {size_t(1), size_t(3), size_t(4096), size_t(4097), size_t(10000)}) {
        std::string data(size, 'q');
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7 + 1);
        std::string path = tmp.file("f" + std::to_string(size));
        write_test_file(path, data);
        EXPECT_EQ(hash_file(path), expected_file_hash(data)) << size;
        EXPECT_EQ(hash_file_contents(data), hash_file(path)) << "the same bytes in memory, " << size;
    }
    // One block of 4096 bytes against a fixed value, so a mistake shared with
    // the helper above still shows.
    std::string block(4096, 'a');
    write_test_file(tmp.file("a4096"), block);
    uint32_t h = 4096u * 257u;
    h ^= hash_string(block);
    h = h * 33u + (h >> 27);
    EXPECT_EQ(hash_file(tmp.file("a4096")), h);
    EXPECT_NE(hash_file(tmp.file("f4097")), hash_file(tmp.file("f4096")));
}

TEST_F(HashFile, EmptyFileHashesToZero) {
    write_test_file(tmp.file("empty"), "");
    EXPECT_EQ(hash_file(tmp.file("empty")), 0u);
    EXPECT_EQ(hash_file_contents(""), 0u);
    EXPECT_EQ(read_log(), "");
}

TEST_F(HashFile, MissingFileGivesZeroAndStaysMissing) {
    std::string path = tmp.file("missing.bin");
    // An empty file also gives 0, so the log message is what tells the two apart.
    EXPECT_EQ(hash_file(path), 0u);
    EXPECT_FALSE(test_file_exists(path));
    EXPECT_NE(read_log().find("hash_file: couldn't open " + path), std::string::npos);
    EXPECT_EQ(hash_file(tmp.path()), 0u);  // a folder cannot be hashed either
}

FileAccess seen_access = ACCESS_UNSPECIFIED;
// Returns 0 without setting a routine, so the file opens in the ordinary way.
int record_access(const std::string&, FileAccess access, OpenRoutine*) {
    seen_access = access;
    return 0;
}

TEST_F(HashFile, OpensReadOnly) {
    std::string path = tmp.file("ro.bin");
    write_test_file(path, "abc");
    ::chmod(path.c_str(), 0444);
    set_open_hook(record_access);
    uint32_t h = hash_file(path);
    set_open_hook(nullptr);
    EXPECT_EQ(seen_access, ACCESS_READ);
    EXPECT_EQ(h, expected_file_hash("abc"));
    EXPECT_EQ(read_test_file(path), "abc");
}

}  // namespace
