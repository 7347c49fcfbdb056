// gfx_fb_test.cpp - the frame-buffer backend over the off-screen window,
// chosen and opened through the backend list; at the end, with the real
// key-poll thread reading it.
#include "presentation/gfx_fb.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/gamestate.h"
#include "foundation/hirestimer.h"
#include "foundation/services.h"
#include "presentation/blit8.h"
#include "presentation/fbwindow.h"
#include "presentation/frame.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/mouse.h"
#include "presentation/presentationhooks.h"
#include "presentation/textinput.h"
#include "presentation/videopages.h"
#include "support/inputfixture.h"
#include "support/tempdir.h"
#include "support/testbackend.h"

namespace {

// Checks the frame-buffer backend by calling its slots and reading back what reached the
// off-screen window. The base fixture resets window, backend and backend list around a test, and
// its helpers choose fb, set switches, open it and compare window pixels with page pixels.
// Switches have to come after choosing fb and before opening it. Injected input waits in the
// window until a poll or a key update takes it. The last fixture adds the real poll thread, which
// takes turns with the test through round counters guarded by step_mutex.
int close_requests = 0;
// Handed to the backend as its close callback; it merely counts, so a test can tell one request
// from two and nothing exits.
void count_close_request() { ++close_requests; }

// Gives each index from 0 to 255 a colour of its own, with three different formulas for the
// channels, so a wrong index or swapped channels show up. Index 7 gives 7, 248 and 93.
RGBcolor test_colour(int i) {
    return {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i ^ 0x5a), 0};
}

// The same colour as a 32-bit window pixel: 0xFF in the top byte, then red, green and blue. At
// depth 8 the window's palette entries lack the top byte, so tests mask it off.
uint32_t shown_colour(int i) {
    RGBcolor c = test_colour(i);
    return 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// A page whose every pixel differs from its neighbours and is never 0.
std::vector<uint8_t> test_page(int w, int h) {
    std::vector<uint8_t> page(static_cast<size_t>(w) * h);
    // A step right adds 1 and a step down adds 7, modulo 250. Pixel 319,199 gives (319 + 1393) %
    // 250 + 1 = 213. The final + 1 keeps 0 free to mean a window pixel that was not drawn.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) page[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x + 7 * y) % 250 + 1);
    return page;
}

// Base of all the fixtures here. It opens no window itself, so a test can still set switches or
// look at the state before init.
class GfxFbTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        saved_exedir = exedir;
        exedir = tmp.path().substr(0, tmp.path().size() - 1);  // no directx library here
        fbwin_reset();
        gfx_fb_reset();
        init_backend_list();
        close_requests = 0;
    }
    void TearDown() override {
        reset_resolution();  // a test may have made the window resizable
        // The teardown lets go of the backend before it resets the window that the backend draws
        // to.
        init_backend_list();
        gfx_fb_reset();
        fbwin_reset();
        exedir = saved_exedir;
        TempDirTest::TearDown();
    }
    // Binds fb's functions to the slots without opening a window. The 2 says that the name and its
    // argument were both used.
    static void choose_fb() { ASSERT_EQ(parse_gfx_option("gfx", "fb"), 2); }
    // A command-line switch: the graphics options first, then the backend's.
    static int option(const char* name, const char* argument) {
        int used = parse_gfx_option(name, argument);
        // The backend sees a switch only if the graphics options did not use it; 0 means that
        // neither knew it.
        return used ? used : gfx_backend_slots.gfx_setoption(name, argument);
    }
    // Opens with the counting close callback, and checks that fb is the backend in use so that no
    // test goes on with another.
    static void open_fb() {
        init_backend(count_close_request, "icon");
        ASSERT_EQ(current_backend(), &fb_backend);
    }
    // A fresh fb opened with these switches, with the test palette.
    static void reopen(const char* zoom, const char* depth, const char* border) {
        // An opened backend refuses switches, so its state has to be reset before the new ones are
        // given.
        gfx_fb_reset();
        init_backend_list();
        choose_fb();
        option("z", zoom);
        option("d", depth);
        option("b", border);
        open_fb();
        set_test_palette();
    }
    static void set_test_palette() {
        RGBcolor pal[256];
        for (int i = 0; i < 256; ++i) pal[i] = test_colour(i);
        gfx_backend_slots.gfx_setpal(pal);
    }
    // The page is handed over as packed rows, so its width is also the distance between rows.
    static void show(const std::vector<uint8_t>& page, int w, int h) {
        gfx_backend_slots.gfx_showpage(page.data(), w, h);
    }
    // Every shown pixel inside the window is the page pixel it zooms from.
    static int wrong_pixels(const std::vector<uint8_t>& page, int page_w, int zoom, int offset, int shown_w,
                            int shown_h, bool depth32) {
        int wrong = 0;
        for (int y = 0; y < shown_h * zoom; ++y)
            for (int x = 0; x < shown_w * zoom; ++x) {
                // Integer division maps a zoom x zoom block of window pixels to one page pixel: at
                // zoom 2, x = 638 and 639 both give 319. Rows are page_w apart even when fewer
                // columns are shown.
                int c = page[static_cast<size_t>(y / zoom) * page_w + x / zoom];
                // At depth 32 the window holds finished colours; otherwise it holds the palette
                // index itself.
                uint32_t want = depth32 ? shown_colour(c) : static_cast<uint32_t>(c);
                // The first four wrong pixels are reported one by one and the rest are just
                // counted, so a fully wrong image does not flood the output.
                if (fbwin_last_pixel(x, y + offset) != want && ++wrong < 5)
                    ADD_FAILURE() << "window pixel " << x << "," << y + offset;
            }
        return wrong;
    }
    // The words start at zero for each call, so a nonzero word was set by this update and is not
    // left from an earlier one.
    static std::vector<int32_t> update_keys() {
        std::vector<int32_t> keys(kKeyStateWords, 0);
        gfx_backend_slots.io_updatekeys(keys.data());
        return keys;
    }
    std::string saved_exedir;
};

