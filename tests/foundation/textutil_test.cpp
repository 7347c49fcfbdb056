// textutil_test.cpp
#include "foundation/textutil.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Text longer than the width is cut. Shorter text gets the whole fill appended until the width is
// reached, so "ab" plus "xyz" has 5 characters at width 4. A width of zero or less leaves nothing.
TEST(PadRight, CutsThenFills) {
    struct Case { const char* text; const char* fill; int width; const char* want; };
    const Case cases[] = {
        {"abcdef", " ", 4, "abcd"},
        {"ab", " ", 4, "ab  "},
        {"ab", "xyz", 4, "abxyz"},  // a longer fill may overshoot
        {"ab", "", 4, "ab"},        // an empty fill appends nothing and returns
        {"abc", ".", 0, ""},
        {"abc", ".", -3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pad_right(c.text, c.fill, c.width), c.want) << c.text << "/" << c.width;
}

// Positions count from 1 and 0 means not found. In "aaaa" the text "aa" is found at 1, 2 and 3, so
// the third hit is 3 and there is no fourth. A start below 1 acts as 1, a start past the end finds
// nothing, and so do an empty find and an n below 1.
TEST(NthInstr, OverlappingHits) {
    struct Case { int start; const char* text; const char* find; int n; int want; };
    const Case cases[] = {
        {1, "aaaa", "aa", 3, 3},
        {1, "aaaa", "aa", 4, 0},
        {1, "abcabc", "bc", 2, 5},
        {3, "abcabc", "bc", 1, 5},
        {1, "abc", "x", 1, 0},
        {1, "abc", "a", 0, 0},
        {1, "abc", "a", -1, 0},
        {1, "abc", "", 1, 0},
        {9, "abc", "a", 1, 0},
        {-4, "abc", "a", 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nth_instr_from(c.start, c.text, c.find, c.n), c.want) << c.text << " " << c.find << " " << c.n;
    // The short form searches from the first character, so it must agree with the first row of the
    // table.
    EXPECT_EQ(nth_instr("aaaa", "aa", 3), 3);
}

TEST(CommonPrefixLength, Table) {
    EXPECT_EQ(common_prefix_length("abcd", "abxy"), 2);
    // The count ends with the shorter text, so nothing is read past "ab".
    EXPECT_EQ(common_prefix_length("ab", "abc"), 2);
    EXPECT_EQ(common_prefix_length("", "abc"), 0);
    EXPECT_EQ(common_prefix_length("same", "same"), 4);
}

// Leading spaces are accepted and trailing ones are not. Zero passes as "0" but not as "-0" or
// "00", although "007" passes, so callers cannot expect every run of digits to be taken. A bare
// "&H" without digits fails.
TEST(IsIntegerText, Table) {
    struct Case { const char* text; int want; };
    const Case cases[] = {
        {"0", -1}, {"12", -1}, {"007", -1}, {"-12", -1}, {" 12", -1}, {"&H1F", -1}, {"&b101", -1},
        {"12abc", 0}, {"-0", 0}, {"", 0}, {"abc", 0}, {"12 ", 0}, {"00", 0}, {"&H", 0}, {"1.5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(is_integer_text(c.text), c.want) << '"' << c.text << '"';
}

// The 99 passed in is the fallback for text that is not a number, and no row has it as a real
// value, so a 99 shows that the fallback was used. A lone "-" is an exception: it gives 0 and not
// the fallback.
TEST(TextToInt, Table) {
    struct Case { const char* text; int32_t want; };
    const Case cases[] = {
        {"  -42", -42},
        {"42 ", 99},
        {"4.2", 99},
        {"+4", 99},
        {"", 99},
        {"   ", 99},
        {"-", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MIN},  // 32-bit arithmetic wraps
        {"12a", 99},
    };
    for (const Case& c : cases) EXPECT_EQ(text_to_int(c.text, 99), c.want) << '"' << c.text << '"';
}

TEST(CharacterSets, ShiftEscapeRemoveKeep) {
    EXPECT_EQ(shift_char_codes("ab", 1), "bc");
    // Codes wrap at 256: 255 + 2 is 257, which becomes 1. Going down, 1 - 2 becomes 255, and a
    // shift by 256 changes nothing.
    EXPECT_EQ(shift_char_codes("\xff", 2), "\x01");
    EXPECT_EQ(shift_char_codes("\x01", -2), "\xff");
    EXPECT_EQ(shift_char_codes("a", 256), "a");
    EXPECT_EQ(escape_chars("a\"b\\c", "\"\\"), "a\\\"b\\\\c");
    EXPECT_EQ(remove_chars("a-b_c", "-_"), "abc");
    EXPECT_EQ(keep_chars("a1b2c3", "0123456789"), "123");
    // The literal is split because a hex escape takes in every hex digit that follows, and "B" is
    // one. Both \xa9 and \x86 turn into "(C)", while the tab and \x01 are dropped.
    EXPECT_EQ(printable_ascii(std::string("\tA\xa9") + "B\x86\x01"), "A(C)B(C)");
    EXPECT_EQ(printable_ascii("\t\xa9" "A"), "(C)A");
}

// A max of -1 means no limit, and 0 replaces nothing. Hits do not overlap here: "aaaa" holds "aa"
// twice, whereas nth_instr finds it three times.
TEST(ReplaceText, Table) {
    struct Case { const char* text; const char* find; const char* repl; int max; const char* want; int count; };
    const Case cases[] = {
        {"aXbXc", "X", "XX", -1, "aXXbXXc", 2},  // the replacement is not searched again
        {"aXbXc", "X", "", -1, "abc", 2},
        {"aXbXcX", "X", "-", 2, "a-b-cX", 2},
        {"aXbXc", "X", "-", 0, "aXbXc", 0},
        {"aaaa", "aa", "b", -1, "bb", 2},
        {"abc", "", "z", -1, "abc", 0},  // an empty find replaces nothing and returns
        {"abc", "x", "z", -1, "abc", 0},
    };
    for (const Case& c : cases) {
        // replace_text changes its argument in place and returns the number of replacements, so
        // each row needs a fresh copy.
        std::string text = c.text;
        EXPECT_EQ(replace_text(text, c.find, c.repl, c.max), c.count) << c.text;
        EXPECT_EQ(text, c.want) << c.text;
    }
}

TEST(ChooseText, BySignFlagAndCaption) {
    EXPECT_EQ(choose_text_by_sign(-3, "n", "z", "p"), "n");
    EXPECT_EQ(choose_text_by_sign(0, "n", "z", "p"), "z");
    EXPECT_EQ(choose_text_by_sign(8, "n", "z", "p"), "p");
    EXPECT_EQ(choose_text(-1, "t", "f"), "t");
    EXPECT_EQ(choose_text(0, "t", "f"), "f");
    // The last argument is added to the number, but zero shows the caption before that happens: 0
    // gives "None" and not "1", while 4 gives "5".
    EXPECT_EQ(number_or_caption(0, "None", 1), "None");
    EXPECT_EQ(number_or_caption(4, "None", 1), "5");
    EXPECT_EQ(number_or_caption(-4, "None", 0), "-4");
}

// A text with n breaks gives n + 1 lines, so an empty text gives one empty line and a break at the
// end adds an empty last line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

TEST(WordWrap, Table) {
    struct Case { const char* text; int width; std::vector<std::string> lines; };
    const Case cases[] = {
        {"aaa bbb ccc", 5, {"aaa", "bbb", "ccc"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"abcde", 4, {"abcd", "e"}},             // width + 1 without a space breaks after width
        {"abcd", 4, {"abcd"}},
        {"ab\ncdefgh", 4, {"ab", "cdef", "gh"}},  // an existing break stays
        {"abcd\nefgh", 4, {"abcd", "efgh"}},      // a separator right after width characters
        {"ab  cd", 3, {"ab ", "cd"}},             // only the space at the break goes
        {"abcd efgh", 4, {"abcd", "efgh"}},       // the space at width + 1 is the break
        {"abc", 0, {"a", "b", "c"}},              // width below 1 acts as 1 and still ends
        {"a b", -5, {"a", "b"}},
        {"", 3, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(word_wrap(c.text, c.width, "\n")), c.lines) << c.text;
    EXPECT_EQ(word_wrap("aaa bbb", 3, "|"), "aaa|bbb");
}

// The rules applied literally, one substring at a time.
std::string reference_wrap(const std::string& text, int width, char sep) {
    // The width must be at least 1. With 0 the last branch below would take no characters and the
    // loop would not end.
    if (static_cast<int>(text.size()) <= width) return text;
    std::string rest = text, out;
    while (!rest.empty()) {
        // One character more than the width is looked at, so that a space right after a full line
        // can serve as the break. For "abcd efgh" at width 4 this is "abcd " and the space is
        // dropped.
        std::string head = rest.substr(0, static_cast<size_t>(width) + 1);
        size_t s = head.find(sep);
        // An existing break comes first. In "a b\ncd" at width 4 the line "a b" fits, and looking
        // for a space first would split it.
        if (s != std::string::npos) {
            out += rest.substr(0, s + 1);
            rest = rest.substr(s + 1);
        } else if (static_cast<int>(rest.size()) <= width) {
            // This case has to come before the search for a space, or a rest such as "a b" would
            // be split although it fits.
            out += rest;
            rest.clear();
        } else if ((s = head.rfind(' ')) != std::string::npos) {
            out += rest.substr(0, s) + sep;
            rest = rest.substr(s + 1);
        } else {
            // Without a space the cut falls right after width characters and drops nothing.
            out += rest.substr(0, static_cast<size_t>(width)) + sep;
            rest = rest.substr(static_cast<size_t>(width));
        }
    }
    return out;
}

TEST(WordWrap, AgreesWithTheRulesOnRandomTexts) {
    // The fixed seed gives the same 2000 texts on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    // Seven characters, three of them spaces, so that breaks and runs of spaces come up often. The
    // index gen() % 7 does not reach the ending zero.
    const char alphabet[] = "abc   \n";
    for (int round = 0; round < 2000; ++round) {
        std::string text(gen() % 60, 'x');
        for (char& ch : text) ch = alphabet[gen() % 7];
        int width = 1 + static_cast<int>(gen() % 12);
        std::string got = word_wrap(text, width, "\n");
        ASSERT_EQ(got, reference_wrap(text, width, '\n')) << '"' << text << "\" width " << width;
        // This check does not rest on reference_wrap, so it would also catch a mistake made in
        // both versions.
        for (const std::string& line : lines_of(got)) ASSERT_LE(static_cast<int>(line.size()), width);
    }
}

// There is one piece more than there are separators, so an empty text still gives one empty piece.
TEST(SplitText, Table) {
    struct Case { const char* text; const char* sep; std::vector<std::string> pieces; };
    const Case cases[] = {
        {"a,b,", ",", {"a", "b", ""}},
        {"a,b", ",", {"a", "b"}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"x\ny", "\n", {"x", "y"}},
    };
    for (const Case& c : cases) {
        // The array starts with other bounds and an old entry, which shows that split_text sets
        // the bounds to start at 0 and leaves nothing behind.
        StrArray out(3, 7);
        out[5] = "stale";
        split_text(c.text, out, c.sep);
        ASSERT_EQ(out.lbound(), 0) << c.text;
        ASSERT_EQ(out.ubound(), static_cast<int>(c.pieces.size()) - 1) << c.text;
        for (int i = 0; i <= out.ubound(); ++i) EXPECT_EQ(out[i], c.pieces[static_cast<size_t>(i)]) << c.text;
    }
}

TEST(ScancodeName, Table) {
    struct Case { int code; const char* name; };
    // Codes outside 0 to 119 and slots without a name both give "scancode" and the number, so a
    // negative code has a text too.
    const Case cases[] = {
        {1, "Esc"}, {28, "Enter"}, {29, "Ctrl"}, {55, "NumpadAsterix"}, {56, "UnfilteredAlt"},
        {75, "Left"}, {77, "Right"}, {97, "Shift"}, {104, "Numpad7"}, {116, "NumpadPeriod"},
        {119, "Alt"}, {0, "scancode0"}, {76, "scancode76"}, {111, "scancode111"}, {120, "scancode120"},
        {200, "scancode200"}, {-1, "scancode-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(scancode_name(c.code), c.name) << c.code;
    // Every slot but the nine empty ones has a name.
    int named = 0;
    // A slot counts as named when its text differs from that fallback. The 120 codes less the nine
    // empty ones make 111.
    for (int code = 0; code < 120; ++code)
        if (scancode_name(code) != "scancode" + std::to_string(code)) ++named;
    EXPECT_EQ(named, 111);
}

TEST(StartsEndsWith, Table) {
    EXPECT_EQ(starts_with("abc", "ab"), -1);
    // An empty prefix or suffix fits any text, and one longer than the text does not fit. A match
    // is -1, not 1.
    EXPECT_EQ(starts_with("abc", ""), -1);
    EXPECT_EQ(starts_with("ab", "abc"), 0);
    EXPECT_EQ(starts_with("abc", "b"), 0);
    EXPECT_EQ(ends_with("abc", "bc"), -1);
    EXPECT_EQ(ends_with("abc", ""), -1);
    EXPECT_EQ(ends_with("c", "bc"), 0);
    EXPECT_EQ(ends_with("abc", "ab"), 0);
}

}  // namespace
