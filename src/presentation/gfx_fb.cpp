// gfx_fb.cpp
#include "presentation/gfx_fb.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/debuglog.h"
#include "foundation/textutil.h"
#include "presentation/blit8.h"
#include "presentation/fbwindow.h"
#include "presentation/frame.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/mouse.h"

namespace {

// When more text than this is waiting, process_events drops the oldest characters and keeps the
// newest 128.
constexpr size_t kMaxPendingText = 128;
constexpr int kKeypadOffset = 33;  // Num Lock on: keypad 7..period read as 104..116
constexpr int kKeyDownWord = 8;    // the poll thread's "down now" bit
constexpr int kAltKey = 56, kF4Key = 62;
constexpr int kCloseCodeOld = 256;

// Options and flags.
int zoom = 2;
int depth = 8;
bool border = false;
bool smooth = false;
bool windowed = true;
bool pointer_wanted = true;
bool initialised = false;

int win_w = 640, win_h = 400;
int border_offset = 0;  // window rows above the page

CloseRequestRoutine close_request = nullptr;

// Shared with the key-poll thread, which runs the event processing too.
std::atomic<bool> focused{false};
// Indexed by scancode, with keypad keys under two numbers: 71 to 83 plain and 104 to 116 with Num
// Lock on. Events write it and fb_updatekeys reads it, possibly on different threads, hence the
// atomics.
std::array<std::atomic<int32_t>, kKeyStateWords> keypad_state{};

WindowState window_state = {0, 0, 0};
// Entries are 0xFFRRGGBB. The table is kept at depth 8 as well, because the palette is sent again
// from it when the window is reopened.
std::array<uint32_t, 256> colours{};

// Only under the backend lock: appended by the event processing (on either
// thread), taken by io_textinput.
std::u16string pending_text;

// The limits are inclusive and in window pixels, already zoomed and shifted by the border, so they
// compare directly with what fbwin_get_pointer delivers.
bool clamp_pointer = false;
int clamp_x0 = 0, clamp_x1 = 0, clamp_y0 = 0, clamp_y1 = 0;
int32_t last_x = 0, last_y = 0, last_wheel = 0, last_buttons = 0;  // page pixels

std::vector<uint8_t> clip_scratch;  // the part of a too-wide page that fits

// ---- Window -------------------------------------------------------------------

void compute_window_size() {
    // At zoom 1 and depth 8 a border makes the window 220 high with the page starting at row 10;
    // other depths get 240 rows and force the border on. Zoom 2 with a border gives 440 rows and
    // an offset of 20. Zoom 3 gives 960x600 and zoom 4 gives 1280x800, both dropping the border.
    switch (zoom) {
    case 1:
        if (depth != 8) border = true;
        win_w = 320;
        win_h = depth == 8 ? 200 + 20 * border : 240;
        border_offset = border ? static_cast<int>(std::nearbyint(10.0 * zoom)) : 0;
        break;
    case 2:
        win_w = 640;
        win_h = 400 + 40 * border;
        border_offset = border ? 20 : 0;
        break;
    default:  // 3 and 4 fill the window
        border = false;
        win_w = 320 * zoom;
        win_h = 200 * zoom;
        border_offset = 0;
        break;
    }
}

void show_pointer_for_mode() { fbwin_show_pointer(windowed && pointer_wanted); }

// Opens with the size and depth already stored, so compute_window_size has to run before the first
// call. A later switch between windowed and full screen reuses the same values.
bool set_mode() {
    if (!fbwin_open(win_w, win_h, depth, 1, !windowed)) {
        debug("gfx_fb: could not open a " + std::to_string(win_w) + "x" + std::to_string(win_h) + " window at depth " +
              std::to_string(depth));
        return false;
    }
    show_pointer_for_mode();
    return true;
}

void send_palette_from_colours() {
    for (int i = 0; i < 256; ++i)
        fbwin_set_palette(i, colours[i] >> 16 & 255, colours[i] >> 8 & 255, colours[i] & 255);
}

void request_close() {
    if (close_request) close_request();
}

// ---- Presenting -----------------------------------------------------------------

// Zooms the page into the buffer below the border. The window keeps its size
// while the page may grow (the resize chords work on every backend), so only
// the part of the page that fits is shown, stepping by the buffer's pitch.
void zoom_into_buffer(const unsigned char* pixels, int width, int height, const FbBuffer& buf) {
    // Sizes are in page pixels from here on. A 640x440 window at zoom 2 with an offset of 20 has
    // room for 320 x 210, so a 320x200 page fits whole, while a page 400 wide is cut to 320.
    int w = std::min(width, buf.width / zoom);
    int h = std::min(height, (buf.height - border_offset) / zoom);
    if (w <= 0 || h <= 0) return;
    const uint8_t* src = pixels;
    // The zoom routines take no source pitch and read rows w bytes apart, so a page cut in width
    // must first be repacked. A page cut only in height needs no copy, since fewer rows are read.
    if (w < width) {
        clip_scratch.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(clip_scratch.data() + static_cast<size_t>(y) * w, pixels + static_cast<size_t>(y) * width,
                        static_cast<size_t>(w));
        src = clip_scratch.data();
    }
    uint8_t* dest = buf.pixels + static_cast<size_t>(border_offset) * buf.pitch;
    // At depth 8 pixel values go out unchanged and the window palette colours them. Otherwise each
    // value is looked up in colours, and the pitch is divided by 4 because that routine counts in
    // 32-bit pixels, not bytes.
    if (depth == 8)
        zoom_8bit(src, dest, w, h, buf.pitch, zoom, smooth ? 1 : 0);
    else
        zoom_8bit_to_32bit(src, reinterpret_cast<uint32_t*>(dest), w, h, buf.pitch / 4, zoom, smooth ? 1 : 0,
                           colours.data());
}

void fb_showpage(const unsigned char* pixels, int width, int height) {
    // The lock is paired with the unlock on every path, including when there is no buffer or page
    // to draw.
    FbBuffer buf = fbwin_lock();
    if (buf.pixels && pixels) {
        if (depth == 8 || depth == 32)
            zoom_into_buffer(pixels, width, height, buf);
        else
            debug("gfx_fb_showpage: depth " + std::to_string(depth));
    }
    fbwin_unlock();
    fbwin_copy_to_window();
}

void fb_setpal(const RGBcolor* pal) {
    for (int i = 0; i < 256; ++i) {
        // Red 255, green 128 and blue 0 become 0xFFFF8000. send_palette_from_colours takes the
        // three parts out again with the same shifts.
        colours[i] = 0xFF000000u | static_cast<uint32_t>(pal[i].r) << 16 | static_cast<uint32_t>(pal[i].g) << 8 |
                     pal[i].b;
        if (depth == 8) fbwin_set_palette(i, pal[i].r, pal[i].g, pal[i].b);
    }
}

// A Frame through the colour table; palette, when given, replaces it first.
void fb_present(const void* image, const RGBcolor* palette) {
    const Frame* f = static_cast<const Frame*>(image);
    if (!f || !f->image || f->w <= 0 || f->h <= 0) return;
    if (palette) fb_setpal(palette);
    // fb_showpage takes no pitch and expects rows directly after one another, so the gap between
    // the Frame's rows is removed here.
    std::vector<uint8_t> packed(static_cast<size_t>(f->w) * f->h);
    for (int y = 0; y < f->h; ++y)
        std::memcpy(packed.data() + static_cast<size_t>(y) * f->w, f->image + static_cast<size_t>(y) * f->pitch,
                    static_cast<size_t>(f->w));
    fb_showpage(packed.data(), f->w, f->h);
}

// ---- Events -----------------------------------------------------------------------

bool is_cursor_or_keypad(int s) { return (s >= 71 && s <= 73) || (s >= 75 && s <= 77) || (s >= 79 && s <= 83); }

void track_cursor_key(const FbEvent& ev, bool down) {
    if (!is_cursor_or_keypad(ev.scancode)) return;
    if (down) {
        // A keypad key that brings a character is taken as typed with Num Lock on: scancode 71 is
        // then stored at 71 + 33 = 104, and without a character at 71.
        keypad_state[ev.character ? ev.scancode + kKeypadOffset : ev.scancode] = kKeyDownWord;
    } else {
        // Both forms: Num Lock may have changed while the key was held.
        keypad_state[ev.scancode] = 0;
        keypad_state[ev.scancode + kKeypadOffset] = 0;
    }
}

void append_char(int ch) {
    if (ch != 0) pending_text.push_back(static_cast<char16_t>(ch));
}

// Runs under the backend lock, on the main thread or the key-poll thread.
void process_events() {
    FbEvent ev;
    while (fbwin_next_event(&ev)) {
        switch (ev.kind) {
        case FbEventKind::focus_out:
            // The pointer is shown while the focus is elsewhere, even if the program had hidden
            // it; gaining the focus restores the wanted state.
            fbwin_show_pointer(true);
            focused = false;
            break;
        case FbEventKind::focus_in:
            show_pointer_for_mode();
            focused = true;
            break;
        case FbEventKind::key_press:
            append_char(ev.character);
            track_cursor_key(ev, true);
            break;
        case FbEventKind::key_repeat:
            // A repeat adds text only, as the key is already marked as down.
            append_char(ev.character);
            break;
        case FbEventKind::key_release:
            track_cursor_key(ev, false);
            break;
        }
    }
    if (pending_text.size() > kMaxPendingText) pending_text.erase(0, pending_text.size() - kMaxPendingText);
    // The queue is emptied up to the first 0, and codes other than the two close codes are
    // discarded.
    while (int code = fbwin_next_keycode())
        if (code == kCloseCodeOld || code == kFbCloseKeyCode) request_close();
    // This looks at the current key state, not at events, so the request is repeated on each call
    // while both keys stay down. The routine behind it must accept repeated requests.
    if (fbwin_key_down(kAltKey) && fbwin_key_down(kF4Key)) request_close();
}

// ---- Slots ---------------------------------------------------------------------------

void write_info(char* info, int info_len, const std::string& text) {
    if (!info || info_len < 0) return;
    // Text longer than info_len is cut. The terminator may land at info[info_len], so the buffer
    // needs info_len + 1 bytes.
    size_t n = std::min(text.size(), static_cast<size_t>(info_len));
    std::memcpy(info, text.data(), n);
    info[n] = '\0';
}

int fb_init(CloseRequestRoutine close_cb, const char*, char* info, int info_len) {
    close_request = close_cb;
    // Further calls keep the open window and only replace the close routine and set the focus
    // flag. If opening fails, initialised stays false, so another attempt is possible and options
    // can still be changed.
    if (!initialised) {
        compute_window_size();
        if (!set_mode()) {
            write_info(info, info_len, "gfx_fb: could not open the window");
            return 0;
        }
        initialised = true;
        write_info(info, info_len, std::to_string(depth) + "bpp, " + fbwin_driver_name() + " driver");
    }
    focused = true;
    return 1;
}

void fb_nothing() {}

int fb_getversion() { return 1; }

int fb_screenshot(const char*) { return 0; }

void fb_setwindowed(int flag) {
    bool w = flag != 0;
    if (w == windowed) return;
    windowed = w;
    // Before fb_init the choice is only recorded, and set_mode picks it up when the window is
    // first opened.
    if (!initialised) return;
    set_mode();
    // The reopened window gets its 256 palette entries again from the stored table, so the program
    // need not set them anew.
    if (depth == 8) send_palette_from_colours();
}

void fb_windowtitle(const char* title) { fbwin_set_title(title ? title : ""); }

WindowState* fb_getwindowstate() {
    // The same static record is refilled and returned each time, so a caller who wants to keep a
    // state must copy it.
    window_state = {0, focused ? 1 : 0, 0};
    return &window_state;
}

int fb_setoption(const char* option, const char* argument) {
    // The window size is worked out from these options once, in fb_init, so later changes are
    // refused.
    if (initialised) return 0;
    std::string opt = option ? option : "";
    std::string arg = argument ? argument : "";
    int value = text_to_int(arg, -1);
    if (opt == "zoom" || opt == "z") {
        // A value outside 1 to 4 leaves the zoom as it was, but the option still counts as
        // recognised.
        if (value >= 1 && value <= 4) zoom = value;
    } else if (opt == "depth" || opt == "d") {
        depth = (value == 24 || value == 32) ? value : 8;
    } else if (opt == "border" || opt == "b") {
        // -1 is the fallback for an argument that is no number, so the bare option switches the
        // border on, as does 1; 0 and other numbers switch it off. The smooth option works the
        // same way.
        border = value == 1 || value == -1;
    } else if (opt == "smooth" || opt == "s") {
        smooth = value == 1 || value == -1;
    } else {
        return 0;
    }
    // 2 tells the caller that the argument was a number belonging to the option, 1 that only the
    // option itself was used, and 0 above that it was not recognised.
    return is_integer_text(arg) ? 2 : 1;
}

const char* fb_describe_options() {
    return "-z -zoom [1|2|3|4]  Scale screen to 1,2,3 or 4x normal size (2x default)\r\n"
           "-b -border [0|1]    Add a letterbox border (default off)\r\n"
           "-d -depth [8|32]    Set color bit-depth (default 8-bit)\r\n"
           "-s -smooth          Enable smoothing filter for zoom modes (default off)";
}

void fb_pollkeyevents() {
    BackendLock lock;
    process_events();
}

void fb_updatekeys(int32_t* keys) {
    // Events are handled first so that keypad_state is up to date when it is merged below.
    process_events();
    for (int s = 0; s < kKeyStateWords; ++s) {
        // These keys are read straight from the window. The cursor and keypad keys go through
        // keypad_state instead, because only the events tell which of their two numbers applies.
        if (s <= 70 || s == 74 || s == 78 || (s >= 84 && s <= 93)) {
            if (fbwin_key_down(s)) keys[s] |= kKeyDownWord;
        } else if (s == 109) {  // keypad 5 with Num Lock: the library knows it as the keypad centre
            if (fbwin_key_down(76)) keys[s] |= kKeyDownWord;
        } else if ((s >= 71 && s <= 83) || (s >= 104 && s <= 116)) {
            keys[s] |= keypad_state[s];
        }
    }
    static const std::pair<int, int> combined[] = {
        {97, 54}, {97, 42}, {98, 56}, {99, 56}, {100, 29}, {101, 29}, {102, 53}, {103, 28}, {117, 55}, {118, 69},
    };
    // This has to follow the loop, as it copies bits the loop has just set. Word 97 is marked down
    // if 42 or 54 is. Bits are only added, so clearing old ones is up to the caller.
    for (const auto& [key, from] : combined) keys[key] |= keys[from] & kKeyDownWord;
}

void fb_textinput(uint16_t* buffer, int bytes) {
    if (!buffer || bytes < 2) return;
    BackendLock lock;
    // The size is in bytes and one unit is kept for the terminator: 8 bytes take 3 characters and
    // the 0. Text that does not fit stays pending for the next call.
    size_t n = std::min(pending_text.size(), static_cast<size_t>(bytes / 2 - 1));
    for (size_t i = 0; i < n; ++i) buffer[i] = pending_text[i];
    buffer[n] = 0;
    pending_text.erase(0, n);
}

void fb_setmousevisibility(int visible) {
    pointer_wanted = visible != 0;
    show_pointer_for_mode();
}

void fb_getmouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons) {
    int px, py, pw, pb;
    // If the pointer cannot be read, the values of the last successful call are returned again.
    if (fbwin_get_pointer(&px, &py, &pw, &pb)) {
        if (clamp_pointer) {
            int cx = std::clamp(px, clamp_x0, clamp_x1);
            int cy = std::clamp(py, clamp_y0, clamp_y1);
            if (cx != px || cy != py) fbwin_set_pointer(cx, cy);
            px = cx;
            py = cy;
        }
        // The way back from window to page pixels: at zoom 2 with an offset of 20, window position
        // (101, 61) is page position (50, 20). fb_setmouse does the reverse.
        last_x = px / zoom;
        last_y = (py - border_offset) / zoom;
        last_wheel = pw;
        last_buttons = pb;
    }
    *x = last_x;
    *y = last_y;
    *wheel = last_wheel;
    *buttons = last_buttons;
}

