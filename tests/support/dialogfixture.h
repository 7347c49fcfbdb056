// dialogfixture.h - a fixture for screens that run their own frame loop
// (dialogs, the help viewer, the colour browser): the test backend with the
// fake clock, the default fonts, the sprite cache and the test's UI colours
// (word k is colour 100 + k, no border pieces), input played from a script
// one step per frame shown, notices captured, and a documents folder and a
// program folder of the test's own.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/capture_screens.h"
#include "support/inputfixture.h"

// What happens as a frame is shown: the keys of the step before go up, the
// action runs, these keys go down and the text is typed, all for the
// screen's next frame to read.
struct FrameStep {
    std::vector<int> keys;
    std::u16string text;
    std::function<void()> action;
};

class DialogTest : public InputTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps, played in order from the next frame shown.
    static void press(const std::vector<int>& keys);
    static void type(const std::u16string& text);
    static void idle(int frames);  // frames without input
    static void then(std::function<void()> action);
    // The steps played so far (the next one plays at the next frame shown).
    static int steps_played();

    // The field's line editing in the edit_line_string hook.
    static void use_field_line_editing();

    // The frames shown, oldest first, and one pixel of one.
    static const std::vector<TestPresent>& shown();
    static int pixel(const TestPresent& p, int x, int y) { return p.pixels[size_t(y * p.width + x)]; }
    // How many characters wide the text of colour is in the 8-pixel band of
    // rows from y, counted from x0 (0: none of it there).
    static int text_chars_at(const TestPresent& p, int x0, int y, int colour);

    // Folders named like the real ones' roles, inside tmp, both made:
    // documents_dir and exedir point at them during the test.
    std::string docs, program;
    std::unique_ptr<CaptureScreens> notices;  // show_notice texts land in notices->messages

private:
    std::string saved_documents, saved_exedir;
};

// The text colour of plain text slices and prompt lines in the test's colours.
constexpr int kTestTextColour = 113;  // UI colour word 13
constexpr int kTestMenuTextColour = 101;  // word 1
