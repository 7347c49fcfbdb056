// start.h - game data's part of the program's start-up
#pragma once

// Before the command line is read: cmdline_args back to its one empty
// entry, and the settings folder found and made when missing. The UI colour
// table starts as the default one, and the presentation layer's UI colours
// come from it.
void start_gamedata();
