// fbwindow.cpp
#include "presentation/fbwindow.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

// Simulates one frame-buffer window entirely in memory, in the single record win guarded by
// window_mutex. A caller opens it and draws through the pointer from fbwin_lock;
// fbwin_copy_to_window then takes a snapshot that fbwin_last_image and fbwin_last_pixel read back.
// Input flows the other way: the inject routines fill the queues, key states and pointer, and the
// polling routines take them out. Locking, copying and pointer reads need an open window, while
// keys, events, palette and joysticks work without one.
constexpr int kMaxSize = 4096;
constexpr int kRowSlack = 16;  // bytes after each row, so a writer must step by the pitch
constexpr int kKeyCount = 128;

struct Joystick {
    bool attached = false;
    int buttons = 0;
    std::array<float, kFbJoystickAxes> axes{};
};

// The whole state of the window; a default-constructed one is the closed, empty window that
// fbwin_reset restores. The shown image carries its own size, pitch and depth because the window
// may be reopened in another format before that image is read.
struct Window {
    bool open = false;
    int width = 0, height = 0, depth = 0, pitch = 0;
    bool fullscreen = false;
    std::vector<uint8_t> buffer;
    std::vector<uint8_t> shown;  // the last image copied to the window
    int shown_pitch = 0, shown_depth = 0, shown_width = 0, shown_height = 0;
    bool locked = false;
    std::array<uint32_t, 256> palette{};
    std::string title;
    std::array<bool, kKeyCount> down{};
    std::deque<FbEvent> events;
    std::deque<int> keycodes;
    bool pointer_inside = false;
    bool pointer_visible = true;
    bool pointer_clipped = false;
    int px = 0, py = 0, wheel = 0, buttons = 0;
    std::array<Joystick, kFbMaxJoysticks> joysticks{};
    int opens = 0, copies = 0;
};

// Kept outside Window so that fbwin_reset can replace the whole record while holding it. It is not
// recursive: code that holds it must not call another routine that locks it.
std::mutex window_mutex;
Window win;

bool valid_scancode(int s) { return s >= 0 && s < kKeyCount; }

// The caller must already hold window_mutex. The inner max keeps the upper bound at 0 when no size
// was ever set, since std::clamp needs low <= high; at width 320, px ends in 0..319.
void keep_pointer_inside() {
    win.px = std::clamp(win.px, 0, std::max(win.width - 1, 0));
    win.py = std::clamp(win.py, 0, std::max(win.height - 1, 0));
}

}  // namespace

bool fbwin_open(int width, int height, int depth, int pages, bool fullscreen) {
    std::lock_guard<std::mutex> lock(window_mutex);
    // The old window goes before the arguments are judged, so a refused open leaves none even if
    // one was open before.
    win.open = false;
    win.buffer.clear();
    if (width < 1 || width > kMaxSize || height < 1 || height > kMaxSize) return false;
    if ((depth != 8 && depth != 24 && depth != 32) || pages != 1) return false;
    win.width = width;
    win.height = height;
    win.depth = depth;
    // For example, 320 pixels at depth 24 give 320 * 3 + 16 = 976 bytes per row.
    win.pitch = width * (depth / 8) + kRowSlack;
    win.fullscreen = fullscreen;
    win.buffer.assign(static_cast<size_t>(win.pitch) * height, 0);
    win.locked = false;
    win.open = true;
    ++win.opens;
    // Reopening may shrink the window under a pointer that is still inside it.
    if (win.pointer_inside) keep_pointer_inside();
    return true;
}

// Drops the buffer, the lock and the pointer's presence. The last shown image, the palette, the
// title and queued input survive until fbwin_reset.
void fbwin_close() {
    std::lock_guard<std::mutex> lock(window_mutex);
    win.open = false;
    win.locked = false;
    win.buffer.clear();
    win.pointer_inside = false;
}

bool fbwin_is_open() {
    std::lock_guard<std::mutex> lock(window_mutex);
    return win.open;
}

