// inputfixture.cpp
#include "support/inputfixture.h"

#include <atomic>

#include "foundation/gamestate.h"
#include "foundation/hirestimer.h"
#include "foundation/services.h"
#include "presentation/controls.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/inputrecording.h"
#include "presentation/keyboard.h"
#include "presentation/mouse.h"
#include "presentation/presentationhooks.h"
#include "presentation/textinput.h"

namespace {

// Runs the input modules on a fake clock and a test backend, and turns a request to end the
// program into a C++ exception. throwing_exit records its arguments in exit_calls before it
// throws, and exits hands that record to the test. The input modules are reset both before and
// after a test, so held keys or settings do not pass from one to the next.
std::string exit_calls;

[[noreturn]] void throwing_exit(bool fade, int code) {
    // A fading exit with code 0 and then a plain one with code 3 read "1,0;0,3".
    if (!exit_calls.empty()) exit_calls += ";";
    exit_calls += std::to_string(fade) + "," + std::to_string(code);
    throw ExitCalled{fade, code};
}

std::atomic<bool> poll_stop{false};
void stop_polling(int) { poll_stop = true; }

void reset_input_modules() {
    clear_input_state();
    reset_mouse_state();
    reset_controls();
    reset_input_recording();
    set_inputtext("");
    no_native_kbd = false;
    setkeyrepeat(500, 55);
    control_keys = default_control_keys;
    joystick_present = {false, false};
    joystick = JoystickRecord{};
    gen[genJoy] = 0;
    show_fps = false;
    live_resize = false;
}

}  // namespace

void InputTest::SetUp() {
    TempDirTest::SetUp();
    exit_calls.clear();
    install_fake_clock();
    reset_frame_timing();
    use_test_backend();
    init_graphics();
    reset_input_modules();
    field_hooks.exit_program = throwing_exit;
}

void InputTest::TearDown() {
    close_graphics();
    init_backend_list();
    reset_presentation_hooks();
    reset_input_modules();
    reset_resolution();
    reset_frame_timing();
    remove_fake_clock();
    testgfx_reset();
    TempDirTest::TearDown();
}

void InputTest::tick(int ms, bool text_input) {
    // Time moves first, so the refresh already sees the new time; 55 ms becomes 0.055 seconds.
    advance_fake_clock(ms / 1000.0);
    refresh_keys(text_input);
}

std::string InputTest::exits() { return exit_calls; }

void InputTest::poll_once() {
    // The call before left this true, which would tell the loop to stop from the start.
    poll_stop = false;
    set_sleep_routine(stop_polling);  // the thread's sleep ends the loop
    key_poll_thread(&poll_stop);
    // Puts the fake clock's own sleep back in place of stop_polling, keeping the time reached so
    // far.
    install_fake_clock(fake_clock_now());
}
