// controls.cpp
#include "presentation/controls.h"

#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"

// Rebuilds the control values on each call of readcontrols: the keys are read first, then
// joystick_pass lays the joystick's directions and buttons over them. The button state machines
// and the direction memory carry over between calls and advance one step a pass, so the timing of
// repeats depends on how often readcontrols is called.
std::array<int32_t, kControlCount> controls{};
JoystickRecord joystick{};

namespace {

// Use and menu button state machines, 0..3.
int use_state = 0;
int menu_state = 0;

// A button's flag word is 0 while it is down. An index that names no button
// word (settings not filled in, a damaged settings file) is no button at all,
// rather than reading the axes as button flags.
bool joystick_button_down(int flag_index) {
    if (flag_index != joyButton1 && flag_index != joyButton2) return false;
    return joystick[static_cast<size_t>(flag_index)] == 0;
}

int32_t control_key(int i) { return keyval(control_keys[static_cast<size_t>(i)]); }

// Up alternates 3, 2, 1, 2, 1; the others 3, 1, 2, 1, 2: a repeat every second tick.
int32_t held_direction(int direction, int32_t previous) {
    // Any other previous value, such as 0 after a pass without the direction, starts again at 3.
    if (direction == ccUp) {
        if (previous == 3) return 2;
        if (previous == 2) return 1;
        if (previous == 1) return 2;
        return 3;
    }
    if (previous == 3 || previous == 2) return 1;
    if (previous == 1) return 2;
    return 3;
}

void joystick_pass() {
    int j = joystick_present[0] ? 0 : joystick_present[1] ? 1 : -1;
    if (j < 0) return;
    // A failed read clears the flag, so later passes skip this joystick until the flag is set
    // again, as the calibration keys in readcontrols can do.
    joystick_present[static_cast<size_t>(j)] = read_joystick(joystick, j);
    if (!joystick_present[static_cast<size_t>(j)]) return;
    // The bound is tested first, so a short gen is not indexed past its end.
    if (gen.ubound() < genJoy || gen[genJoy] == 0) return;

    const int32_t x = joystick[joyX], y = joystick[joyY];
    const bool active[4] = {y < joystick[joyUpThreshold], y > joystick[joyDownThreshold],
                            x < joystick[joyLeftThreshold], x > joystick[joyRightThreshold]};
    for (int i = 0; i < 4; ++i)
        if (active[i]) controls[static_cast<size_t>(i)] = held_direction(i, controls[static_cast<size_t>(ccRepeatMemory + i)]);

    const bool use_down = joystick_button_down(joystick[joyUseButton]);
    // A press seen in state 0 gives 2 on the next pass and 1 on the one after, so holding the
    // button repeats every three passes.
    switch (use_state) {
    case 0:
        if (use_down) use_state = 2;
        break;
    case 1:
        if (!use_down) use_state = 2;
        break;
    case 2:
        controls[ccUse] = 2;
        use_state = 3;
        break;
    default:
        controls[ccUse] = 1;
        use_state = 0;
        break;
    }

    // A tap gives a menu press and then a cancel press; holding repeats the menu press.
    const bool menu_down = joystick_button_down(joystick[joyMenuButton]);
    switch (menu_state) {
    case 0:
        if (menu_down) menu_state = 1;
        break;
    case 1:
        controls[ccMenu] = 2;
        // The cancel press waits for the release.
        if (!menu_down) menu_state = 2;
        break;
    case 2:
        controls[ccCancel] = 2;
        menu_state = 3;
        break;
    default:
        controls[ccCancel] = 1;
        menu_state = 0;
        break;
    }

    // Stores the merged values, keyboard included; a direction at rest stores 0.
    for (int i = 0; i < 4; ++i) controls[static_cast<size_t>(ccRepeatMemory + i)] = controls[static_cast<size_t>(i)];
}

}  // namespace

void readcontrols() {
    if (running_as_slave) reload_changed_global_lumps();

    for (int i = 0; i <= 7; ++i) controls[static_cast<size_t>(i)] = 0;
    for (int i = 0; i < 4; ++i) controls[static_cast<size_t>(i)] = control_key(i);
    // Values are merged bit by bit: 2 from one key and 1 from another give 3.
    controls[ccUse] = control_key(4) | control_key(5) | control_key(6);
    controls[ccCancel] = control_key(7) | control_key(8);
    controls[ccMenu] = control_key(9) | control_key(10);

    if (keyval(kScCtrl) > 0 && control_key(11) > 1) {
        calibrate_joystick();
        for (int i = 0; i < 2; ++i) joystick_present[static_cast<size_t>(i)] = read_joystick(joystick, i);
    }
    controls[ccExtra] = control_key(12);

    joystick_pass();
}

// On failure the record keeps its old values; the thresholds are not touched either way.
bool read_joystick(JoystickRecord& record, int joystick_number) {
    int32_t buttons = 0, x = 0, y = 0;
    if (!read_joystick_raw(joystick_number, buttons, x, y)) return false;
    record[joyX] = x;
    record[joyY] = y;
    record[joyButton1] = (buttons & 1) ? 0 : -1;
    record[joyButton2] = (buttons & 2) ? 0 : -1;
    return true;
}

bool read_joystick_raw(int joystick_number, int32_t& buttons, int32_t& x, int32_t& y) {
    if (!gfx_backend_slots.io_readjoysane) return false;
    BackendLock lock;
    return gfx_backend_slots.io_readjoysane(joystick_number, &buttons, &x, &y) != 0;
}

void reset_controls() {
    controls.fill(0);
    // Also drops presses still due, such as the cancel after a menu tap.
    use_state = 0;
    menu_state = 0;
}
