// globalcommands.h - the script commands that read and write a global
// variable by a computed index, any word of the general data, and the
// play-time clock
#pragma once

// Puts the family's commands into the command table.
void register_global_commands();
