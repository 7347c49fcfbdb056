// songs.h - the field's current song (`current_song`, field/runstate.h):
// which song plays, started and stopped by maps, battles and scripts
#pragma once
#include <cstdint>

// Plays song n unless it is already the current song; n becomes current
// either way. A song the game has no file for plays nothing new.
void playsong(int32_t n);
// No current song (-1) and the music stops.
void stopsong();
