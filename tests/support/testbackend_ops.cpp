// testbackend_ops.cpp
#include "support/testbackend_ops.h"

#include <algorithm>
#include <cstring>

namespace {

// Both start-up and testgfx_reset take their state from here, so a build with TESTGFX_INIT_FAILS
// goes on refusing to start after a reset.
TestBackendState fresh_state() {
    TestBackendState s;
#ifdef TESTGFX_INIT_FAILS
    s.init_fails = true;
    s.init_info = "test backend: no display here";
#endif
    return s;
}

// The one state shared by both sides: the backend routines record here what the program does, and
// the test's helpers leave here the input that those routines hand out.
TestBackendState state = fresh_state();

double stamp() { return state.clock ? state.clock() : 0.0; }

}  // namespace

TestBackendState& testgfx_state() { return state; }

// Assigns over the same object, so a reference from testgfx_state stays valid, but the clock, the
// close routine and all records are replaced.
void testgfx_reset() { state = fresh_state(); }

// key_down lasts until the release, key_pressed until testgfx_keybits reads it, so a key pressed
// and released between two polls is still seen. Scancodes outside 0 to 127 are ignored.
void testgfx_press_key(int scancode) {
    if (scancode < 0 || scancode >= 128) return;
    state.key_down[scancode] = true;
    state.key_pressed[scancode] = true;
}

void testgfx_release_key(int scancode) {
    if (scancode < 0 || scancode >= 128) return;
    state.key_down[scancode] = false;
}

void testgfx_type_text(const std::u16string& text) { state.pending_text += text; }

// Bits add up until testgfx_mousebits reports and clears them.
void testgfx_click(int button_bits) { state.mouse_clicks |= button_bits; }

void testgfx_request_close() {
    // There is a routine to call only once testgfx_init has been given one.
    if (state.close_request) state.close_request();
}

int testgfx_init(CloseRequestRoutine close_request, const char* icon, char* info, int info_len) {
    ++state.init_calls;
    state.close_request = close_request;
    state.icon = icon ? icon : "";
    if (info && info_len > 0) {
        size_t n = std::min(state.init_info.size(), static_cast<size_t>(info_len));
        std::memcpy(info, state.init_info.data(), n);
        info[n] = '\0';
    }
    // A refused start still counts as a call and keeps the close routine and icon; open and the
    // result show the failure.
    state.open = !state.init_fails;
    return state.open ? 1 : 0;
}

void testgfx_close() {
    ++state.close_calls;
    state.open = false;
}

int testgfx_getversion() {
#ifdef TESTGFX_VERSION
    return TESTGFX_VERSION;
#else
    return 1;
#endif
}

void testgfx_showpage(const unsigned char* pixels, int width, int height) {
    TestPresent p{width, height, {}, stamp()};
    // Copies the page, one byte per pixel with no gap between rows (320 by 200 is 64000 bytes), so
    // the caller may draw over its buffer afterwards.
    p.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    state.presents.push_back(std::move(p));
}

void testgfx_setpal(const RGBcolor* palette) {
    TestPalettePush push{};
    // Reads exactly 256 colours, so the caller must pass a full palette.
    std::copy(palette, palette + 256, push.colours.begin());
    push.time = stamp();
    state.palettes.push_back(push);
}

int testgfx_screenshot(const char* filename) {
    state.screenshots.push_back(filename ? filename : "");
    return 0;  // the caller writes the file
}

void testgfx_setwindowed(int windowed) { state.windowed = windowed != 0; }

void testgfx_windowtitle(const char* title) { state.titles.push_back(title ? title : ""); }

WindowState* testgfx_getwindowstate() { return &state.window; }

int testgfx_getresize(int32_t* width, int32_t* height) {
    // Hands out one queued resize per call, oldest first; with none queued the outputs stay as
    // they were.
    if (state.resizes.empty()) return 0;
    *width = state.resizes.front().first;
    *height = state.resizes.front().second;
    state.resizes.pop_front();
    return -1;
}

