// mapview.cpp
#include "field/mapview.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "field/currentmap.h"
#include "field/npcvisibility.h"
#include "field/tilesetcache.h"
#include "field/walkabouts.h"
#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/npcs.h"
#include "gamedata/tilemaps.h"
#include "ui/gameslices.h"
#include "ui/mapslices.h"
#include "ui/slices.h"
#include "ui/slicesort.h"

namespace {

// Copies the current map's size, tile layers, visibility and drawing order from gmap, maptiles and
// passmap into the slices held in SliceTable, and keeps hero and NPC walkabouts under the right
// parent. A refresh sets the map layers first and ends by arranging the walkabout layers. Wherever
// layers may be deleted, walkers that must survive are orphaned beforehand and given a parent
// again afterwards. A map layer slot may be null, so the loops over those slots test each one.
constexpr int32_t kTrue = -1;
constexpr int32_t kSharedWalkaboutLayer = 2;  // gmap word 16
constexpr int32_t kNPCsOverHeroes = 1;
constexpr int32_t kSortByY = 2;               // AutoSort modes
constexpr int32_t kSortBySortValue = 1;

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int map_layer_count() { return int(std::min<size_t>(maptiles.size(), kMapLayerSlices)); }

// Testing i == 0 first also keeps the shift count from becoming -1. A word of 5 (binary 101) shows
// layers 0, 1 and 3 and hides 2.
bool layer_shown(int i) { return i == 0 || ((gmap_word(gmapLayerVisible) >> (i - 1)) & 1); }

// The reference is to SliceTable's own pointer, so a new slice is recorded there. An existing one
// comes back unchanged: autosort counts only at creation.
Slice* walkabout_sublayer(Slice*& member, int32_t lookup, int32_t autosort) {
    if (!member) {
        member = NewSliceByType(slContainer, SliceTable.WalkaboutLayer, lookup);
        member->Fill = kTrue;
        member->Protect = kTrue;
        member->AutoSort = autosort;
    }
    return member;
}

// Leaves one sort number free for the walkabouts. With 4 layers and 2 below, layers 0 and 1 get 0
// and 1, the walkabout layer 2, layers 2 and 3 get 3 and 4, and the overhead slice 5. With no
// layers the upper bound is still 1, as std::clamp needs it not below the lower one.
void sort_map_layers(int count) {
    // Layers 0 .. below - 1 under the walkabouts, the rest over them.
    const int32_t below = std::clamp(gmap_word(gmapLayersBelowWalkabouts), 1, std::max(count, 1));
    for (int i = 0; i < kMapLayerSlices; ++i) {
        Slice* sl = SliceTable.MapLayer[i];
        if (!sl) {
            // With gen(177) bit 11 a map has only as many layer slices as layers.
            if (i < count) debug("Null map layer " + std::to_string(i) + " when sorting in refresh_map_slice");
            continue;
        }
        sl->Sort = i < count && i >= below ? i + 1 : i;
    }
    if (SliceTable.WalkaboutLayer) SliceTable.WalkaboutLayer->Sort = below;
    if (SliceTable.ObsoleteOverhead) SliceTable.ObsoleteOverhead->Sort = count + 1;
    CustomSortChildSlices(SliceTable.MapRoot, false);
}

}  // namespace

void refresh_map_slice() {
    if (!SliceTable.MapRoot) {
        debug("refresh_map_slice: the game's slice tree has no map root");
        return;
    }
    const int32_t width = clamp32(int64_t(mapsize.x) * kMapTileSize);
    const int32_t height = clamp32(int64_t(mapsize.y) * kMapTileSize);
    SliceTable.MapRoot->Width = width;
    SliceTable.MapRoot->Height = height;
    for (Slice* sl : SliceTable.MapLayer) {
        if (!sl) continue;
        sl->Width = width;
        sl->Height = height;
    }
    const int count = map_layer_count();
    for (int i = 0; i < count; ++i) {
        Slice* sl = SliceTable.MapLayer[i];
        if (!sl) {
            debug("NULL SliceTable.MapLayer(" + std::to_string(i) + ") when reseting tilesets in refresh_map_slice()");
            continue;
        }
        ChangeMapSlice(sl, &maptiles[size_t(i)], &passmap);
        sl->Visible = layer_shown(i) ? kTrue : 0;
    }
    // Slots past the map's layers are cut off from tile data, so they keep no pointer to an
    // earlier map's layer.
    for (int i = count; i < kMapLayerSlices; ++i) {
        Slice* sl = SliceTable.MapLayer[i];
        if (!sl) continue;
        ChangeMapSlice(sl, nullptr, nullptr);
        sl->Visible = 0;
    }
    if (SliceTable.ObsoleteOverhead && count > 0) ChangeMapSlice(SliceTable.ObsoleteOverhead, &maptiles[0], &passmap);
    sort_map_layers(count);
    setup_walkabout_layers();
}

