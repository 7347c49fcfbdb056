// inputcommands.h - the script commands that read the keyboard by scancode
// (scriptkeys.h), the joysticks' buttons and axes, and the mouse, and that
// move and confine the mouse pointer
#pragma once
#include <cstdint>

// The axis reading (-100..100) times the multiplier, per hundred, rounded
// down and held to the 32-bit range.
int32_t scaled_joystick_axis(int32_t reading, int32_t multiplier);

// Puts the family's commands into the command table.
void register_input_commands();
