// gametext_test.cpp
#include "gamedata/gametext.h"

#include <gtest/gtest.h>

#include "foundation/debuglog.h"
#include "support/tempdir.h"

namespace {

class GameText : public TempDirTest {};

// IntArray takes its first and last index, both inclusive, so three values make an array of 0..2.
IntArray words(std::initializer_list<int32_t> values) {
    IntArray a(0, static_cast<int>(values.size()) - 1);
    int i = 0;
    for (int32_t v : values) a[i++] = v;
    return a;
}

TEST_F(GameText, BackslashCodes) {
    const std::string bogus_256 = "Bogus backslash ascii code in string \"\\256\"\r\n";
    struct Case { std::string in, out, log; };
    // A code is a backslash and three decimal digits: "\065" is 'A' and the highest, "\255", is
    // byte 0xFF. "\256" is one too many, so it vanishes from the output and is logged. A bad digit
    // uses up the digits before it and itself, which is why "\0a9" leaves just "9". Text that ends
    // inside a code keeps what came before, and the logged mode tells whether digits had begun.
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
        // The log is emptied before each case, since read_log() would otherwise also return the
        // lines of earlier cases.
        write_test_file(tmp.file("g_debug.txt"), "");
        EXPECT_EQ(decode_backslash_codes(c.in), c.out) << c.in;
        EXPECT_EQ(read_log(), c.log) << c.in;
    }
    // Escaped codes are decimal too, padded to three digits: 0xC8 becomes 200 and 7 becomes 007.
    EXPECT_EQ(escape_backslash_codes("\xC8"), "\\200");
    EXPECT_EQ(escape_backslash_codes("\x07"), "\\007");
    EXPECT_EQ(escape_backslash_codes("a\\b\n\r\t~"), "a\\\\b\\n\\r\\t~");
}

TEST_F(GameText, EveryByteSurvivesEscapeAndDecode) {
    std::string all;
    // The counter is an int because a char could not reach 256 and the loop would never end.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    std::string escaped = escape_backslash_codes(all);
    // The escaped form must be printable ASCII throughout. Bytes from 0x80 up fail the test
    // whether char is signed (negative) or unsigned (above 126).
    for (char c : escaped) EXPECT_TRUE(c >= 32 && c <= 126) << int(c);
    EXPECT_EQ(decode_backslash_codes(escaped), all);
    EXPECT_EQ(read_log(), "");
}

TEST_F(GameText, CountedStringsInRecords) {
    // Hand-made word string: length 3, one character per element.
    IntArray rec = words({3, 'a', 'b', 'c', 0});
    EXPECT_EQ(read_word_string(rec, 0, 10), "abc");
    // The last argument caps the length, so the stored 3 yields to 2.
    EXPECT_EQ(read_word_string(rec, 0, 2), "ab");
    // With gap 1 the text starts at element 2. The count of 3 covers 'a', 300 and 'c', and
    // dropping 300 does not pull in a further element.
    rec = words({3, 0, 'a', 300, 'c'});
    EXPECT_EQ(read_word_string(rec, 0, 10, 1), "ac");  // gap 1; 300 is no character
    rec = words({50, 'x', 'y'});
    EXPECT_EQ(read_word_string(rec, 0, 16), "xy");  // stops at the buffer's end
    IntArray big(0, 60);
    big[0] = 50;
    for (int i = 1; i <= 60; ++i) big[i] = 'q';
    // Here the buffer has all 50 characters, so it is the limit of 16 that cuts the text.
    EXPECT_EQ(read_word_string(big, 0, 16).size(), 16u);
    // A negative count reads as an empty string.
    EXPECT_EQ(read_word_string(words({-4, 'a'}), 0, 16), "");

    // Packed: two characters per element, low byte first.
    rec = words({3, 0x6261, 0x0063, 0});
    EXPECT_EQ(read_packed_string(rec, 0, 20), "abc");
    // As a 32-bit element this is 0xFFFFC8E9. Only the low 16 bits count: E9 comes first, then C8.
    EXPECT_EQ(read_packed_string(words({2, int16_t(0xC8E9)}), 0, 20), "\xE9\xC8");  // a sign-extended word
}

