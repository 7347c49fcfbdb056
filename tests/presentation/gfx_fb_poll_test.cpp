// gfx_fb_poll_test.cpp - the frame-buffer backend with the real key-poll
// thread running. The thread's 25 ms sleep is replaced by a handshake, so a
// test lets it run exactly one round after injecting events: no waiting on
// the clock, and the thread never runs while the test reads.
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "foundation/hirestimer.h"
#include "foundation/services.h"
#include "presentation/fbwindow.h"
#include "presentation/frame.h"
#include "presentation/gfx_fb.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/mouse.h"
#include "presentation/presentationhooks.h"
#include "presentation/textinput.h"
#include "presentation/videopages.h"
#include "support/inputfixture.h"
#include "support/testbackend.h"

namespace {

// ---- Stepping the poll thread ------------------------------------------------

std::mutex step_mutex;
// Signals both ways: the poll thread announces a finished round and the test announces permission
// for the next.
std::condition_variable step_cv;
int rounds_done = 0;     // rounds that reached their sleep
int rounds_allowed = 0;  // the thread may leave the sleep of rounds up to this one
// Set at teardown so that no later sleep of the poll thread blocks, whatever the round counters
// say.
bool free_running = false;
// Lets stepping_sleep tell the two callers apart; it has to be set before the poll thread starts.
std::thread::id test_thread;

constexpr auto kHangGuard = std::chrono::seconds(20);  // only a broken thread gets near this

// Sleep routine for both threads. On the test's own thread it just moves the fake clock; on the
// poll thread it counts the round as done and blocks until the test allows it to go on.
void stepping_sleep(int ms) {
    if (std::this_thread::get_id() == test_thread) {
        advance_fake_clock(ms / 1000.0);
        return;
    }
    std::unique_lock<std::mutex> lock(step_mutex);
    // The round number is kept in a local, so the wait below compares against this sleep and not a
    // later one.
    int mine = ++rounds_done;
    step_cv.notify_all();
    step_cv.wait(lock, [mine] { return free_running || rounds_allowed >= mine; });
}

// The caller holds step_mutex through the lock. Returns false if the round has not been reached
// when the guard time runs out, so a stuck thread fails the test and does not hang it.
bool wait_for_round(std::unique_lock<std::mutex>& lock, int round) {
    return step_cv.wait_for(lock, kHangGuard, [round] { return rounds_done >= round; });
}

// Stands in for the program's exit: the throw unwinds out of refresh_keys to the test, which can
// then look at both arguments.
[[noreturn]] void throwing_exit(bool fade, int code) { throw ExitCalled{fade, code}; }

class FbPollThreadTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        saved_exedir = exedir;
        exedir = tmp.path().substr(0, tmp.path().size() - 1);  // no directx library here
        fbwin_reset();
        gfx_fb_reset();
        init_backend_list();
        // The counters start at zero before init_graphics creates the thread, so its first sleep
        // is round 1, the round start waits for.
        rounds_done = rounds_allowed = 0;
        free_running = false;
        test_thread = std::this_thread::get_id();
        install_fake_clock();
        // Must follow install_fake_clock, which brings a sleep routine of its own that this one
        // replaces.
        set_sleep_routine(stepping_sleep);
        install_input_hooks();
        live_resize = false;
        reset_resolution();
        field_services.exit_program = throwing_exit;
    }
    void TearDown() override {
        // The text-input request is keyboard state that outlives the fixture.
        if (started && text_input_requested()) refresh_keys(false);
        {
            std::lock_guard<std::mutex> lock(step_mutex);
            // The thread may be parked in stepping_sleep. It has to be let go before
            // close_graphics, or it could not run on to its end.
            free_running = true;
        }
        step_cv.notify_all();
        if (started) close_graphics();
        live_resize = false;
        reset_resolution();
        clear_input_state();
        reset_mouse_state();
        set_inputtext("");
        remove_fake_clock();
        init_backend_list();
        reset_presentation_hooks();
        gfx_fb_reset();
        fbwin_reset();
        exedir = saved_exedir;
        TempDirTest::TearDown();
    }
    // Opens fb with these options and waits for the poll thread's first round.
    void start(std::initializer_list<std::pair<const char*, const char*>> options) {
        // The result is the number of command-line words used: 2 means both the switch and its
        // argument.
        ASSERT_EQ(parse_gfx_option("gfx", "fb"), 2);
        for (auto [name, argument] : options) ASSERT_EQ(gfx_backend_slots.gfx_setoption(name, argument), 2);
        init_graphics();
        // Set before the checks that follow, so TearDown closes the graphics even when one of them
        // fails.
        started = true;
        ASSERT_EQ(current_backend(), &fb_backend);
        ASSERT_TRUE(key_poll_thread_running());
        std::unique_lock<std::mutex> lock(step_mutex);
        ASSERT_TRUE(wait_for_round(lock, 1)) << "the poll thread never ran";
    }
    // One whole round of the poll thread, begun after this call.
    static void poll_round() {
        std::unique_lock<std::mutex> lock(step_mutex);
        // With rounds_done at 1, next is 2 and rounds_allowed becomes 1. The thread leaves sleep
        // 1, does its work and reaches sleep 2, which raises rounds_done to 2 and ends the wait.
        // Round 2 is not allowed yet, so the thread stays parked.
        int next = rounds_done + 1;
        rounds_allowed = rounds_done;
        step_cv.notify_all();
        ASSERT_TRUE(wait_for_round(lock, next)) << "the poll thread stopped";
    }
    static void tick(bool text_input = false) {
        advance_fake_clock(0.055);
        refresh_keys(text_input);
    }
    // Events, one poll round, one tick.
    static void poll_and_tick(bool text_input = false) {
        poll_round();
        tick(text_input);
    }
    static void press(int scancode, int ch = 0) { fbwin_inject_key(FbEventKind::key_press, scancode, ch); }
    static void release(int scancode, int ch = 0) { fbwin_inject_key(FbEventKind::key_release, scancode, ch); }
    bool started = false;
    std::string saved_exedir;
};

