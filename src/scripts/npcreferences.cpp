// npcreferences.cpp
#include "scripts/npcreferences.h"

#include <cstddef>

#include "gamedata/npcs.h"

int32_t resolve_npc_reference(int32_t ref, int32_t copy) {
    if (ref >= -kNPCInstances && ref <= -1) return -ref - 1;
    if (ref < 0 || size_t(ref) >= npcdefs.size()) return -1;
    for (int32_t i = 0; i < kNPCInstances; ++i) {
        if (npc[size_t(i)].id != ref + 1) continue;
        if (copy == 0) return i;
        copy -= 1;
    }
    return -1;
}
