// npcdump.cpp
#include "field/npcdump.h"

#include <string>

#include "field/currentmap.h"
#include "field/debugkeys.h"
#include "foundation/debuglog.h"

// Logs each definition's picture and palette, then each used instance with its map position,
// reading the shared npcdefs and npc without changing them.
void dump_npcs() {
    debug("NPC types:");
    for (size_t n = 0; n < npcdefs.size(); ++n)
        debug(" ID " + std::to_string(n) + ": pic=" + std::to_string(npcdefs[n].picture) +
              " pal=" + std::to_string(npcdefs[n].palette));
    debug("NPC instances:");
    for (int32_t i = 0; i < kNPCInstances; ++i) {
        const NPCInst& inst = npc[size_t(i)];
        if (inst.id == 0) continue;
        // Ids 3 and -3 both print definition 2; widening before the negation keeps INT32_MIN in
        // range.
        const int64_t def = (inst.id < 0 ? -int64_t(inst.id) : int64_t(inst.id)) - 1;
        std::string line = " " + std::to_string(i) + ": ID=" + std::to_string(def) +
                           (inst.id < 0 ? " (hidden)" : "") + " x=" + std::to_string(inst.x) +
                           " y=" + std::to_string(inst.y);
        int32_t sx = 0, sy = 0;
        // Screen coordinates are added only when the position call succeeds.
        if (npc_screen_position(inst, sx, sy))
            line += " screenx=" + std::to_string(sx) + " screeny=" + std::to_string(sy);
        debug(line);
    }
}
