// gfxbackend.h - the one table of window, screen, keyboard, mouse and
// joystick operations, the known backends that fill it, and choosing,
// binding and starting one of them.
//
// A built-in backend fills the table with its bind routine. A backend in a
// library file ("gfx_" + name + ".so" in the program's folder) is bound by
// the export names of the slots below; its exports are plain C functions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One output colour: blue, green, red and an ignored byte, from the lowest
// address (a 32-bit 0x00RRGGBB value stored little-endian).
struct RGBcolor {
    uint8_t b, g, r, a;
    bool operator==(const RGBcolor&) const = default;
};
static_assert(sizeof(RGBcolor) == 4);

// What gfx_getwindowstate points at.
struct WindowState {
    int32_t reserved;   // not read by the program
    int32_t focused;    // nonzero while the window has input focus
    int32_t minimised;  // nonzero while the window is minimised
};

constexpr int kKeyStateWords = 128;  // key-state arrays: one 32-bit word per scancode

// The close-request callback handed to gfx_init.
using CloseRequestRoutine = void (*)();

struct GfxBackendOps {
    // Nonzero when the window is open; writes the backend's description (or
    // the reason it failed) into info, NUL-terminated, at most info_len chars.
    int (*gfx_init)(CloseRequestRoutine close_request, const char* icon, char* info, int info_len);
    void (*gfx_close)();
    int (*gfx_getversion)();  // bit 0: supports this table
    // An 8-bit image, rows of width bytes, palette indices.
    void (*gfx_showpage)(const unsigned char* pixels, int width, int height);
    void (*gfx_setpal)(const RGBcolor* palette);  // 256 colours
    int (*gfx_screenshot)(const char* filename);  // nonzero when the backend saved it
    void (*gfx_setwindowed)(int windowed);
    void (*gfx_windowtitle)(const char* title);
    WindowState* (*gfx_getwindowstate)();
    // -1 when the user resized the window since the last call (the new size in
    // page pixels written out), else 0 with the words untouched.
    int (*gfx_getresize)(int32_t* width, int32_t* height);
    void (*gfx_setresizable)(int resizable);
    // Command-line arguments used: 0 not ours, 1 the option alone, 2 with its argument.
    int (*gfx_setoption)(const char* option, const char* argument);
    const char* (*gfx_describe_options)();
    void (*gfx_printchar)(int ch, int x, int y);  // empty unless the backend draws text itself
    void (*io_init)();
    void (*io_pollkeyevents)();   // while waiting for a key
    void (*io_waitprocessing)();  // in every sleep slice of frame waiting
    // Bit 0 down now, bit 1 pressed since the last call, for 128 scancodes.
    void (*io_keybits)(int32_t* keys);
    void (*io_updatekeys)(int32_t* keys);  // the poll thread's reading: bit 3 = down now
    void (*io_enable_textinput)(int enable);
    // Typed text since the last call, at most bytes / 2 - 1 characters and a 0.
    void (*io_textinput)(uint16_t* buffer, int bytes);  // empty: no native text input
    void (*io_mousebits)(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks);
    void (*io_getmouse)(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons);
    void (*io_setmouse)(int x, int y);
    void (*io_setmousevisibility)(int visible);
    void (*io_mouserect)(int xmin, int xmax, int ymin, int ymax);  // xmin -1 releases
    // Nonzero when read; buttons one bit each, x and y in -100..100.
    int (*io_readjoysane)(int joystick, int32_t* buttons, int32_t* x, int32_t* y);
    void (*gfx_present)(const void* image, const RGBcolor* palette);  // never called
};

extern GfxBackendOps gfx_backend_slots;

// One known backend.
struct GfxBackendInfo {
    std::string name;           // "directx", "sdl", "fb"
    std::string libname;        // library file without ".so"; empty: "gfx_" + name
    bool (*load)();             // a built-in backend's bind routine; null: a library
    bool wantpolling;           // the core runs the key-poll thread for it
    void* dylib;                // the loaded library, null when not loaded
};

extern GfxBackendInfo directx_backend;
extern GfxBackendInfo sdl_backend;
extern GfxBackendInfo fb_backend;

extern std::string gfxbackend;      // name of the current backend
extern std::string gfxbackendinfo;  // "gfx_" + name, then the backend's description
extern bool wantpolling;            // the current backend needs the key-poll thread
extern std::string gfx_load_message;  // why the last library was rejected

// Builds the try order [directx, sdl, fb]; also
// puts the table back to its empty state with no backend current.
void init_backend_list();
// Moves the backend to the front of the try order (adding it when not listed).
void prefer_backend(GfxBackendInfo* backend);
const std::vector<GfxBackendInfo*>& backend_try_order();
GfxBackendInfo* current_backend();  // null until one is loaded

bool load_backend(GfxBackendInfo* backend);
bool load_backend_dll(GfxBackendInfo* backend, const std::string& filename);
// The newer library interface; nothing calls it.
bool load_backend_dll_v2(GfxBackendInfo* backend, const std::string& filename);
bool load_any_backend(bool only_first);
// Opens the window with the first backend of the try order whose gfx_init works.
void init_backend(CloseRequestRoutine close_request, const std::string& icon);
// The graphics options "gfx", "w"/"windowed", "f"/"fullscreen": arguments used.
int parse_gfx_option(const std::string& option, const std::string& argument);
// Makes no backend current, freeing its library; the table goes back to empty.
void unload_backend();

// The folder backend libraries are loaded from (exedir), and where that comes
// from; a relative or empty folder is refused, so the game's folder is never searched.
std::string backend_library_path(const std::string& filename);

// Slots the newer library interface binds; nothing else uses them.
struct GfxV2Export {
    const char* name;
    void* address;
};
extern std::vector<GfxV2Export> gfx_v2_exports;
