// testbackend_ops.h - an off-screen graphics backend for tests: it records
// every page shown, palette, title and mode change, and plays back keys,
// typed text, mouse, joysticks, focus changes and window resizes that the
// test scripts. The same operations are built into the backend libraries
// (gfx_test*.so) that the library binder loads for real, so this file uses
// nothing but the standard library and the backend table's types.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "presentation/gfxbackend.h"

struct TestPresent {
    int width, height;
    std::vector<uint8_t> pixels;  // width * height, rows packed
    double time;                  // the state's clock when shown
};

struct TestPalettePush {
    std::array<RGBcolor, 256> colours;
    double time;
};

struct TestJoystick {
    bool present = false;
    int32_t buttons = 0;
    int32_t x = 0, y = 0;
};

struct TestBackendState {
    // Set by the test.
    bool init_fails = false;
    std::string init_info = "test backend";  // written by gfx_init
    double (*clock)() = nullptr;             // time stamps of presents and palettes

    // Recorded.
    int init_calls = 0, close_calls = 0, io_init_calls = 0;
    int pollkeyevents_calls = 0, waitprocessing_calls = 0;
    bool open = false;
    CloseRequestRoutine close_request = nullptr;
    std::string icon;
    std::vector<TestPresent> presents;
    std::vector<TestPalettePush> palettes;
    std::vector<std::string> titles;
    std::vector<std::string> screenshots;
    std::vector<std::string> options;  // "name=argument" as given to gfx_setoption
    int windowed = 1, resizable = 0, cursor_visible = 1, textinput = 0;
    std::array<int, 4> mouse_rect = {-1, -1, -1, -1};

    // Scripted input.
    WindowState window = {0, 1, 0};
    std::array<bool, 128> key_down{};
    std::array<bool, 128> key_pressed{};
    std::u16string pending_text;
    int32_t mouse_x = 0, mouse_y = 0, mouse_wheel = 0, mouse_buttons = 0, mouse_clicks = 0;
    std::array<TestJoystick, 8> joysticks{};
    std::deque<std::pair<int32_t, int32_t>> resizes;  // page-pixel sizes, oldest first
};

// The state of the in-process test backend (each library has its own).
TestBackendState& testgfx_state();
void testgfx_reset();  // back to a fresh state

// Scripting input.
void testgfx_press_key(int scancode);    // down, and a new press
void testgfx_release_key(int scancode);  // up; a press not yet read stays
void testgfx_type_text(const std::u16string& text);
void testgfx_click(int button_bits);     // buttons pressed and released since the last read
void testgfx_request_close();            // the user closes the window

// The operations, one per slot of the backend table.
int testgfx_init(CloseRequestRoutine close_request, const char* icon, char* info, int info_len);
void testgfx_close();
int testgfx_getversion();
void testgfx_showpage(const unsigned char* pixels, int width, int height);
void testgfx_setpal(const RGBcolor* palette);
int testgfx_screenshot(const char* filename);
void testgfx_setwindowed(int windowed);
void testgfx_windowtitle(const char* title);
WindowState* testgfx_getwindowstate();
int testgfx_getresize(int32_t* width, int32_t* height);
void testgfx_setresizable(int resizable);
int testgfx_setoption(const char* option, const char* argument);
const char* testgfx_describe_options();
void testgfx_io_init();
void testgfx_pollkeyevents();
void testgfx_waitprocessing();
void testgfx_keybits(int32_t* keys);
void testgfx_updatekeys(int32_t* keys);
void testgfx_enable_textinput(int enable);
void testgfx_textinput(uint16_t* buffer, int bytes);
void testgfx_mousebits(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks);
void testgfx_getmouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons);
void testgfx_setmouse(int x, int y);
void testgfx_setmousevisibility(int visible);
void testgfx_mouserect(int xmin, int xmax, int ymin, int ymax);
int testgfx_readjoysane(int joystick, int32_t* buttons, int32_t* x, int32_t* y);
