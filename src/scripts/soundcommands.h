// soundcommands.h - the script commands that play and stop songs, set and
// read the music volume, play, pause, stop and query sound effects, and bind
// the old numbered sound slots (soundslots.h)
#pragma once

// Puts the family's commands into the command table.
void register_sound_commands();
