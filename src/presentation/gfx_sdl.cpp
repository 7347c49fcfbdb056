// gfx_sdl.cpp
#include "presentation/gfx_sdl.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "presentation/blit8.h"
#include "presentation/gfxbackend.h"
#include "presentation/keyboard.h"

namespace {

// Drives the game's display and input through SDL 1.2 behind the slots that gfx_sdl_bind fills. A
// page passes from sdl_showpage to gfx_sdl_present_internal, is zoomed into the 8-bit surface
// wrapping, gets its colours and is blitted to screen. Presenting, palette changes and both
// polling slots end in gfx_sdl_pump, which reads the mouse and turns events into pending keys,
// text, clicks and resizes; the io_ routines later collect these. Settings live in shared
// variables, so options given before sdl_init are kept and take effect once the video subsystem
// runs.
constexpr int kSdlKeyCount = 323;  // SDL key codes 0..322
constexpr int kMaxJoysticks = 8;
constexpr size_t kMaxPendingText = 128;

int zoom = 2;
bool smooth = false;
bool windowed = true;
bool resizable = false;
bool cursor_visible = true;

// Size of the last page in unzoomed pixels; the window is zoom times this, so 320x200 at zoom 2
// opens 640x400.
int page_w = 320, page_h = 200;
SDL_Rect dest_rect = {0, 0, 640, 400};
// Owned by SDL: SDL_SetVideoMode returns it and it is never freed here. Null before the first mode
// is set, after a failed one and after sdl_close.
SDL_Surface* screen = nullptr;
SDL_Surface* wrapping = nullptr;  // the zoomed page, 8-bit
std::string caption;
SDL_Color colours[256];
bool colours_failure_logged = false;  // once after each gfx_init, not every present

// Only the latest size is held, in page pixels, until sdl_getresize collects it.
bool resize_pending = false;
int resize_w = 0, resize_h = 0;

SDL_Joystick* joysticks[kMaxJoysticks] = {};

// Indexed by SDL key code and giving the scancode that indexes the key state arrays; 0 means the
// key has none.
std::array<int, kSdlKeyCount> keymap{};
// Indexed by scancode. A value of 2 records a press since the last sdl_keybits, so a key tapped
// and released between two reads is still reported.
int32_t pending_keys[kKeyStateWords] = {};
std::u16string pending_text;

int pending_clicks = 0;  // SDL button bits
bool grabbed = false;
// The pointer position that sdl_mousebits reports, in window pixels and not page pixels. While
// grabbed it moves by the real pointer's deltas and may differ from where that pointer is.
int virtual_x = 0, virtual_y = 0;
// Where the real pointer was at the last update during a grab; the next delta is measured from
// here.
int real_x = 0, real_y = 0;
// Inclusive bounds for the virtual pointer in window pixels, so they depend on zoom and are
// recomputed when it changes.
int clamp_x0 = 0, clamp_x1 = 0, clamp_y0 = 0, clamp_y1 = 0;
// The rectangle last asked for, in page pixels, kept so a zoom change or gfx_sdl_grab_fullscreen
// can apply it again. An xmin of -1 means no rectangle.
int rect_xmin = -1, rect_xmax = -1, rect_ymin = -1, rect_ymax = -1;
bool grab_whole_screen = false;

CloseRequestRoutine close_request = nullptr;
WindowState window_state = {0, 0, 0};

// ---- Key map ----------------------------------------------------------------

void init_sdl_keymap() {
    keymap.fill(0);
    // Several SDL codes may share one scancode: 58 and 59, the colon and semicolon, both give 39.
    // Scancodes 29, 56 and 97 are left out on purpose of this table's users, since sdl_keybits
    // computes them from the left and right modifier keys.
    static const std::pair<int, int> entries[] = {
        // editing and control
        {8, 14}, {9, 15}, {13, 28}, {19, 118}, {27, 1}, {32, 57}, {127, 83},
        // punctuation, as the US-layout key that types the sign
        {33, 2}, {34, 40}, {35, 4}, {36, 5}, {38, 8}, {39, 40}, {40, 10}, {41, 11}, {42, 9},
        {43, 13}, {44, 51}, {45, 12}, {46, 52}, {47, 53}, {58, 39}, {59, 39}, {60, 51}, {61, 13},
        {62, 52}, {63, 53}, {64, 3}, {91, 26}, {92, 43}, {93, 27}, {94, 7}, {95, 12}, {96, 41},
        // digits 0-9
        {48, 11}, {49, 2}, {50, 3}, {51, 4}, {52, 5}, {53, 6}, {54, 7}, {55, 8}, {56, 9}, {57, 10},
        // letters a-z
        {97, 30}, {98, 48}, {99, 46}, {100, 32}, {101, 18}, {102, 33}, {103, 34}, {104, 35},
        {105, 23}, {106, 36}, {107, 37}, {108, 38}, {109, 50}, {110, 49}, {111, 24}, {112, 25},
        {113, 16}, {114, 19}, {115, 31}, {116, 20}, {117, 22}, {118, 47}, {119, 17}, {120, 45},
        {121, 21}, {122, 44},
        // keypad 0-9, period, divide, multiply, minus, plus, enter, equals
        {256, 115}, {257, 112}, {258, 113}, {259, 114}, {260, 108}, {261, 109}, {262, 110},
        {263, 104}, {264, 105}, {265, 106}, {266, 116}, {267, 102}, {268, 55}, {269, 74},
        {270, 78}, {271, 103}, {272, 13},
        // up, down, right, left, insert, home, end, page up, page down
        {273, 72}, {274, 80}, {275, 77}, {276, 75}, {277, 82}, {278, 71}, {279, 79}, {280, 73}, {281, 81},
        // F1-F15
        {282, 59}, {283, 60}, {284, 61}, {285, 62}, {286, 63}, {287, 64}, {288, 65}, {289, 66},
        {290, 67}, {291, 68}, {292, 87}, {293, 88}, {294, 94}, {295, 95}, {296, 96},
        // locks, shifts, ctrls, alts, metas, supers, print, sysreq, break, menu
        {300, 69}, {301, 58}, {302, 70}, {303, 54}, {304, 42}, {305, 101}, {306, 100}, {307, 99},
        {308, 98}, {309, 92}, {310, 91}, {311, 91}, {312, 92}, {316, 117}, {317, 117}, {318, 118},
        {319, 93},
    };
    // The index is not checked, so a new entry's SDL code must stay below kSdlKeyCount.
    for (const auto& [sdlkey, scancode] : entries) keymap[sdlkey] = scancode;
}

// Gives 0 for codes outside the table as well as for unmapped keys; callers test for 0 before they
// touch pending_keys.
int scancode_of(SDLKey key) {
    int k = static_cast<int>(key);
    return (k >= 0 && k < kSdlKeyCount) ? keymap[k] : 0;
}

bool video_running() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool has_focus() { return (SDL_GetAppState() & SDL_APPINPUTFOCUS) != 0; }

// The system pointer shows only when windowed and wanted; full screen hides it whatever
// cursor_visible says.
void show_cursor_for_mode() { SDL_ShowCursor(windowed && cursor_visible ? SDL_ENABLE : SDL_DISABLE); }

// ---- Screen -----------------------------------------------------------------

bool gfx_sdl_set_screen_mode(int bpp) {
    Uint32 flags = SDL_SWSURFACE;
    if (resizable) flags |= SDL_RESIZABLE;
    if (!windowed) flags |= SDL_FULLSCREEN;
    dest_rect = {0, 0, static_cast<Uint16>(zoom * page_w), static_cast<Uint16>(zoom * page_h)};
    screen = SDL_SetVideoMode(zoom * page_w, zoom * page_h, bpp, flags);
    if (!screen) {
        debug(std::string("Failed to open display: ") + SDL_GetError());
        return false;
    }
    // Applied at each mode change, so a title set before the window existed still appears.
    SDL_WM_SetCaption(caption.c_str(), caption.c_str());
    show_cursor_for_mode();
    return true;
}

void free_wrapping() {
    if (wrapping) SDL_FreeSurface(wrapping);
    wrapping = nullptr;
}

void gfx_sdl_update_mouse();
void gfx_sdl_process_events();

// The order matters: SDL_PumpEvents refreshes SDL's mouse and focus state, the mouse update reads
// that state, and the event loop then handles focus changes, which may overwrite the virtual
// position just computed.
void gfx_sdl_pump() {
    SDL_PumpEvents();
    gfx_sdl_update_mouse();
    gfx_sdl_process_events();
}

// SDL_SetColors may return 0 although every colour was set (the SDL 1.2
// compatibility library does on any 8-bit surface), so the surface's palette
// says whether the colours are there.
bool palette_holds_colours(const SDL_Surface* surface) {
    const SDL_Palette* palette = surface->format ? surface->format->palette : nullptr;
    if (!palette || !palette->colors || palette->ncolors < 256) return false;
    for (int i = 0; i < 256; ++i) {
        const SDL_Color& c = palette->colors[i];
        if (c.r != colours[i].r || c.g != colours[i].g || c.b != colours[i].b) return false;
    }
    return true;
}

bool set_surface_colours(SDL_Surface* surface) {
    SDL_ClearError();  // what SDL says afterwards is about this call only
    // The result is dropped on purpose; the palette comparison below decides.
    SDL_SetColors(surface, colours, 0, 256);
    if (palette_holds_colours(surface)) return true;
    if (!colours_failure_logged) {
        colours_failure_logged = true;
        std::string why = SDL_GetError();
        if (why.empty()) why = "the surface's palette does not hold the colours";
        debug("gfx_sdl_8bit_update_screen: SDL_SetColors failed: " + why);
    }
    return false;
}

// Shows the zoomed page again without needing new pixels, which lets sdl_setpal change colours at
// once. Before the first page there is no wrapping surface and it returns early; the colours stay
// in the array and are applied at the next present.
void gfx_sdl_8bit_update_screen() {
    if (!screen || !wrapping) return;
    set_surface_colours(wrapping);
    // A copy, because SDL_BlitSurface writes the clipped rectangle back into its destination
    // argument and would alter dest_rect.
    SDL_Rect dest = dest_rect;
    if (SDL_BlitSurface(wrapping, nullptr, screen, &dest) != 0)
        debug(std::string("gfx_sdl_8bit_update_screen: SDL_BlitSurface failed: ") + SDL_GetError());
    if (SDL_Flip(screen) != 0)
        debug(std::string("gfx_sdl_8bit_update_screen: SDL_Flip failed: ") + SDL_GetError());
    gfx_sdl_pump();
}

// Reopens the window when the page size changes, makes sure the zoomed surface fits, fills it and
// shows it. The pixels are one byte each, width times height of them, and are only read during the
// call.
int gfx_sdl_present_internal(const unsigned char* pixels, int width, int height) {
    if (width != page_w || height != page_h) {
        page_w = width;
        page_h = height;
        gfx_sdl_set_screen_mode(0);
        free_wrapping();
    }
    // Catches a zoom change with an unchanged page size: a 640x400 surface made at zoom 2 no
    // longer fits when a 320x200 page at zoom 3 needs 960x600.
    if (wrapping && (wrapping->w != zoom * width || wrapping->h != zoom * height)) free_wrapping();
    if (!wrapping) {
        wrapping = SDL_CreateRGBSurface(SDL_SWSURFACE, zoom * width, zoom * height, 8, 0, 0, 0, 0);
        if (!wrapping) {
            debug(std::string("gfx_sdl_present_internal: Failed to allocate page wrapping surface, ") + SDL_GetError());
            exit_program(false, 1);
        }
    }
    if (SDL_MUSTLOCK(wrapping)) SDL_LockSurface(wrapping);
    // The surface's pitch is passed because SDL may pad rows beyond zoom times width bytes.
    zoom_8bit(pixels, static_cast<unsigned char*>(wrapping->pixels), width, height, wrapping->pitch, zoom, smooth ? 1 : 0);
    if (SDL_MUSTLOCK(wrapping)) SDL_UnlockSurface(wrapping);
    gfx_sdl_8bit_update_screen();
    return 0;
}

// ---- Mouse ------------------------------------------------------------------

void warp_and_pump(int x, int y) {
    SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
    SDL_PumpEvents();
}

void clamp_virtual() {
    if (virtual_x < clamp_x0) virtual_x = clamp_x0;
    if (virtual_x > clamp_x1) virtual_x = clamp_x1;
    if (virtual_y < clamp_y0) virtual_y = clamp_y0;
    if (virtual_y > clamp_y1) virtual_y = clamp_y1;
}

// Free, the virtual position copies SDL's. Grabbed, it adds the distance moved since real_x and
// real_y, then is clamped. Without input focus nothing changes, so movement over other windows is
// ignored.
void gfx_sdl_update_mouse() {
    if (!has_focus()) return;
    int x, y;
    SDL_GetMouseState(&x, &y);
    if (!grabbed) {
        // A free pointer is where SDL says; the clamp bounds only hold a grab.
        virtual_x = x;
        virtual_y = y;
        return;
    }
    // Must come before the recentring below, which replaces real_x and real_y; otherwise the last
    // movement would be lost. With real_x 320 and x 410, virtual_x grows by 90 and the pointer is
    // then put back at 320.
    virtual_x += x - real_x;
    virtual_y += y - real_y;
    // If no mode could be opened, the size the window would have had stands in.
    int w = screen ? screen->w : zoom * page_w;
    int h = screen ? screen->h : zoom * page_h;
    // Keep the real pointer near the middle so it never stops at an edge.
    if (x < w * 3 / 8 || x > w * 5 / 8 || y < h * 3 / 8 || y > h * 5 / 8) {
        warp_and_pump(w / 2, h / 2);
        real_x = w / 2;
        real_y = h / 2;
    } else {
        real_x = x;
        real_y = y;
    }
    clamp_virtual();
}

// Starts a grab when xmin is 0 or more, ends it when xmin is -1, and sets the bounds in either
// case. Bounds computed from -1 do no harm, since clamping happens only during a grab.
void gfx_sdl_apply_mouserect(int xmin, int xmax, int ymin, int ymax) {
    int w = screen ? screen->w : zoom * page_w;
    int h = screen ? screen->h : zoom * page_h;
    if (!grabbed && xmin >= 0) {
        grabbed = true;
        // The virtual pointer starts where the real one was, so the visible position does not jump
        // when the real pointer is moved to the middle.
        SDL_GetMouseState(&virtual_x, &virtual_y);
        if (has_focus()) warp_and_pump(w / 2, h / 2);
        real_x = w / 2;
        real_y = h / 2;
    } else if (grabbed && xmin == -1) {
        grabbed = false;
        // Leaves the real pointer where the virtual one was, so releasing the grab does not make
        // it jump.
        warp_and_pump(virtual_x, virtual_y);
    }
    clamp_x0 = zoom * xmin;
    // The last window pixel of the last page column: xmax 319 at zoom 2 gives 638 + 1 = 639, which
    // divides back to 319.
    clamp_x1 = zoom * xmax + zoom - 1;
    clamp_y0 = zoom * ymin;
    clamp_y1 = zoom * ymax + zoom - 1;
}

void grab_window() { gfx_sdl_apply_mouserect(0, page_w - 1, 0, page_h - 1); }

// SDL orders the bits left, middle, right, while callers get left, right, middle. SDL's 5 (left
// and right) becomes 3; bits from 8 up, such as the wheel's, are dropped.
int convert_buttons(int sdl_bits) {
    int b = 0;
    if (sdl_bits & 1) b |= 1;  // left
    if (sdl_bits & 4) b |= 2;  // right
    if (sdl_bits & 2) b |= 4;  // middle
    return b;
}

// Values outside 1 to 4 are ignored, including the -1 that sdl_setoption passes when no number was
// given. The mouse bounds are in window pixels, so the rectangle in force is applied again at the
// new zoom.
void gfx_sdl_set_zoom(int z) {
    if (z < 1 || z > 4 || z == zoom) return;
    zoom = z;
    if (video_running()) gfx_sdl_set_screen_mode(0);
    if (rect_xmin == -1) {
        if (grab_whole_screen) grab_window();
    } else {
        gfx_sdl_apply_mouserect(rect_xmin, rect_xmax, rect_ymin, rect_ymax);
    }
}

// ---- Events -----------------------------------------------------------------

void request_close() {
    if (close_request)
        close_request();
    else
        post_close_request();
}

void sdl_setwindowed(int flag);

// Alt+Enter toggles full screen and Alt+F4 asks to close. The key is not swallowed: the caller
// still records it as a key press and as possible text.
void gfx_sdl_key_shortcuts(const SDL_KeyboardEvent& key) {
    if ((key.keysym.mod & KMOD_ALT) == 0) return;
    if (key.keysym.sym == SDLK_RETURN) sdl_setwindowed(!windowed);
    if (key.keysym.sym == SDLK_F4) request_close();
}

void gfx_sdl_process_events() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            request_close();
            break;
        case SDL_KEYDOWN: {
            gfx_sdl_key_shortcuts(ev.key);
            // Drops the oldest text when nobody collects it. With 127 units held, one is erased to
            // leave 126 and the new one makes 127 again, so the text never reaches
            // kMaxPendingText.
            if (pending_text.size() > kMaxPendingText - 2)
                pending_text.erase(0, pending_text.size() - (kMaxPendingText - 2));
            // A key with Ctrl held is a command, not text: SDL 1.2 gave it a
            // control code, the compatibility library gives the plain letter.
            if (ev.key.keysym.unicode != 0 && (ev.key.keysym.mod & KMOD_CTRL) == 0)
                pending_text.push_back(static_cast<char16_t>(ev.key.keysym.unicode));
            int s = scancode_of(ev.key.keysym.sym);
            if (s) pending_keys[s] = 2;
            break;
        }
        case SDL_KEYUP: {
            int s = scancode_of(ev.key.keysym.sym);
            if (s) pending_keys[s] &= ~1;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // The range check keeps the shift within an int. Button 3 sets bit value 4, the same
            // layout as SDL_GetMouseState, so sdl_mousebits can combine the two.
            if (ev.button.button >= 1 && ev.button.button <= 31) pending_clicks |= 1 << (ev.button.button - 1);
            break;
        case SDL_ACTIVEEVENT:
            if (ev.active.state & SDL_APPINPUTFOCUS) {
                // Losing focus during a grab gives the user a visible pointer at the virtual
                // position; the grab itself stays on.
                if (!ev.active.gain) {
                    SDL_ShowCursor(SDL_ENABLE);
                    if (grabbed) warp_and_pump(virtual_x, virtual_y);
                } else {
                    show_cursor_for_mode();
                    if (grabbed) {
                        // The pointer may have moved anywhere while focus was away. Starting both
                        // positions from its present place keeps that distance from counting as
                        // movement.
                        SDL_GetMouseState(&virtual_x, &virtual_y);
                        real_x = virtual_x;
                        real_y = virtual_y;
                    }
                }
            }
            break;
        case SDL_VIDEORESIZE:
            if (resizable) {
                resize_pending = true;
                // Converts to page pixels, rounded to nearest: 1000 window pixels at zoom 3 give
                // 333. The page itself does not change size here; that happens when a page of
                // another size is shown.
                resize_w = static_cast<int>(std::lround(ev.resize.w / static_cast<double>(zoom)));
                resize_h = static_cast<int>(std::lround(ev.resize.h / static_cast<double>(zoom)));
            }
            break;
        default:
            break;
        }
    }
}

