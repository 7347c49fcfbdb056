// tilemap.cpp - a map's tile layers in their lump: the size check, one
// layer, every layer, and the live merge of an edited map. Input: the new
// lump, then the old one.
#include <vector>

#include "gamedata/tilemaps.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 2);
    const std::string fresh = fuzz_write_file(fuzz_scratch_folder() + "map.t00", parts[0]);
    const std::string old = fuzz_write_file(fuzz_scratch_folder() + "old.t00", parts[1]);
    TilemapInfo info;
    GetTilemapInfo(fresh, info);
    TileMap first;
    LoadTilemap(first, fresh);
    std::vector<TileMap> layers;
    LoadTilemaps(layers, old);
    MergeTilemap(layers, fresh, old);
    MergeTilemap(first, fresh, old);
    UnloadTilemaps(layers);
    UnloadTilemap(first);
}

FUZZ_SEEDS(seeds) {
    std::vector<TileMap> layers;
    CreateTilemaps(layers, 16, 10, 3);
    for (size_t l = 0; l < layers.size(); ++l)
        for (size_t i = 0; i < layers[l].data.size(); ++i) layers[l].data[i] = static_cast<uint8_t>(i * (l + 1));
    const std::string path = fuzz_scratch_folder() + "seed.t00";
    SaveTilemaps(layers, path);
    const std::string three = fuzz_read_file(path);
    layers[1].data[5] = 99;
    SaveTilemaps(layers, path);
    const std::string edited = fuzz_read_file(path);
    UnloadTilemaps(layers);
    TileMap wide;
    CreateTilemap(wide, 40, 12, 0);
    SaveTilemap(wide, path);
    seeds.add("edited", fuzz_join_parts({edited, three}));
    seeds.add("one_layer", fuzz_join_parts({fuzz_read_file(path), fuzz_read_file(path)}));
    UnloadTilemap(wide);
    fuzz_reset();
}
