// zones.h - which zones each caravan walker and NPC stands in: the sorted
// zone ids of its tile, kept in its zone list. Entering or leaving a zone
// has no further effect; scripts and NPC movement read the lists.
#pragma once
#include <cstdint>

// Walker 0..3 at its trail point (5 * walker); another number does nothing.
void update_hero_zones(int32_t walker);
// Instance 0..299 at its position; another number does nothing.
void update_npc_zones(int32_t npc_index);

// The list for map pixel (x, y): the zone ids of its tile ascending, or empty
// (null) when the tile is outside the zone map. A list that already holds
// those ids is left as it is, so a walker that stays on its tile costs no
// allocation.
void set_zone_list(int32_t*& zones, int32_t x, int32_t y);
