// gfx_sdl_test.cpp - the SDL backend on SDL's "dummy" video driver: no
// display, but a real screen surface to read back, and a real event queue.
#include "presentation/gfx_sdl.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "presentation/gfxbackend.h"
#include "support/tempdir.h"
#include "support/testbackend.h"

namespace {

// Kept at file level so that the plain function below can count into it. It outlives a test, so
// SetUp sets it back to zero.
int close_requests = 0;
void count_close_request() { ++close_requests; }

// Each test gets its own temporary folder as program folder and a rebuilt backend list, but no
// open backend. A test then calls open_sdl, or load_backend when it wants to set options before
// the screen opens, and from there works through gfx_backend_slots.
class GfxSdlTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // SDL reads this variable when its video part starts, so it has to be set before a test
        // opens the backend.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        saved_exedir = exedir;
        // tmp.path() ends in a separator, which is cut off because exedir holds a folder name
        // without one.
        exedir = tmp.path().substr(0, tmp.path().size() - 1);  // no directx library here
        init_backend_list();
        close_requests = 0;
    }
    void TearDown() override {
        // The slots belong to whichever backend is current, so the settings are put back only
        // while that is SDL.
        if (current_backend() == &sdl_backend) {  // the backend's settings outlive a test
            set_option("z", "2");
            set_option("s", "0");
            gfx_backend_slots.gfx_setresizable(0);
            gfx_backend_slots.gfx_setwindowed(1);
        }
        // The slot is null when a test ended without a loaded backend. Closing comes before
        // SDL_Quit, while the SDL parts the backend uses are still running.
        if (gfx_backend_slots.gfx_close) gfx_backend_slots.gfx_close();
        SDL_Quit();  // the backend leaves the joystick part running; the next test starts afresh
        init_backend_list();
        exedir = saved_exedir;
        TempDirTest::TearDown();
    }
    // Opens through the normal search, so SDL is reached only after directx has failed to load. A
    // failed ASSERT here leaves this helper but not the calling test, which goes on to its next
    // line.
    void open_sdl() {
        init_backend(count_close_request, "icon");
        ASSERT_EQ(current_backend(), &sdl_backend);
    }
    static void set_option(const char* option, const char* argument) {
        gfx_backend_slots.gfx_setoption(option, argument);
    }
    // Queues a finished event, which SDL copies. A pushed event passes by SDL's own keyboard
    // handling, so the character and the modifiers are not worked out from the key and must be
    // given by the caller.
    static void push_key(SDLKey key, bool down, Uint16 unicode = 0, SDLMod mod = KMOD_NONE) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = key;
        ev.key.keysym.unicode = unicode;
        ev.key.keysym.mod = mod;
        SDL_PushEvent(&ev);
    }
    // Queued events reach the key, text and mouse states only once the backend works through the
    // queue, so this goes between pushing and reading.
    static void pump() { gfx_backend_slots.io_waitprocessing(); }
    std::string saved_exedir;
};

TEST_F(GfxSdlTest, OpensOnTheDummyDriverAfterDirectx) {
    open_sdl();
    // rfind with start 0 can match only at the very beginning, which makes this a prefix test.
    EXPECT_EQ(gfxbackendinfo.rfind("gfx_sdl \"SDL 1.2.", 0), 0u) << gfxbackendinfo;
    EXPECT_NE(gfxbackendinfo.find("Driver:dummy"), std::string::npos) << gfxbackendinfo;
    EXPECT_FALSE(wantpolling);
    EXPECT_EQ(gfx_backend_slots.gfx_printchar, nullptr);
    EXPECT_EQ(gfx_backend_slots.gfx_getversion(), 1);
}

TEST_F(GfxSdlTest, RejectedDirectxLibraryFallsBackToSdl) {
    // The copy takes the name directx is loaded under and lies in the folder exedir points to. It
    // must be there before open_sdl, which starts the search.
    std::filesystem::copy_file(std::string(test_backend_library_dir()) + "/gfx_test_v2.so", tmp.file("gfx_directx.so"));
    open_sdl();
    EXPECT_EQ(directx_backend.dylib, nullptr);
    EXPECT_NE(read_log().find("gfx_version: does not support v1--reports v2"), std::string::npos);
    EXPECT_EQ(gfxbackendinfo.rfind("gfx_sdl \"SDL 1.2.", 0), 0u) << gfxbackendinfo;
}

