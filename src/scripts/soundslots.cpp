// soundslots.cpp
#include "scripts/soundslots.h"

#include <cstddef>

std::array<int32_t, kOldSoundSlots> old_sound_slots{};
bool old_sound_slots_used = false;

int32_t map_script_sound_id(int32_t n) {
    if (!old_sound_slots_used) return n;
    if (n < 0 || n >= kOldSoundSlots) return 0;
    return int32_t(uint32_t(old_sound_slots[size_t(n)]) - 1u);  // a slot holds what a script stored
}
