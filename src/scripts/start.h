// start.h - the script engine's part of the program's start-up
#pragma once

// Fills the script hooks the lower layers call up through (the script-error
// reporter, script names), readies the value stack and clears the scripts.
void start_scripts();