TEST_F(GfxSdlTest, ScreenFollowsThePageSize) {
    open_sdl();
    // One byte per pixel. At the default zoom of 2, the 330 by 210 page needs a 660 by 420 screen.
    std::vector<unsigned char> page(330 * 210, 5);
    gfx_backend_slots.gfx_showpage(page.data(), 330, 210);
    SDL_Surface* screen = SDL_GetVideoSurface();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 660);
    EXPECT_EQ(screen->h, 420);
    // The same buffer serves the smaller page, which reads 64000 of its 69300 bytes.
    gfx_backend_slots.gfx_showpage(page.data(), 320, 200);
    // The surface is fetched again because a change of video mode may replace it, leaving the
    // earlier pointer stale.
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
}

TEST_F(GfxSdlTest, GfxOptionChoosesSdl) {
    // The result counts the words used up, here the option and its argument.
    EXPECT_EQ(parse_gfx_option("gfx", "sdl"), 2);
    EXPECT_EQ(current_backend(), &sdl_backend);
    EXPECT_EQ(gfxbackend, "sdl");
    EXPECT_EQ(backend_try_order().front(), &sdl_backend);
}

TEST_F(GfxSdlTest, ZoomAndSmoothOptions) {
    ASSERT_TRUE(load_backend(&sdl_backend));
    // The options work on a loaded backend that has not been opened. The result is 2 when the
    // argument was used too, 1 for the option alone and 0 for an unknown option.
    auto opt = gfx_backend_slots.gfx_setoption;
    EXPECT_EQ(opt("z", "3"), 2);
    EXPECT_EQ(gfx_sdl_zoom(), 3);
    // A number outside 1 to 4 is still used up as the argument, whereas the "x" below is no number
    // and is left over, giving 1.
    EXPECT_EQ(opt("z", "5"), 2);
    EXPECT_EQ(gfx_sdl_zoom(), 3) << "out of range: kept";
    EXPECT_EQ(opt("zoom", "x"), 1);
    EXPECT_EQ(gfx_sdl_zoom(), 3);
    EXPECT_EQ(opt("s", ""), 1);
    EXPECT_TRUE(gfx_sdl_smooth());
    EXPECT_EQ(opt("s", "0"), 2);
    EXPECT_FALSE(gfx_sdl_smooth());
    EXPECT_EQ(opt("smooth", "1"), 2);
    EXPECT_TRUE(gfx_sdl_smooth());
    // Unlike zoom, an out-of-range number does not keep the old setting: smoothing was on from the
    // line before and is now off.
    EXPECT_EQ(opt("smooth", "2"), 2);
    EXPECT_FALSE(gfx_sdl_smooth());
    EXPECT_EQ(opt("depth", "8"), 0);
    EXPECT_EQ(opt("z", "2"), 2);
    EXPECT_STREQ(gfx_backend_slots.gfx_describe_options(),
                 "-z -zoom [1|2|3|4]  Scale screen to 1,2,3 or 4x normal size (2x default)\r\n"
                 "-s -smooth          Enable smoothing filter for zoom modes (default off)");
}

