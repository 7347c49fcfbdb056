// keyboard.cpp
#include "presentation/keyboard.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/hirestimer.h"
#include "foundation/services.h"
#include "presentation/controls.h"
#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/inputrecording.h"
#include "presentation/mouse.h"
#include "presentation/screenshots.h"
#include "presentation/textinput.h"

namespace {

// Once per tick refresh_keys fills the key words from the backend or from a replay, settles Shift
// and Alt, advances the held times and then runs the global chords. keyval reads those words and
// adds auto-repeat from held_ms and tick_length, so its answers hold for one tick only. The poll
// thread keeps its own words under the backend lock, and a close request crosses threads through
// an atomic flag. The other state here has no lock and belongs to the thread that runs the ticks.
constexpr int kDefaultRepeatDelay = 500;
constexpr int kDefaultRepeatInterval = 55;
constexpr int kWindowSizeStep = 10;  // Shift+1 with a bracket
constexpr int kScR = 19;
constexpr int kScOne = 2;
constexpr int kScC = 46;
constexpr int kScV = 47;

// Index 0 is the quit pseudo-key, index s + 1 scancode s.
std::array<int32_t, kScancodes + 1> key_words{};
// How long each key has been down, in ms; the quit pseudo-key has no slot, so index this only with
// scancodes from 0 up.
std::array<int, kScancodes> held_ms{};
int repeat_delay = kDefaultRepeatDelay;
int repeat_interval = kDefaultRepeatInterval;
int tick_length = 0;
double previous_refresh = 0.0;
int arrow_repeat = -1;  // -1: not decided this tick, else the arrows' repeat bit
// Alt went down and nothing has cancelled it yet, so its release will count as a press.
bool alt_pending = false;
bool text_input_wanted = false;
std::atomic<bool> close_requested{false};

// Written by the key-poll thread, read by keybits_from_poll_thread; both
// under the backend lock.
std::array<int32_t, kScancodes> poll_keys{};

// No range check: s must lie between kQuitKey and kScancodes - 1. The returned reference is how
// the other functions change a key.
int32_t& key(int s) { return key_words[static_cast<size_t>(s + 1)]; }

bool is_arrow(int s) { return s == kScUp || s == kScLeft || s == kScRight || s == kScDown; }

bool is_lock_key(int s) { return s == kScCapsLock || s == kScNumLock || s == kScScrollLock; }

void read_keybits() {
    WindowState* window = gfx_backend_slots.gfx_getwindowstate ? gfx_backend_slots.gfx_getwindowstate() : nullptr;
    {
        BackendLock lock;
        gfx_backend_slots.io_keybits(key_states());
    }
    // Merges both Shift keys and replaces the combined word when its held or press bits disagree
    // with them.
    int32_t either_shift = key(kScRightShift) | key(kScLeftShift);
    if ((either_shift & 3) != (key(kScShift) & 3)) key(kScShift) = either_shift;

    // Alt held: Enter and the Ctrl keys lose their presses (Alt+Enter is the
    // backend's), and a press of Enter cancels the lone-Alt press.
    key(kScFilteredAlt) = key(kScAlt);
    // alt_pending is tested as well so that the tick in which Alt is released still filters Enter
    // and Ctrl.
    if ((key(kScFilteredAlt) & 1) || alt_pending) {
        if (key(kScEnter) & 6) {
            key(kScEnter) &= 1;
            alt_pending = false;
        }
        key(kScCtrl) &= 1;
        key(kScLeftCtrl) &= 1;
        key(kScRightCtrl) &= 1;
    }

    for (int s = 0; s < kScancodes; ++s) {
        int32_t& k = key(s);
        // Drops everything above the press bit, so bit 2 can only come from a press seen in this
        // tick.
        k &= 3;
        if (s == kScFilteredAlt) {
            // The press is hidden here and given back on release. Going down, 3 becomes 1 and
            // alt_pending is set; on release, 0 becomes 6. A tap that begins and ends within one
            // tick arrives as 2 and leaves as 6 at once.
            if (k & 2) {
                if (!alt_pending) k &= ~2;
                alt_pending = true;
            }
            // Losing focus with Alt down, as when switching windows, must not count as a lone Alt
            // press.
            if (window && window->focused == 0) alt_pending = false;
            if (!(k & 1) && alt_pending) {
                k |= 6;
                alt_pending = false;
            }
        } else if (k & 2) {
            k |= 4;
        }
    }
}

void update_keyrepeat() {
    for (int s = 0; s < kScancodes; ++s) {
        int32_t k = key(s);
        // A new press restarts the count even if the key was also down last tick. The next line
        // then adds this tick, so a fresh press starts at tick_length, not 0.
        if (!(k & 1) || (k & 4)) held_ms[static_cast<size_t>(s)] = 0;
        if (k & 1) held_ms[static_cast<size_t>(s)] += tick_length;
    }
}

void toggle_resizable() {
    bool now_resizable = !window_resizable();
    if (now_resizable) set_resizable(-1, -1);
    gfx_backend_slots.gfx_setresizable(now_resizable ? 1 : 0);
    // live_resize flips on each use, whichever kind of window it started from; the second use also
    // puts the resolution back.
    if (!live_resize) {
        live_resize = true;
        // There is no way to drop only the resizable flag, so a window made
        // fixed again goes back to the standard size at once.
        if (!now_resizable) reset_resolution();
    } else {
        live_resize = false;
        reset_resolution();
    }
}

// The chords every loop gets for free: quit, the frame rate, the window size.
void global_key_chords() {
    // exchange takes the request and clears the flag in one step, so a request posted by another
    // thread at this moment isn't lost.
    if (close_requested.exchange(false)) key(kQuitKey) = 1;
    if (key(kScPageUp) > 0 && key(kScPageDown) > 0 && key(kScEsc) > 1) key(kQuitKey) = 1;
    if (keyval(kQuitKey) != 0) exit_program(false, 0);

    screenshot_key();

    // Bit 2 is never set by auto-repeat, so holding the keys toggles the display once instead of
    // flickering.
    if (keyval(kScCtrl) > 0 && (keyval(kScBackquote) & 4)) show_fps = !show_fps;

    if (keyval(kScShift) > 0 && keyval(kScOne) > 0) {
        if (window_resizable()) {
            // Testing for more than 1 lets auto-repeat through, so a held bracket keeps resizing.
            if (keyval(kScRightBracket) > 1)
                set_window_size(window_width() + kWindowSizeStep, window_height() + kWindowSizeStep);
            if (keyval(kScLeftBracket) > 1)
                set_window_size(window_width() - kWindowSizeStep, window_height() - kWindowSizeStep);
        }
        if (keyval(kScR) > 1) toggle_resizable();
    }

    if (mouse_rect_active() && keyval(kScScrollLock) > 1) {
        // Cleared first, so later readers in this tick don't also act on the same Scroll Lock
        // press.
        clearkey(kScScrollLock);
        release_mouse_rect_by_user();
    }
}

// Quit chord in a key array indexed from scancode 0.
bool quit_chord(const int32_t* keys) {
    return keys[kScPageUp] > 0 && keys[kScPageDown] > 0 && keys[kScEsc] > 1;
}

}  // namespace

