// npcvisibility.cpp
#include "field/npcvisibility.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "field/currentmap.h"
#include "field/tags.h"
#include "field/walkabouts.h"
#include "foundation/debuglog.h"
#include "foundation/typedvectors.h"
#include "ui/slices.h"

// Keeps NPC instances and their walkabout slices in step with tags and definitions. The sign of an
// instance's id carries its visibility and the magnitude its definition number plus one, so hiding
// loses nothing needed to show it again. update_npc_visibility decides the sign and creates or
// deletes slices; the other functions only restyle instances whose id is already positive.
void update_npc_visibility() {
    for (NPCInst& inst : npc) {
        if (inst.id == 0) continue;
        // INT32_MIN has no positive counterpart, so it is mapped to INT32_MAX before abs could
        // overflow.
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
            // Being shown implies a was within npcdefs, so this index needs no second check.
            const NPCType& def = npcdefs[size_t(a) - 1];
            inst.sl = create_walkabout_slices(npc_layer());
            set_walkabout_sprite(inst.sl, def.picture, def.palette);
        }
    }
}

namespace {

constexpr int32_t kKeepPicture = -1;  // set_walkabout_sprite keeps the sprite set
constexpr int32_t kKeepPalette = -2;  // ... or the palette

void set_shown_instances_sprite(int32_t def, int32_t picture, int32_t palette) {
    // The upper bound keeps def + 1 below from overflowing; definition 0 matches id 1.
    if (def < 0 || def >= INT32_MAX) return;
    for (NPCInst& inst : npc)
        if (inst.id == def + 1) set_walkabout_sprite(inst.sl, picture, palette);
}

}  // namespace

// Tags are not tested again here and no walkabout is created; that is left to
// update_npc_visibility.
void reloadnpc() {
    for (size_t i = 0; i < npc.size(); ++i) {
        NPCInst& inst = npc[i];
        if (inst.id < 1) continue;
        if (size_t(inst.id) > npcdefs.size()) {
            debug("reloadnpc: ignore npc " + std::to_string(i) + " because npc def " + std::to_string(inst.id - 1) +
                  " is out of range (>" + std::to_string(int64_t(npcdefs.size()) - 1) + ")");
            continue;
        }
        const NPCType& def = npcdefs[size_t(inst.id) - 1];
        set_walkabout_sprite(inst.sl, def.picture, def.palette);
        set_slice_visible(inst.sl, -1);
    }
}

void set_npcdef_picture(int32_t def, int32_t picture) { set_shown_instances_sprite(def, picture, kKeepPalette); }

void set_npcdef_palette(int32_t def, int32_t palette) { set_shown_instances_sprite(def, kKeepPicture, palette); }
