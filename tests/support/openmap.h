// openmap.h - a fixture whose current map is made in memory, not loaded:
// wide x high tiles with no walls, no encounters and no zones, every gmap
// word 0, the party's trail at the top-left tile
#pragma once
#include <cstdint>

#include "support/fieldstate.h"

class OpenMapTest : public FieldTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the current map with an empty one of that size.
    void make_map(int32_t wide, int32_t high);
    // Trail point 5 * walker onto the tile.
    void put_walker(int32_t walker, int32_t tx, int32_t ty);
    // Party slot gets hero 1 with that HP (current and maximum).
    void add_hero(int32_t slot, int32_t hp);
};