TEST_F(GfxFbTest, BindsAsThePollingFallback) {
    choose_fb();
    EXPECT_EQ(gfxbackend, "fb");
    EXPECT_TRUE(wantpolling);
    const GfxBackendOps& s = gfx_backend_slots;
    EXPECT_EQ(s.gfx_printchar, nullptr);
    EXPECT_EQ(s.io_enable_textinput != nullptr && s.gfx_getresize != nullptr && s.gfx_setresizable != nullptr, true)
        << "the change defaults stay";
    // Both sizes are given valid addresses; the 0 that comes back means there is no resize to
    // report.
    int32_t w = 1, h = 1;
    EXPECT_EQ(s.gfx_getresize(&w, &h), 0);
    EXPECT_EQ(s.gfx_getversion(), 1);
    EXPECT_EQ(s.gfx_screenshot("x.bmp"), 0);
    open_fb();
    EXPECT_EQ(gfxbackendinfo, "gfx_fb \"8bpp, " + fbwin_driver_name() + " driver\"");
    EXPECT_TRUE(fbwin_info().open);
}

TEST_F(GfxFbTest, InfoTextIsCutToTheBufferLength) {
    choose_fb();
    char info[16];
    // The filler makes a missing terminator visible. The length 4 counts characters without the
    // terminator, so five bytes are written and the buffer must be larger than the length passed.
    std::memset(info, 'x', sizeof info);
    ASSERT_EQ(gfx_backend_slots.gfx_init(count_close_request, "", info, 4), 1);
    EXPECT_STREQ(info, "8bpp");
}