// The mutex is held only during this call, but the returned pointer is used after it; it stays
// valid until the window is next opened, closed or reset. The locked flag is reported by
// fbwin_info, and nothing here waits on it.
FbBuffer fbwin_lock() {
    std::lock_guard<std::mutex> lock(window_mutex);
    if (!win.open) return {nullptr, 0, 0, 0, 0};
    win.locked = true;
    return {win.buffer.data(), win.width, win.height, win.pitch, win.depth};
}

void fbwin_unlock() {
    std::lock_guard<std::mutex> lock(window_mutex);
    win.locked = false;
}

void fbwin_copy_to_window() {
    std::lock_guard<std::mutex> lock(window_mutex);
    if (!win.open) return;
    // A full copy, so drawing done after this does not alter the image already shown.
    win.shown = win.buffer;
    win.shown_pitch = win.pitch;
    win.shown_depth = win.depth;
    win.shown_width = win.width;
    win.shown_height = win.height;
    ++win.copies;
}

void fbwin_set_palette(int index, int red, int green, int blue) {
    if (index < 0 || index > 255) return;
    std::lock_guard<std::mutex> lock(window_mutex);
    // Only the low 8 bits of each component count: (255, 128, 0) is stored as 0xFF8000, and a
    // component of 256 becomes 0.
    win.palette[index] = static_cast<uint32_t>((red & 255) << 16 | (green & 255) << 8 | (blue & 255));
}

void fbwin_set_title(const std::string& title) {
    std::lock_guard<std::mutex> lock(window_mutex);
    win.title = title;
}

bool fbwin_key_down(int scancode) {
    if (!valid_scancode(scancode)) return false;
    std::lock_guard<std::mutex> lock(window_mutex);
    return win.down[scancode];
}

bool fbwin_next_event(FbEvent* ev) {
    std::lock_guard<std::mutex> lock(window_mutex);
    if (win.events.empty()) return false;
    *ev = win.events.front();
    win.events.pop_front();
    return true;
}

int fbwin_next_keycode() {
    std::lock_guard<std::mutex> lock(window_mutex);
    if (win.keycodes.empty()) return 0;
    int code = win.keycodes.front();
    win.keycodes.pop_front();
    return code;
}

bool fbwin_get_pointer(int* x, int* y, int* wheel, int* buttons) {
    std::lock_guard<std::mutex> lock(window_mutex);
    if (!win.open || !win.pointer_inside) return false;
    *x = win.px;
    *y = win.py;
    *wheel = win.wheel;
    *buttons = win.buttons;
    return true;
}

// Brings an outside pointer in as well as moving it. The wheel and buttons keep their last
// injected values.
void fbwin_set_pointer(int x, int y) {
    std::lock_guard<std::mutex> lock(window_mutex);
    if (!win.open) return;
    win.px = x;
    win.py = y;
    win.pointer_inside = true;
    keep_pointer_inside();
}

void fbwin_show_pointer(bool visible) {
    std::lock_guard<std::mutex> lock(window_mutex);
    win.pointer_visible = visible;
}

void fbwin_clip_pointer(bool clip) {
    std::lock_guard<std::mutex> lock(window_mutex);
    win.pointer_clipped = clip;
}

bool fbwin_read_joystick(int n, int* buttons, float* axes) {
    if (n < 0 || n >= kFbMaxJoysticks) return false;
    std::lock_guard<std::mutex> lock(window_mutex);
    const Joystick& j = win.joysticks[n];
    if (!j.attached) return false;
    *buttons = j.buttons;
    // The caller's array must have room for kFbJoystickAxes floats.
    std::copy(j.axes.begin(), j.axes.end(), axes);
    return true;
}

std::string fbwin_driver_name() { return "off-screen"; }

void fbwin_reset() {
    std::lock_guard<std::mutex> lock(window_mutex);
    win = Window{};
}