TEST_F(GfxSdlTest, ZoomedPageReadsBackInBlocks) {
    // Loading first fills the slots, so zoom and smoothing can be set before open_sdl. Opening
    // keeps them, which the 960 by 600 screen below confirms.
    ASSERT_TRUE(load_backend(&sdl_backend));
    set_option("z", "3");
    // Smoothing would blend neighbouring colours, and the exact comparison below would fail.
    set_option("s", "0");
    open_sdl();
    RGBcolor pal[256];
    // The members run blue, green, red. For no index are two of the three equal, so swapped
    // channels would show. Index 0, for example, has blue 90, green 255 and red 0.
    for (int i = 0; i < 256; ++i) pal[i] = {static_cast<uint8_t>(i ^ 0x5a), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 0};
    gfx_backend_slots.gfx_setpal(pal);
    std::vector<unsigned char> page(320 * 200);
    // Colours change by one with each step right or down, so a shift by a whole page pixel along
    // either axis is noticed.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) page[y * 320 + x] = static_cast<unsigned char>((x + y) % 256);
    gfx_backend_slots.gfx_showpage(page.data(), 320, 200);

    SDL_Surface* screen = SDL_GetVideoSurface();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->w, 960);
    ASSERT_EQ(screen->h, 600);
    // SDL allows direct access to the pixels of some surfaces only while they are locked.
    SDL_LockSurface(screen);
    int bpp = screen->format->BytesPerPixel;
    // Copies just the bytes of one pixel into a zeroed word. On a little-endian machine they land
    // at its low end, where SDL_GetRGB expects them.
    auto colour_at = [&](int x, int y) {
        const Uint8* p = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch + x * bpp;
        Uint32 v = 0;
        std::memcpy(&v, p, static_cast<size_t>(bpp));
        Uint8 r, g, b;
        SDL_GetRGB(v, screen->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    int wrong = 0;
    // Neither step is a multiple of 3, so the samples fall on all nine positions within the 3 by 3
    // blocks. Five wrong pixels end the search, to keep the output short.
    for (int y = 0; y < 600 && wrong < 5; y += 7)
        for (int x = 0; x < 960 && wrong < 5; x += 5) {
            // Dividing by the zoom gives the page pixel: screen pixel 10,14 comes from page pixel
            // 3,4 and should have colour 7.
            int c = (x / 3 + y / 3) % 256;
            std::array<int, 3> want = {pal[c].r, pal[c].g, pal[c].b};
            if (colour_at(x, y) != want) {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << "," << y << " should be colour " << c;
            }
        }
    SDL_UnlockSurface(screen);
}

TEST_F(GfxSdlTest, KeysBetweenReads) {
    open_sdl();
    push_key(SDLK_a, true);
    push_key(SDLK_a, false);
    push_key(SDLK_KP_ENTER, true);
    pump();
    int32_t keys[kKeyStateWords] = {};
    gfx_backend_slots.io_keybits(keys);
    // The index is the scancode, 30 for the letter a. Its release came before the read and must
    // not wipe out the press.
    EXPECT_EQ(keys[30], 2) << "pressed and released: a press, not down";
    EXPECT_EQ(keys[103], 2);
    gfx_backend_slots.io_keybits(keys);
    EXPECT_EQ(keys[30], 0) << "the press is reported once";
}

TEST_F(GfxSdlTest, TypedTextComesOutWhole) {
    open_sdl();
    std::u16string typed;
    // Forty characters are more than one read returns, so the text has to survive in the backend
    // between reads. After the 26th the letters start again at a.
    for (int i = 0; i < 40; ++i) {
        char16_t ch = static_cast<char16_t>('a' + i % 26);
        typed += ch;
        push_key(static_cast<SDLKey>('a' + i % 26), true, ch);
    }
    pump();
    std::u16string read;
    for (int round = 0; round < 4; ++round) {
        uint16_t buf[32];
        // The size is given in bytes, 64 for 32 words, one of which is the closing zero. The reads
        // bring 31 characters, then 9, then none, and the loop below relies on that zero.
        gfx_backend_slots.io_textinput(buf, sizeof buf);  // at most 31 characters a read
        for (int i = 0; buf[i]; ++i) read += static_cast<char16_t>(buf[i]);
    }
    EXPECT_EQ(read, typed);
}

TEST_F(GfxSdlTest, KeysTypedWithCtrlAreNoText) {
    open_sdl();
    // The compatibility library hands out the plain letter with Ctrl held.
    push_key(SDLK_c, true, 'c', KMOD_LCTRL);
    push_key(SDLK_x, true, 'x', KMOD_RCTRL);
    push_key(SDLK_d, true, 'd');
    // The text comes from the character in the event, not from the key e, and Shift does not hold
    // it back.
    push_key(SDLK_e, true, 0xe9, KMOD_LSHIFT);
    pump();
    uint16_t buf[32];
    gfx_backend_slots.io_textinput(buf, sizeof buf);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buf)), u"d\u00e9");
    int32_t keys[kKeyStateWords] = {};
    gfx_backend_slots.io_keybits(keys);
    EXPECT_EQ(keys[46], 2) << "Ctrl+C still reaches the key states";
}

TEST_F(GfxSdlTest, PresentsLogNoPaletteFailure) {
    open_sdl();
    RGBcolor pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), static_cast<uint8_t>(255 - i), 0};
    std::vector<unsigned char> page(320 * 200, 9);
    // Three presents follow one palette change, so a failure in any of them would be in the log by
    // the time it is searched.
    gfx_backend_slots.gfx_setpal(pal);
    for (int i = 0; i < 3; ++i) gfx_backend_slots.gfx_showpage(page.data(), 320, 200);
    EXPECT_EQ(read_log().find("SDL_SetColors failed"), std::string::npos) << read_log();
}

