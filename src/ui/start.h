// start.h - the user-interface layer's part of the program's start-up
#pragma once

// Fills the hooks through which the foundation's message and error screens
// are drawn, once this layer has boxes and menus to draw them with.
void start_ui();