TEST_F(GameText, WritingCountedStrings) {
    IntArray rec(0, 5);
    // The fill value differs from anything the write puts there, so an untouched element can be
    // told from a zeroed one.
    for (int i = 0; i <= 5; ++i) rec[i] = -1;
    // A field of five characters takes three packed elements, rounded up, so the write covers
    // rec[0] to rec[3] and zeroes the part that "abc" leaves unused.
    write_packed_string("abc", rec, 0, 5);
    EXPECT_EQ(rec[0], 3);
    EXPECT_EQ(rec[1], 0x6261);  // "ab"
    EXPECT_EQ(rec[2], 0x0063);  // "c" and a zero high byte
    EXPECT_EQ(rec[3], 0);
    EXPECT_EQ(rec[4], -1);      // past the field
    EXPECT_EQ(read_packed_string(rec, 0, 6), "abc");

    for (int i = 0; i <= 5; ++i) rec[i] = 7;
    // One character per element: the field of 4 is rec[1] to rec[4], with zeros after "hi", and
    // rec[5] keeps its 7.
    write_word_string("hi", rec, 0, 4);
    EXPECT_EQ(rec[0], 2);
    EXPECT_EQ(rec[1], 'h');
    EXPECT_EQ(rec[2], 'i');
    EXPECT_EQ(rec[3], 0);
    EXPECT_EQ(rec[4], 0);
    EXPECT_EQ(rec[5], 7);
    // The text is cut to the field's 3 characters and the stored length is the cut one, 3 rather
    // than 7. The gap of 1 puts the text in rec[2] to rec[4], and reading must use the same gap.
    write_word_string("toolong", rec, 0, 3, 1);
    EXPECT_EQ(rec[0], 3);
    EXPECT_EQ(read_word_string(rec, 0, 10, 1), "too");

    // A field that runs past the buffer: what fits is written, the rest logged.
    IntArray small(0, 2);
    write_word_string("abcdef", small, 0, 6);
    EXPECT_EQ(small[2], 'b');
    EXPECT_EQ(read_log(), "write_word_string: field at 0 runs past the buffer (0..2)\r\n");

    std::string bytes(10, '\x55');
    // The position counts 16-bit words, so 1 means byte 2. The length takes bytes 2 and 3, the
    // text bytes 4 to 6, and a zero fills the odd byte 7.
    write_shortlen_string("xyz", bytes, 1, 3);
    // The explicit size of 10 is needed because the literal holds zero bytes, which would
    // otherwise end the string early.
    EXPECT_EQ(bytes, std::string("\x55\x55\x03\x00xyz\x00\x55\x55", 10));
    EXPECT_EQ(read_shortlen_string(bytes, 1, 10), "xyz");
    EXPECT_EQ(read_shortlen_string(bytes, 1, 2), "xy");
    // Word 9 would be byte 18, beyond the 10 bytes, and reads as empty.
    EXPECT_EQ(read_shortlen_string(bytes, 9, 2), "");
}

TEST_F(GameText, IntLengthBuffers) {
    // Element 0 is the length in bytes, and the text follows four bytes per element, lowest first:
    // "abcd" from the first and 'e' from the second. The last element lies past the 5 bytes and
    // must not show up.
    IntArray buf = words({5, 0x64636261, 0x65, 0x7A7A7A7A});
    EXPECT_EQ(string_from_intlen_buffer(buf), "abcde");
    EXPECT_EQ(string_from_intlen_at(words({0, 2, 0x4241}), 1), "AB");
    // A length of 100 is cut to the one element that follows it, which gives 'A' and that
    // element's three zero bytes.
    EXPECT_EQ(string_from_intlen_buffer(words({100, 0x41})), std::string("A\0\0\0", 4));  // cut at the end
    EXPECT_EQ(string_from_intlen_buffer(words({-1, 0x41})), "");
}

TEST_F(GameText, CleaningNames) {
    EXPECT_EQ(sanitize_name_chars("my-name.x"), "mynamex");
    EXPECT_EQ(sanitize_name_chars("a b\"c`d\x7F\xA0\xA1"), "abcd\xA1");
    // The flag keeps spaces, but the tab still goes.
    EXPECT_EQ(sanitize_name_chars("a b\tc", true), "a bc");
    // File names keep dots, hyphens, underscores, tildes and spaces, while the colon, parentheses
    // and slash are dropped.
    EXPECT_EQ(filename_safe_chars("My Game: v1.0 (new)/~x_y-z"), "My Game v1.0 new~x_y-z");
    EXPECT_EQ(strip_control_chars("a b\x01\x1F\x7F\x9F\xA0\xA1~"), "ab\xA1~");
    EXPECT_EQ(strip_control_chars("a b\x1F", true), "a b");
}

