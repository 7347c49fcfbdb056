// tilelookup.cpp
#include "field/tilelookup.h"

#include "field/currentmap.h"
#include "field/mapgeometry.h"

namespace {

// The byte of the layer at the tile, or -1 when the tile is off the map (or
// off the layer: a layer of another size than the map is only read where
// both hold the tile).
int32_t layer_byte(const TileMap& layer, int32_t tx, int32_t ty) {
    if (map_wraps()) wrap_position(tx, ty, mapsize.x, mapsize.y);
    if (tx < 0 || ty < 0 || tx >= layer.wide || ty >= layer.high) return -1;
    const size_t index = size_t(ty) * size_t(layer.wide) + size_t(tx);
    if (index >= layer.data.size()) return -1;
    return layer.data[index];
}

}  // namespace

int32_t tile_of_pixel(int32_t pixel) {
    if (pixel >= 0) return pixel / kMapTileSize;
    return int32_t(-((-int64_t(pixel) + kMapTileSize - 1) / kMapTileSize));
}

int32_t wall_bits_at(int32_t tx, int32_t ty) {
    const int32_t bits = layer_byte(passmap, tx, ty);
    return bits < 0 ? kWalledAllSides : bits;
}

int32_t foemap_at(int32_t tx, int32_t ty) {
    const int32_t set = layer_byte(foemap, tx, ty);
    return set < 0 ? 0 : set;
}