void refresh_map_slice_tilesets() {
    for (int i = 0; i < kMapLayerSlices; ++i)
        if (SliceTable.MapLayer[i]) ChangeMapSliceTileset(SliceTable.MapLayer[i], tilesets[size_t(i)]);
    if (SliceTable.ObsoleteOverhead) ChangeMapSliceTileset(SliceTable.ObsoleteOverhead, tilesets[0]);
}

void setup_walkabout_layers() {
    orphan_hero_slices();
    orphan_npc_slices();
    const int32_t layering = gmap_word(gmapWalkaboutLayering);
    if (Slice* layer = SliceTable.WalkaboutLayer) {
        if (layering == kSharedWalkaboutLayer) {
            DeleteSlice(&SliceTable.HeroLayer);
            DeleteSlice(&SliceTable.NPCLayer);
            layer->AutoSort = kSortByY;
        } else {
            layer->AutoSort = 0;
            Slice* heroes = walkabout_sublayer(SliceTable.HeroLayer, SL_HERO_LAYER, kSortByY);
            Slice* npcs = walkabout_sublayer(SliceTable.NPCLayer, SL_NPC_LAYER, kSortBySortValue);
            const bool npcs_over = layering == kNPCsOverHeroes;
            heroes->Sort = npcs_over ? 0 : 1;
            npcs->Sort = npcs_over ? 1 : 0;
            CustomSortChildSlices(layer, false);
        }
    }
    reparent_hero_slices();
    reparent_npc_slices();
}

void recreate_map_slices() {
    for (NPCInst& inst : npc) DeleteSlice(&inst.sl);
    if (readbit(gen, genBits2, genbit2RecreateMapSlices)) {
        // Heroes keep their slices through the rebuild, so they must be out of the tree before it
        // is deleted.
        orphan_hero_slices();
        for (Slice*& sl : SliceTable.MapLayer) DeleteSlice(&sl);
        DeleteSlice(&SliceTable.ObsoleteOverhead);
        DeleteSlice(&SliceTable.HeroLayer);
        DeleteSlice(&SliceTable.NPCLayer);
        DeleteSlice(&SliceTable.WalkaboutLayer);
        DeleteSliceChildren(SliceTable.MapRoot);
        // The argument is one less than the layer count: 3 layers pass 2, and a map without layers
        // passes 0 just as a single layer does.
        SetupMapSlices(std::max(map_layer_count(), 1) - 1);
        reparent_hero_slices();
        refresh_map_slice_tilesets();
        update_npc_visibility();
    }
    refresh_map_slice();
}

// The layer is looked up once, at the first walker with a slice, and not at all when none has one.
// Without a layer the slices stay as they are.
void reparent_hero_slices() {
    Slice* layer = nullptr;
    bool looked = false;
    for (HeroWalker& w : herowalk) {
        if (!w.sl) continue;
        if (!looked) layer = hero_layer(), looked = true;
        if (layer) SetSliceParent(w.sl, layer);
    }
}

void orphan_hero_slices() {
    for (HeroWalker& w : herowalk) OrphanSlice(w.sl);
}

void reparent_npc_slices() {
    Slice* layer = nullptr;
    bool looked = false;
    for (NPCInst& inst : npc) {
        if (!inst.sl) continue;
        if (!looked) layer = npc_layer(), looked = true;
        if (layer) SetSliceParent(inst.sl, layer);
    }
}

void orphan_npc_slices() {
    for (NPCInst& inst : npc) OrphanSlice(inst.sl);
}

void delete_all_walkabout_slices() {
    for (HeroWalker& w : herowalk) DeleteSlice(&w.sl);
    for (NPCInst& inst : npc) DeleteSlice(&inst.sl);
    DestroyGameSlices();
}
