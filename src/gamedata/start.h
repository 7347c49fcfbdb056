// start.h - game data's part of the program's start-up
#pragma once

// Before the command line is read: cmdline_args back to its one empty
// entry, and the settings folder found and made when missing. Fills the
// hooks the presentation layer asks game data through, once the UI colour
// table is here.
void start_gamedata();
