// soundslots.h - the eight numbered sound slots of older scripts, which
// name sound effects indirectly once any script has bound a slot
#pragma once
#include <array>
#include <cstdint>

constexpr int kOldSoundSlots = 8;

// Each a sound effect id + 1, 0 empty.
extern std::array<int32_t, kOldSoundSlots> old_sound_slots;
// Set by the first bind; stays set for the rest of the run.
extern bool old_sound_slots_used;

// The sound effect a script's number names: the number itself until a slot
// is bound; afterwards slot n's effect for n in 0..7 (-1 when empty) and 0
// for any other number.
int32_t map_script_sound_id(int32_t n);
