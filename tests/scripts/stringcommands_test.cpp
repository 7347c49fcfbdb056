// stringcommands_test.cpp - the script strings edited, compared, searched
// and traced by scripts, and string literals read from the running script
#include "scripts/stringcommands.h"

#include <string>

#include <gtest/gtest.h>

#include "field/plotstrings.h"
#include "support/commandfixture.h"

namespace {

// Works on the global plotstrings, which outlive a test, so they are cleared before and after each
// one. Tests put text straight into a slot, run commands on its number and read the slot back.
// They can therefore rely on unused strings being empty with zero position, colours and bits as
// PlotString{} leaves them.
class StringCommands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        plotstrings.fill(PlotString{});
    }
    void TearDown() override {
        plotstrings.fill(PlotString{});
        CommandTest::TearDown();
    }
    // Returns a reference into the table, so it serves both to set a string and to see what a
    // command made of it. The index is not checked; pass only existing string numbers.
    static std::string& text(int s) { return plotstrings[size_t(s)].text; }
};

// The appending commands yield the new length. "ab" plus byte 67 is "abC", length 3, and a zero
// byte makes it 4. Byte values outside 0..255 yield 0 and change nothing.
TEST_F(StringCommands, BuildingTexts) {
    text(1) = "ab";
    EXPECT_EQ(value("cmd212(1, 67)"), 3);
    EXPECT_EQ(value("cmd212(1, 0)"), 4);  // a zero byte is a character too
    // The explicit length is needed: built from the literal alone, the string would end before its
    // zero byte and have only 3 characters.
    EXPECT_EQ(text(1), std::string("abC\0", 4));
    EXPECT_EQ(value("cmd212(1, 256)"), 0);
    EXPECT_EQ(value("cmd212(1, -1)"), 0);
    EXPECT_EQ(text(1).size(), 4u);
    EXPECT_EQ(value("cmd213(2, -42)"), 3);
    EXPECT_EQ(value("cmd213(2, 7)"), 4);
    EXPECT_EQ(text(2), "-427");
    run_commands("cmd214(3, 2)");
    EXPECT_EQ(text(3), "-427");
    // Source and target are the same string, so the append must not go on reading what it has just
    // added: 4 + 4 = 8 characters.
    EXPECT_EQ(value("cmd215(3, 3)"), 8);  // onto itself
    EXPECT_EQ(text(3), "-427-427");
    EXPECT_EQ(value("cmd216(3)"), 8);
    run_commands("cmd211(3)");
    EXPECT_EQ(text(3), "");
    EXPECT_EQ(read_log(), "");
}

TEST_F(StringCommands, PositionsAndSearches) {
    // One command per row on fresh strings: the yielded value and the text left in string 1 are
    // both checked, since several commands edit in place and yield 0.
    struct Case {
        const char* a;  // string 1
        const char* b;  // string 2
        const char* command;
        int32_t value;
        const char* after;  // string 1 afterwards
    };
    // Positions count from 1. In "abcabc", "bc" sought from 3 is found at 5, and from 6 only "c"
    // is left, so the result is 0. For the cutting command a start of -1 means trimming, whatever
    // the length says; from 5 with length 9 it stops at the end and gives "ef". Conversion needs
    // the whole text to be a number apart from leading space, so "4x" yields the fallback -9.
    const Case cases[] = {
        {"hello", "", "cmd217(1, 1)", 0, "ello"},
        {"hello", "", "cmd217(1, 5)", 0, "hell"},
        {"hello", "", "cmd217(1, 0)", 0, "hello"},
        {"hello", "", "cmd217(1, 6)", 0, "hello"},
        {"hello", "", "cmd218(1, 2, 97)", 0, "hallo"},
        {"hello", "", "cmd218(1, 2, 256)", 0, "hello"},
        {"hello", "", "cmd218(1, 6, 97)", 0, "hello"},
        {"hello", "", "cmd219(1, 5)", 111, "hello"},
        {"hello", "", "cmd219(1, 0)", 0, "hello"},
        {"", "", "cmd219(1, 1)", 0, ""},
        {"abcabc", "bc", "cmd238(1, 2, 0)", 2, "abcabc"},  // start 0 searches from the first character
        {"abcabc", "bc", "cmd238(1, 2, 3)", 5, "abcabc"},
        {"abcabc", "bc", "cmd238(1, 2, 6)", 0, "abcabc"},
        {"abcabc", "c", "cmd238(1, 2, 99)", 6, "abcabc"},  // above the length: from the last character
        {"", "c", "cmd238(1, 2, 1)", 0, ""},
        {"abc", "", "cmd238(1, 2, 1)", 0, "abc"},
        {"abc", "x", "cmd238(1, 2, 1)", 0, "abc"},
        {"  two words ", "", "cmd239(1, -1, 99)", 0, "two words"},
        {"  two words ", "", "cmd239(1, -1, 0)", 0, "two words"},
        {"abcdef", "", "cmd239(1, 0, 3)", 0, "abc"},
        {"abcdef", "", "cmd239(1, 2, 3)", 0, "bcd"},
        {"abcdef", "", "cmd239(1, 5, 9)", 0, "ef"},
        {"abcdef", "", "cmd239(1, 7, 3)", 0, ""},  // length + 1
        {"abcdef", "", "cmd239(1, 2, 0)", 0, ""},
        {"abcdef", "", "cmd239(1, -4, 2)", 0, "ab"},
        {"same", "same", "cmd229(1, 2)", 1, "same"},
        {"same", "same ", "cmd229(1, 2)", 0, "same"},
        {"Same", "same", "cmd229(1, 2)", 0, "Same"},
        {" 42", "", "cmd358(1, -9)", 42, " 42"},
        {"-17", "", "cmd358(1, -9)", -17, "-17"},
        {"4x", "", "cmd358(1, -9)", -9, "4x"},
        {"", "", "cmd358(1, -9)", -9, ""},
    };
    for (const Case& c : cases) {
        text(1) = c.a;
        text(2) = c.b;
        EXPECT_EQ(value(c.command), c.value) << c.a << " " << c.command;
        EXPECT_EQ(text(1), c.after) << c.a << " " << c.command;
    }
    // Positions out of range, bad byte values and failed conversions are quiet results, not script
    // errors.
    EXPECT_EQ(read_log(), "");
}