// ---- Slot operations ----------------------------------------------------------

void append_info(char* info, int info_len, const std::string& text) {
    size_t used = std::strlen(info);
    if (used >= static_cast<size_t>(info_len)) return;
    std::strncat(info, text.c_str(), static_cast<size_t>(info_len) - used);
}

void set_info(char* info, int info_len, const std::string& text) {
    info[0] = '\0';
    append_info(info, info_len, text);
}

// Returns 1 once a window is open, else 0. The info text holds the version, joystick count and
// driver, or the SDL error followed by the version if SDL cannot start.
int sdl_init(CloseRequestRoutine close_cb, const char*, char* info, int info_len) {
    close_request = close_cb;
    colours_failure_logged = false;
    // SDL reads these variables when it opens the window, so they have to be set before the mode
    // is.
    if (running_as_slave) {
        setenv("SDL_VIDEO_CENTERED", "0", 1);
        setenv("SDL_VIDEO_WINDOW_POS", "5,5", 1);
    } else {
        setenv("SDL_VIDEO_CENTERED", "1", 1);
    }
    const SDL_version* v = SDL_Linked_Version();
    std::string version = "SDL " + std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
                          std::to_string(v->patch);
    set_info(info, info_len, version);
    // If nothing of SDL is running, video and joysticks start together; if another part is already
    // up, only video is added.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
            set_info(info, info_len, std::string("Can't start SDL (video): ") + SDL_GetError() + "\r\n" + version);
            return 0;
        }
    } else if (!video_running()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            set_info(info, info_len, std::string("Can't start SDL video subsys: ") + SDL_GetError() + "\r\n" + version);
            return 0;
        }
    }
    // After 400 ms a held key sends a new key-down every 50 ms, so it marks a fresh press and adds
    // its text again each time.
    SDL_EnableKeyRepeat(400, 50);
    append_info(info, info_len, " (" + std::to_string(SDL_NumJoysticks()) + " joysticks) Driver:");
    char driver[64] = {};
    if (SDL_VideoDriverName(driver, sizeof driver)) append_info(info, info_len, driver);
    page_w = 320;
    page_h = 200;
    return gfx_sdl_set_screen_mode(0) ? 1 : 0;
}

