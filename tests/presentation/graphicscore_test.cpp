// graphicscore_test.cpp - presenting, the output palette, fades, titles and
// the window size, on the test backend and the fake clock.
#include "presentation/graphicscore.h"

#include <gtest/gtest.h>

#include "foundation/hirestimer.h"
#include "presentation/frame.h"
#include "presentation/frametiming.h"
#include "presentation/presentationhooks.h"
#include "presentation/videopages.h"
#include "support/tempdir.h"
#include "support/testbackend.h"

namespace {


// Drives the presentation layer against a test backend that records palettes, presents, titles and
// resizes, with a fake clock in place of real time. The fixture installs the clock and selects the
// backend before graphics start, then puts the window limits and shared globals back so that one
// test can't affect the next. Most tests change a page, palette or window setting, call a present
// or fade, and compare the backend's record with the expected output. The polling test stands
// outside the fixture because it starts graphics with a backend entry of its own.
class GraphicsCoreTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        install_fake_clock();
        reset_frame_timing();
        use_test_backend();
        init_graphics();
    }
    void TearDown() override {
        reset_resolution_state();
        close_graphics();
        init_backend_list();
        reset_presentation_hooks();
        reset_frame_timing();
        remove_fake_clock();
        testgfx_reset();
        show_fps = false;
        live_resize = false;
        TempDirTest::TearDown();
    }
    // The minimum window size outlives a test; put it and the size back.
    static void reset_resolution_state() {
        // The 320x200 minimum goes in first, so a larger minimum left by a test can't hold the
        // size up when the resolution is reset.
        set_resizable(320, 200);
        reset_resolution();
    }
    static TestBackendState& backend() { return testgfx_state(); }
    static MasterPalette ramp() {
        MasterPalette p;
        // Red rises while green falls, so swapped entries or channels show up: entry 200 is {200,
        // 55, 100, 0}.
        for (int i = 0; i < 256; ++i) p[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
        return p;
    }
    static void fill_pattern(Frame* f) {
        // Values run from 1 to 250 and are never 0, so a page pixel can't be mistaken for an empty
        // border. At x = 100, y = 0 the value is 300 % 250 + 1 = 51.
        for (int y = 0; y < f->h; ++y)
            for (int x = 0; x < f->w; ++x) f->image[y * f->pitch + x] = static_cast<uint8_t>((x * 3 + y) % 250 + 1);
    }
};

TEST_F(GraphicsCoreTest, StartsTheBackendAndItsInput) {
    EXPECT_TRUE(backend().open);
    EXPECT_EQ(backend().io_init_calls, 1);
    EXPECT_EQ(current_backend(), &test_backend);
    EXPECT_FALSE(key_poll_thread_running());
    for (int page = 0; page < 4; ++page) {
        ASSERT_NE(vpages[page], nullptr);
        EXPECT_EQ(vpages[page]->w, 320);
        EXPECT_EQ(vpages[page]->h, 200);
    }
}

TEST_F(GraphicsCoreTest, PaletteGoesOutOnceWithTheNextPresent) {
    setpal(ramp());
    // The first present carries the pending palette and the second has none to send, hence one
    // palette for two presents.
    present_page(0);
    present_page(0);
    ASSERT_EQ(backend().palettes.size(), 1u);
    EXPECT_EQ(backend().palettes[0].colours, ramp());
    ASSERT_EQ(backend().presents.size(), 2u);
    EXPECT_EQ(backend().presents[0].width, 320);
    EXPECT_EQ(backend().presents[0].height, 200);
}

TEST_F(GraphicsCoreTest, PageSmallerThanTheWindowSitsTopLeft) {
    fill_pattern(vpages[1]);
    set_window_size(330, 210);
    present_page(1);
    ASSERT_EQ(backend().presents.size(), 1u);
    const TestPresent& p = backend().presents[0];
    ASSERT_EQ(p.width, 330);
    ASSERT_EQ(p.height, 210);
    for (int y = 0; y < 210; ++y)
        for (int x = 0; x < 330; ++x) {
            // The window is 10 pixels wider and taller than the page, so columns 320 to 329 and
            // rows 200 to 209 must come out as 0.
            uint8_t want = (x < 320 && y < 200) ? vpages[1]->image[y * 320 + x] : 0;
            ASSERT_EQ(p.pixels[y * 330 + x], want) << x << "," << y;
        }
}

TEST_F(GraphicsCoreTest, ViewPageShowsItsOwnPixels) {
    Frame* big = frame_new(400, 260, 1, true, false);
    fill_pattern(big);
    // The view's rows are 400 bytes apart but only 320 pixels wide, so copying it as one packed
    // block would fail. Its first pixel is at 20 * 400 + 30 = 8030 in the big frame.
    Frame* view = frame_new_view(big, 30, 20, 320, 200);
    int page = registerpage(view);
    // The registered page must stay usable after the caller drops its own reference to the view.
    // The big frame goes last, because the page shows its pixels.
    frame_unload(&view);
    present_page(page);
    ASSERT_EQ(backend().presents.size(), 1u);
    const TestPresent& p = backend().presents[0];
    ASSERT_EQ(p.width, 320);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(p.pixels[y * 320 + x], big->image[(y + 20) * 400 + x + 30]) << x << "," << y;
    freepage(page);
    frame_unload(&big);
}

