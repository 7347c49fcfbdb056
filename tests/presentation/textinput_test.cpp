// textinput_test.cpp - this tick's typed text, through the built-in layouts
// and from the backend's own text input.
#include "presentation/textinput.h"

#include <gtest/gtest.h>

#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"
#include "support/inputfixture.h"

namespace {

// Checks the text that getinputtext returns for one tick, along two routes: pressed keys
// translated by the built-in layouts, and characters the backend leaves in pending_text. The order
// matters: a test presses keys or fills pending_text, then calls tick, then reads the text. The
// second argument of tick turns text input on. type_keys copies the text before its second tick,
// which lets the releases register so that no key stays down for the next table row.
class TextInputTest : public InputTest {
protected:
    // Presses the keys in one tick (releasing them afterwards) and returns the text.
    static std::string type_keys(const std::vector<int>& keys) {
        for (int k : keys) testgfx_press_key(k);
        tick(55, true);
        std::string text = getinputtext();
        for (int k : keys) testgfx_release_key(k);
        tick(55, true);
        return text;
    }
};

TEST_F(TextInputTest, BuiltInLayouts) {
    // Turns the backend's text off, so that the keys alone decide the result.
    no_native_kbd = true;
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::string text;
    };
    // Caps Lock and Shift cancel out on letters, while Caps Lock leaves digits alone. Alt
    // characters count up from 130, or from 177 with Shift, so slash at position 46 gives 176 and
    // 223. Keys pressed in the same tick come out in scancode order, whatever the order of
    // pressing: 50, 16, 2 reads as 2, 16, 50.
    const Case cases[] = {
        {"q", {16}, "q"},
        {"shift q", {kScLeftShift, 16}, "Q"},
        {"caps q", {kScCapsLock, 16}, "Q"},
        {"caps shift q", {kScCapsLock, kScRightShift, 16}, "q"},
        {"caps digit", {kScCapsLock, 2}, "1"},
        {"caps shift digit", {kScCapsLock, kScLeftShift, 2}, "!"},
        {"ctrl", {kScLeftCtrl, 16, 2}, ""},
        {"alt 1", {kScLeftAlt, 2}, "\x82"},          // 130
        {"shift alt 1", {kScLeftShift, kScLeftAlt, 2}, "\xB1"},  // 177
        {"alt slash", {kScRightAlt, 53}, "\xB0"},     // 130 + 46
        {"shift alt slash", {kScLeftShift, kScRightAlt, 53}, "\xDF"},  // 223
        {"space and a", {kScSpace, 30}, "a "},
        {"scancode order", {50, 16, 2}, "1qm"},
        {"punctuation", {12, 13, 26, 27, 39, 40, 41, 43, 51, 52, 53}, "-=[];'`\\,./"},
        {"shift punctuation", {kScLeftShift, 12, 13, 26, 27, 39, 40, 41, 43, 51, 52, 53}, "_+{}:\"~|<>?"},
        {"no character", {kScEnter, kScBackspace, 59}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(type_keys(c.keys), c.text) << c.name;
}

TEST_F(TextInputTest, RepeatingKeysTypeAgain) {
    no_native_kbd = true;
    testgfx_press_key(30);
    std::string all;
    // The key stays down throughout, and the text is collected on each tick because a read covers
    // just that tick.
    for (int t = 0; t < 12; ++t) {
        tick(55, true);
        all += getinputtext();
    }
    EXPECT_EQ(all, "aaa");  // the press, then repeats on ticks 10 and 11
}

// Eleven characters go in and six come out. U+00E9 and U+00A1 become single bytes of the same
// value; of the six characters between them two turn into question marks and four vanish, as does
// the final tab.
TEST_F(TextInputTest, NativeTextFiltersCharacters) {
    backend().pending_text = u"a\u00e9\u0100\uf700\uf746\uf747\u007f\u00a0\u00a1~\t";
    tick(55, true);
    EXPECT_EQ(getinputtext(), "a\xE9??\xA1~");
}

TEST_F(TextInputTest, NativeTextOverLongComesOverTwoTicksNoneLost) {
    std::u16string typed;
    // The letters run from A to Z and on to N, so a lost or swapped character shows up in the
    // comparison.
    for (int i = 0; i < 40; ++i) typed += static_cast<char16_t>('A' + i % 26);
    backend().pending_text = typed;
    tick(55, true);
    std::string first = getinputtext();
    tick(55, true);
    std::string second = getinputtext();
    // One tick hands out at most 31 characters here; the other 9 wait for the second tick, and the
    // third finds nothing left.
    EXPECT_EQ(first.size(), 31u);
    EXPECT_EQ(first + second, std::string(typed.begin(), typed.end()));
    tick(55, true);
    EXPECT_EQ(getinputtext(), "");
}

TEST_F(TextInputTest, NativeTextWithAltHeldUsesTheAltLayout) {
    testgfx_press_key(kScLeftAlt);
    testgfx_press_key(2);
    // The backend reports a plain "1", but with Alt held the layout's character for that key, 130,
    // takes its place.
    backend().pending_text = u"1";
    tick(55, true);
    EXPECT_EQ(getinputtext(), "\x82");
    tick(55, true);
    backend().pending_text = u"\u00e9";  // a character the layouts cannot make wins
    tick(55, true);
    EXPECT_EQ(getinputtext(), "\xE9");
}

// The same two keys come out of the layouts as "a " in scancode order; the backend's text keeps
// the space first.
TEST_F(TextInputTest, NativeTextKeepsTypingOrder) {
    testgfx_press_key(kScSpace);
    testgfx_press_key(30);
    backend().pending_text = u" a";
    tick(55, true);
    EXPECT_EQ(getinputtext(), " a");
}

TEST_F(TextInputTest, NativeTextWithCtrlHeldTypesNothing) {
    testgfx_press_key(kScLeftCtrl);
    testgfx_press_key(46);
    backend().pending_text = u"c";  // what the compatibility library hands out for Ctrl+C
    tick(55, true);
    EXPECT_EQ(getinputtext(), "");
    testgfx_release_key(kScLeftCtrl);
    testgfx_release_key(46);
    tick(55, true);
    EXPECT_EQ(getinputtext(), "") << "the letter is dropped, not kept for later";
    backend().pending_text = u"c";
    tick(55, true);
    EXPECT_EQ(getinputtext(), "c");
}

TEST_F(TextInputTest, BackendWithoutTextInputUsesTheLayouts) {
    // With no text function in the slot the layouts take over by themselves, without no_native_kbd
    // being set.
    gfx_backend_slots.io_textinput = nullptr;
    EXPECT_EQ(type_keys({kScLeftShift, 16}), "Q");
}

TEST_F(TextInputTest, GetinputtextWithoutTextInputLogsAndReturnsTheText) {
    no_native_kbd = true;
    testgfx_press_key(30);
    // Text input is off for this tick, so the read logs a complaint but still translates the key.
    tick(55, false);
    EXPECT_EQ(getinputtext(), "a");
    EXPECT_NE(read_log().find("getinputtext: not enabled"), std::string::npos);
}

}  // namespace
