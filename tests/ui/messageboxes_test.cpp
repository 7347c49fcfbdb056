// messageboxes_test.cpp - the message, notice and error screens drawn in a
// box, and their console forms before graphics run
#include "ui/messageboxes.h"

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/services.h"
#include "presentation/fonts.h"
#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/masterpalettes.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"
#include "support/exitguard.h"
#include "support/inputfixture.h"
#include "support/uifixture.h"
#include "ui/start.h"

namespace {

constexpr int kA = 30;

// The game's UI colours are 100 + k (no border sets); the built-in ones,
// while the error screen shows them, 200 + k.
bool default_look = false;
int look_colour(int k) {
    if (k >= 48) return 0;
    return (default_look ? 200 : 100) + k;
}
void switch_to_default_colours() { default_look = true; }

// As game data puts the look back: the game's master palette from its
// palettes.bin, its UI colours, and the palette on screen.
void restore_the_game_look() {
    loadpalette(masterpal, current_palette);
    default_look = false;
    setpal(masterpal);
}

// Keys pressed while a screen waits: the next one goes down each time the
// backend is asked for its key events.
std::function<void()> on_poll;
double first_poll_time = -1;
void poll_and_press() {
    if (first_poll_time < 0) first_poll_time = fake_clock_now();
    if (on_poll) {
        auto f = on_poll;
        on_poll = nullptr;
        f();
    }
}

MasterPalette game_palette() {
    MasterPalette pal;
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = {uint8_t(i), uint8_t(255 - i), 7, 0};
    return pal;
}

class MessageBoxTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        workingdir = tmp.path();
        lumpbase = tmp.file("game");
        IntArray data;
        get_default_font(data);
        setfonts_from_legacy(data);
        init_sprite_types();
        sprite_cache_init();
        default_look = false;
        presentation_hooks.ui_colour = look_colour;
        presentation_hooks.use_default_ui_colours = switch_to_default_colours;
        start_ui();
        message_screen_hooks.restore_game_look = restore_the_game_look;
        gfx_backend_slots.io_pollkeyevents = poll_and_press;
        first_poll_time = -1;
        on_poll = [] { testgfx_press_key(kA); };
        current_palette = 0;
        savepalette(game_palette(), 0);
        masterpal = game_palette();
        setpal(masterpal);
        faded_in = true;
        setup_log = read_test_file(tmp.file("g_debug.txt"));  // the backend's start lines
    }
    void TearDown() override {
        on_poll = nullptr;
        sprite_empty_cache();
        release_font_slots();
        lumpbase.clear();
        workingdir.clear();
        InputTest::TearDown();
    }
    static Frame* page(int n) { return vpages[size_t(n)]; }
    // What was logged after the fixture was set up.
    std::string logged() const { return read_log().substr(setup_log.size()); }
    std::string setup_log;
    static int shown_pixel(const TestPresent& p, int x, int y) { return p.pixels[size_t(y * p.width + x)]; }
};

TEST_F(MessageBoxTest, BoxIsTenPixelsALinePlusSixteen) {
    draw_centered_message("Saving\nto slot 2\ndone", 15, 1);
    // Style 3 is box style 2 (edge 123, fill 122); 310 x 46 centred on the page.
    EXPECT_EQ(column_runs(page(1), 5, 70, 130), "0x7 123x46 0x8");
    EXPECT_EQ(row_runs(page(1), 77, 0, 319), "0x5 123x310 0x5");
    // Three lines, at 100 - 15, 100 - 5 and 100 + 5.
    for (int line : {85, 95, 105}) {
        std::set<int> colours;
        for (int y = line; y < line + 8; ++y)
            for (int x = 10; x < 100; ++x) colours.insert(readpixel(x, y, 1));
        EXPECT_TRUE(colours.count(15)) << "line at " << line;
    }
    EXPECT_EQ(logged(), "");
}

TEST_F(MessageBoxTest, LongLinesAreWrappedToThePage) {
    // 37 characters fit in (320 - 20) / 8; this text needs two lines.
    draw_centered_message(std::string(30, 'a') + " " + std::string(30, 'b'), 15, 1);
    EXPECT_EQ(column_runs(page(1), 5, 70, 130), "0x12 123x36 0x13");
}

TEST_F(MessageBoxTest, MessageWaitShowsTheBoxOnTheShownPageUntilAKey) {
    faded_in = false;
    setpal(MasterPalette{});
    show_message_wait("Quick-saved. Press F3 to quick-load");
    ASSERT_EQ(backend().presents.size(), 1u);
    const TestPresent& shown = backend().presents[0];
    EXPECT_EQ(shown_pixel(shown, 5, 100), 123);
    EXPECT_GT(first_poll_time, 0) << "it waited for the key";
    EXPECT_EQ(output_palette(), masterpal) << "not faded in: the master palette is set directly";
}