TEST_F(GraphicsCoreTest, FadeToBlackTakesThirtyTwoSteps) {
    setpal(ramp());
    double start = timer_now();
    fadetocolor(0, 0, 0);
    const auto& pushes = backend().palettes;
    ASSERT_EQ(pushes.size(), 33u) << "the pending palette, then 32 steps";
    EXPECT_EQ(pushes[0].colours, ramp());
    EXPECT_LE(pushes[1].time - start, 0.001) << "the first step is shown at once";
    // The loop starts at 2 because the first step follows the pending palette without a wait.
    // Later steps are 17 ms apart, with about one clock millisecond allowed either way.
    for (size_t i = 2; i < pushes.size(); ++i) EXPECT_NEAR(pushes[i].time - pushes[i - 1].time, 0.017, 0.0011) << i;
    MasterPalette black;
    black.fill({0, 0, 0, 0});
    EXPECT_EQ(pushes.back().colours, black);
    EXPECT_EQ(output_palette(), black);
    // Each step moves a channel by at most 8.
    for (size_t i = 1; i < pushes.size(); ++i)
        for (int c = 0; c < 256; ++c) ASSERT_LE(pushes[i - 1].colours[c].r - pushes[i].colours[c].r, 8);
}

TEST_F(GraphicsCoreTest, FadeInEndsOnTheMasterPalette) {
    // Only the master palette is set here, not the output palette, so the fade in has to take its
    // target from masterpal.
    masterpal = ramp();
    fade_out_and_mark(255, 255, 255);
    EXPECT_FALSE(faded_in);
    MasterPalette white;
    white.fill({255, 255, 255, 0});
    EXPECT_EQ(output_palette(), white);
    fade_in_and_mark();
    EXPECT_TRUE(faded_in);
    EXPECT_EQ(output_palette(), masterpal);
    EXPECT_EQ(backend().palettes.back().colours, masterpal);
    // Both fades wait between steps, and each such wait must have been armed first, or this line
    // would be in the log.
    EXPECT_EQ(read_log().find("dowait called without setwait"), std::string::npos);
}

TEST_F(GraphicsCoreTest, TitlesAreRememberedOrNot) {
    setwindowtitle("TORVANEL");
    settemporarywindowtitle("Loading...");
    EXPECT_EQ(windowtitle(), "TORVANEL");
    const std::vector<std::string> want = {"TORVANEL", "Loading..."};
    EXPECT_EQ(backend().titles, want);
}

TEST_F(GraphicsCoreTest, FramesPerSecondText) {
    EXPECT_EQ(fps_text(), "");
    double start = timer_now();
    // 19 frames of 0.05 s reach 0.95 s, still inside the first counting period, so the text stays
    // empty.
    for (int i = 0; i < 19; ++i) {
        advance_fake_clock(0.05);
        present_page(0);
    }
    EXPECT_EQ(fps_text(), "") << "counted over more than a second";
    // Moving to a time measured from start makes the period exactly 1.1 s, whatever rounding the
    // small steps added up.
    advance_fake_clock(start + 1.1 - timer_now());
    present_page(0);
    EXPECT_EQ(fps_text(), "fps:18.2");  // 20 frames in 1.1 s
    for (int i = 0; i < 20; ++i) {
        advance_fake_clock(0.04);
        present_page(0);
    }
    advance_fake_clock(start + 2.15 - timer_now());
    present_page(0);
    EXPECT_EQ(fps_text(), "fps:20");  // 21 frames in 1.05 s
}

TEST_F(GraphicsCoreTest, LiveResizeReplacesThePage) {
    live_resize = true;
    // The queued size is picked up by the next present, which replaces page 0. The present after
    // that is the one checked for showing the new width.
    backend().resizes.push_back({400, 300});
    present_page(0);
    EXPECT_EQ(window_width(), 400);
    EXPECT_EQ(vpages[0]->w, 400);
    EXPECT_EQ(vpages[0]->h, 300);
    present_page(0);
    EXPECT_EQ(backend().presents.back().width, 400);
    EXPECT_FALSE(resizepage(0)) << "no further resize";

    reset_resolution();
    EXPECT_EQ(window_width(), 320);
    EXPECT_FALSE(window_resizable());
    for (int page = 0; page < 4; ++page) EXPECT_EQ(vpages[page]->w, 320);
}

TEST_F(GraphicsCoreTest, MinimumWindowSize) {
    set_resizable(-1, 240);
    EXPECT_TRUE(window_resizable());
    EXPECT_EQ(window_width(), 320);
    EXPECT_EQ(window_height(), 240);
    // Each side is limited on its own: 100 is raised to the minimum width of 320, while 500 is
    // above the minimum height of 240 and stays.
    set_window_size(100, 500);
    EXPECT_EQ(window_width(), 320);
    EXPECT_EQ(window_height(), 500);
    reset_resolution();
}

TEST(GraphicsCorePolling, PollThreadRunsForBackendsThatNeedIt) {
    install_fake_clock();
    GfxBackendInfo polled{"testpoll", "", gfx_test_bind, true, nullptr};
    init_backend_list();
    testgfx_reset();
    prefer_backend(&polled);
    set_sleep_routine([](int) { std::this_thread::yield(); });  // the real poll thread, spinning
    init_graphics();
    EXPECT_TRUE(wantpolling);
    EXPECT_TRUE(key_poll_thread_running());
    close_graphics();
    EXPECT_FALSE(key_poll_thread_running());
    EXPECT_EQ(testgfx_state().close_calls, 1);
    // The list is rebuilt while polled still exists, since prefer_backend was given the address of
    // this local.
    init_backend_list();
    remove_fake_clock();
}

}  // namespace
