// start.h - the field's part of the program's start-up
#pragma once

// Fills the field's hooks that the lower layers call up through (the exit
// routine, the player's command-line options, the editor link's write
// filter and reloads, text codes, line editing, the battle working copies)
// as the field comes to have those routines.
void start_field();
