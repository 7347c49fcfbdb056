// dialogs_test.cpp - the notification, the text prompt and the choice
// dialogs, played through the test backend one step of input per frame
#include "ui/dialogs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/services.h"
#include "presentation/drawing.h"
#include "presentation/keyboard.h"
#include "presentation/videopages.h"
#include "support/dialogfixture.h"

namespace {

constexpr int kEsc = 1, kEnter = 28, kSpace = 57, kUp = 72, kDown = 80, kBackspace = 14;
constexpr int kBackground = 7;  // the screen the dialogs open over

// A notification and the help viewer ignore keys in frames 0-24: a step
// played as frame k is shown is read by frame k + 1, so 24 idle steps bring
// the next step to frame 25, the first that listens.
constexpr int kQuietSteps = 24;
constexpr int kSlideDownFrames = 11;  // 20 pixels a frame from 0 until below 200

// Rows of the notification's text: x 28, y 28 + 10 per line (a margin of
// 20 and a padding of 8 inside the screen).
constexpr int kNoticeTextX = 28, kNoticeTextY = 28;

class Dialogs : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        clearpage(vpage, kBackground);
    }
    // Lines 0..count-1, line i made of (i mod 30) + 1 letters: its width
    // in a frame says which line is where.
    static std::string numbered_lines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + std::string(size_t(i % 30 + 1), 'W');
        return text;
    }
    static int notice_row(const TestPresent& p, int row) {
        return text_chars_at(p, kNoticeTextX, kNoticeTextY + 10 * row, kTestTextColour);
    }
};

// ---- Notification -----------------------------------------------------------

TEST_F(Dialogs, NotificationShowsFifteenLinesAndScrollsToTheLast) {
    idle(kQuietSteps);
    for (int i = 0; i < 30; ++i) press({kDown});  // five more than the text can scroll
    press({kEsc});
    show_notification(numbered_lines(40));

    const int open_frames = kQuietSteps + 1 + 30;
    ASSERT_EQ(int(shown().size()), open_frames + kSlideDownFrames);
    const TestPresent& first = shown()[kQuietSteps];  // slid up, nothing scrolled yet
    for (int row = 0; row < 15; ++row) EXPECT_EQ(notice_row(first, row), row + 1) << "row " << row;
    EXPECT_EQ(notice_row(first, 15), 0) << "line 15 is not shown";

    const TestPresent& last = shown()[size_t(open_frames - 1)];
    for (int row = 0; row < 15; ++row) EXPECT_EQ(notice_row(last, row), (25 + row) % 30 + 1) << "row " << row;
    // The scroll bar counts 15 lines shown of 40: a thumb of 196 * 15 / 40
    // pixels from 2 + 196 * 25 / 40 (125 as the product rounds) in the box
    // edge colour of style 0, on the track at the right of the screen.
    EXPECT_EQ(pixel(last, 315, 124), 100);
    EXPECT_EQ(pixel(last, 315, 126), 119);
    EXPECT_EQ(pixel(last, 315, 198), 119);
    EXPECT_EQ(pixel(last, 315, 199), kBackground) << "a thumb for 17 lines would reach the bottom";

    EXPECT_EQ(pixel(shown().back(), 160, 100), kBackground) << "the last frame is the screen below";
}

TEST_F(Dialogs, NotificationSlidesUpAndIgnoresKeysForItsFirstFrames) {
    for (int i = 0; i < kQuietSteps; ++i) press({i % 2 ? kEsc : kEnter});
    press({kSpace});
    show_notification("Saved.");
    ASSERT_EQ(int(shown().size()), kQuietSteps + 1 + kSlideDownFrames) << "the first key read closed it";
    // The box edge (style 2: colour 123) at y 200 - 20k + 20 in frame k.
    EXPECT_EQ(pixel(shown()[0], 100, 199), kBackground);
    EXPECT_EQ(pixel(shown()[4], 100, 200 - 100 + 20), 123);
    EXPECT_EQ(pixel(shown()[9], 100, 20), 123);
    EXPECT_EQ(pixel(shown()[9], 100, 19), kBackground);
}

