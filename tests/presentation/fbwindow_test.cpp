// fbwindow_test.cpp - the off-screen frame-buffer window on its own.
#include "presentation/fbwindow.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// The fbwin_ functions take no window handle, so what one test opens or queues is shared state.
// Resetting both before and after keeps a window, pending events or a joystick from reaching the
// next test.
class FbWindowTest : public ::testing::Test {
protected:
    void SetUp() override { fbwin_reset(); }
    void TearDown() override { fbwin_reset(); }
};

TEST_F(FbWindowTest, OpensOnlyOnePageAtAKnownDepth) {
    struct Case { int w, h, depth, pages; bool opens; };
    // The first three cases are accepted. The rest differ in one respect: depth 16, two pages,
    // zero width, or a height of 5000.
    const Case cases[] = {
        {320, 200, 8, 1, true}, {640, 440, 32, 1, true}, {320, 240, 24, 1, true},
        {320, 200, 16, 1, false}, {320, 200, 8, 2, false}, {0, 200, 8, 1, false}, {320, 5000, 8, 1, false},
    };
    // There is no reset between cases, so 320x200x16 is refused while the 320x240x24 window from
    // the case before is still up. The refused open must leave no window behind.
    for (const Case& c : cases) {
        EXPECT_EQ(fbwin_open(c.w, c.h, c.depth, c.pages, false), c.opens) << c.w << "x" << c.h << "@" << c.depth;
        EXPECT_EQ(fbwin_is_open(), c.opens);
        EXPECT_EQ(fbwin_lock().pixels != nullptr, c.opens);
        fbwin_unlock();
    }
}

TEST_F(FbWindowTest, CopyKeepsTheImageLockedRowsStepByPitch) {
    ASSERT_TRUE(fbwin_open(4, 3, 32, 1, true));
    FbBuffer buf = fbwin_lock();
    ASSERT_NE(buf.pixels, nullptr);
    // Four pixels of 4 bytes fill 16 bytes, so a pitch above 16 proves that rows are padded.
    EXPECT_GT(buf.pitch, 4 * 4) << "rows carry slack, so writers must use the pitch";
    EXPECT_TRUE(fbwin_info().locked);
    uint32_t v = 0xFF123456;
    // Byte offset of pixel (3, 2), the bottom right one of the 4 x 3 image: two whole rows by
    // pitch, then 3 * 4 = 12 bytes.
    std::memcpy(buf.pixels + 2 * buf.pitch + 3 * 4, &v, 4);
    fbwin_unlock();
    EXPECT_EQ(fbwin_last_pixel(3, 2), 0u) << "nothing shown before the copy";
    fbwin_copy_to_window();
    EXPECT_EQ(fbwin_last_pixel(3, 2), 0xFF123456u);
    EXPECT_EQ(fbwin_last_pixel(4, 2), 0u) << "outside the image";
    FbWindowInfo info = fbwin_info();
    EXPECT_FALSE(info.locked);
    EXPECT_TRUE(info.fullscreen);
    EXPECT_EQ(info.copies, 1);
    // The copied image keeps the padding: three rows of pitch bytes, more than the 48 bytes of
    // visible pixels.
    EXPECT_EQ(fbwin_last_image().size(), static_cast<size_t>(buf.pitch) * 3);
}

TEST_F(FbWindowTest, EventsAndKeyCodesComeOutInOrder) {
    // No window is open here; injected events and key states work without one.
    fbwin_inject_key(FbEventKind::key_press, 30, 'a');
    fbwin_inject_focus(false);
    // Losing the focus does not release a held key.
    EXPECT_TRUE(fbwin_key_down(30));
    fbwin_inject_key(FbEventKind::key_release, 30, 'a');
    EXPECT_FALSE(fbwin_key_down(30));
    // This changes the key state without queueing an event, so the queue read below still holds
    // just the three injected ones.
    fbwin_set_key_down(62, true);
    EXPECT_TRUE(fbwin_key_down(62));
    EXPECT_FALSE(fbwin_key_down(200));

    FbEvent ev;
    ASSERT_TRUE(fbwin_next_event(&ev));
    EXPECT_EQ(ev.kind, FbEventKind::key_press);
    EXPECT_EQ(ev.character, 'a');
    ASSERT_TRUE(fbwin_next_event(&ev));
    EXPECT_EQ(ev.kind, FbEventKind::focus_out);
    ASSERT_TRUE(fbwin_next_event(&ev));
    EXPECT_EQ(ev.kind, FbEventKind::key_release);
    EXPECT_FALSE(fbwin_next_event(&ev));

    // Key codes have a queue of their own, apart from the events. Reading it when empty gives 0.
    fbwin_inject_keycode(kFbCloseKeyCode);
    fbwin_inject_keycode(256);
    EXPECT_EQ(fbwin_next_keycode(), kFbCloseKeyCode);
    EXPECT_EQ(fbwin_next_keycode(), 256);
    EXPECT_EQ(fbwin_next_keycode(), 0);
}

