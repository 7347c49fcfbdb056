// walkabouts.cpp
#include "field/walkabouts.h"

#include <algorithm>
#include <string>

#include "field/currentmap.h"
#include "field/mapgeometry.h"
#include "field/vehicles.h"
#include "field/party.h"
#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/npcs.h"
#include "gamedata/tilemaps.h"
#include "gamedata/uicolors.h"
#include "ui/ellipseslices.h"
#include "ui/gameslices.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

namespace {

// Mirrors the trail and the NPC table into slices. create_walkabout_slices builds a container with
// its sprite, and the setters find sprite and shadow again by lookup code, so no separate pointer
// to either is stored here. Each frame update_walkabouts takes positions, facings and heights from
// trail and npc, and the riding phase from vstate, and writes them into the slices. Pictures and
// palettes are outside that pass: they change only through set_walkabout_sprite, which
// refresh_caravan_sprites calls for the party.
constexpr int32_t kTrue = -1;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kAlignBottom = 2;
constexpr int32_t kSharedWalkaboutLayer = 2;  // gmap word 16: heroes and NPCs sorted together

// Saturates instead of wrapping, which works only if the caller widens to 64 bits before adding or
// multiplying: INT32_MAX + 5 comes out as INT32_MAX.
int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Never from a null walkabout: LookupSlice would search the whole tree.
Slice* sprite_of(Slice* walkabout) {
    return walkabout ? LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, walkabout) : nullptr;
}

// The walkabout's sprite for a setter, or null with the setter's complaint
// about what is missing logged.
Slice* sprite_for(Slice* walkabout, const char* routine) {
    if (!walkabout) {
        debug(std::string("null container slice in ") + routine);
        return nullptr;
    }
    Slice* sprite = sprite_of(walkabout);
    if (!sprite) debug(std::string("null sprite slice in ") + routine);
    return sprite;
}
// Null also means simply that the walkabout has no shadow, so nothing is logged here.
Slice* shadow_of(Slice* walkabout) {
    return walkabout ? LookupSlice(SL_WALKABOUT_SHADOW_COMPONENT, walkabout) : nullptr;
}

// Anchor and alignment are the same point, so feet stay put whatever the picture's size: a sprite
// 32 high would stick out 12 pixels above the 20 pixel container. Y then counts down from there.
void hang_from_bottom_centre(Slice* sl) {
    sl->AlignHoriz = sl->AnchorHoriz = kAlignCentre;
    sl->AlignVert = sl->AnchorVert = kAlignBottom;
}

// Fully mounted: the vehicle shows alone unless it keeps the leader or the party.
bool vehicle_hides_heroes() {
    const VehicleState& v = vstate;
    // While the walkers step on, step ahead or await cleanup they must be seen. Rising and falling
    // are not tested, so the heroes stay hidden through both.
    return v.active && !v.mounting && !v.trigger_cleanup && !v.ahead && !v.dat.keep_leader && !v.dat.keep_party;
}

// No phase is tested here: a ridden vehicle that keeps the leader reduces the caravan to walker 0
// for as long as active is set, even with the party bit on.
bool caravan_shown() {
    return readbit(gen, genBits, genbitCaterpillarParty) && (!vstate.active || !vstate.dat.keep_leader);
}

Slice* layer_for(Slice* own_layer, const char* what) {
    const int32_t layering = gmap_word(gmapWalkaboutLayering);
    Slice* sl = layering == kSharedWalkaboutLayer ? SliceTable.WalkaboutLayer : own_layer;
    if (!sl) debug(std::string("Warning: null ") + what + " layer, gmap(16)=" + std::to_string(layering));
    return sl;
}

void show_shadow(Slice* walkabout, bool shown) {
    if (Slice* shadow = shadow_of(walkabout)) shadow->Visible = shown ? kTrue : 0;
}

}  // namespace