// Does nothing unless video is running, so a second call is harmless. Settings such as zoom,
// caption and rectangle survive for a later sdl_init.
void sdl_close() {
    if (!video_running()) return;
    free_wrapping();
    int n = std::min(SDL_NumJoysticks(), kMaxJoysticks);
    for (int i = 0; i < n; ++i)
        if (joysticks[i]) {
            SDL_JoystickClose(joysticks[i]);
            // Cleared so that sdl_readjoysane opens the joystick again instead of using a closed
            // handle.
            joysticks[i] = nullptr;
        }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Quitting video frees the screen surface, so the pointer must go too; updates then return
    // early.
    screen = nullptr;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int sdl_getversion() { return 1; }

void sdl_showpage(const unsigned char* pixels, int width, int height) { gfx_sdl_present_internal(pixels, width, height); }

// Needs 256 entries and copies them, so the caller's palette need not live on. The page already on
// the window is redrawn in the new colours.
void sdl_setpal(const RGBcolor* pal) {
    for (int i = 0; i < 256; ++i) colours[i] = {pal[i].r, pal[i].g, pal[i].b, 0};
    gfx_sdl_8bit_update_screen();
}

int sdl_screenshot(const char*) { return 0; }

// Before gfx_init the flags are only remembered: opening a mode then would
// open the window before the backend is started.
void sdl_setwindowed(int flag) {
    windowed = flag != 0;
    if (video_running()) gfx_sdl_set_screen_mode(0);
}

void sdl_windowtitle(const char* title) {
    caption = title ? title : "";
    if (video_running()) SDL_WM_SetCaption(caption.c_str(), caption.c_str());
}

// Returns one shared record that the next call overwrites. The second field is 1 with input focus,
// the third 1 while SDL does not report the application as active, for example when minimised.
WindowState* sdl_getwindowstate() {
    Uint8 app = SDL_GetAppState();
    window_state = {0, (app & SDL_APPINPUTFOCUS) ? 1 : 0, (app & SDL_APPACTIVE) ? 0 : 1};
    return &window_state;
}

// Hands out each resize once: -1 with the size, then 0 until another arrives. On 0 the outputs are
// left untouched.
int sdl_getresize(int32_t* width, int32_t* height) {
    if (!resize_pending) return 0;
    *width = resize_w;
    *height = resize_h;
    resize_pending = false;
    return -1;
}

void sdl_setresizable(int flag) {
    resizable = flag != 0;
    if (video_running()) gfx_sdl_set_screen_mode(0);
}

// An integer text: optional sign, then digits only.
bool parse_int(const char* text, int& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Rejects trailing characters, as in "2x", and values beyond 32 bits where long is wider. On
    // failure value keeps what the caller put there.
    if (*end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    value = static_cast<int>(v);
    return true;
}

// Returns how many words were used: 2 for the option and a number, 1 for the option alone, 0 if
// unknown. Without a number value is -1, which leaves zoom alone and turns smoothing on; "smooth
// 0" turns it off.
int sdl_setoption(const char* option, const char* argument) {
    std::string opt = option ? option : "";
    int value = -1;
    bool numeric = parse_int(argument, value);
    if (!numeric) value = -1;
    if (opt == "zoom" || opt == "z")
        gfx_sdl_set_zoom(value);
    else if (opt == "smooth" || opt == "s")
        smooth = value == 1 || value == -1;
    else
        return 0;
    return numeric ? 2 : 1;
}

const char* sdl_describe_options() {
    return "-z -zoom [1|2|3|4]  Scale screen to 1,2,3 or 4x normal size (2x default)\r\n"
           "-s -smooth          Enable smoothing filter for zoom modes (default off)";
}

void sdl_nothing() {}
void sdl_nothing_keys(int32_t*) {}
void sdl_nothing_mouse(int32_t*, int32_t*, int32_t*, int32_t*) {}

void sdl_pollkeyevents() {
    if (screen && SDL_Flip(screen) != 0) debug(std::string("pollkeyevents: SDL_Flip failed: ") + SDL_GetError());
    gfx_sdl_pump();
}

void sdl_waitprocessing() { gfx_sdl_pump(); }

// Fills kKeyStateWords values: bit 1 for a press since the last call, bit 0 for a key held now. A
// quick tap gives 2, a newly pressed and still held key 3, and later 1 until a repeat arrives.
void sdl_keybits(int32_t* keys) {
    for (int s = 0; s < kKeyStateWords; ++s) {
        keys[s] = pending_keys[s];
        // Clears the press bit once it is reported, so each press is delivered to one call only.
        pending_keys[s] &= 1;
    }
    int numkeys = 0;
    const Uint8* state = SDL_GetKeyState(&numkeys);
    for (int k = 0; k < kSdlKeyCount && k < numkeys; ++k)
        if (state[k] && keymap[k]) keys[keymap[k]] |= 1;
    // These come after both sources are merged, so they carry press and held bits alike: left
    // Shift tapped (2) while right Shift is held (1) gives 3.
    keys[97] = keys[54] | keys[42];   // either Shift
    keys[56] = keys[99] | keys[98];   // either Alt
    keys[29] = keys[101] | keys[100]; // either Ctrl
}

// While this is off SDL 1.2 delivers 0 as a key's character, so key presses add nothing to
// pending_text.
void sdl_enable_textinput(int enable) { SDL_EnableUNICODE(enable ? 1 : 0); }

// The size is in bytes, and one 16-bit unit is kept for the terminator: 16 bytes take at most 7
// units. Text that does not fit waits for the next call.
void sdl_textinput(uint16_t* buffer, int bytes) {
    if (!buffer || bytes < 2) return;
    size_t n = std::min(pending_text.size(), static_cast<size_t>(bytes / 2 - 1));
    for (size_t i = 0; i < n; ++i) buffer[i] = pending_text[i];
    buffer[n] = 0;
    pending_text.erase(0, n);
}

// Positions go back to page pixels by division, so 639 at zoom 2 is 319. Pending clicks also count
// as buttons down, so a click released before this call is still seen. The third output is not
// written.
void sdl_mousebits(int32_t* x, int32_t* y, int32_t*, int32_t* buttons, int32_t* clicks) {
    gfx_sdl_update_mouse();
    *x = virtual_x / zoom;
    *y = virtual_y / zoom;
    *clicks = convert_buttons(pending_clicks);
    *buttons = convert_buttons(pending_clicks | SDL_GetMouseState(nullptr, nullptr));
    pending_clicks = 0;
}

// During a grab only the virtual pointer moves, and the next mouse update clamps it. When free,
// the real pointer is warped, but only with focus, so another window's pointer is not disturbed.
void sdl_setmouse(int x, int y) {
    if (!grabbed) {
        if (has_focus()) warp_and_pump(zoom * x, zoom * y);
    } else {
        virtual_x = zoom * x;
        virtual_y = zoom * y;
    }
}

void sdl_setmousevisibility(int visible) {
    cursor_visible = visible != 0;
    show_cursor_for_mode();
}

// The request is stored before it is applied, since later zoom changes read it. Without a
// rectangle, the whole window is grabbed if that was asked for, else the grab ends.
void sdl_mouserect(int xmin, int xmax, int ymin, int ymax) {
    rect_xmin = xmin;
    rect_xmax = xmax;
    rect_ymin = ymin;
    rect_ymax = ymax;
    if (xmin == -1 && grab_whole_screen)
        grab_window();
    else
        gfx_sdl_apply_mouserect(xmin, xmax, ymin, ymax);
}

// Opens the joystick at its first read and keeps it open until sdl_close. Returns 0 with the
// outputs untouched if the number is out of range or it cannot be opened.
int sdl_readjoysane(int n, int32_t* buttons, int32_t* x, int32_t* y) {
    if (n < 0 || n >= SDL_NumJoysticks() || n >= kMaxJoysticks) return 0;
    if (!joysticks[n]) {
        joysticks[n] = SDL_JoystickOpen(n);
        if (!joysticks[n]) {
            debug("Couldn't open joystick " + std::to_string(n) + ": " + SDL_GetError());
            return 0;
        }
    }
    SDL_JoystickUpdate();
    int32_t bits = 0;
    // The result has 32 bits, so further buttons are not reported. The axes below are scaled to
    // -100 to 100: a reading of 16384 gives 50.
    int count = std::min(SDL_JoystickNumButtons(joysticks[n]), 32);
    for (int b = 0; b < count; ++b)
        if (SDL_JoystickGetButton(joysticks[n], b)) bits |= int32_t(1) << b;
    *buttons = bits;
    *x = static_cast<int32_t>(std::lround(SDL_JoystickGetAxis(joysticks[n], 0) / 32768.0 * 100.0));
    *y = static_cast<int32_t>(std::lround(SDL_JoystickGetAxis(joysticks[n], 1) / 32768.0 * 100.0));
    return 1;
}

void sdl_present(const void*, const RGBcolor*) {}

// Fills the key map during static initialisation, so it is ready before any event or bind.
struct KeymapAtStart {
    KeymapAtStart() { init_sdl_keymap(); }
} keymap_at_start;

}  // namespace

// Only stores routine addresses; SDL itself is not touched until gfx_init is called through its
// slot.
bool gfx_sdl_bind() {
    GfxBackendOps& s = gfx_backend_slots;
    s.gfx_init = sdl_init;
    s.gfx_close = sdl_close;
    s.gfx_getversion = sdl_getversion;
    s.gfx_showpage = sdl_showpage;
    s.gfx_setpal = sdl_setpal;
    s.gfx_screenshot = sdl_screenshot;
    s.gfx_setwindowed = sdl_setwindowed;
    s.gfx_windowtitle = sdl_windowtitle;
    s.gfx_getwindowstate = sdl_getwindowstate;
    s.gfx_getresize = sdl_getresize;
    s.gfx_setresizable = sdl_setresizable;
    s.gfx_setoption = sdl_setoption;
    s.gfx_describe_options = sdl_describe_options;
    s.io_init = sdl_nothing;
    s.io_pollkeyevents = sdl_pollkeyevents;
    s.io_waitprocessing = sdl_waitprocessing;
    s.io_keybits = sdl_keybits;
    s.io_updatekeys = sdl_nothing_keys;
    s.io_enable_textinput = sdl_enable_textinput;
    s.io_textinput = sdl_textinput;
    s.io_mousebits = sdl_mousebits;
    s.io_getmouse = sdl_nothing_mouse;
    s.io_setmouse = sdl_setmouse;
    s.io_setmousevisibility = sdl_setmousevisibility;
    s.io_mouserect = sdl_mouserect;
    s.io_readjoysane = sdl_readjoysane;
    s.gfx_present = sdl_present;
    return true;
}

int gfx_sdl_zoom() { return zoom; }

bool gfx_sdl_smooth() { return smooth; }

bool gfx_sdl_windowed() { return windowed; }

// Turning it on grabs at once unless a grab is already held. Turning it off returns to the stored
// rectangle, and with none stored (-1) that releases the pointer.
void gfx_sdl_grab_fullscreen(bool on) {
    grab_whole_screen = on;
    if (on) {
        if (!grabbed) grab_window();
    } else {
        gfx_sdl_apply_mouserect(rect_xmin, rect_xmax, rect_ymin, rect_ymax);
    }
}

bool gfx_sdl_set_surface_colours(SDL_Surface* surface) { return surface && set_surface_colours(surface); }
