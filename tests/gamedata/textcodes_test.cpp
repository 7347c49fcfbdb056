// textcodes_test.cpp - backslash codes and name characters
#include "gamedata/textcodes.h"

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "support/tempdir.h"

namespace {

// Runs strings through backslash decoding and escaping, and names through three character filters,
// then compares the results and, for the codes, the debug log. A code is a backslash and three
// decimal digits, not octal: \065 gives byte 65, 'A'. Escaping has to produce printable text that
// decodes back to the same bytes.
class TextCodes : public TempDirTest {};

TEST_F(TextCodes, BackslashCodes) {
    const std::string bogus_256 = "Bogus backslash ascii code in string \"\\256\"\r\n";
    struct Case { std::string in, out, log; };
    // A broken code is dropped, not copied: \256 is above 255 and yields nothing, and text that
    // ends inside a code loses the unfinished part.
    const Case cases[] = {
        {"A\\065\\n", std::string("AA\n"), ""},
        {"\\\\ \\r\\t", "\\ \r\t", ""},
        {"\\x", "\\x", ""},           // unknown escapes stay
        {"\\300", "\\300", ""},       // 3 starts no code
        {"\\256", "", bogus_256},
        {"\\0a9", "9", "Bogus backslash ascii code in string \"\\0a9\"\r\n"},
        {"\\000\\255", std::string("\0\xFF", 2), ""},
        {"ab\\", "ab", "decode_backslash_codes: exited while parsing a backslash code (mode=1)\r\n"},
        {"ab\\12", "ab", "decode_backslash_codes: exited while parsing a backslash code (mode=2)\r\n"},
    };
    for (const Case& c : cases) {
        // The log is compared whole, so a line left by an earlier case would fail this one.
        write_test_file(tmp.file("g_debug.txt"), "");
        EXPECT_EQ(decode_backslash_codes(c.in), c.out) << c.in;
        EXPECT_EQ(read_log(), c.log) << c.in;
    }
    EXPECT_EQ(escape_backslash_codes("\xC8"), "\\200");
    EXPECT_EQ(escape_backslash_codes("\x07"), "\\007");
    EXPECT_EQ(escape_backslash_codes("a\\b\n\r\t~"), "a\\\\b\\n\\r\\t~");
}

TEST_F(TextCodes, EveryByteSurvivesEscapeAndDecode) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    std::string escaped = escape_backslash_codes(all);
    for (char c : escaped) EXPECT_TRUE(c >= 32 && c <= 126) << int(c);
    EXPECT_EQ(decode_backslash_codes(escaped), all);
    EXPECT_EQ(read_log(), "");
}

// The flag spares spaces only: in "a b\tc" the tab still goes. Among the high bytes, 0xA0 is
// removed and 0xA1 stays.
TEST_F(TextCodes, CleaningNames) {
    EXPECT_EQ(sanitize_name_chars("my-name.x"), "mynamex");
    EXPECT_EQ(sanitize_name_chars("a b\"c`d\x7F\xA0\xA1"), "abcd\xA1");
    EXPECT_EQ(sanitize_name_chars("a b\tc", true), "a bc");
    EXPECT_EQ(filename_safe_chars("My Game: v1.0 (new)/~x_y-z"), "My Game v1.0 new~x_y-z");
    EXPECT_EQ(strip_control_chars("a b\x01\x1F\x7F\x9F\xA0\xA1~"), "ab\xA1~");
    EXPECT_EQ(strip_control_chars("a b\x1F", true), "a b");
}

}  // namespace
