// start.h - the user-interface layer's part of the program's start-up
#pragma once

// Fills the hooks through which the foundation's message, error and
// start-up screens are drawn.
void start_ui();