void fbwin_inject_key(FbEventKind kind, int scancode, int character) {
    std::lock_guard<std::mutex> lock(window_mutex);
    // A scancode out of range still queues its event but has no key state to change. A key_repeat
    // leaves the state as it was.
    if (valid_scancode(scancode)) {
        if (kind == FbEventKind::key_press) win.down[scancode] = true;
        if (kind == FbEventKind::key_release) win.down[scancode] = false;
    }
    win.events.push_back({kind, scancode, character});
}

void fbwin_set_key_down(int scancode, bool down) {
    if (!valid_scancode(scancode)) return;
    std::lock_guard<std::mutex> lock(window_mutex);
    win.down[scancode] = down;
}

void fbwin_inject_focus(bool gained) {
    std::lock_guard<std::mutex> lock(window_mutex);
    win.events.push_back({gained ? FbEventKind::focus_in : FbEventKind::focus_out, 0, 0});
}

void fbwin_inject_keycode(int code) {
    std::lock_guard<std::mutex> lock(window_mutex);
    win.keycodes.push_back(code);
}

// Accepted with no window open too: fbwin_get_pointer withholds the position until one opens, and
// fbwin_open clamps it again.
void fbwin_inject_pointer(int x, int y, int wheel, int buttons) {
    std::lock_guard<std::mutex> lock(window_mutex);
    win.px = x;
    win.py = y;
    win.wheel = wheel;
    win.buttons = buttons;
    win.pointer_inside = true;
    keep_pointer_inside();
}

void fbwin_pointer_leaves() {
    std::lock_guard<std::mutex> lock(window_mutex);
    if (win.pointer_clipped) return;  // a clipped pointer cannot leave
    win.pointer_inside = false;
}

void fbwin_attach_joystick(int n, int buttons, const float* axes) {
    if (n < 0 || n >= kFbMaxJoysticks) return;
    std::lock_guard<std::mutex> lock(window_mutex);
    Joystick& j = win.joysticks[n];
    j.attached = true;
    j.buttons = buttons;
    std::copy(axes, axes + kFbJoystickAxes, j.axes.begin());
}

void fbwin_detach_joystick(int n) {
    if (n < 0 || n >= kFbMaxJoysticks) return;
    std::lock_guard<std::mutex> lock(window_mutex);
    win.joysticks[n] = Joystick{};
}

FbWindowInfo fbwin_info() {
    std::lock_guard<std::mutex> lock(window_mutex);
    // The values are matched to FbWindowInfo by position, so the two orders must change together.
    // After a close the sizes are still those of the last opened window.
    return {win.open,          win.width,         win.height,         win.depth, win.open ? 1 : 0,
            win.fullscreen,    win.title,         win.pointer_visible, win.pointer_clipped,
            win.pointer_inside, win.px,           win.py,             win.opens, win.copies, win.locked};
}

std::vector<uint8_t> fbwin_last_image() {
    std::lock_guard<std::mutex> lock(window_mutex);
    return win.shown;
}

uint32_t fbwin_last_pixel(int x, int y) {
    std::lock_guard<std::mutex> lock(window_mutex);
    // Before the first copy the shown sizes are 0, so every coordinate is turned away here and the
    // empty vector is not read.
    if (x < 0 || y < 0 || x >= win.shown_width || y >= win.shown_height) return 0;
    const uint8_t* p = win.shown.data() + static_cast<size_t>(y) * win.shown_pitch;
    switch (win.shown_depth) {
    case 8:
        return p[x];
    case 24:
        p += 3 * x;
        // The lowest byte comes first: bytes 0x33, 0x22, 0x11 give 0x112233.
        return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    default: {
        uint32_t v;  // written as native 32-bit words
        // memcpy reads the word without a cast uint32_t pointer into a byte buffer, which the
        // aliasing rules forbid.
        std::memcpy(&v, p + 4 * x, sizeof v);
        return v;
    }
    }
}

uint32_t fbwin_palette_entry(int index) {
    if (index < 0 || index > 255) return 0;
    std::lock_guard<std::mutex> lock(window_mutex);
    return win.palette[index];
}