TEST_F(StringCommands, PlaceColoursAndBits) {
    // Positions are stored as given, negative ones too, while colours are clamped to 0..255, so
    // 300 becomes 255 and -2 becomes 0. Bits run from 0 to 15: any nonzero value such as 5 sets
    // one, and bit 16 is ignored, leaving 1 + 32768.
    run_commands("cmd220(4, -10, 300), cmd223(4, 300, -2), cmd221(4, 0, 5), cmd221(4, 15, 1), cmd221(4, 16, 1)");
    const PlotString& p = plotstrings[4];
    EXPECT_EQ(p.x, -10);
    EXPECT_EQ(p.y, 300);
    EXPECT_EQ(p.col, 255);
    EXPECT_EQ(p.bgcol, 0);
    EXPECT_EQ(p.bits, 1 | 1 << 15);
    EXPECT_EQ(value("cmd224(4)"), -10);
    EXPECT_EQ(value("cmd225(4)"), 300);
    EXPECT_EQ(value("cmd222(4, 15)"), 1);
    EXPECT_EQ(value("cmd222(4, 1)"), 0);
    EXPECT_EQ(value("cmd222(4, 16)"), 0);
    // Clearing bit 0 must leave bit 15 alone, so 32768 remains.
    run_commands("cmd221(4, 0, 0), cmd223(4, 7, 9)");
    EXPECT_EQ(p.bits, 1 << 15);
    EXPECT_EQ(p.col, 7);
    EXPECT_EQ(p.bgcol, 9);
}

TEST_F(StringCommands, AStringStopsGrowingAtItsBound) {
    // A script doubling a string in a loop would otherwise ask for
    // gigabytes: past the bound each appending command reports and leaves
    // the text, yielding its length.
    const size_t half = size_t(kMaxScriptStringLength) / 2;
    // Doubling half the bound lands exactly on it, which is still allowed and logs nothing. After
    // that even one more character is too many, so each case below is refused.
    text(1) = std::string(half, 'x');
    EXPECT_EQ(value("cmd215(1, 1)"), kMaxScriptStringLength);
    EXPECT_EQ(new_log(), "");
    const struct {
        const char* command;
        const char* name;
    } cases[] = {{"cmd215(1, 1)", "concatenatestrings"}, {"cmd212(1, 65)", "appendascii"},
                 {"cmd213(1, 7)", "appendnumber"}};
    for (const auto& c : cases) {
        EXPECT_EQ(value(c.command), kMaxScriptStringLength) << c.name;
        EXPECT_EQ(text(1).size(), size_t(kMaxScriptStringLength)) << c.name;
        // new_log yields just what was added since the last look, so every command has to write
        // its own message.
        EXPECT_NE(new_log().find(std::string("Scripterr(4): ") + c.name + ": string 1 would grow past " +
                                 std::to_string(kMaxScriptStringLength) + " characters"),
                  std::string::npos)
            << c.name;
    }
}

TEST_F(StringCommands, InvalidStringIdsAreReported) {
    text(1) = "keep";
    EXPECT_EQ(value("cmd216(100)"), 0);
    // The bad number is once a source, once a target and once the string to trace. The copy must
    // leave its valid target "keep" untouched, and the trace must write no line.
    run_commands("cmd214(1, -1), cmd215(100, 1), cmd232(100)");
    EXPECT_EQ(text(1), "keep");
    const std::string log = read_log();
    EXPECT_NE(log.find("Scripterr(4): stringlength: invalid string ID 100"), std::string::npos) << log;
    EXPECT_NE(log.find("Scripterr(4): copystring: invalid string ID -1"), std::string::npos) << log;
    EXPECT_NE(log.find("Scripterr(4): concatenatestrings: invalid string ID 100"), std::string::npos) << log;
    EXPECT_EQ(log.find("TRACE"), std::string::npos) << log;
}