TEST_F(FbPollThreadTest, KeypadEightFollowsNumLock) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    press(72, '8');
    poll_and_tick();
    EXPECT_GT(keyval(105), 1) << "Num Lock on: keypad 8, newly pressed";
    // Both keys share library scancode 72; the character '8' in the event decides that this is the
    // keypad digit and not Up.
    EXPECT_EQ(keyval(72), 0);
    poll_and_tick();
    EXPECT_EQ(keyval(105), 1) << "held";
    release(72, '8');
    poll_and_tick();
    EXPECT_EQ(keyval(105), 0);

    press(72);
    poll_and_tick();
    EXPECT_GT(keyval(72), 0) << "Num Lock off: Up";
    EXPECT_EQ(keyval(105), 0);
}

TEST_F(FbPollThreadTest, AltAndEnterHoldTheirCombinedKeys) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    press(56);
    poll_and_tick();
    EXPECT_GT(keyval(56), 0);
    EXPECT_GT(keyval(98), 0) << "left Alt";
    EXPECT_GT(keyval(99), 0) << "right Alt";
    EXPECT_GT(keyval(kScFilteredAlt), 0);
    release(56);
    poll_and_tick();
    EXPECT_EQ(keyval(98), 0);
    EXPECT_EQ(keyval(99), 0);

    press(28);
    poll_and_tick();
    EXPECT_GT(keyval(28), 1);
    EXPECT_GT(keyval(103), 1) << "keypad Enter";
    press(42);
    poll_and_tick();
    EXPECT_GT(keyval(kScShift), 0);
}

TEST_F(FbPollThreadTest, CloseRequestsEndTheProgramAtTheNextTick) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    struct Case { const char* what; int keycode; bool alt_f4; };
    const Case cases[] = {{"code 256", 256, false}, {"code 27647", kFbCloseKeyCode, false}, {"Alt+F4", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left behind, so the exit can be traced to this case's
        // request alone.
        clear_input_state();
        // This round and tick run outside the try block, so an exit caused by code 27 would fail
        // the test.
        fbwin_inject_keycode(27);  // an ordinary key code
        poll_and_tick();
        if (c.keycode) fbwin_inject_keycode(c.keycode);
        if (c.alt_f4) {
            press(56);
            press(62);
        }
        // The poll thread only notes the request; the exit itself has to come from the tick on the
        // test's thread, where the exception can be caught.
        poll_round();
        try {
            tick();
            ADD_FAILURE() << "no exit";
        } catch (const ExitCalled& e) {
            EXPECT_FALSE(e.fade);
            EXPECT_EQ(e.code, 0);
        }
        // Alt and F4 would otherwise stay down in the window and ask for a close again in later
        // rounds.
        release(56);
        release(62);
        poll_round();
    }
}