int32_t* key_states() { return &key(0); }
int key_tick_length() { return tick_length; }
void set_key_tick_length(int ms) { tick_length = std::clamp(ms, 0, 255); }
bool text_input_requested() { return text_input_wanted; }

void refresh_keys(bool text_input) {
    // The backend is told only about changes, which is why clear_input_state has to reset the
    // remembered value.
    if (text_input != text_input_wanted) {
        text_input_wanted = text_input;
        gfx_backend_slots.io_enable_textinput(text_input ? 1 : 0);
    }

    if (replaying_input()) {
        // Replay must supply the words and the tick length before the held times advance, or
        // repeats would fall on other ticks than in the recording.
        replay_input_tick();
        update_keyrepeat();
    } else {
        read_keybits();
        double now = timer_now();
        double ms = std::round((now - previous_refresh) * 1000.0);
        // A long stall counts as 255 ms at most, so a three second pause can't push a held key
        // straight past the default delay.
        tick_length = static_cast<int>(std::clamp(ms, 0.0, 255.0));
        previous_refresh = now;
        update_keyrepeat();
        update_inputtext();
        if (recording_input()) record_input_tick();
    }
    arrow_repeat = -1;
    global_key_chords();
}

int32_t keyval(int scancode, int delay, int interval) {
    if (scancode < kQuitKey || scancode >= kScancodes) return 0;
    int32_t r = key(scancode);
    if (scancode < 0) return r;
    if (delay == 0) delay = repeat_delay;
    if (interval == 0) interval = repeat_interval;

    // Once one arrow has decided, the others take its repeat bit, so two held arrows step
    // together. A newly pressed arrow may lose bit 1 here but keeps bit 2, so it still reads above
    // 1.
    if (is_arrow(scancode) && arrow_repeat != -1) return (r & 5) | (r > 0 ? arrow_repeat : 0);

    int t = held_ms[static_cast<size_t>(scancode)];
    if (t < delay) return r;
    // Repeats when this tick crosses a multiple of interval after delay. With delay 500, interval
    // 55 and 50 ms ticks, t = 550 gives 0 > 0, no repeat; t = 600 gives 100 / 55 = 1 > 50 / 55 =
    // 0, a repeat. Lock keys never repeat.
    if (!is_lock_key(scancode) && (t - delay) / interval > (t - delay - tick_length) / interval) r |= 2;
    if (is_arrow(scancode)) arrow_repeat = r & 2;
    return r;
}

