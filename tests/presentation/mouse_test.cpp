// mouse_test.cpp - clicks, dragging, the pointer rectangle and its way out,
// and the mouse state gathered by the key-poll thread.
#include "presentation/mouse.h"

#include <gtest/gtest.h>

#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "support/inputfixture.h"

namespace {

// Drives the mouse code through a test backend whose position, held buttons and clicks are set by
// hand, then checks the result of read_mouse and the calls that reached the backend. Clicks are
// gathered between reads and used up by the next one, while held buttons are a separate state, so
// the order of reads matters in these tests. The rectangle tests choose a backend name first,
// because the title hint and the Scroll Lock release depend on it. That name is global and is
// cleared after each test.
class MouseTest : public InputTest {
protected:
    void TearDown() override {
        gfxbackend.clear();
        InputTest::TearDown();
    }
};

TEST_F(MouseTest, ClickBetweenReadsSetsClicksAndButtons) {
    backend().mouse_x = 12;
    backend().mouse_y = 34;
    testgfx_click(1);
    MouseInfo m = read_mouse();
    EXPECT_EQ(m.x, 12);
    EXPECT_EQ(m.y, 34);
    EXPECT_EQ(m.clicks, 1);
    // The button is no longer held, but the click is merged into buttons so a caller looking at
    // buttons alone still sees the press.
    EXPECT_EQ(m.buttons, 1);
    EXPECT_EQ(m.dragging, 0);
    m = read_mouse();
    EXPECT_EQ(m.clicks, 0);
    EXPECT_EQ(m.buttons, 0);
}

TEST_F(MouseTest, ButtonHeldOverTwoReadsDragsFromTheFirstSpot) {
    backend().mouse_x = 10;
    backend().mouse_y = 20;
    testgfx_click(2);
    // The click alone would be over by the next read; holding the bit as well is what lets the
    // second read become a drag. The first read records (10, 20) as the start.
    backend().mouse_buttons = 2;
    MouseInfo m = read_mouse();
    EXPECT_EQ(m.dragging, 0);
    backend().mouse_x = 50;
    backend().mouse_y = 60;
    m = read_mouse();
    EXPECT_EQ(m.dragging, 2);
    EXPECT_EQ(m.clickstart_x, 10);
    EXPECT_EQ(m.clickstart_y, 20);
    EXPECT_EQ(m.x, 50);

    backend().mouse_buttons = 0;  // let go
    m = read_mouse();
    EXPECT_EQ(m.dragging, 0);
    EXPECT_EQ(m.clickstart_x, 0);
    EXPECT_EQ(m.clickstart_y, 0);
}

TEST_F(MouseTest, RectangleWithTheSdlBackendHintsInTheTitleUntilScrollLock) {
    gfxbackend = "sdl";
    setwindowtitle("My Game");
    set_mouse_rect(0, 319, 0, 199);
    EXPECT_EQ(backend().titles.back(), "My Game (ScrlLock to free mouse)");
    EXPECT_EQ(backend().mouse_rect, (std::array<int, 4>{0, 319, 0, 199}));
    EXPECT_TRUE(mouse_rect_active());

    testgfx_press_key(kScScrollLock);
    tick();
    EXPECT_EQ(backend().titles.back(), "My Game");
    EXPECT_EQ(backend().mouse_rect, (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(keyval(kScScrollLock), 0) << "the key is used up";
    // Scroll Lock frees the pointer but the rectangle is remembered, which is what allows a later
    // click to put it back.
    EXPECT_TRUE(mouse_rect_active());

    read_mouse();  // no click: stays free
    EXPECT_EQ(backend().mouse_rect[0], -1);
    testgfx_click(1);
    read_mouse();
    EXPECT_EQ(backend().titles.back(), "My Game (ScrlLock to free mouse)");
    EXPECT_EQ(backend().mouse_rect, (std::array<int, 4>{0, 319, 0, 199}));

    // Four times -1 drops the rectangle for good, unlike the temporary release above.
    set_mouse_rect(-1, -1, -1, -1);
    EXPECT_FALSE(mouse_rect_active());
    EXPECT_EQ(backend().titles.back(), "My Game");
}

TEST_F(MouseTest, RectangleWithOtherBackendsLeavesTheTitleAlone) {
    gfxbackend = "test";
    setwindowtitle("My Game");
    size_t titles = backend().titles.size();
    set_mouse_rect(5, 10, 5, 10);
    EXPECT_EQ(backend().titles.size(), titles);
    EXPECT_EQ(backend().mouse_rect, (std::array<int, 4>{5, 10, 5, 10}));
    // The backend still receives the rectangle, but it does not count as active here.
    EXPECT_FALSE(mouse_rect_active());
    testgfx_press_key(kScScrollLock);
    tick();
    EXPECT_EQ(backend().mouse_rect[0], 5) << "Scroll Lock is an ordinary key here";
}

TEST_F(MouseTest, CursorAndPosition) {
    hide_mouse_cursor();
    EXPECT_EQ(backend().cursor_visible, 0);
    // Sets a rectangle so that its removal by show_mouse_cursor can be seen below.
    set_mouse_rect(1, 2, 3, 4);
    show_mouse_cursor();
    EXPECT_EQ(backend().cursor_visible, 1);
    EXPECT_EQ(backend().mouse_rect[0], -1);
    move_mouse(100, 90);
    EXPECT_EQ(read_mouse().x, 100);
    EXPECT_TRUE(have_mouse());
}

TEST_F(MouseTest, PollThreadClicksReachTheNextRead) {
    // Takes the button bits from what the polls gathered, so a press and release between two reads
    // is not lost.
    gfx_backend_slots.io_mousebits = mousebits_from_poll_thread;

    backend().mouse_buttons = 1;
    poll_once();
    backend().mouse_buttons = 0;  // released before the main thread reads
    poll_once();
    MouseInfo m = read_mouse();
    EXPECT_EQ(m.clicks, 1);
    EXPECT_EQ(m.buttons, 1);
    m = read_mouse();
    EXPECT_EQ(m.clicks, 0);

    backend().mouse_buttons = 4;  // pressed with no poll in between: the read sees it itself
    m = read_mouse();
    EXPECT_EQ(m.clicks, 4);
    m = read_mouse();
    EXPECT_EQ(m.clicks, 0);
    // A button that stays down counts as a click once, then shows up in buttons alone.
    EXPECT_EQ(m.buttons, 4);
}

}  // namespace
