// gameslices.cpp
#include "ui/gameslices.h"

#include <string>

#include "foundation/debuglog.h"
#include "presentation/spritecache.h"
#include "ui/mapslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

// Builds and tears down the fixed part of the game's slice tree and keeps a pointer to each fixed
// slice in one shared table. Setup works from the top down, since each slice is created under a
// parent already stored in the table. Map layers are built by a separate step that needs the map
// root to exist. Teardown deletes from the root and then clears the table, and a null root is what
// tells the next setup that no tree is left.
SliceTableType SliceTable = {};

namespace {

constexpr int32_t kTrue = -1;

Slice* protected_container(Slice* parent, int32_t lookup) {
    Slice* sl = NewSliceByType(slContainer, parent, lookup);
    sl->Protect = kTrue;
    return sl;
}

// A layer as large as the root, placed at once so that the first script
// to ask sees its size.
Slice* filling_layer(Slice* parent, int32_t lookup) {
    Slice* sl = NewSliceByType(slSpecial, parent, lookup);
    sl->Fill = kTrue;
    RefreshSliceScreenPos(sl);
    return sl;
}

}  // namespace

void SetupGameSlices() {
    if (SliceTable.Root) {
        debug("SetupGameSlices: the game's slice tree already exists; it is made again");
        // Must come before Root is overwritten, or the table would lose its only handle on the old
        // tree.
        DestroyGameSlices(0);
    }
    SliceTable.Root = NewSliceByType(slRoot, nullptr, 0);
    SliceTable.MapRoot = protected_container(SliceTable.Root, SL_MAPROOT);
    SetupMapSlices(kMapLayerSlices - 1);
    SliceTable.Backdrop = NewSliceByType(slSprite, SliceTable.Root, SL_BACKDROP);
    SliceTable.Backdrop->Protect = kTrue;
    ChangeSpriteSlice(SliceTable.Backdrop, kBackdropSpriteType);
    SliceTable.ScriptLayer = filling_layer(SliceTable.Root, SL_SCRIPT_LAYER);
    SliceTable.TextboxLayer = filling_layer(SliceTable.Root, SL_TEXTBOX_LAYER);
    SliceTable.StringLayer = NewSliceByType(slSpecial, SliceTable.Root, SL_STRING_LAYER);
}

// A negative highest makes no map layers, yet the overhead and walkabout slices are still created.
void SetupMapSlices(int32_t highest) {
    if (!SliceTable.MapRoot) {
        debug("SetupMapSlices: the game's slice tree has no map root");
        return;
    }
    if (highest > kMapLayerSlices - 1) {
        debug("SetupMapSlices: map layer " + std::to_string(highest) + " is beyond the last, " +
              std::to_string(kMapLayerSlices - 1));
        highest = kMapLayerSlices - 1;
    }
    for (int32_t i = 0; i <= highest; ++i) {
        // Lookup codes run downwards: layer 3 gets SL_MAP_LAYER0 - 3.
        Slice* layer = NewSliceByType(slMap, SliceTable.MapRoot, SL_MAP_LAYER0 - i);
        // Only layer 0 passes 0 here; layers 1 and up pass kTrue.
        ChangeMapSlice(layer, nullptr, nullptr, i > 0 ? kTrue : 0, 0, kKeepMapTiles);
        SliceTable.MapLayer[i] = layer;
    }
    SliceTable.ObsoleteOverhead = NewSliceByType(slMap, SliceTable.MapRoot, SL_OBSOLETE_OVERHEAD);
    ChangeMapSlice(SliceTable.ObsoleteOverhead, nullptr, nullptr, 0, 2, kKeepMapTiles);
    SliceTable.WalkaboutLayer = protected_container(SliceTable.MapRoot, SL_WALKABOUT_LAYER);
    SliceTable.WalkaboutLayer->Fill = kTrue;
    SliceTable.HeroLayer = protected_container(SliceTable.WalkaboutLayer, SL_HERO_LAYER);
    SliceTable.HeroLayer->Fill = kTrue;
    SliceTable.HeroLayer->AutoSort = 2;  // by Y
    SliceTable.NPCLayer = protected_container(SliceTable.WalkaboutLayer, SL_NPC_LAYER);
    SliceTable.NPCLayer->Fill = kTrue;
    SliceTable.NPCLayer->AutoSort = 1;  // by Sort
}

void DestroyGameSlices(int32_t debugflag) {
    DeleteSlice(&SliceTable.Root, debugflag ? 1 : 0);
    // The other members still point at slices of the deleted tree, so the whole table is reset.
    SliceTable = SliceTableType{};
}