TEST_F(MessageBoxTest, ErrorScreenShowsTheDefaultLookAndPutsTheGameBack) {
    setwait(55);  // a tick of the game, in which the error comes up
    dowait();
    show_error_screen("unlumpfile: bad lump", false);
    ASSERT_EQ(backend().presents.size(), 1u);
    const TestPresent& shown = backend().presents[0];
    EXPECT_EQ(shown_pixel(shown, 0, 0), 200) << "page 0 cleared to the default background";
    EXPECT_EQ(shown_pixel(shown, 5, 100), 223) << "the box in the default colours";
    MasterPalette builtin;
    load_default_master_palette(builtin);
    ASSERT_FALSE(backend().palettes.empty());
    EXPECT_EQ(backend().palettes.back().colours, builtin) << "shown in the built-in palette";
    EXPECT_GE(first_poll_time - shown.time, 0.195) << "keys are read only after 200 ms";
    // "A" carries on: the game's palette and UI colours are back.
    EXPECT_EQ(masterpal, game_palette());
    EXPECT_EQ(output_palette(), game_palette());
    EXPECT_EQ(ui_colour(13), 113);
    EXPECT_FALSE(error_screen_showing());
    EXPECT_EQ(logged(), "error: unlumpfile: bad lump\r\n");
}

TEST_F(MessageBoxTest, WithoutGameDataThePaletteOnScreenStillReturns) {
    message_screen_hooks.restore_game_look = nullptr;
    presentation_hooks.use_default_ui_colours = nullptr;
    show_error_screen("no game yet", false);
    EXPECT_EQ(output_palette(), game_palette());
    EXPECT_EQ(ui_colour(13), 113);
    expect_logged_errors();
}

TEST_F(MessageBoxTest, EscapeOnTheErrorScreenEndsTheProgramKeepingTheLog) {
    field_hooks.exit_program = nullptr;  // the real exit
    on_poll = [] { testgfx_press_key(kScEsc); };
    EXPECT_PROGRAM_EXIT(show_error_screen("bad door link", false), 1, "error: bad door link");
    EXPECT_EQ(logged(), "error: bad door link\r\n");
}

TEST_F(MessageBoxTest, FatalErrorEndsOnAnyKey) {
    field_hooks.exit_program = nullptr;
    EXPECT_PROGRAM_EXIT(fatal_error("master palette missing from game.rpg"), 1,
                        "error: master palette missing from game.rpg");
    EXPECT_EQ(logged(), "error: master palette missing from game.rpg\r\n");
}

TEST_F(MessageBoxTest, AnErrorRaisedInsideTheScreenDrawsNothing) {
    on_poll = [] {
        show_error_screen("inner", false);
        testgfx_press_key(kA);
    };
    show_error_screen("outer", false);
    EXPECT_EQ(backend().presents.size(), 1u);
    EXPECT_EQ(logged(), "error: outer\r\n");
}

TEST_F(MessageBoxTest, NoticeIsAMessageWithItsPrompt) {
    show_notice("Unrecognised commandline argument x ignored");
    EXPECT_EQ(backend().presents.size(), 1u);
    EXPECT_FALSE(debug_log_errors);
    EXPECT_EQ(logged(), "Unrecognised commandline argument x ignored\r\n");
}

// Before graphics run there is nothing to draw on: the console forms.
class ScreensBeforeGraphics : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        start_ui();
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a window that waits for a key here
    }
};

int key_read_ends_with_3() {
    std::_Exit(3);
}
bool no_terminal() { return false; }

TEST_F(ScreensBeforeGraphics, FatalErrorPrintsAndEndsWithoutWaiting) {
    EXPECT_FALSE(message_screens_can_draw());
    set_console_key_reader(key_read_ends_with_3);  // a key wait would end with 3
    EXPECT_PROGRAM_EXIT(fatal_error("bad archinym"), 1, "^error: bad archinym\n$");
    set_terminal_check(no_terminal);  // the start-up window, which has no display here
    EXPECT_PROGRAM_EXIT(fatal_error("bad archinym"), 1, "^error: bad archinym\n$");
    EXPECT_EQ(read_log(), "error: bad archinym\r\nerror: bad archinym\r\n");
}

TEST_F(ScreensBeforeGraphics, NonFatalErrorAsksTheConsole) {
    expect_logged_errors();
    ::testing::internal::CaptureStderr();
    show_error_screen("disk full", false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "error: disk full\n" + error_screen_message("disk full", false) + "\n");
    ::testing::internal::CaptureStdout();
    show_message_wait("Saved.");
    draw_centered_message("Loading...", 15, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Saved.\nLoading...\n");
}

TEST_F(ScreensBeforeGraphics, StartupScreensEndAtOnceWithoutADisplay) {
    set_terminal_check(no_terminal);
    EXPECT_PROGRAM_EXIT(fatal_startup_error("Unknown option -zz"), 1, "^Unknown option -zz\n$");
    EXPECT_PROGRAM_EXIT((::dup2(STDERR_FILENO, STDOUT_FILENO), show_startup_text("TORVANEL wip")), 0,
                        "^TORVANEL wip\n$");
    expect_logged_errors();
}

}  // namespace