TEST_F(StringCommands, TraceWritesTheTextToTheLog) {
    text(5) = "at the gate";
    run_commands("cmd232(5)");
    EXPECT_EQ(read_log(), "TRACE: at the gate\r\n");
}

TEST_F(StringCommands, LiteralsFromTheScriptsStringTable) {
    text(3) = "x";
    // The first command replaces the text and the second appends to it, so string 3 grows from "x"
    // to "xyz" to "xyz!". An empty literal is valid and gives an empty text.
    run_commands("cmd251(1, \"Hello there\"), cmd251(2, \"\"), cmd252(3, \"yz\"), cmd252(3, \"!\")");
    EXPECT_EQ(text(1), "Hello there");
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(text(3), "xyz!");
    EXPECT_EQ(read_log(), "");
}

TEST_F(StringCommands, TraceValueNamesEachValue) {
    // Arguments come in pairs of a literal name and a value. A last name without a value still
    // gets its " = ", with nothing after it.
    run_commands("cmd466(\"hp\", 42, \"mp\", 7)");
    EXPECT_EQ(read_log(), "TRACE: hp = 42, mp = 7\r\n");
    run_commands("cmd466(\"alone\")");
    EXPECT_EQ(read_log(), "TRACE: hp = 42, mp = 7\r\nTRACE: alone = \r\n");
}

// With the string table at word 0, literal offsets name code words. The
// script "do(cmd251(1, K), -5)" is laid out as
//   0: do [2 0 2 5 16]   5: cmd251 [6 251 2 10 13]
//   10: 1 [1 1 0]   13: K [1 K 0]   16: -5 [1 -5 0]   (19 words)
TEST_F(StringCommands, LiteralsOutsideTheCodeAreCorrupt) {
    struct Case {
        int32_t offset;
        bool corrupt;
        std::string text;
    };
    // The word at the offset is the length and the characters follow, packed four to a word.
    // Offset 0 reads length 2 and takes both bytes from word 1, which is 0. Offset 6 reads 251,
    // which needs 63 words where 12 are left. The two extreme offsets check that the range test
    // itself does not overflow.
    const Case cases[] = {
        {13, false, "\x0d"},  // length 1 (the node's kind), then the byte 13
        {15, false, ""},      // length 0
        {0, false, std::string(2, '\0')},
        {19, true, ""},       // at the end of the code
        {-1, true, ""},       // before its start
        {-2147483647, true, ""},
        {17, true, ""},       // length -5
        {6, true, ""},        // length 251 runs past the end
        {2147483647, true, ""},
    };
    for (const Case& c : cases) {
        // Marks the target, so a refused literal, which leaves "before", can be told from a valid
        // one of length 0, which empties the string.
        text(1) = "before";
        // The trailing -5 has no effect as a statement; it is there to put a negative length into
        // the code at word 17.
        run_fresh("strtable 12\ndo(cmd251(1, " + std::to_string(c.offset) + "), -5)");
        const std::string added = new_log();
        if (c.corrupt) {
            EXPECT_EQ(text(1), "before") << c.offset;
            EXPECT_EQ(added, "Scripterr(6): script corrupt: illegal string offset\r\n") << c.offset;
        } else {
            EXPECT_EQ(text(1), c.text) << c.offset;
            EXPECT_EQ(added, "") << c.offset;
        }
    }
}

TEST_F(StringCommands, ACorruptLiteralInATraceIsLeftOut) {
    // The third argument stands where a name is expected, and its offset lies far before the code.
    // The name and its " = " are dropped, but the trace goes on and still writes the value 7.
    run_fresh("do(cmd466(\"hp\", 42, -100000, 7))");
    const std::string log = read_log();
    EXPECT_NE(log.find("Scripterr(6): script corrupt: illegal string offset"), std::string::npos) << log;
    EXPECT_NE(log.find("TRACE: hp = 42, 7\r\n"), std::string::npos) << log;
}

TEST_F(StringCommands, LiteralTargetsAreNamedByTheirSourceForm) {
    // Both commands are reported in the form a script author writes them, with = for setting and +
    // for appending, instead of by a command name as in the other string errors.
    run_commands("cmd251(100, \"a\"), cmd252(-1, \"a\")");
    EXPECT_EQ(read_log(),
              "Scripterr(4): $# = \"...\": invalid string ID 100\r\n"
              "Scripterr(4): $# + \"...\": invalid string ID -1\r\n");
}

}  // namespace