TEST_F(Dialogs, NotificationClosesOnFocusLossOnlyWhenAsked) {
    idle(2);
    then([] { backend().window.focused = 0; });
    show_notification("The window went away", true);
    // Frame 3 saw the focus gone and closed; the panel, at 200 - 60, slid
    // down from there in four frames.
    EXPECT_EQ(shown().size(), 3u + 4u);

    backend().presents.clear();
    idle(2);
    then([] { backend().window.focused = 0; });
    idle(kQuietSteps);
    press({kEsc});
    show_notification("The window went away");
    EXPECT_EQ(int(shown().size()), 2 + 1 + kQuietSteps + 1 + kSlideDownFrames) << "closed by Esc only";
}

TEST_F(Dialogs, NotificationKeepsThePagesAndTheScreenBelow) {
    const int vp = vpage, dp = dpage;
    idle(kQuietSteps);
    press({kEnter});
    show_notification("x");
    EXPECT_EQ(vpage, vp);
    EXPECT_EQ(dpage, dp);
    EXPECT_EQ(readpixel(160, 100, vpage), kBackground);
    for (size_t i = 4; i < vpages.size(); ++i) EXPECT_EQ(vpages[i], nullptr) << "spare page " << i << " freed";
}

// ---- Text prompt ------------------------------------------------------------

TEST_F(Dialogs, PromptTakesFortyCharactersWhenTheMaximumIsZero) {
    use_field_line_editing();
    type(std::u16string(25, u'a'));  // a tick takes at most 31 typed characters
    type(std::u16string(25, u'a'));
    press({kEnter});
    std::string text = "old";
    EXPECT_TRUE(prompt_for_text(text, "Name?"));
    EXPECT_EQ(text, "old" + std::string(37, 'a'));
}

TEST_F(Dialogs, PromptEditsWithBackspaceAndKeepsTheTextOnEsc) {
    use_field_line_editing();
    struct Case {
        std::vector<FrameStep> steps;
        int max_length;
        bool accepted;
        std::string result;
    };
    const Case cases[] = {
        {{{{}, u"cave", nullptr}, {{kBackspace}, u"", nullptr}, {{kEnter}, u"", nullptr}}, 0, true, "dragcav"},
        {{{{}, u"cave", nullptr}, {{kEsc}, u"", nullptr}}, 0, false, "drag"},
        {{{{}, u"onwards", nullptr}, {{kEnter}, u"", nullptr}}, 6, true, "dragon"},
    };
    for (const Case& c : cases) {
        for (const FrameStep& s : c.steps) {
            if (!s.text.empty()) type(s.text);
            else press({s.keys[0]});
        }
        std::string text = "drag";
        EXPECT_EQ(prompt_for_text(text, "Search", c.max_length), c.accepted) << c.result;
        EXPECT_EQ(text, c.result);
    }
}

TEST_F(Dialogs, PromptDrawsTheFieldInTheMiddleOfTheScreen) {
    use_field_line_editing();
    type(u"ab");
    press({kEnter});
    std::string text;
    prompt_for_text(text, "Search");
    ASSERT_EQ(shown().size(), 2u);
    const TestPresent& p = shown()[1];
    // A 300 x 64 box of style 1 (edge 121) centred: x 10..309, y 68..131.
    EXPECT_EQ(pixel(p, 9, 100), kBackground);
    EXPECT_EQ(pixel(p, 10, 100), 121);
    EXPECT_EQ(pixel(p, 309, 100), 121);
    EXPECT_EQ(pixel(p, 160, 67), kBackground);
    EXPECT_EQ(pixel(p, 160, 68), 121);
    EXPECT_EQ(pixel(p, 160, 131), 121);
    // The prompt at 26, 84; the field below it from y 100, its edge in
    // word 13 and its fill in word 14, the text at 28, 102.
    EXPECT_EQ(text_chars_at(p, 26, 84, kTestTextColour), 6);
    EXPECT_EQ(pixel(p, 160, 100), 113);
    EXPECT_EQ(pixel(p, 160, 110), 114);
    EXPECT_EQ(text_chars_at(p, 28, 102, kTestMenuTextColour), 2);
}

// ---- Choices ----------------------------------------------------------------

