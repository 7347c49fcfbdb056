// gfx_testlib.cpp - the test backend as a backend library: the slot
// operations exported under the table's names, as a shipped backend library
// exports them. Variants leave out or change one export each:
//   TESTGFX_VERSION=n      gfx_getversion reports n
//   TESTGFX_NO_GETVERSION  no gfx_getversion
//   TESTGFX_NO_KEYBITS     no io_keybits (the key-poll thread must supply keys)
//   TESTGFX_NO_INIT        no gfx_init
//   TESTGFX_INIT_FAILS     gfx_init fails with a reason
#include "support/testbackend_ops.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

#ifndef TESTGFX_NO_INIT
EXPORT int gfx_init(CloseRequestRoutine close_request, const char* icon, char* info, int info_len) {
    return testgfx_init(close_request, icon, info, info_len);
}
#endif
EXPORT void gfx_close() { testgfx_close(); }
#ifndef TESTGFX_NO_GETVERSION
EXPORT int gfx_getversion() { return testgfx_getversion(); }
#endif
EXPORT void gfx_showpage(const unsigned char* pixels, int width, int height) { testgfx_showpage(pixels, width, height); }
EXPORT void gfx_setpal(const RGBcolor* palette) { testgfx_setpal(palette); }
EXPORT int gfx_screenshot(const char* filename) { return testgfx_screenshot(filename); }
EXPORT void gfx_setwindowed(int windowed) { testgfx_setwindowed(windowed); }
EXPORT void gfx_windowtitle(const char* title) { testgfx_windowtitle(title); }
EXPORT WindowState* gfx_getwindowstate() { return testgfx_getwindowstate(); }
EXPORT int gfx_setoption(const char* option, const char* argument) { return testgfx_setoption(option, argument); }
EXPORT const char* gfx_describe_options() { return testgfx_describe_options(); }
EXPORT void io_init() { testgfx_io_init(); }
EXPORT void io_pollkeyevents() { testgfx_pollkeyevents(); }
EXPORT void io_waitprocessing() { testgfx_waitprocessing(); }
#ifndef TESTGFX_NO_KEYBITS
EXPORT void io_keybits(int32_t* keys) { testgfx_keybits(keys); }
#endif
EXPORT void io_updatekeys(int32_t* keys) { testgfx_updatekeys(keys); }
EXPORT void io_enable_textinput(int enable) { testgfx_enable_textinput(enable); }
EXPORT void io_textinput(uint16_t* buffer, int bytes) { testgfx_textinput(buffer, bytes); }
EXPORT void io_mousebits(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks) {
    testgfx_mousebits(x, y, wheel, buttons, clicks);
}
EXPORT void io_getmouse(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons) { testgfx_getmouse(x, y, wheel, buttons); }
EXPORT void io_setmouse(int x, int y) { testgfx_setmouse(x, y); }
EXPORT void io_setmousevisibility(int visible) { testgfx_setmousevisibility(visible); }
EXPORT void io_mouserect(int xmin, int xmax, int ymin, int ymax) { testgfx_mouserect(xmin, xmax, ymin, ymax); }
EXPORT int io_readjoysane(int joystick, int32_t* buttons, int32_t* x, int32_t* y) {
    return testgfx_readjoysane(joystick, buttons, x, y);
}

// Not a backend export: lets a test look at what this library recorded.
EXPORT TestBackendState* testgfx_library_state() { return &testgfx_state(); }
