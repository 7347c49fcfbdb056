// waitcommands.h - the script commands that wait for something in the game,
// switch parts of the game's own behaviour off and on (gen word 44), choose
// the death script, start a script by its id and mark test checkpoints
//
// The waits are settled each tick by the script tick (scripttick.h).
#pragma once

// Puts the family's commands into the command table.
void register_wait_commands();