TEST_F(FbPollThreadTest, PointerAndFocusWithTheBorder) {
    ASSERT_NO_FATAL_FAILURE(start({{"b", "1"}}));
    // Zoom is 2 and the border is 20 rows, so window point 9,20 is page pixel 9 / 2 = 4, (20 - 20)
    // / 2 = 0.
    fbwin_inject_pointer(9, 20, 0, 1);
    poll_round();
    MouseInfo m = read_mouse();
    EXPECT_EQ(m.x, 4);
    EXPECT_EQ(m.y, 0) << "window row 20 is page row 0";
    EXPECT_EQ(m.clicks, 1) << "the click the poll thread saw";
    move_mouse(0, 0);
    EXPECT_EQ(fbwin_info().pointer_y, 20);

    hide_mouse_cursor();
    EXPECT_FALSE(fbwin_info().pointer_visible);
    // A lost focus shows the pointer although the program hid it; the regained focus hides it
    // again.
    fbwin_inject_focus(false);
    poll_round();
    EXPECT_TRUE(fbwin_info().pointer_visible);
    EXPECT_EQ(gfx_backend_slots.gfx_getwindowstate()->focused, 0);
    fbwin_inject_focus(true);
    poll_round();
    EXPECT_EQ(gfx_backend_slots.gfx_getwindowstate()->focused, 1);
    EXPECT_FALSE(fbwin_info().pointer_visible);
}

TEST_F(FbPollThreadTest, TypedTextKeepsTheLast128AcrossTicks) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    std::string typed;
    for (int i = 0; i < 200; ++i) {
        char ch = static_cast<char>('A' + i % 26);
        typed += ch;
        press(30, ch);
        release(30, ch);
    }
    poll_round();  // the poll thread takes the events
    std::string got;
    // A tick hands over at most 31 characters, so 128 need five ticks (4 x 31 + 4); the remaining
    // three must add nothing.
    for (int t = 0; t < 8; ++t) {
        tick(true);
        std::string text = getinputtext();
        EXPECT_LE(text.size(), 31u);
        got += text;
    }
    EXPECT_EQ(got, typed.substr(200 - 128));
}

TEST_F(FbPollThreadTest, ResizeChordsKeepPresentsInsideTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start({{"d", "32"}}));
    press(42);  // Shift
    press(2);   // 1
    press(19);  // R: resizable, live resize on
    poll_and_tick();
    ASSERT_TRUE(window_resizable());
    release(19);
    press(27);  // ]
    // Shift and 1 are still held from the first chord. One step of ] adds 10 to both sizes, from
    // 320 x 200 to 330 x 210.
    poll_and_tick();
    ASSERT_EQ(window_width(), 330);
    ASSERT_EQ(window_height(), 210);

    present_page(vpage);  // the page follows the window size
    // Fetched after the present, because the page takes its new size there.
    Frame* f = vpages[static_cast<size_t>(vpage)];
    ASSERT_EQ(f->w, 330);
    ASSERT_EQ(f->h, 210);
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x) f->image[y * f->pitch + x] = static_cast<uint8_t>(x == 319 && y == 199 ? 7 : 3);
    MasterPalette pal{};
    pal[7] = {1, 2, 3, 0};
    pal[3] = {9, 9, 9, 0};
    setpal(pal);
    present_page(vpage);
    // At zoom 2 page pixel 319,199 covers window pixels up to 639,399. Colour {1, 2, 3} reads
    // 0xFF030201, its first member in the lowest byte.
    EXPECT_EQ(fbwin_last_pixel(639, 399), 0xFF030201u) << "the page's top-left 320 x 200";
    // Window pixel 637,397 comes from page pixel 318,198, next to the marked one, so a shift by
    // one page pixel would show.
    EXPECT_EQ(fbwin_last_pixel(637, 397), 0xFF090909u);
    EXPECT_EQ(fbwin_info().width, 640) << "the window keeps its size";
}

}  // namespace
