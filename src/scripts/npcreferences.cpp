// npcreferences.cpp
#include "scripts/npcreferences.h"

#include <cstddef>
#include <string>

#include "gamedata/npcs.h"
#include "scripts/scripterrors.h"
#include "scripts/scriptnames.h"

namespace {

// The slot a reference names; 64 bits, so that any 32-bit reference has one.
int64_t referenced_slot(int32_t ref) { return -int64_t(ref) - 1; }

// The highest definition index, -1 when the map has none.
int64_t last_definition() { return int64_t(npcdefs.size()) - 1; }

void report(const std::string& message, int level) {
    // The id is negative when there is no current command; the message then starts with the colon,
    // without a name.
    const int id = current_command_id();
    scripterr((id >= 0 ? command_name(id) : std::string()) + ": " + message, level);
}

}  // namespace

int32_t resolve_npc_reference(int32_t ref, int32_t copy) {
    // Slot references are handled first: -5 gives slot 4, even if that slot is free.
    if (ref >= -kNPCInstances && ref <= -1) return -ref - 1;
    // The upper limit also keeps ref + 1 below from overflowing.
    if (ref < 0 || ref > last_definition() || copy < 0) return -1;
    for (int32_t i = 0; i < kNPCInstances; ++i) {
        if (npc[size_t(i)].id != ref + 1) continue;
        if (copy == 0) return i;
        // Counts down the matches still to skip, so copy 2 returns the third shown instance.
        copy -= 1;
    }
    return -1;
}

int32_t get_valid_npc(int32_t ref, int level) {
    const std::string r = std::to_string(ref);
    if (ref < 0) {
        const int64_t slot = referenced_slot(ref);
        // The bound is tested before the array is indexed. A hidden instance passes, since only id
        // 0 means a free slot.
        if (slot >= kNPCInstances || npc[size_t(slot)].id == 0) {
            report("invalid npc reference " + r + " (maybe the NPC was deleted?)", level);
            return -1;
        }
        return int32_t(slot);
    }
    // The ids compared with are positive, so hidden copies do not match. The sum is made in 64
    // bits because ref has not been checked against the definitions.
    for (int32_t i = 0; i < kNPCInstances; ++i)
        if (npc[size_t(i)].id == int64_t(ref) + 1) return i;
    report("invalid npc reference; no NPCs of ID " + r + " exist", level);
    return -1;
}

int32_t get_valid_npc_id(int32_t ref, int level) {
    const std::string r = std::to_string(ref);
    if (ref >= 0) {
        if (ref > last_definition()) {
            report("invalid NPC ID " + r, level);
            return -1;
        }
        return ref;
    }
    const int64_t slot = referenced_slot(ref);
    if (slot >= kNPCInstances) {
        report("invalid NPC reference " + r, level);
        return -1;
    }
    const int32_t id = npc[size_t(slot)].id;
    if (id == 0) {
        report("invalid NPC reference " + r + " (maybe the NPC was deleted?)", level);
        return -1;
    }
    // The sign only marks a hidden instance, so 5 and -5 both name definition 4.
    const int64_t def = (id < 0 ? -int64_t(id) : int64_t(id)) - 1;
    // An instance can carry an id beyond the loaded definitions; callers index npcdefs with the
    // result, so it is refused here.
    if (def > last_definition()) {
        report("NPC reference " + r + " is for a disabled NPC with invalid ID " + std::to_string(id) +
                   " (the map must be incompletely loaded)",
               level);
        return -1;
    }
    return int32_t(def);
}
