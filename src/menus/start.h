// start.h - the menus' part of the program's start-up
#pragma once

// Fills the menu hooks the lower layers call up through (the field's use of
// the bag; the joystick calibration screen and its settings file) as the
// menus come to have them.
void start_menus();