Slice* create_walkabout_slices(Slice* parent) {
    Slice* container = NewSliceByType(slContainer, parent);
    container->Width = container->Height = kWalkaboutSize;
    container->Protect = kTrue;
    Slice* sprite = NewSliceByType(slSprite, container, SL_WALKABOUT_SPRITE_COMPONENT);
    sprite->Protect = kTrue;
    ChangeSpriteSlice(sprite, kWalkaboutSpriteType);
    hang_from_bottom_centre(sprite);
    sprite->Y = gmap_word(gmapFootOffset);
    return container;
}

Slice* hero_layer() { return layer_for(SliceTable.HeroLayer, "hero"); }
Slice* npc_layer() { return layer_for(SliceTable.NPCLayer, "npc"); }

void set_walkabout_sprite(Slice* walkabout, int32_t picture, int32_t palette) {
    if (Slice* sprite = sprite_for(walkabout, "set_walkabout_sprite"))
        ChangeSpriteSlice(sprite, kWalkaboutSpriteType, picture, palette);
}

void set_walkabout_frame(Slice* walkabout, int32_t direction, int32_t step) {
    // Only the frame changes, as picture and palette get their keep values. Direction 2 with step
    // 1 gives frame 5.
    if (Slice* sprite = sprite_for(walkabout, "set_walkabout_frame"))
        ChangeSpriteSlice(sprite, -1, -1, -2, clamp32(int64_t(direction) * 2 + step));
}

void set_walkabout_vis(Slice* walkabout, bool visible) {
    if (!walkabout) {
        debug("null container slice in set_walkabout_vis");
        return;
    }
    walkabout->Visible = visible ? kTrue : 0;
}

void create_walkabout_shadow(Slice* walkabout) {
    if (!walkabout) {
        debug("create_walkabout_shadow: null walkabout container");
        return;
    }
    Slice* sprite = sprite_of(walkabout);
    if (!sprite) {
        debug("create_walkabout_shadow: null walkabout sprite");
        return;
    }
    // Mounting again (a load, a door into the same map) must not stack a
    // second shadow that no dismount would take away.
    if (shadow_of(walkabout)) return;
    Slice* shadow = NewSliceByType(slEllipse, walkabout, SL_WALKABOUT_SHADOW_COMPONENT);
    shadow->Width = kShadowWidth;
    shadow->Height = kShadowHeight;
    hang_from_bottom_centre(shadow);
    // Set once and not touched by update_walkabout_pos, so the shadow stays on the ground while
    // the sprite rises.
    shadow->Y = gmap_word(gmapFootOffset);
    shadow->Visible = 0;
    ChangeEllipseSlice(shadow, uicolors[kShadowUIColour], uicolors[kShadowUIColour]);
    // The place before the sprite among the container's children is what puts the shadow beneath
    // it.
    InsertSliceBefore(sprite, shadow);
}

void delete_walkabout_shadow(Slice* walkabout) {
    if (!walkabout) {
        debug("delete_walkabout_shadow: null walkabout container");
        return;
    }
    Slice* shadow = shadow_of(walkabout);
    if (!shadow) {
        debug("delete_walkabout_shadow: no shadow to delete");
        return;
    }
    DeleteSlice(&shadow);
}

void update_walkabout_pos(Slice* walkabout, int32_t x, int32_t y, int32_t height) {
    if (!walkabout) return;
    const int32_t period_x = clamp32(int64_t(mapsize.x) * kMapTileSize);
    const int32_t period_y = clamp32(int64_t(mapsize.y) * kMapTileSize);
    int32_t sx = 0, sy = 0;
    // sx and sy are relative to the view, so adding the camera cancels the root's offset. With a
    // wrapping map 2000 pixels wide and the camera at 1900, a walker at 10 gets sx 110 and X 2010,
    // not 10.
    map_to_screen(x, y, sx, sy, period_x, period_y, gmap_word(gmapEdgeMode));
    // The map root stands at minus the camera.
    walkabout->X = clamp32(int64_t(camera.x) + sx);
    walkabout->Y = clamp32(int64_t(camera.y) + sy);
    Slice* sprite = sprite_of(walkabout);
    if (!sprite) {
        debug("update_walkabout_pos: null sprite slice for walkabout slice " + slice_address_text(walkabout));
        return;
    }
    // Height moves the sprite alone, never the container: foot offset 2 and height 20 give Y -18.
    sprite->Y = clamp32(int64_t(gmap_word(gmapFootOffset)) - height);
}