TEST_F(GameText, Durations) {
    struct Case { int32_t seconds; const char* pattern; const char* out; };
    // Capital letters give the padded part of a clock, small ones the unpadded total. 90061
    // seconds are 1 day, 1 hour, 1 minute and 1 second, so %h is 25, %H is 01 and %s is the whole
    // number. An unknown code such as %Q and a lone % at the end produce nothing.
    const Case cases[] = {
        {3725, "%H:%M:%S", "01:02:05"},
        {3725, "%m min", "62 min"},
        {59, "%Q%S", "59"},
        {125, " %m: %S", " 2: 05"},
        {90061, "%h %H %s", "25 01 90061"},
        {7, "100%% %S%", "100% 07"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_duration(c.seconds, c.pattern), c.out) << c.pattern;
    EXPECT_EQ(two_digit_text(7), "07");
    EXPECT_EQ(two_digit_text(42), "42");
    EXPECT_EQ(two_digit_text(123), "123");
    // Only 0 to 9 get a leading zero; a negative number keeps its plain form.
    EXPECT_EQ(two_digit_text(-5), "-5");
    EXPECT_EQ(two_digit_text(-123), "-123");
}

TEST_F(GameText, BytesOfIntegerArrays) {
    IntArray a = words({0x1234, 0x5678});
    // Each element counts as two bytes, low byte at the even index, so byte 3 is the high half of
    // a[1]. Two elements give bytes 0 to 3, and byte 4 reads as 0 with a log line.
    EXPECT_EQ(peek8bit(a, 0), 0x34);
    EXPECT_EQ(peek8bit(a, 1), 0x12);
    EXPECT_EQ(peek8bit(a, 3), 0x56);
    EXPECT_EQ(read_log(), "");
    EXPECT_EQ(peek8bit(a, 4), 0);
    EXPECT_EQ(read_log(), "Dang rotten peek8bit(array(1),4) out of range\r\n");

    write_test_file(tmp.file("g_debug.txt"), "");
    poke8bit(a, 3, 300);
    // 300 loses its bit of 256 and leaves 44, which goes into the high byte; the low byte 0x78
    // stays.
    EXPECT_EQ(a[1], 44 * 256 + 0x78);
    EXPECT_EQ(read_log(), "Warning: 300 is not an 8-bit number. Discarding bits: 256\r\n");
    a[0] = 0x7FFF1234;  // bits above 15 go
    poke8bit(a, 0, 0xAB);
    EXPECT_EQ(a[0], 0x12AB);
    write_test_file(tmp.file("g_debug.txt"), "");
    // Out of range, the write is logged and changes nothing, as the check of a[1] below confirms.
    poke8bit(a, 5, 1);
    EXPECT_EQ(read_log(), "Dang rotten poke8bit(array(1),5,1) out of range\r\n");
    EXPECT_EQ(a[1], 44 * 256 + 0x78);
}

TEST_F(GameText, BitsAsTruthValues) {
    IntArray g(0, 200);
    g[177] = 1 << 13;
    g[178] = 1;  // bit 16 of the set based at 177
    // True is -1, not 1. The two functions take their arguments in opposite order: readbit_bool
    // has the bit before the base index, bit_is_set has it after.
    EXPECT_EQ(readbit_bool(g, 13, 177), -1);
    EXPECT_EQ(readbit_bool(g, 12, 177), 0);
    EXPECT_EQ(readbit_bool(g, 16, 177), -1);
    EXPECT_EQ(bit_is_set(g, 177, 13), -1);
    EXPECT_EQ(bit_is_set(g, 177, 14), 0);
}

TEST_F(GameText, TableDumps) {
    IntArray a = words({1, 255, -1});
    debug_dump_int_table("t(2)", a, 2, 2);
    // Values print as two hex digits, so -1 comes out as FF just like 255.
    EXPECT_EQ(read_log(), " DIM t(2) = {&h01,&hFF,&hFF}\r\n");

    write_test_file(tmp.file("g_debug.txt"), "");
    IntArray colours(0, 255);
    debug_dump_colorcodes(colours);
    std::string log = read_log();
    const std::string first = " DIM colorcodes(255) as integer = {&h000000,&h000000,";
    EXPECT_EQ(log.substr(0, first.size()), first);
    // Long tables are split over several lines, each broken one ending in a comma and an
    // underscore.
    EXPECT_NE(log.find(",_\r\n        &h000000,"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 11), "&h000000}\r\n");
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find("\r\n", start);
        // 98 is 88 plus the nine characters of "&h000000," plus the underscore.
        EXPECT_LE(end - start, 98u);  // at most 88, the element that passed it and "_"
        start = end + 2;
    }
}

}  // namespace
