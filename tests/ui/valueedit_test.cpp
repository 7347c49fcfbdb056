// valueedit_test.cpp - numbers and texts edited by a tick's keys
#include "ui/valueedit.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "presentation/keyboard.h"
#include "ui/menustate.h"
#include "support/inputfixture.h"

namespace {

constexpr int kMinus = 12, kPlus = 13, kBackspace = 14, kEnter = 28, kCtrl = 100, kSpace = 57;  // left Ctrl
constexpr int kHome = 71, kUp = 72, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kDelete = 83;
constexpr int kV = 47, kC = 46;
constexpr int kLess = 51, kMore = 52;  // comma and full stop, as a screen might pass them

// The codes for 1 to 9 are 2 to 10, and 0 comes after them at 11; digit 5 is code 6.
int digit_key(int d) { return d == 0 ? 11 : d + 1; }

// The pending minus and the two clipboards are globals that outlive a test, so they are reset
// before each one. A test first plays a tick with keys() or quiet_tick() and then calls the edit
// function, which reads that tick's keys.
class ValueEdit : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        pending_minus = false;
        number_clipboard = 0;
        text_clipboard.clear();
    }
    // One tick with these keys pressed (and released again after it).
    void keys(std::initializer_list<int> scancodes, const std::u16string& typed = u"", bool text = true) {
        for (int s : scancodes) testgfx_press_key(s);
        if (!typed.empty()) testgfx_type_text(typed);
        tick(55, text);
        // The keys go up only after the tick, so they are down while it runs. Released earlier,
        // they might not be seen as held, which matters for Ctrl.
        for (int s : scancodes) testgfx_release_key(s);
    }
    void quiet_tick() { tick(55, true); }
};

// ---- Numbers ----------------------------------------------------------------

TEST_F(ValueEdit, NumbersTable) {
    struct Step {
        std::vector<int> keys;
        int64_t expect;
    };
    struct Case {
        const char* what;
        int64_t min, max, start;
        std::vector<Step> steps;
    };
    // A minus on 0 cannot show in the value, so it is remembered and the 5 typed next becomes -5.
    // In -50..0 digits are negative without it. In 0..10 a 5 typed after 1 makes 15, which is
    // clamped to 10, and Backspace then leaves 1.
    const Case cases[] = {
        {"minus on 0, then 5, then plus", -100, 100, 0, {{{kMinus}, 0}, {{digit_key(5)}, -5}, {{kPlus}, 5}}},
        {"a range ending at 0 types negatives", -50, 0, 0, {{{digit_key(7)}, -7}}},
        {"typing past the top clamps; Backspace", 0, 10, 1, {{{digit_key(5)}, 10}, {{kBackspace}, 1}}},
        {"more on max wraps to min", 3, 9, 9, {{{kMore}, 3}}},
        {"less on min wraps to max", 3, 9, 3, {{{kLess}, 9}}},
        {"minus on a number turns its sign", -100, 100, 12, {{{kMinus}, -12}, {{kMinus}, 12}}},
        {"no minus in a range without negatives", 0, 100, 0, {{{kMinus}, 0}, {{digit_key(4)}, 4}}},
    };
    for (const Case& c : cases) {
        int64_t value = c.start;
        // A minus remembered from the case before would turn the sign of this case's first digit.
        pending_minus = false;
        for (const Step& s : c.steps) {
            for (int k : s.keys) testgfx_press_key(k);
            tick(55);
            grab_int64(value, c.min, c.max, kLess, kMore);
            for (int k : s.keys) testgfx_release_key(k);
            // A tick with the keys up lies between steps, so that the same key pressed again, as
            // in the two minus steps, counts as a new press.
            quiet_tick();
            EXPECT_EQ(value, s.expect) << c.what;
        }
    }
}

TEST_F(ValueEdit, AValueOutsideTheRangeStaysUntilEdited) {
    int32_t value = 500;
    quiet_tick();
    // The last argument, false here, lets a value outside the range stand as long as no key edits
    // it. Backspace then makes 50 of 500, and as an edit that is clamped to 10.
    EXPECT_FALSE(grab_int(value, 0, 10, 0, 0, false, true, false));
    EXPECT_EQ(value, 500);
    keys({kBackspace});
    EXPECT_TRUE(grab_int(value, 0, 10, 0, 0, false, true, false));
    EXPECT_EQ(value, 10) << "50 clamped";
    // With clamp always the first look clamps.
    value = 500;
    quiet_tick();
    EXPECT_TRUE(grab_int(value, 0, 10));
    EXPECT_EQ(value, 10);
}

