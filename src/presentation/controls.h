// controls.h - the control state game screens read once per tick
// (readcontrols folds the configured keys and the first joystick into it),
// and the joystick readers.
#pragma once
#include <array>
#include <cstdint>

// Indices of controls; values are key-state words (bit 0 held, bit 1 new press).
enum : int {
    ccUp = 0,
    ccDown = 1,
    ccLeft = 2,
    ccRight = 3,
    ccUse = 4,
    ccCancel = 5,
    ccMenu = 6,
    ccExtra = 8,
    ccRepeatMemory = 10,  // 10..13: up, down, left, right after the last joystick pass
};
constexpr int kControlCount = 14;
extern std::array<int32_t, kControlCount> controls;

// The joystick record: words 0..3 as read, 9..14 the settings that the
// settings file or the calibration screen fill in.
enum : int {
    joyX = 0,
    joyY = 1,
    joyButton1 = 2,  // 0 while button 1 is down, -1 while it is up
    joyButton2 = 3,
    joyUpThreshold = 9,
    joyDownThreshold = 10,
    joyLeftThreshold = 11,
    joyRightThreshold = 12,
    joyUseButton = 13,   // index of the flag word of the use button (2 or 3)
    joyMenuButton = 14,  // index of the flag word of the menu button (2 or 3)
};
constexpr int kJoystickWords = 15;
using JoystickRecord = std::array<int32_t, kJoystickWords>;
extern JoystickRecord joystick;

void readcontrols();
// True when the joystick answered: words 0..3 of the record written.
bool read_joystick(JoystickRecord& record, int joystick_number);
// The backend's reading as it stands: buttons one bit each, x and y -100..100.
bool read_joystick_raw(int joystick_number, int32_t& buttons, int32_t& x, int32_t& y);

// controls and the button state machines back to 0.
void reset_controls();