void refresh_caravan_sprites() {
    int walker = 0;
    for (int slot = 0; slot < kActiveSlots && walker < kHeroWalkers; ++slot) {
        // An empty slot uses up no walker: with heroes in slots 0 and 2 only, slot 2 goes to
        // walker 1. update_hero_walkabout_slices must count the same way, or pictures and facings
        // would belong to different heroes.
        if (hero[size_t(slot)] <= 0) continue;
        const PicPal& look = herostate[size_t(slot)].walkabout;
        set_walkabout_sprite(herowalk[size_t(walker)].sl, look.pic, look.pal);
        ++walker;
    }
}

void update_walkabouts() {
    update_hero_walkabout_slices();
    update_walkabout_npc_slices();
}

void update_hero_walkabout_slices() {
    const bool shown = !vehicle_hides_heroes();
    // This comes first because it may show all the walkers; the code below only hides the surplus
    // ones again.
    for (HeroWalker& w : herowalk) set_walkabout_vis(w.sl, shown);
    if (caravan_shown()) {
        for (int n = 0; n < kHeroWalkers; ++n) {
            // Followers read older trail points, five apart: walker 2 takes point 10.
            const size_t p = size_t(n * kTrailRankSpacing);
            update_walkabout_pos(herowalk[size_t(n)].sl, trail.catx[p], trail.caty[p], trail.catz[p]);
        }
        int walker = 0;
        for (int slot = 0; slot < kActiveSlots; ++slot) {
            if (hero[size_t(slot)] <= 0) continue;
            const HeroWalker& w = herowalk[size_t(walker)];
            // Facing comes from the walker's own trail point, so a follower turns where the leader
            // turned. Halving wtog holds each step for two counts: 0 and 1 give step 0, 2 and 3
            // give step 1.
            set_walkabout_frame(w.sl, trail.catd[size_t(walker * kTrailRankSpacing)], w.wtog / 2);
            ++walker;
        }
        // Walkers beyond the party's size were positioned above too, but have no hero to show.
        for (; walker < kHeroWalkers; ++walker) set_walkabout_vis(herowalk[size_t(walker)].sl, false);
        return;
    }
    update_walkabout_pos(herowalk[0].sl, trail.catx[0], trail.caty[0], trail.catz[0]);
    set_walkabout_frame(herowalk[0].sl, trail.catd[0], herowalk[0].wtog / 2);
    for (int n = 1; n < kHeroWalkers; ++n) set_walkabout_vis(herowalk[size_t(n)].sl, false);
}

void update_walkabout_npc_slices() {
    const VehicleState& v = vstate;
    for (int i = 0; i < kNPCInstances; ++i) {
        NPCInst& inst = npc[size_t(i)];
        if (inst.id > 0) {
            int32_t height = 0;
            // The ridden vehicle has no height of its own; it takes the leader's, so both rise and
            // fall together. At height 0 its shadow is hidden again.
            if (v.active && v.npc == i) {
                height = trail.catz[0];
                show_shadow(inst.sl, height >= 1 && !v.dat.no_shadow);
            }
            update_walkabout_pos(inst.sl, inst.x, inst.y, height);
            if (inst.sl) inst.sl->Sort = i;
        } else if (inst.sl) {
            debug("Sloppy housekeeping: delete npc sl " + std::to_string(i) + " [update_walkabout_npc_slices]");
            DeleteSlice(&inst.sl);
        }
    }
    // An instance without a slice is passed over silently by update_walkabout_pos, but here it is
    // logged each frame.
    for (NPCInst& inst : npc)
        if (inst.id > 0) set_walkabout_frame(inst.sl, inst.d, inst.fr / 2);
}
