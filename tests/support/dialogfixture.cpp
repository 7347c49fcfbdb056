// dialogfixture.cpp
#include "support/dialogfixture.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "field/lineedit.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "foundation/tempfolder.h"
#include "presentation/fonts.h"
#include "presentation/gfxbackend.h"
#include "presentation/spritecache.h"
#include "support/uifixture.h"

namespace {

// A screen that never closes would run forever on the fake clock: after
// this many frames with no step left the test fails and the window is
// closed, which ends the screen through the fixture's exit routine.
constexpr int kRunawayFrames = 5000;

std::deque<FrameStep> steps;
std::vector<int> held;
int played = 0;
// Counts only frames shown after the script has run out. Frames queued through idle() are real,
// empty steps and count as played instead.
int idle_frames = 0;

// Stands in for the backend's page display, so a screen's own loop drives the script: one frame
// shown plays one step. The frame goes to the test backend before any input changes, so it shows
// the screen's answer to earlier steps, not to the step about to play.
void show_and_step(const unsigned char* pixels, int width, int height) {
    testgfx_showpage(pixels, width, height);
    for (int k : held) testgfx_release_key(k);
    held.clear();
    if (steps.empty()) {
        // The equality reports the failure once, while the close request below repeats on each
        // later frame until the screen ends.
        if (++idle_frames == kRunawayFrames) ADD_FAILURE() << "the screen kept running after the script ended";
        if (idle_frames >= kRunawayFrames) testgfx_request_close();
        return;
    }
    // The step leaves the queue and is counted before its action runs, so an action may queue more
    // steps, and steps_played() called inside it already includes the step itself.
    FrameStep step = std::move(steps.front());
    steps.pop_front();
    ++played;
    if (step.action) step.action();
    for (int k : step.keys) testgfx_press_key(k);
    held = step.keys;
    if (!step.text.empty()) testgfx_type_text(step.text);
}

std::string made_folder(const std::string& path) {
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace

void DialogTest::SetUp() {
    InputTest::SetUp();
    steps.clear();
    held.clear();
    played = 0;
    idle_frames = 0;
    gfx_backend_slots.gfx_showpage = show_and_step;
    IntArray data;
    get_default_font(data);
    setfonts_from_legacy(data);
    init_sprite_types();
    sprite_cache_init();
    install_test_ui_colours();
    notices = std::make_unique<CaptureScreens>();
    saved_documents = documents_dir;
    saved_exedir = exedir;
    docs = made_folder(tmp.file("documents"));
    program = made_folder(tmp.file("program"));
    documents_dir = docs;
    exedir = program;
}

void DialogTest::TearDown() {
    documents_dir = saved_documents;
    exedir = saved_exedir;
    notices.reset();
    sprite_empty_cache();
    release_font_slots();
    steps.clear();
    held.clear();
    InputTest::TearDown();
}

void DialogTest::press(const std::vector<int>& keys) { steps.push_back({keys, u"", nullptr}); }

void DialogTest::type(const std::u16string& text) { steps.push_back({{}, text, nullptr}); }

void DialogTest::idle(int frames) {
    for (int i = 0; i < frames; ++i) steps.push_back({});
}

void DialogTest::then(std::function<void()> action) { steps.push_back({{}, u"", std::move(action)}); }

int DialogTest::steps_played() { return played; }

void DialogTest::use_field_line_editing() { field_hooks.edit_line_string = field_edit_line_string; }

const std::vector<TestPresent>& DialogTest::shown() { return backend().presents; }

// Finds the rightmost matching pixel and turns its distance from x0 into 8-pixel cells. With x0 =
// 10 and the last match at x = 27, (27 - 10) / 8 + 1 gives 3. Gaps between characters therefore
// count, while trailing blanks do not.
int DialogTest::text_chars_at(const TestPresent& p, int x0, int y, int colour) {
    int right = -1;
    for (int row = y; row < y + 8 && row < p.height; ++row)
        for (int x = x0; x < p.width; ++x)
            if (pixel(p, x, row) == colour) right = std::max(right, x);
    return right < x0 ? 0 : (right - x0) / 8 + 1;
}