TEST_F(GfxSdlTest, PaletteFailureLoggedOncePerStart) {
    open_sdl();
    // An 8-bit surface carries a palette and a 32-bit one does not, so SDL_SetColors works on the
    // first and fails on the second.
    SDL_Surface* eight = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 8, 0, 0, 0, 0);
    SDL_Surface* truecolour = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_TRUE(eight && truecolour);
    RGBcolor pal[256] = {};
    pal[3] = {10, 20, 30, 0};
    gfx_backend_slots.gfx_setpal(pal);
    EXPECT_TRUE(gfx_sdl_set_surface_colours(eight));
    // The first member, 10, arrives as blue and the third, 30, as red.
    EXPECT_EQ(eight->format->palette->colors[3].r, 30);
    EXPECT_EQ(eight->format->palette->colors[3].b, 10);
    EXPECT_FALSE(gfx_sdl_set_surface_colours(truecolour)) << "no palette to hold the colours";
    EXPECT_FALSE(gfx_sdl_set_surface_colours(truecolour));
    std::string log = read_log();
    const std::string message = "gfx_sdl_8bit_update_screen: SDL_SetColors failed: ";
    size_t first = log.find(message);
    ASSERT_NE(first, std::string::npos) << log;
    // The search starts at the message itself, so an earlier line that mentions a palette cannot
    // satisfy it.
    EXPECT_NE(log.find("palette", first), std::string::npos) << "says why, not an earlier SDL error\n" << log;
    EXPECT_EQ(log.find(message, first + 1), std::string::npos) << "logged once, not per present\n" << log;
    SDL_FreeSurface(eight);
    SDL_FreeSurface(truecolour);
}

TEST_F(GfxSdlTest, ClickBetweenReads) {
    open_sdl();
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    // SDL numbers the right button 3, while the backend reports it as bit 1, value 2.
    ev.button.button = SDL_BUTTON_RIGHT;
    ev.button.state = SDL_PRESSED;
    SDL_PushEvent(&ev);
    pump();
    // The 77 is a marker that shows whether the call touches the wheel word.
    int32_t x, y, wheel = 77, buttons, clicks;
    gfx_backend_slots.io_mousebits(&x, &y, &wheel, &buttons, &clicks);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(buttons & 2, 2);
    EXPECT_EQ(wheel, 77) << "the wheel word is not written";
    // The first read took the click with it.
    gfx_backend_slots.io_mousebits(&x, &y, &wheel, &buttons, &clicks);
    EXPECT_EQ(clicks, 0);
}

TEST_F(GfxSdlTest, CloseRequestsAndAltEnter) {
    open_sdl();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Alt+F4 asks for closing just as SDL_QUIT does, so the two events together make two requests.
    push_key(SDLK_F4, true, 0, KMOD_LALT);
    pump();
    EXPECT_EQ(close_requests, 2);
    int32_t keys[kKeyStateWords] = {};
    gfx_backend_slots.io_keybits(keys);
    EXPECT_EQ(keys[62], 2) << "Alt+F4 stays in the key states";

    // Alt on either side works. No release is sent between the two presses, so each key-down event
    // switches the mode by itself.
    push_key(SDLK_RETURN, true, 0, KMOD_RALT);
    pump();
    EXPECT_FALSE(gfx_sdl_windowed());
    push_key(SDLK_RETURN, true, 0, KMOD_LALT);
    pump();
    EXPECT_TRUE(gfx_sdl_windowed());
}

TEST_F(GfxSdlTest, ResizeOnlyWhenResizable) {
    open_sdl();
    SDL_Event ev{};
    ev.type = SDL_VIDEORESIZE;
    // Odd sizes make the rounding visible at zoom 2.
    ev.resize.w = 801;
    ev.resize.h = 601;
    SDL_PushEvent(&ev);
    pump();
    int32_t w = -1, h = -1;
    // The resize was dropped while the window was not resizable: nothing is reported and the
    // caller's values stay at -1.
    EXPECT_EQ(gfx_backend_slots.gfx_getresize(&w, &h), 0);
    EXPECT_EQ(w, -1);
    gfx_backend_slots.gfx_setresizable(1);
    SDL_PushEvent(&ev);
    pump();
    // -1 announces a new size, in page pixels. It is handed out once, and the next call returns 0.
    EXPECT_EQ(gfx_backend_slots.gfx_getresize(&w, &h), -1);
    EXPECT_EQ(w, 401);  // 801 / 2 rounded
    EXPECT_EQ(h, 301);
    EXPECT_EQ(gfx_backend_slots.gfx_getresize(&w, &h), 0);
    gfx_backend_slots.gfx_setresizable(0);
}

TEST_F(GfxSdlTest, NoJoystickHere) {
    open_sdl();
    int32_t b = 0, x = 0, y = 0;
    // Valid numbers run from 0 to the count less one. These two lie just outside, so the test
    // holds whatever is plugged in.
    EXPECT_EQ(gfx_backend_slots.io_readjoysane(-1, &b, &x, &y), 0);
    EXPECT_EQ(gfx_backend_slots.io_readjoysane(SDL_NumJoysticks(), &b, &x, &y), 0);
}

}  // namespace
