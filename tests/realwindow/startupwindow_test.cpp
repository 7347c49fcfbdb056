// startupwindow_test.cpp - the start-up error window in a real X window, on
// a private Xvfb display: it shows the text and waits for one key
#include "ui/startupwindow.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "support/tempdir.h"

// The X headers come last: they define macros that clash with names in the
// test library.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class StartupWindowTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const char* name = std::getenv("DISPLAY");
        ASSERT_TRUE(name && *name) << "no DISPLAY: ctest runs these tests through tools/with_xvfb.sh";
        xdisplay = XOpenDisplay(nullptr);
        ASSERT_NE(xdisplay, nullptr);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        startup_window_close();
        if (xdisplay) XCloseDisplay(xdisplay);
        TempDirTest::TearDown();
    }
    // The window SDL opened, given the input focus as a user's click would.
    Window focus_window() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_EQ(SDL_GetWMInfo(&info), 1) << SDL_GetError();
        Window w = info.info.x11.window;
        XSync(info.info.x11.display, False);
        XSetInputFocus(xdisplay, w, RevertToParent, CurrentTime);
        XSync(xdisplay, False);
        return w;
    }
    Display* xdisplay = nullptr;
};

TEST_F(StartupWindowTest, ShowsTheTextAndWaitsForAKey) {
    ASSERT_TRUE(startup_window_open("Unknown option -zz\nUse -help for the options."));
    Window w = focus_window();

    // The text is on the window: light grey ink on black, in the first lines only.
    XImage* image = XGetImage(xdisplay, w, 0, 0, 640, 480, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int ink_top = 0, ink_below = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (XGetPixel(image, x, y) != 0) (y < 28 ? ink_top : ink_below)++;
    XDestroyImage(image);
    EXPECT_GT(ink_top, 100);
    EXPECT_EQ(ink_below, 0);

    // A watchdog closes the window should the key never arrive, so a failure
    // cannot hang the run.
    std::atomic<bool> done{false}, timed_out{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done) {
            timed_out = true;
            SDL_Event quit;
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    XTestFakeKeyEvent(xdisplay, XKeysymToKeycode(xdisplay, XK_space), True, CurrentTime);
    XTestFakeKeyEvent(xdisplay, XKeysymToKeycode(xdisplay, XK_space), False, CurrentTime);
    XSync(xdisplay, False);
    startup_window_wait_key();
    done = true;
    watchdog.join();
    EXPECT_FALSE(timed_out) << "the key press did not end the wait";
    startup_window_close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window is gone with its video subsystem";
}

TEST_F(StartupWindowTest, DummyDriverShowsNothing) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_FALSE(startup_window_open("x"));
    startup_error_window("x");  // returns at once
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(StartupWindowLines, WrapsAndCuts) {
    EXPECT_EQ(startup_window_lines("a\r\nb"), "a\nb");
    EXPECT_EQ(startup_window_lines(std::string(80, 'x')), std::string(78, 'x') + "\n" + "xx");
    std::string many;
    for (int i = 0; i < 60; ++i) many += std::to_string(i) + "\n";
    const std::string shown = startup_window_lines(many);
    EXPECT_EQ(shown.substr(shown.size() - 3), "\n45") << "46 lines fit";
}

}  // namespace