void fb_setmouse(int x, int y) { fbwin_set_pointer(zoom * x, zoom * y + border_offset); }

void fb_mouserect(int xmin, int xmax, int ymin, int ymax) {
    clamp_x0 = zoom * xmin;
    // The far edge takes in the whole zoomed pixel: xmax = 319 at zoom 2 gives 639, not 638. A
    // minimum must not exceed its maximum, as std::clamp requires in fb_getmouse.
    clamp_x1 = zoom * xmax + zoom - 1;
    clamp_y0 = zoom * ymin + border_offset;
    clamp_y1 = zoom * ymax + border_offset + zoom - 1;
    // A negative xmin switches the limits off.
    clamp_pointer = xmin >= 0;
    fbwin_clip_pointer(clamp_pointer);
}

int32_t axis_percent(float axis) {
    // std::clamp would pass a NaN through, and converting that to an integer is undefined.
    // Infinities also give 0 here, not 100.
    if (!std::isfinite(axis)) return 0;
    return static_cast<int32_t>(std::nearbyint(100.0 * std::clamp(axis, -1.0f, 1.0f)));
}

int fb_readjoysane(int n, int32_t* buttons, int32_t* x, int32_t* y) {
    int b = 0;
    float axes[kFbJoystickAxes] = {};
    // When no joystick can be read, the caller's variables are left untouched.
    if (!fbwin_read_joystick(n, &b, axes)) return 0;
    *buttons = b;
    *x = axis_percent(axes[0]);
    *y = axis_percent(axes[1]);
    return 1;
}

}  // namespace