TEST_F(Dialogs, OneLineChoiceGeometry) {
    press({kEnter});
    EXPECT_EQ(choice_dialog("Which?", {"Left", "Right"}, 0, -1), 0);
    ASSERT_EQ(shown().size(), 1u);
    const TestPresent& p = shown()[0];
    // The prompt's box: centerbox style 2 is box style 1 (fill 120, edge
    // 121), 16 pixels high from y 62; its text at y 65.
    EXPECT_EQ(pixel(p, 160, 61), kBackground);
    EXPECT_EQ(pixel(p, 160, 62), 121);
    EXPECT_EQ(pixel(p, 160, 77), 121);
    EXPECT_EQ(pixel(p, 130, 70), 120);
    EXPECT_EQ(text_chars_at(p, 136, 65, kTestMenuTextColour), 6);
    // The menu's box (style 0, edge 119) from y 80.
    EXPECT_EQ(pixel(p, 160, 79), kBackground);
    EXPECT_EQ(pixel(p, 160, 80), 119);
    EXPECT_EQ(pixel(p, 0, 192), kBackground) << "no F1 line without a help key";
}

TEST_F(Dialogs, LongerPromptsMoveTheBoxUpAndTheMenuDown) {
    press({kEnter});
    // 37 characters wrap: three lines.
    choice_dialog(std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(30, 'c'), {"Go"}, 0, -1,
                  "some_help");
    const TestPresent& p = shown()[0];
    // Height 36 centred on 70: y 52..87; lines at 55, 65, 75; the menu from 90.
    EXPECT_EQ(pixel(p, 160, 51), kBackground);
    EXPECT_EQ(pixel(p, 160, 52), 121);
    EXPECT_EQ(pixel(p, 160, 87), 121);
    EXPECT_EQ(text_chars_at(p, 40, 75, kTestMenuTextColour), 30);
    EXPECT_EQ(pixel(p, 160, 89), kBackground);
    EXPECT_EQ(pixel(p, 160, 90), 119);
    EXPECT_EQ(text_chars_at(p, 0, 190, kTestMenuTextColour), 7) << "F1 Help";
}

TEST_F(Dialogs, ChoiceKeysTable) {
    struct Case {
        std::vector<int> keys;  // one per frame
        int default_choice, esc_value, result;
    };
    const Case cases[] = {
        {{kEnter}, 2, -1, 2},
        {{kDown, kSpace}, 0, -1, 1},
        {{kUp, kEnter}, 0, -1, 2},  // Up wraps
        {{kEsc}, 1, 7, 7},
        {{kEnter}, 9, -1, 2},  // a default past the last is the last
    };
    for (const Case& c : cases) {
        for (int k : c.keys) press({k});
        EXPECT_EQ(choice_dialog("Pick", {"a", "b", "c"}, c.default_choice, c.esc_value), c.result);
    }
}

TEST_F(Dialogs, YesNoQuestionTable) {
    struct Case {
        std::vector<int> keys;
        bool default_answer, answer_on_esc, result;
    };
    const Case cases[] = {
        {{kEnter}, true, false, true},
        {{kEnter}, false, false, false},
        {{kEsc}, true, false, false},
        {{kEsc}, false, true, true},
        {{kDown, kEnter}, true, false, false},
    };
    for (const Case& c : cases) {
        for (int k : c.keys) press({k});
        EXPECT_EQ(yes_no_question("Overwrite?", c.default_answer, c.answer_on_esc), c.result);
    }
    press({kEnter});
    EXPECT_FALSE(yes_no_question("Load quick-saved game?")) << "the short form: No by default";
    press({kEsc});
    EXPECT_FALSE(yes_no_question("Load quick-saved game?")) << "and No on Esc";
}

TEST_F(Dialogs, TheKeyThatOpensADialogDoesNotAnswerIt) {
    testgfx_press_key(kEnter);  // pressed on the screen below
    idle(1);
    press({kDown});
    press({kSpace});
    EXPECT_EQ(two_choice_dialog("Really?", "Yes", "No", 0, -1), 1);
    testgfx_release_key(kEnter);
}

}  // namespace
