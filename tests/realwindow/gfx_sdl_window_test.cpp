// gfx_sdl_window_test.cpp - the SDL backend in a real X window, on a
// private Xvfb display (tools/with_xvfb.sh starts one for each case). The
// pointer and the keys move through the XTest extension, as the server
// would see a user move them; the window's pixels are read back from the
// server.
#include "presentation/gfx_sdl.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "presentation/gfxbackend.h"
#include "support/tempdir.h"

// The X headers come last: they define macros (None, Bool, True) that clash
// with names in the test library.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

void no_close_request() {}

using Point = std::pair<int, int>;

class SdlWindowTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const char* name = std::getenv("DISPLAY");
        ASSERT_TRUE(name && *name) << "no DISPLAY: these tests need an X server; ctest runs them through "
                                      "tools/with_xvfb.sh, which starts one";
        xdisplay = XOpenDisplay(nullptr);
        ASSERT_NE(xdisplay, nullptr) << "cannot open the X display " << name;
        int event_base, error_base, major, minor;
        ASSERT_TRUE(XTestQueryExtension(xdisplay, &event_base, &error_base, &major, &minor))
            << "the X server has no XTest extension";

        setenv("SDL_VIDEODRIVER", "x11", 1);
        saved_exedir = exedir;
        exedir = tmp.path().substr(0, tmp.path().size() - 1);  // no directx library here
        init_backend_list();
        init_backend(no_close_request, "icon");
        ASSERT_EQ(current_backend(), &sdl_backend) << gfxbackendinfo;
        ASSERT_NE(gfxbackendinfo.find("Driver:x11"), std::string::npos) << gfxbackendinfo;
        std::vector<unsigned char> page(320 * 200, 0);
        gfx_backend_slots.gfx_showpage(page.data(), 320, 200);

        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWMInfo(&info), 1) << SDL_GetError();
        sdl_xdisplay = info.info.x11.display;
        window = info.info.x11.window;
        Window child;
        XTranslateCoordinates(xdisplay, window, DefaultRootWindow(xdisplay), 0, 0, &origin_x, &origin_y, &child);
        // The user clicks the window: it has the input focus.
        XSetInputFocus(xdisplay, window, RevertToParent, CurrentTime);
        move_pointer(10, 10);
        ASSERT_NE(SDL_GetAppState() & SDL_APPINPUTFOCUS, 0) << "the window did not get the input focus";
    }

    void TearDown() override {
        if (current_backend() == &sdl_backend && gfx_backend_slots.io_mouserect) {
            gfx_backend_slots.io_mouserect(-1, -1, -1, -1);  // a grab outlives a test
            gfx_backend_slots.gfx_close();
        }
        SDL_Quit();
        init_backend_list();
        if (xdisplay) XCloseDisplay(xdisplay);
        if (!saved_exedir.empty()) exedir = saved_exedir;
        TempDirTest::TearDown();
    }

    // Every request so far has reached the server, SDL's connection has read
    // every event the server sent it, and the backend has taken them.
    void settle() {
        XSync(xdisplay, False);
        XSync(sdl_xdisplay, False);
        gfx_backend_slots.io_waitprocessing();
    }

    // Window pixels, as the user moves the pointer there.
    void move_pointer(int x, int y) {
        XTestFakeMotionEvent(xdisplay, -1, origin_x + x, origin_y + y, CurrentTime);
        settle();
    }

    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(xdisplay, XKeysymToKeycode(xdisplay, sym), down ? True : False, CurrentTime);
    }

    // The backend's pointer, in page pixels.
    static Point mouse() {
        int32_t x = -1, y = -1, wheel = 0, buttons = 0, clicks = 0;
        gfx_backend_slots.io_mousebits(&x, &y, &wheel, &buttons, &clicks);
        return {x, y};
    }

    Display* xdisplay = nullptr;
    Display* sdl_xdisplay = nullptr;
    Window window = 0;
    int origin_x = 0, origin_y = 0;
    std::string saved_exedir;
};

