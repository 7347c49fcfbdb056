// start.h - game data's part of the program's start-up
#pragma once

// Before the command line is read: cmdline_args back to its one empty
// entry, and the settings folder found and made when missing. The UI colour
// table starts as the default one, and the presentation layer's UI colours
// come from it; the error screen's default look and its way back to the
// game's are game data's too.
void start_gamedata();
