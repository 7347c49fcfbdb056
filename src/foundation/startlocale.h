// startlocale.h - the locale step of the program's start-up
#pragma once

// Takes the character classification from the environment (LC_CTYPE only:
// numbers keep the "C" form, so "%.16g" of 0.5 stays "0.5"). Run once, first
// thing in main. A failure is reported at level 2 as "setlocale failed".
void startup_set_locale();