TEST_F(ValueEdit, ReportInputSaysWhetherAKeyEdited) {
    int32_t value = 10;
    keys({digit_key(0)});  // 100, clamped back to 10: edited, unchanged
    // With the sixth argument true the result says that a key edited the number, even if clamping
    // brought the same value back. With false, as below, it says whether the value changed.
    EXPECT_TRUE(grab_int(value, 0, 10, 0, 0, true));
    EXPECT_EQ(value, 10);
    keys({digit_key(0)});
    EXPECT_FALSE(grab_int(value, 0, 10, 0, 0, false));
}

TEST_F(ValueEdit, TwentyDigitsSaturateAtTheEndsOfTheRange) {
    const int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    // The largest 64-bit number has 19 digits, so the twentieth 9 can only be met by stopping at
    // the end of the range; arithmetic that overflowed would give some other number.
    for (int i = 0; i < 20; ++i) {
        keys({digit_key(9)});
        grab_int64(value, lo, hi);
    }
    EXPECT_EQ(value, hi);
    keys({kMinus});
    grab_int64(value, lo, hi);
    // The range reaches one further down than up, so -hi is still one above lo. The three digits
    // that follow push it to lo.
    EXPECT_EQ(value, -hi);
    for (int i = 0; i < 3; ++i) {
        keys({digit_key(9)});
        grab_int64(value, lo, hi);
    }
    EXPECT_EQ(value, lo);
    // Wrapping past the ends stays in 64 bits.
    keys({kLess});
    grab_int64(value, lo, hi, kLess, kMore);
    EXPECT_EQ(value, hi);
    keys({kMore});
    grab_int64(value, lo, hi, kLess, kMore);
    EXPECT_EQ(value, lo);
}

TEST_F(ValueEdit, CopyAndPasteShareOneNumber) {
    int32_t a = 42, b = 0;
    keys({kCtrl, kC});
    grab_int(a, 0, 100);
    keys({kCtrl, kV});
    EXPECT_TRUE(grab_int(b, 0, 30));
    EXPECT_EQ(b, 30) << "pasted, then clamped into b's range";
    // The clamping touches only b: the clipboard still holds 42 and could be pasted whole into a
    // wider range.
    EXPECT_EQ(number_clipboard, 42);
}

TEST_F(ValueEdit, ZeroMeansNone) {
    int32_t value = 0;  // none
    quiet_tick();
    // The stored value is the number plus 1, so stored 0 stands for -1, which means none.
    // Backspace on the number 0, stored as 1, steps back to none.
    EXPECT_FALSE(grab_zint(value, -1, 99));
    keys({digit_key(7)});
    EXPECT_TRUE(grab_zint(value, -1, 99));
    EXPECT_EQ(value, 8) << "the number 7, stored + 1";
    keys({kBackspace});
    grab_zint(value, -1, 99);
    EXPECT_EQ(value, 1) << "the number 0";
    keys({kBackspace});
    EXPECT_TRUE(grab_zint(value, -1, 99));
    EXPECT_EQ(value, 0) << "none again";
    // A minimum above -1 turns a stored none into min + 1 at the first look.
    value = 0;
    quiet_tick();
    grab_zint(value, 5, 99);
    EXPECT_EQ(value, 6);
}

TEST_F(ValueEdit, TwoRanges) {
    // Positive values count from the first range's bottom starting at 1, so 20 in 10..20 is stored
    // as 11. Negative values count down from the second range's top starting at -1, so -5 in
    // -5..-1 is stored as -5. Stored 0 belongs to neither.
    int32_t value = 3;  // min + 2 = 12 in 10..20
    keys({digit_key(5)});  // 125, clamped to 20: stored 11
    EXPECT_TRUE(grab_two_ranges(value, 10, 20, -1, -5));
    EXPECT_EQ(value, 11);
    value = -2;  // top - 1 = -2 in -5..-1
    keys({kMore});
    grab_two_ranges(value, 10, 20, -1, -5, kLess, kMore);
    EXPECT_EQ(value, -1);
    value = 11;
    keys({kMore});
    grab_two_ranges(value, 10, 20, -1, -5, kLess, kMore);
    EXPECT_EQ(value, -5) << "past the first range's top into the second's bottom";
}

