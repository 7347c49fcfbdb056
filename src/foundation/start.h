// start.h - the foundation's part of the program's start-up
#pragma once

// First thing at start-up: the locale, the program and start-up folders,
// the low-level debug printer into the debug log, the debug log itself (a
// log left from before is archived) and the random generator, seeded from
// the high-resolution timer; the table of lump kinds.
void start_foundation(int argc, char** argv);