bool gfx_fb_bind() {
    // Binding only fills the slots; the window is opened later through gfx_init, which leaves time
    // for gfx_setoption. Slots with nothing to do get fb_nothing, so they can be called without a
    // null test.
    GfxBackendOps& s = gfx_backend_slots;
    s.gfx_init = fb_init;
    s.gfx_close = fb_nothing;
    s.gfx_getversion = fb_getversion;
    s.gfx_showpage = fb_showpage;
    s.gfx_setpal = fb_setpal;
    s.gfx_screenshot = fb_screenshot;
    s.gfx_setwindowed = fb_setwindowed;
    s.gfx_windowtitle = fb_windowtitle;
    s.gfx_getwindowstate = fb_getwindowstate;
    s.gfx_setoption = fb_setoption;
    s.gfx_describe_options = fb_describe_options;
    s.io_init = fb_nothing;
    s.io_pollkeyevents = fb_pollkeyevents;
    s.io_waitprocessing = fb_nothing;
    s.io_keybits = keybits_from_poll_thread;
    s.io_updatekeys = fb_updatekeys;
    s.io_textinput = fb_textinput;
    s.io_mousebits = mousebits_from_poll_thread;
    s.io_getmouse = fb_getmouse;
    s.io_setmouse = fb_setmouse;
    s.io_mouserect = fb_mouserect;
    s.io_setmousevisibility = fb_setmousevisibility;
    s.io_readjoysane = fb_readjoysane;
    s.gfx_present = fb_present;
    return true;
}

void gfx_fb_reset() {
    zoom = 2;
    depth = 8;
    border = smooth = false;
    windowed = pointer_wanted = true;
    initialised = false;
    win_w = 640;
    win_h = 400;
    border_offset = 0;
    close_request = nullptr;
    focused = false;
    for (auto& w : keypad_state) w = 0;
    colours.fill(0);
    {
        // pending_text is shared with the key-poll thread, so it is emptied under the same lock
        // that fb_pollkeyevents and fb_textinput take.
        BackendLock lock;
        pending_text.clear();
    }
    clamp_pointer = false;
    clamp_x0 = clamp_x1 = clamp_y0 = clamp_y1 = 0;
    last_x = last_y = last_wheel = last_buttons = 0;
    fbwin_close();
}
