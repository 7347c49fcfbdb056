// start.h - the script engine's part of the program's start-up
#pragma once

// Fills the script hooks the lower layers call up through (the script-error
// reporter, script names) as the interpreter comes to have them.
void start_scripts();
