// testbackend.cpp
#include "support/testbackend.h"

#include "foundation/hirestimer.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"

// Replaces the real window and timer with an off-screen backend and a clock that moves only when
// told to. gfx_test_bind fills the backend slots with the testgfx_ routines, use_test_backend
// makes that backend the preferred one and loads it, and fake_time stands behind both the timer
// and sleep routines. open_test_window and close_test_window put these steps in the order they
// need.
GfxBackendInfo test_backend{"test", "", gfx_test_bind, false, nullptr};
std::vector<int> fake_sleeps;

namespace {

double fake_time = 0.0;

double fake_now() { return fake_time; }
void fake_sleep(int ms) {
    fake_sleeps.push_back(ms);
    // A sleep of 250 ms returns at once and moves the clock on by 0.25 s.
    fake_time += ms / 1000.0;
}

}  // namespace

// The routines are linked into the program, so there is no library or symbol lookup that could
// fail and the result is true every time.
bool gfx_test_bind() {
    GfxBackendOps& s = gfx_backend_slots;
    s.gfx_init = testgfx_init;
    s.gfx_close = testgfx_close;
    s.gfx_getversion = testgfx_getversion;
    s.gfx_showpage = testgfx_showpage;
    s.gfx_setpal = testgfx_setpal;
    s.gfx_screenshot = testgfx_screenshot;
    s.gfx_setwindowed = testgfx_setwindowed;
    s.gfx_windowtitle = testgfx_windowtitle;
    s.gfx_getwindowstate = testgfx_getwindowstate;
    s.gfx_getresize = testgfx_getresize;
    s.gfx_setresizable = testgfx_setresizable;
    s.gfx_setoption = testgfx_setoption;
    s.gfx_describe_options = testgfx_describe_options;
    s.io_init = testgfx_io_init;
    s.io_pollkeyevents = testgfx_pollkeyevents;
    s.io_waitprocessing = testgfx_waitprocessing;
    s.io_keybits = testgfx_keybits;
    s.io_updatekeys = testgfx_updatekeys;
    s.io_enable_textinput = testgfx_enable_textinput;
    s.io_textinput = testgfx_textinput;
    s.io_mousebits = testgfx_mousebits;
    s.io_getmouse = testgfx_getmouse;
    s.io_setmouse = testgfx_setmouse;
    s.io_setmousevisibility = testgfx_setmousevisibility;
    s.io_mouserect = testgfx_mouserect;
    s.io_readjoysane = testgfx_readjoysane;
    return true;
}

void use_test_backend() {
    init_backend_list();
    testgfx_reset();
    // Set after testgfx_reset, which replaces the whole state and would drop the clock again.
    // Recorded frames and palettes then carry timer_now's time.
    testgfx_state().clock = timer_now;
    prefer_backend(&test_backend);
    load_any_backend(true);
}

void install_fake_clock(double start_seconds) {
    fake_time = start_seconds;
    fake_sleeps.clear();
    set_timer_routine(fake_now);
    set_sleep_routine(fake_sleep);
}

void remove_fake_clock() {
    set_timer_routine(nullptr);
    set_sleep_routine(nullptr);
}

void advance_fake_clock(double seconds) { fake_time += seconds; }

double fake_clock_now() { return fake_time; }

const char* test_backend_library_dir() {
#ifdef TORVANEL_TEST_GFX_DIR
    return TORVANEL_TEST_GFX_DIR;
#else
    return "";
#endif
}

// SDL 1.2 over SDL 2 keeps allocations of its video modes past shut-down,
// and SDL_mixer's MIDI loader leaks a little when a song fails to load;
// the leak checker of the sanitizer build is told that those are SDL's.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its C name, hence the extern "C", and leaves out leaks
    // whose stack matches one of the patterns.
    return "leak:libSDL-1.2.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libSDL_mixer-1.2.so\n";
}

void open_test_window() {
    // The clock goes in first, so that the frame timing and the graphics start on fake time.
    install_fake_clock();
    reset_frame_timing();
    use_test_backend();
    init_graphics();
}

void close_test_window() {
    // The graphics close above while the test backend and fake clock are still in place. The final
    // testgfx_reset wipes the recorded frames, so a test must look at them before closing.
    close_graphics();
    init_backend_list();
    reset_frame_timing();
    remove_fake_clock();
    testgfx_reset();
}