TEST_F(GfxFbTest, OptionsBeforeInit) {
    choose_fb();
    // The field used is the expected result: 2 for switch and argument, 1 for the switch alone, 0
    // for a switch fb does not know. A number out of range still counts as used, while "game.rpg"
    // is no number and is left for the next option.
    struct Case { const char* name; const char* argument; int used; };
    const Case cases[] = {
        {"z", "3", 2}, {"zoom", "9", 2}, {"z", "game.rpg", 1}, {"d", "32", 2}, {"depth", "16", 2},
        {"b", "1", 2}, {"border", "", 1}, {"s", "0", 2}, {"smooth", "-1", 2}, {"q", "1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfx_backend_slots.gfx_setoption(c.name, c.argument), c.used) << c.name << " " << c.argument;
    EXPECT_STREQ(gfx_backend_slots.gfx_describe_options(),
                 "-z -zoom [1|2|3|4]  Scale screen to 1,2,3 or 4x normal size (2x default)\r\n"
                 "-b -border [0|1]    Add a letterbox border (default off)\r\n"
                 "-d -depth [8|32]    Set color bit-depth (default 8-bit)\r\n"
                 "-s -smooth          Enable smoothing filter for zoom modes (default off)");
    open_fb();
    FbWindowInfo info = fbwin_info();
    EXPECT_EQ(info.width, 960) << "zoom 3 kept; 9 ignored";
    EXPECT_EQ(info.depth, 8) << "16 is no depth of ours";
    // Once the window is open all of these switches give 0, even the valid ones.
    for (const Case& c : cases) EXPECT_EQ(gfx_backend_slots.gfx_setoption(c.name, c.argument), 0) << "after init";
}

TEST_F(GfxFbTest, WindowSizeAndBorderByZoom) {
    // The offset is the window row where the page begins. At zoom 2 the border adds 20 rows above
    // and below, 400 + 40 = 440. Zoom 1 at depth 32 gets a 240-row window with the page from row
    // 10 even without a border, and zooms 3 and 4 leave the border out.
    struct Case { const char* zoom; const char* depth; const char* border; int w, h, offset; };
    const Case cases[] = {
        {"1", "8", "0", 320, 200, 0},  {"1", "8", "1", 320, 220, 10}, {"1", "32", "0", 320, 240, 10},
        {"2", "8", "0", 640, 400, 0},  {"2", "8", "1", 640, 440, 20}, {"2", "32", "1", 640, 440, 20},
        {"3", "8", "1", 960, 600, 0},  {"4", "32", "1", 1280, 800, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("zoom ") + c.zoom + " depth " + c.depth + " border " + c.border);
        reopen(c.zoom, c.depth, c.border);
        FbWindowInfo info = fbwin_info();
        EXPECT_EQ(info.width, c.w);
        EXPECT_EQ(info.height, c.h);
        std::vector<uint8_t> page = test_page(320, 200);
        show(page, 320, 200);
        bool depth32 = std::string(c.depth) == "32";
        int zoom = c.zoom[0] - '0';
        EXPECT_EQ(wrong_pixels(page, 320, zoom, c.offset, 320, 200, depth32), 0);
        if (c.offset > 0) {
            // The row just above the page is tested; page pixels are nonzero, so a page drawn one
            // row too high would be caught.
            EXPECT_EQ(fbwin_last_pixel(0, c.offset - 1), 0u) << "the border stays clear";
        }
    }
}

TEST_F(GfxFbTest, ZoomFirstThenGfxOptionOrder) {
    choose_fb();
    // The border is accepted while the zoom is still 2. The later switch to zoom 3 has to cancel
    // it, so the window is 600 rows high and the page starts at row 0.
    EXPECT_EQ(option("b", "1"), 2);
    EXPECT_EQ(option("z", "3"), 2);
    open_fb();
    EXPECT_EQ(fbwin_info().width, 960);
    EXPECT_EQ(fbwin_info().height, 600);
    std::vector<uint8_t> page = test_page(320, 200);
    show(page, 320, 200);
    EXPECT_EQ(fbwin_last_pixel(0, 0), page[0]) << "border off at zoom 3";
}

TEST_F(GfxFbTest, SmoothingReachesTheZoom) {
    choose_fb();
    option("s", "1");
    open_fb();
    std::vector<uint8_t> page(320 * 200, 0);
    for (int i = 0; i < 200; ++i) page[static_cast<size_t>(i) * 320 + i] = 9;  // a diagonal edge
    show(page, 320, 200);
    std::vector<uint8_t> want(640 * 400);
    // The expected image comes from calling the zoom routine directly with factor 2 and smoothing
    // on. The test thus checks that the switch arrives there, not what the filter draws.
    zoom_8bit(page.data(), want.data(), 320, 200, 640, 2, 1);
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (fbwin_last_pixel(x, y) != want[static_cast<size_t>(y) * 640 + x]) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(GfxFbTest, Depth24IsAcceptedButShowsNothing) {
    choose_fb();
    option("d", "24");
    open_fb();
    EXPECT_EQ(fbwin_info().depth, 24);
    std::vector<uint8_t> page = test_page(320, 200);
    show(page, 320, 200);
    show(page, 320, 200);
    std::string log = read_log();
    size_t first = log.find("gfx_fb_showpage: depth 24");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("gfx_fb_showpage: depth 24", first + 1), std::string::npos) << "logged on every present";
    for (uint8_t b : fbwin_last_image()) ASSERT_EQ(b, 0);
    // Both presents are still copied to the window, although no pixel was drawn.
    EXPECT_EQ(fbwin_info().copies, 2);
}

// The window keeps its size while the page grows: only the part that fits
// is shown (a sanitizer build catches any write past the buffer).
TEST_F(GfxFbTest, LargerPageShowsItsTopLeftInsideTheBuffer) {
    // Here shown_w and shown_h are the part of the 330 x 210 page that fits. At zoom 2 without a
    // border that is 640 / 2 = 320 columns and 400 / 2 = 200 rows.
    struct Case { const char* zoom; const char* depth; const char* border; int offset, shown_w, shown_h; };
    const Case cases[] = {
        {"2", "8", "0", 0, 320, 200},
        {"2", "32", "1", 20, 320, 210},  // (440 - 20) / 2 rows fit
        {"1", "32", "0", 10, 320, 210},
        {"3", "8", "0", 0, 320, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("zoom ") + c.zoom + " depth " + c.depth + " border " + c.border);
        reopen(c.zoom, c.depth, c.border);
        std::vector<uint8_t> page = test_page(330, 210);
        show(page, 330, 210);
        int zoom = c.zoom[0] - '0';
        // The page is 330 wide while 320 columns are compared, so a backend that took the shown
        // width as the row distance would fail from the second row on.
        EXPECT_EQ(wrong_pixels(page, 330, zoom, c.offset, c.shown_w, c.shown_h, std::string(c.depth) == "32"), 0);
    }
}

TEST_F(GfxFbTest, ResizedCoreWindowPresentsInsideTheBuffer) {
    choose_fb();
    option("d", "32");
    init_graphics();
    ASSERT_EQ(current_backend(), &fb_backend);
    set_resizable(-1, -1);
    set_window_size(330, 210);
    // The page has to take the new window size before it is looked up and filled.
    resizepage(vpage);
    Frame* f = vpages[static_cast<size_t>(vpage)];
    ASSERT_EQ(f->w, 330);
    for (int y = 0; y < f->h; ++y)
        for (int x = 0; x < f->w; ++x) f->image[y * f->pitch + x] = static_cast<uint8_t>((x + 7 * y) % 250 + 1);
    MasterPalette pal;
    for (int i = 0; i < 256; ++i) pal[i] = test_colour(i);
    setpal(pal);
    present_page(vpage);
    // Window pixel 639,399 at zoom 2 is page pixel 319,199, the last one that fits into the
    // unchanged 640 x 400 buffer.
    EXPECT_EQ(fbwin_last_pixel(639, 399), shown_colour((319 + 7 * 199) % 250 + 1));
    EXPECT_EQ(fbwin_last_pixel(0, 0), shown_colour(1));
    close_graphics();
}

TEST_F(GfxFbTest, PaletteGoesToTheWindowAtDepth8) {
    choose_fb();
    // Set while no window exists, so the backend has to keep the colours and send them when it
    // opens.
    set_test_palette();
    open_fb();
    EXPECT_EQ(fbwin_palette_entry(7), shown_colour(7) & 0xFFFFFF);
    // A mode change sends the palette again from the colour table.
    fbwin_set_palette(7, 0, 0, 0);
    // Zero asks for full screen and any other value for a window, as the 5 further down shows. A
    // real change opens the window a second time, and that must bring back entry 7, blanked just
    // above.
    gfx_backend_slots.gfx_setwindowed(0);
    FbWindowInfo info = fbwin_info();
    EXPECT_EQ(info.opens, 2);
    EXPECT_TRUE(info.fullscreen);
    EXPECT_FALSE(info.pointer_visible) << "full screen hides the pointer";
    EXPECT_EQ(fbwin_palette_entry(7), shown_colour(7) & 0xFFFFFF);
    gfx_backend_slots.gfx_setwindowed(0);
    EXPECT_EQ(fbwin_info().opens, 2) << "no change, no new mode";
    gfx_backend_slots.gfx_setwindowed(5);
    EXPECT_FALSE(fbwin_info().fullscreen);
    EXPECT_TRUE(fbwin_info().pointer_visible);
}

TEST_F(GfxFbTest, WindowedBeforeInitOnlyRemembers) {
    choose_fb();
    // The result 1 means that the switch takes no argument. Full screen is noted for the later
    // open, which then happens once and directly in that mode.
    EXPECT_EQ(parse_gfx_option("f", ""), 1);
    EXPECT_FALSE(fbwin_info().open);
    open_fb();
    EXPECT_TRUE(fbwin_info().fullscreen);
    EXPECT_EQ(fbwin_info().opens, 1);
}

TEST_F(GfxFbTest, TitleAndWindowState) {
    choose_fb();
    open_fb();
    gfx_backend_slots.gfx_windowtitle("A game");
    EXPECT_EQ(fbwin_info().title, "A game");
    WindowState* ws = gfx_backend_slots.gfx_getwindowstate();
    EXPECT_EQ(ws->focused, 1);
    EXPECT_EQ(ws->minimised, 0);
}

TEST_F(GfxFbTest, PresentShowsAFrameThroughItsPalette) {
    choose_fb();
    option("d", "32");
    open_fb();
    Frame* base = frame_new(320, 200, 1, true);
    Frame* f = frame_new_view(base, 10, 0, 100, 50);  // rows further apart than its width
    ASSERT_NE(f, nullptr);
    // Column 13 of the base is column 3 of the view, which starts at column 10. At zoom 2 view
    // pixel 3,5 appears at window pixel 6,10.
    base->image[5 * base->pitch + 13] = 42;
    RGBcolor pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = test_colour(i);
    gfx_backend_slots.gfx_present(f, pal);
    EXPECT_EQ(fbwin_last_pixel(6, 10), shown_colour(42));
    EXPECT_EQ(fbwin_last_pixel(0, 0), shown_colour(0));
    // The view is 100 wide, so at zoom 2 its last column is 199 and column 200 is the first one
    // left undrawn.
    EXPECT_EQ(fbwin_last_pixel(200, 0), 0u) << "only the frame's part of the window is drawn";
    // The view goes first, since it shows the pixels of the base frame.
    frame_unload(&f);
    frame_unload(&base);
}

// ---- Keys, without the poll thread --------------------------------------------

TEST_F(GfxFbTest, CursorAndKeypadKeysFollowNumLock) {
    choose_fb();
    open_fb();
    fbwin_inject_key(FbEventKind::key_press, 72, '8');  // keypad 8, Num Lock on
    std::vector<int32_t> keys = update_keys();
    // Words are indexed by scancode and a held key reads 8. Library key 72 lands in word 105 when
    // its event carries a character and in word 72 when it does not.
    EXPECT_EQ(keys[105], 8);
    EXPECT_EQ(keys[72], 0);
    fbwin_inject_key(FbEventKind::key_release, 72, '8');
    fbwin_inject_key(FbEventKind::key_press, 72, 0);  // Num Lock off: Up
    keys = update_keys();
    EXPECT_EQ(keys[105], 0);
    EXPECT_EQ(keys[72], 8);
    fbwin_inject_key(FbEventKind::key_release, 72, 0);
    EXPECT_EQ(update_keys()[72], 0);

    // Num Lock switched while the key is held: the release still lets it go.
    fbwin_inject_key(FbEventKind::key_press, 80, '2');
    EXPECT_EQ(update_keys()[113], 8);
    // The press came with '2' and the release without a character. The release must clear word 113
    // all the same, or keypad 2 would stay held for good.
    fbwin_inject_key(FbEventKind::key_release, 80, 0);
    EXPECT_EQ(update_keys()[113], 0);

    // No event and so no character goes with this key; it is reported as keypad 5 regardless.
    fbwin_set_key_down(76, true);  // keypad centre as keypad 5
    EXPECT_EQ(update_keys()[109], 8);
}

TEST_F(GfxFbTest, CombinedKeysFollowTheLibraryKeys) {
    choose_fb();
    open_fb();
    // The held list names every scancode that must read 8 for one library key. Key 56 sets its own
    // word and both Alt words, 98 and 99; the two Shift keys, 42 and 54, share word 97.
    struct Case { int library_key; std::vector<int> held; };
    const Case cases[] = {
        {56, {56, 98, 99}}, {29, {29, 100, 101}}, {42, {42, 97}}, {54, {54, 97}},
        {28, {28, 103}},    {53, {53, 102}},      {55, {55, 117}}, {69, {69, 118}},
        {30, {30}},         {87, {87}},
    };
    for (const Case& c : cases) {
        // A fresh window drops the key held in the previous case. It is opened directly, as the
        // backend itself is already running.
        fbwin_reset();
        ASSERT_TRUE(fbwin_open(640, 400, 8, 1, false));
        fbwin_set_key_down(c.library_key, true);
        std::vector<int32_t> keys = update_keys();
        // All words are compared, so a key set by mistake fails as well as one that is missing.
        for (int s = 0; s < kKeyStateWords; ++s) {
            bool want = std::find(c.held.begin(), c.held.end(), s) != c.held.end();
            EXPECT_EQ(keys[s], want ? 8 : 0) << "library key " << c.library_key << ", scancode " << s;
        }
    }
}

TEST_F(GfxFbTest, CloseRequests) {
    choose_fb();
    open_fb();
    fbwin_inject_keycode(27);
    update_keys();
    EXPECT_EQ(close_requests, 0);
    fbwin_inject_keycode(256);
    fbwin_inject_keycode(kFbCloseKeyCode);
    // Two close codes wait in the window for this single update, and each must produce its own
    // request.
    update_keys();
    EXPECT_EQ(close_requests, 2);
    fbwin_set_key_down(56, true);
    update_keys();
    EXPECT_EQ(close_requests, 2) << "Alt alone";
    fbwin_set_key_down(62, true);
    // The combination is recognised from the held keys, and here by the event poll rather than by
    // the key update.
    gfx_backend_slots.io_pollkeyevents();
    EXPECT_EQ(close_requests, 3) << "Alt+F4";
}

TEST_F(GfxFbTest, TypedTextKeepsTheLast128) {
    choose_fb();
    open_fb();
    std::u16string typed;
    for (int i = 0; i < 200; ++i) {
        // The characters run from '!' over 90 codes and are never 0, which would mean that nothing
        // was typed.
        char16_t ch = static_cast<char16_t>('!' + i % 90);
        typed += ch;
        // Odd steps send a repeat in place of a press, so held keys must type as well.
        fbwin_inject_key(i % 2 ? FbEventKind::key_repeat : FbEventKind::key_press, 30, ch);
        fbwin_inject_key(FbEventKind::key_release, 30, ch);  // a release types nothing
    }
    fbwin_inject_key(FbEventKind::key_press, 42, 0);  // no character
    gfx_backend_slots.io_pollkeyevents();
    std::u16string got;
    // A call yields up to 31 characters and a terminator. Four calls give 124 and the fifth the
    // last 4 of the 128; the other five must come back empty.
    for (int call = 0; call < 10; ++call) {
        uint16_t buffer[32];
        // Filled with a nonzero value, so the zero that ends the loop below can only be one that
        // io_textinput wrote.
        std::fill(std::begin(buffer), std::end(buffer), 0xFFFF);
        // The size is in bytes: 64 for 32 units of two bytes.
        gfx_backend_slots.io_textinput(buffer, 64);
        int n = 0;
        while (buffer[n]) got += static_cast<char16_t>(buffer[n++]);
        EXPECT_LE(n, 31);
    }
    EXPECT_EQ(got, typed.substr(200 - 128));
}

// ---- Pointer and focus -------------------------------------------------------------

class GfxFbPointerTest : public GfxFbTest {
protected:
    void SetUp() override {
        GfxFbTest::SetUp();
        choose_fb();
        option("b", "1");  // zoom 2: 640 x 440, page from row 20
        open_fb();
    }
    // Returns x, y and the two further values of the injected pointer event, in slot order. The
    // array starts at zero, so a reading that stays after the pointer has left was kept by the
    // backend.
    static std::array<int32_t, 4> read_mouse() {
        std::array<int32_t, 4> m{};
        gfx_backend_slots.io_getmouse(&m[0], &m[1], &m[2], &m[3]);
        return m;
    }
};

TEST_F(GfxFbPointerTest, ReadsAndSetsInPagePixels) {
    fbwin_inject_pointer(7, 20, 3, 2);
    EXPECT_EQ(read_mouse(), (std::array<int32_t, 4>{3, 0, 3, 2}));
    fbwin_inject_pointer(639, 419, 0, 1);
    // 639 / 2 is 319 and (419 - 20) / 2 is 199: the last page pixel, just above the lower border.
    EXPECT_EQ(read_mouse(), (std::array<int32_t, 4>{319, 199, 0, 1}));
    fbwin_pointer_leaves();
    EXPECT_EQ(read_mouse(), (std::array<int32_t, 4>{319, 199, 0, 1})) << "outside, the last reading stays";
    gfx_backend_slots.io_setmouse(0, 0);
    EXPECT_EQ(fbwin_info().pointer_x, 0);
    EXPECT_EQ(fbwin_info().pointer_y, 20);
    gfx_backend_slots.io_setmouse(10, 5);
    // Setting reverses the conversion: 10 x 2 = 20, and 5 x 2 + 20 = 30 with the border added.
    EXPECT_EQ(fbwin_info().pointer_x, 20);
    EXPECT_EQ(fbwin_info().pointer_y, 30);
}

TEST_F(GfxFbPointerTest, RectangleBoundsIncludeTheBorder) {
    // The order is left, right, top, bottom in page pixels, with both ends included.
    gfx_backend_slots.io_mouserect(10, 20, 5, 6);
    EXPECT_TRUE(fbwin_info().pointer_clipped);
    fbwin_inject_pointer(0, 0, 0, 0);
    EXPECT_EQ(read_mouse()[0], 10);
    EXPECT_EQ(read_mouse()[1], 5);
    EXPECT_EQ(fbwin_info().pointer_x, 20) << "the pointer is moved to the bound";
    EXPECT_EQ(fbwin_info().pointer_y, 30);
    fbwin_inject_pointer(639, 439, 0, 0);
    read_mouse();
    // The upper bounds take in the whole zoomed pixel: 20 x 2 + 1 = 41 across, and 6 x 2 + 1 + 20
    // = 33 down.
    EXPECT_EQ(fbwin_info().pointer_x, 41);
    EXPECT_EQ(fbwin_info().pointer_y, 33);
    EXPECT_EQ(read_mouse()[1], 6);

    // Four times -1 lifts the rectangle, after which the pointer reads freely again: 600 / 2 = 300
    // and (400 - 20) / 2 = 190.
    gfx_backend_slots.io_mouserect(-1, -1, -1, -1);
    EXPECT_FALSE(fbwin_info().pointer_clipped);
    fbwin_inject_pointer(600, 400, 0, 0);
    EXPECT_EQ(read_mouse()[0], 300);
    EXPECT_EQ(read_mouse()[1], 190);
}

TEST_F(GfxFbPointerTest, FocusLossShowsThePointer) {
    gfx_backend_slots.io_setmousevisibility(0);
    EXPECT_FALSE(fbwin_info().pointer_visible);
    fbwin_inject_focus(false);
    // A change of focus takes effect when the events are polled, so the poll has to come before
    // the checks.
    gfx_backend_slots.io_pollkeyevents();
    EXPECT_TRUE(fbwin_info().pointer_visible);
    EXPECT_EQ(gfx_backend_slots.gfx_getwindowstate()->focused, 0);
    fbwin_inject_focus(true);
    gfx_backend_slots.io_pollkeyevents();
    EXPECT_FALSE(fbwin_info().pointer_visible) << "hidden again: the program asked so";
    EXPECT_EQ(gfx_backend_slots.gfx_getwindowstate()->focused, 1);
    gfx_backend_slots.io_setmousevisibility(1);
    EXPECT_TRUE(fbwin_info().pointer_visible);
}

TEST_F(GfxFbPointerTest, JoysticksOnlyWhenAttached) {
    int32_t buttons = -1, x = -1, y = -1;
    EXPECT_EQ(gfx_backend_slots.io_readjoysane(0, &buttons, &x, &y), 0);
    const float axes[kFbJoystickAxes] = {0.5f, -0.125f, 1.0f, 0, 0, 0, 0, 0};
    // Axes are scaled by 100, so 0.5 reads 50, and the button bits are passed on unchanged.
    fbwin_attach_joystick(0, 0x5, axes);
    ASSERT_NE(gfx_backend_slots.io_readjoysane(0, &buttons, &x, &y), 0);
    EXPECT_EQ(buttons, 5);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, -12) << "-12.5 rounds to even";
    // Values outside -1 to 1 are limited, so 3.0 gives 100 and not 300.
    const float wild[kFbJoystickAxes] = {3.0f, -1000.0f, 0, 0, 0, 0, 0, 0};
    fbwin_attach_joystick(1, 0, wild);
    ASSERT_NE(gfx_backend_slots.io_readjoysane(1, &buttons, &x, &y), 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, -100);
}


// ---- With the key-poll thread -------------------------------------------------

std::mutex step_mutex;
std::condition_variable step_cv;
int rounds_done = 0;     // rounds that reached their sleep
int rounds_allowed = 0;  // the thread may leave the sleep of rounds up to this one
bool free_running = false;
std::thread::id test_thread;

constexpr auto kHangGuard = std::chrono::seconds(20);  // only a broken thread gets near this

// A sleep on the test's thread must not block, since that thread is the one that grants rounds; it
// advances the fake clock and returns. On the poll thread the sleep is where a round ends.
void stepping_sleep(int ms) {
    if (std::this_thread::get_id() == test_thread) {
        advance_fake_clock(ms / 1000.0);
        return;
    }
    std::unique_lock<std::mutex> lock(step_mutex);
    int mine = ++rounds_done;
    step_cv.notify_all();
    // Passes once the test has allowed this round or teardown has freed the thread. Testing the
    // condition under the lock means that a permission given before the wait is not lost.
    step_cv.wait(lock, [mine] { return free_running || rounds_allowed >= mine; });
}

// Call with step_mutex locked; the wait gives it up meanwhile so the poll thread can count its
// round.
bool wait_for_round(std::unique_lock<std::mutex>& lock, int round) {
    return step_cv.wait_for(lock, kHangGuard, [round] { return rounds_done >= round; });
}

[[noreturn]] void throwing_exit(bool fade, int code) { throw ExitCalled{fade, code}; }

// The key-poll thread running, stepped by the test one round at a time: its
// 25 ms sleep is a handshake, so the thread never runs while the test reads.
class FbPollThreadTest : public GfxFbTest {
protected:
    void SetUp() override {
        GfxFbTest::SetUp();
        rounds_done = rounds_allowed = 0;
        free_running = false;
        test_thread = std::this_thread::get_id();
        install_fake_clock();
        // Replaces the routine that install_fake_clock has just set, so the order of these two
        // calls matters.
        set_sleep_routine(stepping_sleep);
        live_resize = false;
        reset_resolution();
        field_hooks.exit_program = throwing_exit;
    }
    void TearDown() override {
        // The text-input request is keyboard state that outlives the fixture.
        if (started && text_input_requested()) refresh_keys(false);
        {
            std::lock_guard<std::mutex> lock(step_mutex);
            // Changed under the lock and followed by a notify, so a thread about to wait cannot
            // miss it. Without it a parked thread would still be blocked while the graphics close.
            free_running = true;
        }
        step_cv.notify_all();
        if (started) close_graphics();
        live_resize = false;
        clear_input_state();
        reset_mouse_state();
        set_inputtext("");
        remove_fake_clock();
        reset_presentation_hooks();
        // Runs last: the backend list and the window are reset after the poll thread that reads
        // them has been closed down.
        GfxFbTest::TearDown();
    }
    // Opens fb with these options and waits for the poll thread's first round.
    void start(std::initializer_list<std::pair<const char*, const char*>> options) {
        choose_fb();
        for (auto [name, argument] : options) ASSERT_EQ(gfx_backend_slots.gfx_setoption(name, argument), 2);
        init_graphics();
        // Marks that there is something to close, even if a check below ends this function early.
        started = true;
        ASSERT_EQ(current_backend(), &fb_backend);
        ASSERT_TRUE(key_poll_thread_running());
        std::unique_lock<std::mutex> lock(step_mutex);
        ASSERT_TRUE(wait_for_round(lock, 1)) << "the poll thread never ran";
    }
    // One whole round of the poll thread, begun after this call.
    static void poll_round() {
        std::unique_lock<std::mutex> lock(step_mutex);
        // Called with round 4 parked, this allows round 4 to leave its sleep and waits for round 5
        // to reach its own. Events injected before the call have been taken when it returns.
        int next = rounds_done + 1;
        rounds_allowed = rounds_done;
        step_cv.notify_all();
        ASSERT_TRUE(wait_for_round(lock, next)) << "the poll thread stopped";
    }
    static void tick(bool text_input = false) {
        // Moves the clock by one 55 ms tick before the keys are read, as the key state depends on
        // time as well.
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
};

TEST_F(FbPollThreadTest, KeypadEightFollowsNumLock) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    press(72, '8');
    poll_and_tick();
    // A value above 1 marks a new press; on the next tick the key, still held, drops to exactly 1.
    EXPECT_GT(keyval(105), 1) << "Num Lock on: keypad 8, newly pressed";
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
        clear_input_state();
        fbwin_inject_keycode(27);  // an ordinary key code
        poll_and_tick();
        if (c.keycode) fbwin_inject_keycode(c.keycode);
        if (c.alt_f4) {
            press(56);
            press(62);
        }
        // Polled outside the try block, so the exit is expected from the tick and not from taking
        // the events.
        poll_round();
        try {
            tick();
            ADD_FAILURE() << "no exit";
        } catch (const ExitCalled& e) {
            EXPECT_FALSE(e.fade);
            EXPECT_EQ(e.code, 0);
        }
        release(56);
        release(62);
        // Lets the poll thread see both keys up before the next case begins.
        poll_round();
    }
}

