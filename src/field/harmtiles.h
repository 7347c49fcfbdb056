// harmtiles.h - harm tiles: a tile whose wall bits hold 64 costs a hero who
// completes a step onto it gmap word 9 HP, flashes the next frame in the
// colour of gmap word 10 and may leave the party dead
#pragma once
#include <cstdint>

// Caravan walker 0..3 has just completed a step. With the caterpillar
// party off only the leader is shown, and it stands for the party: the
// leader's hero is hurt, or every active hero when gen word 177 bit 12 is
// set. Otherwise the hero shown as that walker is hurt.
void harm_tile_step(int32_t walker);
