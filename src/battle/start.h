// start.h - battle's part of the program's start-up, and the start-up of
// every layer in order, which battle, the top layer, can reach
#pragma once

// No lower layer calls up into battle: nothing to fill yet.
void start_battle();

// Starts every layer from the foundation up, each filling the hooks the
// layers below call: what the player does first, and what tests and fuzz
// programs do to run as the player does.
void start_every_layer(int argc, char** argv);
