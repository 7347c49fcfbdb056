// inputcommands.cpp
#include "scripts/inputcommands.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "field/gameloop.h"
#include "field/playstate.h"
#include "foundation/numbers.h"
#include "presentation/controls.h"
#include "presentation/mouse.h"
#include "scripts/commandtable.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptkeys.h"
#include "scripts/scriptstate.h"

namespace {

// Polls the keyboard, joysticks and mouse for scripts and passes readings back through
// script_command_result. Joystick commands take a new reading on each call, whereas the mouse
// queries look at the shared mouse state. The commands that set up, move or confine the pointer
// therefore read that state again as they finish their work.
constexpr int32_t kLastKeyvalScancode = 126;
constexpr int32_t kFirstJoystickKey = 128;  // 128..143 buttons 1..16
constexpr int32_t kJoystickLeftKey = 144;   // then left, right, up, down
constexpr int32_t kJoystickDownKey = 147;
constexpr int32_t kJoystickAxisThreshold = 50;
constexpr int32_t kLastJoystick = 7;
constexpr int32_t kLastJoystickButton = 15;
constexpr int32_t kLastScreenX = 319;
constexpr int32_t kLastScreenY = 199;
constexpr int32_t kLastMouseButton = 2;

// The other fields mean something only when ok is true, so users test it first.
struct JoystickReading {
    bool ok = false;
    int32_t buttons = 0, x = 0, y = 0;
};

JoystickReading read_script_joystick(int32_t joystick) {
    JoystickReading j;
    // The joystick number is clamped, so 9 reads joystick 7 and -1 reads joystick 0.
    j.ok = read_joystick_raw(limit_int(joystick, 0, kLastJoystick), j.buttons, j.x, j.y);
    return j;
}

// Bit 0 of the value when it is set.
int32_t bit_of(int32_t bits, int32_t bit) { return (uint32_t(bits) >> bit) & 1u; }

void key_val() {
    const int32_t scancode = script_args[0];
    if (scancode < 0 || scancode > kLastKeyvalScancode) {
        scripterr("invalid scancode keyval(" + std::to_string(scancode) + ")", 4);
        return;
    }
    // Only the two lowest bits reach the script, so the value is 0..3. keyispressed tests the
    // whole value instead.
    script_command_result = script_keyval(scancode) & 3;
}

int32_t joystick_key(int32_t key, int32_t joystick) {
    const JoystickReading j = read_script_joystick(joystick);
    // A joystick that cannot be read counts as nothing pressed.
    if (!j.ok) return 0;
    // Key 130 tests bit 2, the third button.
    if (key < kJoystickLeftKey) return bit_of(j.buttons, key - kFirstJoystickKey);
    switch (key) {
    // A direction counts as pressed from half of the full deflection of 100, the threshold
    // included; up is negative y.
    case kJoystickLeftKey: return j.x <= -kJoystickAxisThreshold;
    case kJoystickLeftKey + 1: return j.x >= kJoystickAxisThreshold;
    case kJoystickLeftKey + 2: return j.y <= -kJoystickAxisThreshold;
    default: return j.y >= kJoystickAxisThreshold;
    }
}

// Keys 1..127 are the keyboard's (127 too, which keyval refuses); 128..147
// the joystick's buttons and directions.
void key_is_pressed() {
    const int32_t key = script_args[0];
    // Keys outside both ranges, such as 0 or 148, set no result.
    if (key >= 1 && key <= 127)
        script_command_result = script_keyval(key) != 0 ? 1 : 0;
    else if (key >= kFirstJoystickKey && key <= kJoystickDownKey)
        script_command_result = joystick_key(key, script_args[1]);
}

// Button 0 reads button 1 as well.
void joystick_button() {
    // Buttons count from 1, bits from 0: button 3 tests bit 2, and 20 is held to bit 15. The
    // subtraction is done in 64 bits because INT32_MIN - 1 would overflow.
    const int32_t button = int32_t(limit_longint(int64_t(script_args[0]) - 1, 0, kLastJoystickButton));
    const JoystickReading j = read_script_joystick(script_args[1]);
    script_command_result = j.ok ? bit_of(j.buttons, button) : 0;
}

void joystick_axis() {
    const int32_t axis = limit_int(script_args[0], 0, 1);
    const JoystickReading j = read_script_joystick(script_args[2]);
    // Unlike joystickbutton, which gives 0, a failed reading sets no result here.
    if (!j.ok) return;
    script_command_result = scaled_joystick_axis(axis == 0 ? j.x : j.y, script_args[1]);
}

void init_mouse() {
    hide_mouse_cursor();
    mouse = read_mouse();
    mouse_enabled = 1;
    script_command_result = have_mouse() ? 1 : 0;
}

void mouse_pixel_x() { script_command_result = mouse.x; }
void mouse_pixel_y() { script_command_result = mouse.y; }

// The mask is 2 ^ b to the nearest integer: a negative b masks nothing.
void mouse_bits(int32_t bits) {
    const int32_t b = script_args[0];
    // Numbers above 2 return without setting a result.
    if (b > kLastMouseButton) return;
    // The test b >= 0 comes first and also keeps a negative shift from happening.
    script_command_result = b >= 0 && bit_of(bits, b) ? 1 : 0;
}
void mouse_button() { mouse_bits(mouse.buttons); }
void mouse_click() { mouse_bits(mouse.clicks); }

void put_mouse() {
    move_mouse(limit_int(script_args[0], 0, kLastScreenX), limit_int(script_args[1], 0, kLastScreenY));
    // Read again so that mousepixelx and mousepixely report the new position straight away.
    mouse = read_mouse();
}

// Each maximum is raised to its minimum at least.
void mouse_region() {
    int32_t xmin = script_args[0], xmax = script_args[1], ymin = script_args[2], ymax = script_args[3];
    // Only four -1 values together are passed on unclamped; a single -1 is treated as 0.
    if (xmin == -1 && xmax == -1 && ymin == -1 && ymax == -1) {
        set_mouse_rect(-1, -1, -1, -1);
    } else {
        xmin = limit_int(xmin, 0, kLastScreenX);
        // The lower limit is the xmin already clamped, so the order matters: 200 and 100 give
        // 200..200, never a reversed range.
        xmax = limit_int(xmax, xmin, kLastScreenX);
        ymin = limit_int(ymin, 0, kLastScreenY);
        ymax = limit_int(ymax, ymin, kLastScreenY);
        set_mouse_rect(xmin, xmax, ymin, ymax);
    }
    mouse = read_mouse();
}

const ScriptCommandEntry kCommands[] = {
    {30, key_val, 1, "keyval"},
    {159, init_mouse, 0, "initmouse"},
    {160, mouse_pixel_x, 0, "mousepixelx"},
    {161, mouse_pixel_y, 0, "mousepixely"},
    {162, mouse_button, 1, "mousebutton"},
    {163, put_mouse, 2, "putmouse"},
    {164, mouse_region, 4, "mouseregion"},
    {235, key_is_pressed, 2, "keyispressed"},
    {242, joystick_button, 2, "joystickbutton"},
    {243, joystick_axis, 3, "joystickaxis"},
    {492, mouse_click, 1, "mouseclick"},
};

}  // namespace

int32_t scaled_joystick_axis(int32_t reading, int32_t multiplier) {
    // Worked out in double, so a large product cannot overflow before it is tested. Rounding is
    // downwards, not towards zero: reading 50 times 3 gives 1, but -50 times 3 gives -2.
    const double v = std::floor(double(reading) / 100.0 * double(multiplier));
    // A big multiplier goes past the 32-bit range: held there before converting.
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

void register_input_commands() { register_command_family(kCommands); }