TEST_F(FbWindowTest, PointerStaysInsideTheWindow) {
    int x = -1, y = -1, wheel = -1, buttons = -1;
    fbwin_inject_pointer(5, 5, 0, 0);
    EXPECT_FALSE(fbwin_get_pointer(&x, &y, &wheel, &buttons)) << "no window";
    ASSERT_TRUE(fbwin_open(100, 50, 8, 1, false));
    // Both coordinates are out of range: x 150 is held to 99, the last column, and y -3 to 0.
    fbwin_inject_pointer(150, -3, 2, 1);
    ASSERT_TRUE(fbwin_get_pointer(&x, &y, &wheel, &buttons));
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(wheel, 2);
    EXPECT_EQ(buttons, 1);
    // Setting the position clamps as injecting does: 60 becomes 49 in a window 50 high.
    fbwin_set_pointer(10, 60);
    EXPECT_EQ(fbwin_info().pointer_y, 49);

    fbwin_clip_pointer(true);
    fbwin_pointer_leaves();
    EXPECT_TRUE(fbwin_get_pointer(&x, &y, &wheel, &buttons)) << "a clipped pointer cannot leave";
    fbwin_clip_pointer(false);
    fbwin_pointer_leaves();
    // A marker value, to show that a failed read writes nothing to x.
    x = -7;
    EXPECT_FALSE(fbwin_get_pointer(&x, &y, &wheel, &buttons));
    EXPECT_EQ(x, -7) << "outputs untouched";
}

TEST_F(FbWindowTest, JoysticksOnlyWhenAttached) {
    int buttons = 0;
    float axes[kFbJoystickAxes] = {};
    EXPECT_FALSE(fbwin_read_joystick(0, &buttons, axes));
    // These fractions are exact in binary, so the checks below can compare floats with no
    // tolerance.
    const float set[kFbJoystickAxes] = {0.5f, -1.0f, 0, 0, 0, 0, 0, 0.25f};
    fbwin_attach_joystick(1, 5, set);
    EXPECT_FALSE(fbwin_read_joystick(0, &buttons, axes));
    ASSERT_TRUE(fbwin_read_joystick(1, &buttons, axes));
    EXPECT_EQ(buttons, 5);
    EXPECT_EQ(axes[1], -1.0f);
    EXPECT_EQ(axes[7], 0.25f);
    // The indices just outside the range at either end are refused, not used to reach a slot.
    EXPECT_FALSE(fbwin_read_joystick(-1, &buttons, axes));
    EXPECT_FALSE(fbwin_read_joystick(kFbMaxJoysticks, &buttons, axes));
    fbwin_detach_joystick(1);
    EXPECT_FALSE(fbwin_read_joystick(1, &buttons, axes));
}

TEST_F(FbWindowTest, PaletteAndTitle) {
    // The first component lands in the highest of the three bytes: 0x12, 0x34, 0x56 reads back as
    // 0x123456.
    fbwin_set_palette(7, 0x12, 0x34, 0x56);
    fbwin_set_palette(256, 1, 1, 1);  // ignored
    EXPECT_EQ(fbwin_palette_entry(7), 0x123456u);
    fbwin_set_title("Torvanel");
    EXPECT_EQ(fbwin_info().title, "Torvanel");
    EXPECT_FALSE(fbwin_driver_name().empty());
}

}  // namespace
