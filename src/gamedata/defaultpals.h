// defaultpals.h - the default 16-colour palette of every sprite set of one
// sprite type: from the game's "defpal" file, or guessed from its records
#pragma once
#include <cstdint>

#include "foundation/boundedarray.h"

// Elements 0..highest from the defpal file of the type; when the game has
// none, guess_default_pals.
void load_default_pals(int32_t sprtype, IntArray& pals, int32_t highest);
// Elements 0..highest set to 0, then, walking the records in ascending order
// (a later record overwrites an earlier one), each set a record shows with a
// palette gets it: type 0 the heroes' battle sets; 1-3 the enemies of picture
// size type - 1; 4 the heroes' walkabouts, then the NPCs of every map; 5 the
// weapons' pictures; 6 the attacks' pictures.
void guess_default_pals(int32_t sprtype, IntArray& pals, int32_t highest);