// ---- Texts ------------------------------------------------------------------

TEST_F(ValueEdit, AFullLineTakesNoTypingUntilBackspace) {
    std::string text = "abcdefghij";
    // A cursor of -1 is put at the end of the text, which the check for 10 below shows.
    int pt = -1;
    keys({}, u"k");
    edit_text(text, pt, 10);
    EXPECT_EQ(text, "abcdefghij");
    EXPECT_EQ(pt, 10);
    // Backspace is applied before the typing of the same tick: nine characters are left, the k
    // fills the tenth place and the l is dropped.
    keys({kBackspace}, u"kl");
    edit_text(text, pt, 10);
    EXPECT_EQ(text, "abcdefghik") << "the Backspace makes room for one of the typed characters";
}

TEST_F(ValueEdit, PasteKeepsTheFirstMaximumCharacters) {
    text_clipboard = std::string(300, 'p');
    std::string text = "old";
    int pt = 0;
    keys({kCtrl, kV});
    edit_text(text, pt, 40);
    // The limit cuts the 300 characters to the first 40, and nothing of "old" is left.
    EXPECT_EQ(text, std::string(40, 'p'));
}

TEST_F(ValueEdit, CursorKeysInALine) {
    std::string text = "one two three";
    // The words start at 0, 4 and 8 and the text ends at 13, so Ctrl+Left stops at 8 and then 4,
    // and Ctrl+Right returns to 8.
    int pt = 13;
    keys({kCtrl, kLeft});
    edit_text(text, pt, 40);
    EXPECT_EQ(pt, 8) << "after the previous blank";
    keys({kCtrl, kLeft});
    edit_text(text, pt, 40);
    EXPECT_EQ(pt, 4);
    keys({kCtrl, kRight});
    edit_text(text, pt, 40);
    EXPECT_EQ(pt, 8);
    keys({kLeft});
    edit_text(text, pt, 40);
    EXPECT_EQ(pt, 7);
    // The cursor is at 7, on the blank between "two" and "three", so Delete joins the two words
    // and leaves the cursor there.
    keys({kDelete});
    edit_text(text, pt, 40);
    EXPECT_EQ(text, "one twothree");
    keys({kCtrl, kHome});
    edit_text(text, pt, 40);
    EXPECT_EQ(pt, 0);
    keys({kLeft});
    edit_text(text, pt, 40);
    EXPECT_EQ(pt, 0) << "not past the start";
    // The tick carries both the key and a typed blank, so the blank has to be ignored because Ctrl
    // is held.
    keys({kCtrl, kSpace}, u" ");
    edit_text(text, pt, 40);
    EXPECT_EQ(text, "one twothree") << "Ctrl+Space inserts nothing";
    keys({kEnter});
    edit_text(text, pt, 40);
    EXPECT_EQ(text, "one twothree") << "no line break in a single line";
}

TEST_F(ValueEdit, DownOnTheLastWrappedLineStaysThere) {
    std::string text = "aaaa bbbb cccc";
    int pt = 11;  // in "cccc", the third line at width 5
    keys({kDown});
    EXPECT_EQ(edit_text(text, pt, 100, 5, 5), 2);
    EXPECT_EQ(pt, 11);
    keys({kUp});
    EXPECT_EQ(edit_text(text, pt, 100, 5, 5), 1);
    EXPECT_EQ(pt, 6) << "the same column one line up";
    // End passes over the wrapped line's own end and looks for a line break in the text, so from 6
    // it runs to 14.
    keys({kEnd});
    edit_text(text, pt, 100, 5, 5);
    EXPECT_EQ(pt, 14) << "End goes to the next line break, here the end";
    keys({kEnter});
    edit_text(text, pt, 100, 5, 5);
    EXPECT_EQ(text, "aaaa bbbb cccc\n");
    // Enter has put a line break at 14, and Home goes back only as far as the position after it,
    // not to the start of the text.
    keys({kHome});
    edit_text(text, pt, 100, 5, 5);
    EXPECT_EQ(pt, 15) << "just after the line break";
}

}  // namespace
