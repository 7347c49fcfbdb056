// base64_test.cpp
#include "foundation/base64.h"

#include <cstdint>
#include <random>

#include <gtest/gtest.h>

namespace {

// Both forms of the encoder must agree. The last row reaches the two symbols: 00 FF FE splits into
// the 6-bit values 0, 15, 63 and 62, which are A, P, / and +.
TEST(Base64, EncodeTable) {
    struct Case { std::string bytes; const char* text; };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe", 3), "AP/+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64_encode(c.bytes), c.text) << c.text;
        std::unique_ptr<char[]> out;
        size_t len = base64_encode(c.bytes.data(), c.bytes.size(), out);
        ASSERT_TRUE(out);
        // The returned length leaves out the closing zero, which sits at out[len].
        EXPECT_EQ(len, std::string(c.text).size());
        EXPECT_EQ(std::string(out.get(), len), c.text);
        EXPECT_EQ(out[len], '\0');
    }
}

TEST(Base64, EncodeBlockStopsAtTheBufferSize) {
    struct Case { size_t size; const char* text; size_t written; bool zero; };
    const Case cases[] = {
        {5, "YWJj", 4, true},
        {4, "YWJj", 4, false},  // no room for the zero
        {2, "YW", 2, false},
        {0, "", 0, false},
    };
    for (const Case& c : cases) {
        char buf[8];
        // The filler makes an untouched byte visible: when the size leaves no room for the closing
        // zero, the byte after the text must still be '#'.
        std::fill(std::begin(buf), std::end(buf), '#');
        EXPECT_EQ(base64_encode_block("abc", 3, buf, c.size), c.written);
        EXPECT_EQ(std::string(buf, c.written), c.text);
        EXPECT_EQ(buf[c.written], c.zero ? '\0' : '#') << "size " << c.size;
    }
}

TEST(Base64, EncodeLengthOverflowGivesNull) {
    const char byte = 0;  // never read: the size check comes first
    // The pointer starts out non-null, so the test also shows that a failure clears what the
    // caller held.
    std::unique_ptr<char[]> out(new char[1]);
    EXPECT_EQ(base64_encode(&byte, SIZE_MAX, out), 0u);
    EXPECT_FALSE(out);
}

TEST(Base64, Alphabet) {
    int count = 0;
    // All 256 byte values are tried, so a stray character accepted anywhere would push the count
    // past 64. Padding is not part of the alphabet.
    for (int c = 0; c < 256; ++c) count += is_base64_char(c);
    EXPECT_EQ(count, 64);
    EXPECT_FALSE(is_base64_char('='));
    EXPECT_TRUE(is_base64_char('+'));
    EXPECT_TRUE(is_base64_char('/'));
}

TEST(Base64, StrictDecodeTable) {
    struct Case { const char* text; bool valid; std::string bytes; };
    // The bytes column is what the block decoder leaves behind even on failure. A lone "Y" carries
    // 6 bits, too few for a byte; "YQ" carries 12 and gives one; "YWI" carries 18 and gives two.
    const Case cases[] = {
        {"", true, ""},
        {"YWJj", true, "abc"},
        {"YWI=", true, "ab"},
        {"YQ==", true, "a"},
        {"YWJjYQ==", true, "abca"},
        {"AP/+", true, std::string("\x00\xff\xfe", 3)},
        {"YWI", false, "ab"},     // short last group: decoded, but not consumed
        {"YQ", false, "a"},
        {"Y", false, ""},
        {"YWJjY", false, "abc"},
        {"YW I=", false, "a"},    // a space stops decoding
        {"YWJj\n", false, "abc"},
        {"YQ==YWJj", false, "a"}, // padding before the last group
        {"YQ=j", false, "a"},     // "=" third needs "=" fourth
        {"YW=", false, "a"},      // "=" only in a group of four
        {"=QQQ", false, ""},
        {"Y=QQ", false, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        unsigned char buf[16];
        // Goes in as the room in buf and comes back as the number of bytes decoded, so it must be
        // set again for each row.
        size_t size = sizeof buf;
        EXPECT_EQ(base64_decode_block(text.data(), text.size(), buf, &size), c.valid) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), c.bytes) << c.text;

        std::string out;
        EXPECT_EQ(base64_decode(text, out), c.valid) << c.text;
        // Unlike the block decoder, the string form hands out no partial result: invalid text
        // leaves it empty.
        EXPECT_EQ(out, c.valid ? c.bytes : "") << c.text;
    }
}

TEST(Base64, DecodeBufferForms) {
    std::unique_ptr<unsigned char[]> out;
    size_t len = 99;
    EXPECT_TRUE(base64_decode("YWI=", 4, out, &len));
    ASSERT_TRUE(out);
    EXPECT_EQ(len, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.get()), len), "ab");
    EXPECT_TRUE(base64_decode("YWJj", 4, out, nullptr));

    // The buffer from the successful call is still held here. Failure has to release it and zero
    // the length, so that old bytes cannot pass for a result.
    EXPECT_FALSE(base64_decode("YWI", 3, out, &len));
    EXPECT_FALSE(out);
    EXPECT_EQ(len, 0u);
    EXPECT_FALSE(base64_decode("YW I=", 5, out, nullptr));
    EXPECT_FALSE(out);
}

TEST(Base64, DecodeStopsSilentlyWhenTheBufferIsFull) {
    unsigned char buf[4] = {'#', '#', '#', '#'};
    size_t size = 2;
    // The group decodes to three bytes but there is room for two. The result is still true, so it
    // tells a caller that the text was accepted, not that everything fitted.
    EXPECT_TRUE(base64_decode_block("YWJj", 4, buf, &size));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "ab#");
}

TEST(Base64, RoundTripsEveryLength) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (size_t n = 0; n < 50; ++n) {
        std::string bytes(n, '\0');
        for (char& b : bytes) b = static_cast<char>(gen());
        std::string text = base64_encode(bytes);
        // Each started group of three bytes takes four characters: for n = 4, (4 + 2) / 3 is 2,
        // giving 8.
        EXPECT_EQ(text.size(), 4 * ((n + 2) / 3));
        std::string back;
        EXPECT_TRUE(base64_decode(text, back));
        EXPECT_EQ(back, bytes);
    }
}

}  // namespace
