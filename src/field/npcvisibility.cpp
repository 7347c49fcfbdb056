// npcvisibility.cpp
#include "field/npcvisibility.h"

#include <cstdlib>

#include "field/currentmap.h"
#include "field/tags.h"
#include "field/walkabouts.h"
#include "foundation/typedvectors.h"
#include "ui/slices.h"

void update_npc_visibility() {
    for (NPCInst& inst : npc) {
        if (inst.id == 0) continue;
        const int32_t a = inst.id == INT32_MIN ? INT32_MAX : std::abs(inst.id);
        bool shown = false;
        if (size_t(a) <= npcdefs.size()) {
            const NPCType& def = npcdefs[size_t(a) - 1];
            shown = istag(def.tag1, -1) && istag(def.tag2, -1) && !read_tag_bit(onetime, def.usetag, 0);
        }
        inst.id = shown ? a : -a;
        if (!shown) {
            DeleteSlice(&inst.sl);
            array_free(&inst.zones);
        } else if (!inst.sl) {
            const NPCType& def = npcdefs[size_t(a) - 1];
            inst.sl = create_walkabout_slices(npc_layer());
            set_walkabout_sprite(inst.sl, def.picture, def.palette);
        }
    }
}