TEST_F(FbPollThreadTest, PointerAndFocusWithTheBorder) {
    ASSERT_NO_FATAL_FAILURE(start({{"b", "1"}}));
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
    // All 400 events fall into a single round, so the limit of 128 applies before any tick has
    // fetched text.
    poll_round();  // the poll thread takes the events
    std::string got;
    for (int t = 0; t < 8; ++t) {
        tick(true);
        std::string text = getinputtext();
        EXPECT_LE(text.size(), 31u);
        got += text;
    }
    // The first 72 of the 200 characters are dropped and the rest arrive in order, joined across
    // ticks without gap or repeat.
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
    poll_and_tick();
    ASSERT_EQ(window_width(), 330);
    ASSERT_EQ(window_height(), 210);

    // This present gives the page its new size; the marks are drawn afterwards and need a second
    // present to be seen.
    present_page(vpage);  // the page follows the window size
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
    EXPECT_EQ(fbwin_last_pixel(639, 399), 0xFF030201u) << "the page's top-left 320 x 200";
    // 637 / 2 = 318 and 397 / 2 = 198, a neighbour of the marked pixel, so it has the plain
    // colour.
    EXPECT_EQ(fbwin_last_pixel(637, 397), 0xFF090909u);
    EXPECT_EQ(fbwin_info().width, 640) << "the window keeps its size";
}

}  // namespace
