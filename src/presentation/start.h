// start.h - the presentation layer's part of the program's start-up
#pragma once

// Before the command line is read: the graphics backends in their try order
// and the sprite type table. The window opens later, once the command line
// has chosen and configured a backend.
void start_presentation();
