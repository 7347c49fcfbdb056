// start.h - the script engine's part of the program's start-up
#pragma once

// Fills the hooks the lower layers call up through (script errors, script
// names, triggers, the script tick), puts every command family into the
// command table, makes the slice handle table and the 16 script timers,
// readies the value stack and clears the scripts.
void start_scripts();
