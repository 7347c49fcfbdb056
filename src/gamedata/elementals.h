// elementals.h - elemental damage multipliers derived from the weak, strong
// and absorb bits of older enemy and item records (newer records keep the
// multipliers as floats, recordfloats.h)
#pragma once

#include "foundation/boundedarray.h"

// Starts at 1.0: weak doubles it, strong multiplies it by 0.12, absorb negates it.
float elemental_from_bits(bool weak, bool strong, bool absorb);

// Element i of a raw item record from its old bits in word 70: for i < 8
// bits i, i + 8, i + 16; 1.0 for the others.
float item_elemental_from_bits(const IntArray& item, int element);
// Element i of a raw enemy record from its old bits counted from word 74:
// for i < 8 bits i, i + 8, i + 16; for i < 16 1.8 when bit i + 16 is set;
// 1.0 for the others.
float enemy_elemental_from_bits(const IntArray& enemy, int element);
