// mapslices.cpp
#include "ui/mapslices.h"

#include <algorithm>

#include "presentation/tilemap.h"
#include "presentation/tilemapdraw.h"
#include "ui/slices.h"
#include "ui/typedslices.h"

namespace {

MapSliceData* data_of(Slice* sl) { return static_cast<MapSliceData*>(sl->SliceData); }

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void draw_map(Slice* sl, int32_t page) {
    const MapSliceData* dat = data_of(sl);
    // A tileset the game lacks was reported when it was loaded, not every frame.
    if (!dat || !dat->tiles || !dat->tileset || !dat->tileset->spr) return;
    // The map pixel at the page's corner: minus where the map's corner is drawn.
    drawmap(*dat->tiles, clamp32(-int64_t(sl->ScreenX)), clamp32(-int64_t(sl->ScreenY)), dat->tileset, page,
            dat->transparent != 0, dat->overlay, dat->pass, 0, -1);
}

}  // namespace

// Nothing of a map layer is kept in a file: the field sets it for each map.
Slice* NewMapSlice(Slice* parent, const MapSliceData& init) {
    return new_typed_slice(parent, slMap, new MapSliceData(init),
                           {draw_map, dispose_slice_data<MapSliceData>, nullptr, nullptr, nullptr});
}

MapSliceData* GetMapSliceData(Slice* sl) {
    return static_cast<MapSliceData*>(typed_slice_data(sl, slMap, "GetMapSliceData"));
}

void ChangeMapSlice(Slice* sl, const TileMap* tiles, const TileMap* pass, int32_t transparent, int32_t overlay,
                    bool keep_tiles) {
    if (!slice_is_type_for_change(sl, slMap, "a map", "ChangeMapSlice null ptr")) return;
    MapSliceData* dat = data_of(sl);
    if (!keep_tiles) {
        dat->tiles = tiles;
        dat->pass = pass;
        sl->Width = tiles ? clamp32(int64_t(kTileSize) * tiles->wide) : 0;
        sl->Height = tiles ? clamp32(int64_t(kTileSize) * tiles->high) : 0;
    }
    if (transparent >= -1) dat->transparent = slice_bool(transparent);
    if (overlay >= 0 && overlay <= 2) dat->overlay = overlay;
}

void ChangeMapSliceTileset(Slice* sl, const TilesetCacheEntry* tileset) {
    if (!slice_is_type_for_change(sl, slMap, "a map", "ChangeMapSliceTileset null ptr")) return;
    data_of(sl)->tileset = tileset;
}