// The window is 640 x 400: the 320 x 200 page at the default zoom of 2.
TEST_F(SdlWindowTest, FreePointerReadsWhereItIs) {
    const struct {
        Point window, page;
    } cases[] = {
        {{100, 60}, {50, 30}}, {{301, 199}, {150, 99}}, {{639, 399}, {319, 199}}, {{0, 0}, {0, 0}}, {{7, 395}, {3, 197}},
    };
    for (const auto& c : cases) {
        move_pointer(c.window.first, c.window.second);
        EXPECT_EQ(mouse(), c.page) << "pointer at " << c.window.first << "," << c.window.second;
    }
}

TEST_F(SdlWindowTest, ReleasedPointerFollowsThePointerAgain) {
    move_pointer(100, 60);
    gfx_backend_slots.io_mouserect(0, 319, 0, 199);
    settle();
    EXPECT_EQ(mouse(), Point(50, 30)) << "the grab starts where the pointer was";
    move_pointer(320 + 40, 200 + 20);  // the grab keeps the real pointer at the centre
    EXPECT_EQ(mouse(), Point(70, 40));

    gfx_backend_slots.io_mouserect(-1, -1, -1, -1);
    settle();
    EXPECT_EQ(mouse(), Point(70, 40)) << "released where the virtual pointer was";
    move_pointer(500, 300);
    EXPECT_EQ(mouse(), Point(250, 150));
    move_pointer(20, 380);
    EXPECT_EQ(mouse(), Point(10, 190));
}

TEST_F(SdlWindowTest, GrabbedPointerStaysInItsRectangle) {
    move_pointer(300, 200);
    gfx_backend_slots.io_mouserect(10, 10, 5, 6);
    settle();
    // Outside the middle quarter the real pointer goes back to the centre.
    const Point moves[] = {{380, 240}, {250, 160}, {330, 205}, {620, 390}, {399, 249}, {5, 5}, {241, 151}};
    for (const Point& m : moves) {
        move_pointer(m.first, m.second);
        Point p = mouse();
        EXPECT_EQ(p.first, 10) << "pointer moved to " << m.first << "," << m.second;
        EXPECT_TRUE(p.second == 5 || p.second == 6) << p.second;
    }
}

TEST_F(SdlWindowTest, PaletteReachesTheWindowWithoutErrors) {
    RGBcolor pal[256];
    for (int i = 0; i < 256; ++i)
        pal[i] = {static_cast<uint8_t>(i ^ 0x5a), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 0};
    gfx_backend_slots.gfx_setpal(pal);
    std::vector<unsigned char> page(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) page[y * 320 + x] = static_cast<unsigned char>((x + 3 * y) % 256);
    for (int i = 0; i < 3; ++i) gfx_backend_slots.gfx_showpage(page.data(), 320, 200);
    settle();

    XImage* image = XGetImage(xdisplay, window, 0, 0, 640, 400, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<int>((pixel >> shift) & mask);
    };
    int wrong = 0;
    for (int y = 0; y < 400 && wrong < 5; y += 7)
        for (int x = 0; x < 640 && wrong < 5; x += 5) {
            unsigned long p = XGetPixel(image, x, y);
            const RGBcolor& want = pal[(x / 2 + 3 * (y / 2)) % 256];
            if (channel(p, image->red_mask) != want.r || channel(p, image->green_mask) != want.g ||
                channel(p, image->blue_mask) != want.b) {
                ++wrong;
                ADD_FAILURE() << "window pixel " << x << "," << y << " is " << std::hex << p;
            }
        }
    XDestroyImage(image);
    EXPECT_EQ(read_log().find("SDL_SetColors failed"), std::string::npos) << read_log();
}

TEST_F(SdlWindowTest, KeysTypedWithCtrlAreNoText) {
    gfx_backend_slots.io_enable_textinput(1);
    uint16_t buf[32];
    gfx_backend_slots.io_textinput(buf, sizeof buf);  // nothing left from before
    key(XK_Control_L, true);
    key(XK_c, true);
    key(XK_c, false);
    key(XK_Control_L, false);
    key(XK_d, true);
    key(XK_d, false);
    settle();
    gfx_backend_slots.io_textinput(buf, sizeof buf);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buf)), u"d");
    int32_t keys[kKeyStateWords] = {};
    gfx_backend_slots.io_keybits(keys);
    EXPECT_EQ(keys[46], 2) << "Ctrl+C still reaches the key states";
    EXPECT_EQ(keys[32], 2);
}

}  // namespace
