// mapstatecommands.h - the script commands that keep parts of the current
// map's state in a script's state slot or in the map's own state files,
// bring them back, reload them from the game, or forget them
#pragma once

// Puts the family's commands into the command table.
void register_map_state_commands();