void testgfx_setresizable(int resizable) { state.resizable = resizable != 0; }

int testgfx_setoption(const char* option, const char* argument) {
    // Option "zoom" with argument "2" is recorded as "zoom=2"; a null counts as empty text.
    state.options.push_back(std::string(option ? option : "") + "=" + (argument ? argument : ""));
    return 0;
}

const char* testgfx_describe_options() { return "The test backend has no options"; }

void testgfx_io_init() { ++state.io_init_calls; }

void testgfx_pollkeyevents() { ++state.pollkeyevents_calls; }

void testgfx_waitprocessing() { ++state.waitprocessing_calls; }

void testgfx_keybits(int32_t* keys) {
    for (int s = 0; s < 128; ++s) {
        // Bit 1 means held, bit 2 pressed since the last read. A key just pressed and still held
        // gives 3, then 1 on the next poll because the press is cleared here.
        keys[s] = (state.key_down[s] ? 1 : 0) | (state.key_pressed[s] ? 2 : 0);
        state.key_pressed[s] = false;
    }
    // These three run after the loop because they overwrite what it stored: pressing 42 gives
    // keys[97] the value 3, while a press of 97 itself does not show.
    keys[97] = keys[54] | keys[42];   // either Shift
    keys[56] = keys[99] | keys[98];   // either Alt
    keys[29] = keys[101] | keys[100]; // either Ctrl
}

void testgfx_updatekeys(int32_t* keys) {
    // Adds bit 8 for held keys and leaves the other bits alone; unlike testgfx_keybits it uses up
    // no presses.
    for (int s = 0; s < 128; ++s)
        if (state.key_down[s]) keys[s] |= 8;
}

void testgfx_enable_textinput(int enable) { state.textinput = enable != 0; }

void testgfx_textinput(uint16_t* buffer, int bytes) {
    if (!buffer || bytes < 2) return;
    // bytes counts bytes, not characters: 8 bytes hold four units, three of text and the ending 0.
    // Text that does not fit stays pending for the next call.
    size_t n = std::min(state.pending_text.size(), static_cast<size_t>(bytes / 2 - 1));
    for (size_t i = 0; i < n; ++i) buffer[i] = state.pending_text[i];
    buffer[n] = 0;
    state.pending_text.erase(0, n);
}

void testgfx_mousebits(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks) {
    *x = state.mouse_x;
    *y = state.mouse_y;
    *wheel = state.mouse_wheel;
    *buttons = state.mouse_buttons | state.mouse_clicks;
    *clicks = state.mouse_clicks;
    // Clicks were also merged into buttons above, so a short click shows as a held button for this
    // one call; the next call reports only what is really held.
    state.mouse_clicks = 0;
}

// Leaves pending clicks out and does not clear them, so testgfx_mousebits can still report them.
void testgfx_getmouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons) {
    *x = state.mouse_x;
    *y = state.mouse_y;
    *wheel = state.mouse_wheel;
    *buttons = state.mouse_buttons;
}

void testgfx_setmouse(int x, int y) {
    state.mouse_x = x;
    state.mouse_y = y;
}

void testgfx_setmousevisibility(int visible) { state.cursor_visible = visible != 0; }

void testgfx_mouserect(int xmin, int xmax, int ymin, int ymax) { state.mouse_rect = {xmin, xmax, ymin, ymax}; }

int testgfx_readjoysane(int joystick, int32_t* buttons, int32_t* x, int32_t* y) {
    // The range test comes first because it guards the array index. On 0 the outputs are left
    // untouched.
    if (joystick < 0 || joystick >= 8 || !state.joysticks[joystick].present) return 0;
    *buttons = state.joysticks[joystick].buttons;
    *x = state.joysticks[joystick].x;
    *y = state.joysticks[joystick].y;
    return 1;
}
