// lineedit_test.cpp - one tick of line editing: Backspace, then the typed
// text, then the cut to the maximum length
#include "field/lineedit.h"

#include <gtest/gtest.h>

#include "presentation/keyboard.h"
#include "support/inputfixture.h"

namespace {

class LineEdit : public InputTest {
protected:
    // One tick with Backspace pressed (or not) and the text typed; the
    // edit's result, then a tick with the key let go.
    static bool edit_tick(std::string& text, int maxlen, bool backspace, const std::u16string& typed) {
        if (backspace) testgfx_press_key(kScBackspace);
        backend().pending_text = typed;
        tick(55, true);
        const bool changed = field_edit_line_string(text, maxlen);
        if (backspace) testgfx_release_key(kScBackspace);
        tick(55, true);
        return changed;
    }
};

TEST_F(LineEdit, RemovesThenAppendsThenCuts) {
    struct Case {
        const char* name;
        std::string text;
        int maxlen;
        bool backspace;
        std::u16string typed;
        std::string want;
        bool changed;
    };
    const Case cases[] = {
        {"Backspace and a letter in one tick", "abc", 10, true, u"x", "abx", true},
        // Appended before the cut: "abc" + "xyz" cut to 5, not "abcd" cut and then shortened.
        {"Backspace, typing and the cut", "abcd", 5, true, u"xyz", "abcxy", true},
        {"typing only", "ab", 10, false, u"cd", "abcd", true},
        {"Backspace only", "ab", 10, true, u"", "a", true},
        {"Backspace on an empty line", "", 10, true, u"", "", false},
        {"a full line cuts what is typed", "abcde", 5, false, u"x", "abcde", false},
        {"Latin-1 text", "a", 10, false, u"\u00e9", "a\xE9", true},
        {"nothing this tick", "ab", 10, false, u"", "ab", false},
        {"a maximum of 0 leaves nothing", "ab", 0, false, u"c", "", true},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(edit_tick(text, c.maxlen, c.backspace, c.typed), c.changed) << c.name;
        EXPECT_EQ(text, c.want) << c.name;
    }
}

TEST_F(LineEdit, HeldBackspaceRemovesOnThePressAndEachRepeat) {
    std::string text = "abcdefghijkl";
    testgfx_press_key(kScBackspace);
    int changes = 0;
    for (int t = 0; t < 12; ++t) {
        tick(55, true);
        if (field_edit_line_string(text, 40)) ++changes;
    }
    EXPECT_EQ(changes, 3) << "the press, then the repeats on ticks 10 and 11";
    EXPECT_EQ(text, "abcdefghi");
}

}  // namespace
