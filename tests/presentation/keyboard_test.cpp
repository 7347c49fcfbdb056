// keyboard_test.cpp - key states per tick: repeat, the filtered Alt key, the
// quit pseudo-key and chords, waiting for and testing keys, the poll thread.
#include "presentation/keyboard.h"

#include <gtest/gtest.h>

#include "foundation/hirestimer.h"
#include "presentation/controls.h"
#include "presentation/graphicscore.h"
#include "support/inputfixture.h"

namespace {

// Presses and releases keys on the test backend, runs ticks and checks what the keyboard code
// reports for each tick. A key value is a set of bits: 1 for held, 2 for a press or repeat, and 4
// for a press made on this very tick, so tests compare with 1 to tell a press from a held key. A
// tick gathers the backend's state, and keyval then applies the repeat timing when asked. Waiting
// and interrupt checks poll by themselves, and the last test calls the poll thread's functions
// directly, without starting a thread.
constexpr int kA = 30;

class KeyboardTest : public InputTest {};

// Ticks 0..count-1 with the key held from tick 0; which ticks report a press.
std::vector<int> pressed_ticks(int scancode, int count) {
    std::vector<int> ticks;
    // The key is left down on return, so a caller that goes on to other keys must release it and
    // run a tick.
    testgfx_press_key(scancode);
    for (int t = 0; t < count; ++t) {
        InputTest::tick();
        if (keyval(scancode) > 1) ticks.push_back(t);
    }
    return ticks;
}

TEST_F(KeyboardTest, HeldKeyRepeatsFromTheTenthTickAfterItsPress) {
    EXPECT_EQ(pressed_ticks(kA, 14), (std::vector<int>{0, 10, 11, 12, 13}));
    // The last tick reported a repeat, which sets the press bit but not bit 4. Toggles depend on
    // that difference.
    EXPECT_EQ(keyval(kA) & 4, 0) << "a repeat is not a press this tick";
}

TEST_F(KeyboardTest, LockKeysNeverRepeat) {
    for (int lock : {kScCapsLock, kScNumLock, kScScrollLock}) {
        EXPECT_EQ(pressed_ticks(lock, 20), std::vector<int>{0}) << lock;
        // Each lock key is released and a tick run before the next, so that every round starts
        // with a single fresh press.
        testgfx_release_key(lock);
        tick();
    }
}

TEST_F(KeyboardTest, RepeatRatesAreTheCallersOrTheDefaults) {
    testgfx_press_key(kA);
    std::vector<int> ticks;
    for (int t = 0; t < 12; ++t) {
        tick(100);
        // The two extra arguments are the delay before repeating and the time between repeats, and
        // they replace the defaults for this call only.
        if (keyval(kA, 300, 200) > 1) ticks.push_back(t);
    }
    // Held time 100 (t + 1): a repeat each time held time - 300 crosses a
    // multiple of 200 ms, the first at 500.
    EXPECT_EQ(ticks, (std::vector<int>{0, 4, 6, 8, 10}));

    // With ticks of 55 ms the key has been held 110 ms on tick 1, only 10 past the delay. On tick
    // 2 it is 165, and 65 past the delay crosses the first 55, so repeats start there.
    setkeyrepeat(100, 55);
    testgfx_release_key(kA);
    tick();
    EXPECT_EQ(pressed_ticks(kA, 5), (std::vector<int>{0, 2, 3, 4}));
}

TEST_F(KeyboardTest, ABackendRepeatRestartsTheHeldTime) {
    testgfx_press_key(kA);
    std::vector<int> ticks;
    for (int t = 0; t < 14; ++t) {
        if (t == 8) testgfx_press_key(kA);  // the backend's own repeat, key still down
        tick();
        if (keyval(kA) > 1) ticks.push_back(t);
    }
    // The backend's repeat counts as a press on tick 8. With the held time restarted there, the
    // next repeat would be due ten ticks later, on tick 18, past the end of the loop.
    EXPECT_EQ(ticks, (std::vector<int>{0, 8}));
}

TEST_F(KeyboardTest, HeldArrowsRepeatInStep) {
    testgfx_press_key(kScUp);
    std::vector<int> right, plain;
    for (int t = 0; t < 14; ++t) {
        // Both keys go down five ticks after Up. By its own held time Right would not repeat
        // before tick 15, but it follows Up's timing and starts at 10. The plain key does not
        // share it and shows only its press.
        if (t == 5) {
            testgfx_press_key(kScRight);
            testgfx_press_key(kA);
        }
        tick();
        keyval(kScUp);  // the first arrow asked decides for all of them
        if (keyval(kScRight) > 1) right.push_back(t);
        if (keyval(kA) > 1) plain.push_back(t);
    }
    EXPECT_EQ(right, (std::vector<int>{5, 10, 11, 12, 13}));
    EXPECT_EQ(plain, (std::vector<int>{5}));
}

TEST_F(KeyboardTest, TickLengthIsClampedTo255) {
    tick(40);
    EXPECT_EQ(key_tick_length(), 40);
    tick(2000);
    // 255 is also the largest tick length that fits the single byte a recording has for it.
    EXPECT_EQ(key_tick_length(), 255);
}

TEST_F(KeyboardTest, AltTappedAloneReportsItsPressOnRelease) {
    std::vector<int> held, pressed;
    testgfx_press_key(kScLeftAlt);
    for (int t = 0; t < 5; ++t) {
        // While Alt is down, only its held bit shows, as it could still become part of a chord.
        // The release on tick 3 settles that it was tapped alone, and the press is reported then.
        if (t == 3) testgfx_release_key(kScLeftAlt);
        tick();
        if (keyval(kScFilteredAlt) & 1) held.push_back(t);
        if (keyval(kScFilteredAlt) > 1) pressed.push_back(t);
    }
    EXPECT_EQ(held, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pressed, std::vector<int>{3});
    EXPECT_EQ(keyval(kScAlt), 0);

    // Down and up between two reads: the press shows at once.
    testgfx_press_key(kScRightAlt);
    testgfx_release_key(kScRightAlt);
    tick();
    EXPECT_GT(keyval(kScFilteredAlt), 1);
}

TEST_F(KeyboardTest, AltWithEnterOrCtrlOrLostFocusGivesNoAltPress) {
    struct Case {
        const char* name;
        int other;  // pressed while Alt is held; 0 for none
        bool lose_focus;
    };
    const Case cases[] = {{"enter", kScEnter, false}, {"ctrl", kScLeftCtrl, false}, {"focus", 0, true}};
    for (const Case& c : cases) {
        int alt_presses = 0, other_presses = 0;
        testgfx_press_key(kScLeftAlt);
        tick();
        if (c.other) testgfx_press_key(c.other);
        if (c.lose_focus) backend().window.focused = 0;
        tick();
        // Testing c.other first skips the key lookup in the focus case, where no second key is
        // pressed.
        other_presses += c.other && keyval(c.other) > 1;
        // The combined Ctrl key must drop the press as well, not just the left one.
        other_presses += c.other == kScLeftCtrl && keyval(kScCtrl) > 1;
        alt_presses += keyval(kScFilteredAlt) > 1;
        testgfx_release_key(kScLeftAlt);
        if (c.other) testgfx_release_key(c.other);
        // Focus is back before the release is read, so the loss during the hold must be enough on
        // its own to cancel the Alt press.
        backend().window.focused = 1;
        // A filtered Alt press would appear on the first of these ticks. The others make sure that
        // it is reported once at most and that the keys are at rest for the next case.
        for (int t = 0; t < 3; ++t) {
            tick();
            alt_presses += keyval(kScFilteredAlt) > 1;
        }
        if (c.other == kScEnter) {
            EXPECT_EQ(other_presses, 0) << c.name;
            EXPECT_EQ(alt_presses, 0) << c.name;
        } else if (c.other == kScLeftCtrl) {
            EXPECT_EQ(other_presses, 0) << c.name;  // Alt+Ctrl presses are dropped, but Alt still counts
            EXPECT_EQ(alt_presses, 1) << c.name;
        } else {
            EXPECT_EQ(alt_presses, 0) << c.name;
        }
    }
}

// A backend that reports only the left Shift key.
void only_left_shift(int32_t* keys) {
    // Every entry is written, since the array belongs to the caller. The combined Shift entry
    // stays 0, so the keyboard code has to work it out from the left key.
    for (int s = 0; s < kScancodes; ++s) keys[s] = 0;
    keys[kScLeftShift] = testgfx_state().key_down[kScLeftShift] ? 1 : 0;
}

TEST_F(KeyboardTest, EitherShiftIsCombinedWhenTheBackendLeavesItOut) {
    gfx_backend_slots.io_keybits = only_left_shift;
    testgfx_press_key(kScLeftShift);
    tick();
    EXPECT_EQ(keyval(kScShift), 1);
    testgfx_release_key(kScLeftShift);
    tick();
    EXPECT_EQ(keyval(kScShift), 0);
}

TEST_F(KeyboardTest, QuitChordCloseRequestAndRequestQuitExitWithCodeZero) {
    testgfx_press_key(kScPageUp);
    testgfx_press_key(kScPageDown);
    // Two of the three chord keys do nothing by themselves; Esc completes it.
    tick();
    EXPECT_EQ(exits(), "");
    testgfx_press_key(kScEsc);
    EXPECT_THROW(tick(), ExitCalled);
    EXPECT_EQ(exits(), "0,0");

    // Without clearing the states and releasing the keys, the finished chord would still be down
    // and quit again on the next tick.
    clear_input_state();
    for (int k : {kScPageUp, kScPageDown, kScEsc}) testgfx_release_key(k);
    tick();
    testgfx_request_close();  // the close callback the backend was given
    EXPECT_THROW(tick(), ExitCalled);
    // The exits list keeps growing over the test, with one entry added after a semicolon for each
    // new exit.
    EXPECT_EQ(exits(), "0,0;0,0");

    clear_input_state();
    request_quit();
    // The request shows in the pseudo-key at once, but the exit itself waits for the next tick.
    EXPECT_EQ(keyval(kQuitKey), 1);
    EXPECT_THROW(tick(), ExitCalled);
    EXPECT_EQ(exits(), "0,0;0,0;0,0");
}

TEST_F(KeyboardTest, ClearkeyForgetsStateAndHeldTime) {
    testgfx_press_key(kA);
    for (int t = 0; t < 9; ++t) tick();
    clearkey(kA);
    EXPECT_EQ(keyval(kA), 0);
    tick();  // held again, but the held time started over
    EXPECT_EQ(keyval(kA), 1);
    // Codes outside the keyboard's range read as 0 instead of reaching past the state array.
    EXPECT_EQ(keyval(200), 0);
    EXPECT_EQ(keyval(-2), 0);
}

TEST_F(KeyboardTest, InterruptingKeypressSparesTheKeyStates) {
    EXPECT_FALSE(interrupting_keypress());
    testgfx_press_key(kA);
    // This call polls the backend itself, without a tick. It sees the new press but leaves the
    // per-tick states alone, so keyval still gives 0.
    EXPECT_TRUE(interrupting_keypress());
    EXPECT_EQ(keyval(kA), 0);
    tick();  // the press was taken by the poll; the key is only held
    EXPECT_EQ(keyval(kA), 1);

    testgfx_click(1);
    EXPECT_TRUE(interrupting_keypress());
    // The first call used up the click, so the same click can't interrupt twice.
    EXPECT_FALSE(interrupting_keypress());

    testgfx_press_key(kScPageUp);
    testgfx_press_key(kScPageDown);
    testgfx_press_key(kScEsc);
    // The quit chord must work here too, because code that waits this way may go a long time
    // without a tick.
    EXPECT_THROW(interrupting_keypress(), ExitCalled);
    EXPECT_EQ(exits(), "0,0");
}

TEST_F(KeyboardTest, AnykeypressedSkipsTheUnfilteredAltKeysAndReadsJoystickButtons) {
    testgfx_press_key(kScLeftAlt);
    tick();
    EXPECT_EQ(anykeypressed(false), 0);
    testgfx_release_key(kScLeftAlt);
    tick();
    EXPECT_EQ(anykeypressed(false), kScFilteredAlt);
    // One more tick lets the filtered Alt press pass, or it would be found again in place of the
    // buttons.
    tick();

    backend().joysticks[0] = {true, 0b101, 0, 0};  // buttons 1 and 3
    EXPECT_EQ(anykeypressed(false), 0);
    // Buttons are numbered from 128, so button 1 is 128 and button 3 is 130. With both down the
    // higher one is returned.
    EXPECT_EQ(anykeypressed(true), 130);
    testgfx_press_key(kA);
    tick();
    // A key press is chosen over joystick buttons that are still held.
    EXPECT_EQ(anykeypressed(true), kA);
}

int poll_calls = 0;
int press_on_poll = 0;
void press_a_on_poll() {
    // The count is raised before the comparison and so starts at 1, which means a press_on_poll of
    // 0 never presses anything.
    if (++poll_calls == press_on_poll) testgfx_press_key(kA);
}

TEST_F(KeyboardTest, WaitforanykeyIgnoresJoystickButtonsForThreeTicks) {
    gfx_backend_slots.io_pollkeyevents = press_a_on_poll;
    poll_calls = 0;
    press_on_poll = 0;
    backend().joysticks[0] = {true, 1, 0, 0};
    EXPECT_EQ(waitforanykey(), 128);
    // The button is down from the start, as if left over from an earlier screen, so the first
    // three polls ignore it and the fourth accepts it.
    EXPECT_EQ(poll_calls, 4);

    backend().joysticks[0] = {};
    poll_calls = 0;
    press_on_poll = 2;
    EXPECT_EQ(waitforanykey(), kA);
    // A key needs no such wait and ends the call on the poll that finds it.
    EXPECT_EQ(poll_calls, 2);
    EXPECT_EQ(fake_sleeps.back(), 25);
}

TEST_F(KeyboardTest, ShortcutTable) {
    struct Case {
        std::vector<int> keys;
        bool enter_space, copy, paste;
    };
    // The last row presses the letter without Ctrl, which must not count as a copy.
    const Case cases[] = {
        {{kScEnter}, true, false, false},
        {{kScSpace}, true, false, false},
        {{kScLeftCtrl, kScInsert}, false, true, false},
        {{kScLeftShift, kScDelete}, false, true, false},
        {{kScRightCtrl, 46}, false, true, false},   // C
        {{kScLeftCtrl, 47}, false, false, true},    // V
        {{kScRightShift, kScInsert}, false, false, true},
        {{46}, false, false, false},
    };
    for (const Case& c : cases) {
        // All the keys of a row go down before one tick, so a chord is seen whole and not key by
        // key.
        for (int k : c.keys) testgfx_press_key(k);
        tick();
        EXPECT_EQ(enter_or_space(), c.enter_space) << c.keys.back();
        EXPECT_EQ(copy_shortcut(), c.copy) << c.keys.back();
        EXPECT_EQ(paste_shortcut(), c.paste) << c.keys.back();
        for (int k : c.keys) testgfx_release_key(k);
        tick();
    }
}

TEST_F(KeyboardTest, CtrlBackquoteTogglesTheFrameRate) {
    testgfx_press_key(kScLeftCtrl);
    testgfx_press_key(kScBackquote);
    tick();
    EXPECT_TRUE(show_fps);
    // Fifteen ticks go well past the first repeat at tick 10, so toggling on repeats would have
    // switched the display several times.
    for (int t = 0; t < 15; ++t) tick();  // a repeat is no press this tick
    EXPECT_TRUE(show_fps);
    // A second press event without a release counts as a new press, and Ctrl is still held from
    // before.
    testgfx_press_key(kScBackquote);
    tick();
    EXPECT_FALSE(show_fps);
}

TEST_F(KeyboardTest, ShiftOneChordsResizeTheWindow) {
    testgfx_press_key(kScLeftShift);
    testgfx_press_key(2);
    testgfx_press_key(kScRightBracket);
    tick();
    EXPECT_EQ(window_width(), 320) << "not resizable yet";

    testgfx_press_key(19);  // R
    tick();
    EXPECT_TRUE(window_resizable());
    EXPECT_TRUE(live_resize);
    EXPECT_EQ(backend().resizable, 1);
    // R is released so that its later press, which turns resizing off again, is a fresh one.
    testgfx_release_key(19);

    testgfx_press_key(kScRightBracket);
    // Each step changes both sides by 10, from 320x200 to 330x210.
    tick();
    EXPECT_EQ(window_width(), 330);
    EXPECT_EQ(window_height(), 210);
    testgfx_release_key(kScRightBracket);
    // The first press returns to 320x200. The second would give 310x190, but the minimum size
    // holds it.
    for (int i = 0; i < 2; ++i) {
        testgfx_press_key(kScLeftBracket);
        tick();
    }
    EXPECT_EQ(window_width(), 320) << "never below the minimum";
    EXPECT_EQ(window_height(), 200);

    testgfx_press_key(19);
    tick();
    EXPECT_FALSE(window_resizable());
    EXPECT_FALSE(live_resize);
    EXPECT_EQ(backend().resizable, 0);
}

TEST_F(KeyboardTest, TextInputStateGoesToTheBackendWhenItChanges) {
    tick(55, true);
    EXPECT_EQ(backend().textinput, 1);
    // The second argument of tick asks for text input. The backend gets 1 when that begins and 0
    // when the next tick stops asking.
    EXPECT_TRUE(text_input_requested());
    tick(55, false);
    EXPECT_EQ(backend().textinput, 0);
}

TEST_F(KeyboardTest, PollThreadTurnsDownKeysIntoPressesForTheMainThread) {
    int32_t keys[kScancodes];

    // The flag is set directly, without a press event, so a press can come only from the poll
    // noticing that the key went from up to down.
    backend().key_down[kA] = true;
    poll_once();
    poll_once();  // still down: no second press
    {
        BackendLock lock;
        keybits_from_poll_thread(keys);
    }
    // 3 is held plus pressed. Reading takes the press away, so the second read gives 1 for a key
    // that is only held.
    EXPECT_EQ(keys[kA], 3);
    keybits_from_poll_thread(keys);
    EXPECT_EQ(keys[kA], 1);

    backend().key_down[kA] = false;
    poll_once();
    keybits_from_poll_thread(keys);
    EXPECT_EQ(keys[kA], 0);

    // Down and up between two reads of the main thread: the press waits.
    backend().key_down[kA] = true;
    poll_once();
    backend().key_down[kA] = false;
    poll_once();
    keybits_from_poll_thread(keys);
    // The press is kept although the key is up again, giving 2 without the held bit. A quick tap
    // between two reads would otherwise be lost.
    EXPECT_EQ(keys[kA], 2);
}

}  // namespace