void clearkey(int scancode) {
    if (scancode < kQuitKey || scancode >= kScancodes) return;
    key(scancode) = 0;
    // A key still down after this must wait through the whole delay again before it repeats.
    if (scancode >= 0) held_ms[static_cast<size_t>(scancode)] = 0;
}

// These apply where keyval is given 0. The interval is used as a divisor there, so it must not be
// zero.
void setkeyrepeat(int delay, int interval) {
    repeat_delay = delay;
    repeat_interval = interval;
}

// read_keybits starts at scancode 0 and leaves the quit word alone, so the request lasts until the
// next chord check.
void request_quit() { key(kQuitKey) = 1; }

void post_close_request() { close_requested = true; }

int anykeypressed(bool check_joystick) {
    for (int s = 1; s < kScancodes; ++s) {
        if (s == kScAlt || s == kScLeftAlt || s == kScRightAlt) continue;
        if (keyval(s) > 1) return s;
    }
    if (check_joystick) {
        int32_t buttons = 0, x = 0, y = 0;
        if (read_joystick_raw(0, buttons, x, y)) {
            // Joystick results run from 128 to 143, clear of the scancodes.
            for (int n = 16; n >= 1; --n)
                if (buttons & (1 << (n - 1))) return 127 + n;
        }
    }
    return 0;
}

int waitforanykey() {
    // Takes up presses already waiting, so the key that led here doesn't end the wait at once.
    refresh_keys(false);
    int countdown = 3;  // joystick buttons still held from before are ignored for a while
    for (;;) {
        setwait(50);
        dowait();
        gfx_backend_slots.io_pollkeyevents();
        refresh_keys(false);
        int k = anykeypressed(countdown == 0);
        if (k) {
            sleep_ms(25);
            return k;
        }
        if (countdown > 0) --countdown;
    }
}

bool interrupting_keypress() {
    gfx_backend_slots.io_pollkeyevents();
    // A local array keeps this tick's words intact. Where keybits_from_poll_thread serves
    // io_keybits, though, the presses read here are used up.
    std::array<int32_t, kScancodes> local{};
    int32_t x = 0, y = 0, wheel = 0, buttons = 0, clicks = 0;
    {
        BackendLock lock;
        gfx_backend_slots.io_keybits(local.data());
        gfx_backend_slots.io_mousebits(&x, &y, &wheel, &buttons, &clicks);
    }
    if (close_requested || quit_chord(local.data())) exit_program(false, 0);
    for (int32_t k : local)
        if (k & 2) return true;
    return clicks != 0;
}

bool enter_or_space() { return keyval(kScEnter) > 1 || keyval(kScSpace) > 1; }

bool copy_shortcut() {
    return (keyval(kScCtrl) > 0 && keyval(kScInsert) > 1) || (keyval(kScShift) > 0 && keyval(kScDelete) > 0) ||
           (keyval(kScCtrl) > 0 && keyval(kScC) > 1);
}

bool paste_shortcut() {
    return (keyval(kScCtrl) > 0 && keyval(kScV) > 1) || (keyval(kScShift) > 0 && keyval(kScInsert) > 1);
}

void keybits_from_poll_thread(int32_t* keys) {
    for (int s = 0; s < kScancodes; ++s) {
        keys[s] = poll_keys[static_cast<size_t>(s)];
        // Clears only the press bit: each press is handed over once, while the held bit stays for
        // later reads.
        poll_keys[static_cast<size_t>(s)] &= ~2;
    }
}

void key_poll_thread(std::atomic<bool>* stop) {
    while (!*stop) {
        {
            BackendLock lock;
            gfx_backend_slots.io_updatekeys(poll_keys.data());
            // Bit 3 is "down now" from the backend; a key that went down since
            // the last poll becomes a new press that waits for the main thread.
            for (int32_t& k : poll_keys) {
                // A key going down arrives as 8, becomes 10 here and is stored as 3. If it is up
                // by the next poll it is stored as 2, so even a tap shorter than a tick reaches
                // the main thread.
                if ((k & 8) && !(k & 1)) k |= 2;
                k = (k & 2) | ((k >> 3) & 1);
            }
            int32_t x = 0, y = 0, wheel = 0, buttons = 0;
            gfx_backend_slots.io_getmouse(&x, &y, &wheel, &buttons);
            mouse_poll_thread_buttons(buttons);
        }
        sleep_ms(25);
    }
}

void clear_input_state() {
    key_words.fill(0);
    held_ms.fill(0);
    {
        BackendLock lock;
        poll_keys.fill(0);
        clear_mouse_click_words();
    }
    tick_length = 0;
    // Without this the first tick would count the time since the last refresh as held time.
    previous_refresh = timer_now();
    arrow_repeat = -1;
    alt_pending = false;
    close_requested = false;
    // A freshly started backend has text input off; the next refresh_keys
    // that wants it must tell the backend again.
    text_input_wanted = false;
}


