// tilemaps.cpp
#include "gamedata/tilemaps.h"

#include <algorithm>
#include <cstring>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "gamedata/lumpreplace.h"

IntArray gmap(0, curbinsize(binMAP) / 2 - 1);

namespace {

constexpr int kHeaderSizeAt = 7;  // byte offset of the width word; the height follows

std::string str(int64_t n) { return std::to_string(n); }

struct TilemapHeader {
    int32_t wide = 0;     // as stored, signed
    int32_t high = 0;
    int64_t length = 0;   // of the whole file
};

// Width and height of an open tilemap file; bytes the file lacks read as 0.
TilemapHeader read_header(File* f) {
    TilemapHeader h;
    h.length = std::max<int64_t>(file_length(f), 0);
    unsigned char bytes[4] = {};
    if (h.length > kHeaderSizeAt && file_seek(f, kHeaderSizeAt)) file_read(f, bytes, sizeof bytes);
    h.wide = int16_t(bytes[0] | (bytes[1] << 8));
    h.high = int16_t(bytes[2] | (bytes[3] << 8));
    return h;
}

void log_bad_size(const std::string& path, int32_t wide, int32_t high, int64_t length) {
    debug("tilemap " + path + " (" + str(wide) + "x" + str(high) + ") bad length or size; " + str(length) + " bytes");
}

bool valid_size(int32_t wide, int32_t high) {
    return wide >= kTilemapMinWide && wide <= kTilemapMaxSide && high >= kTilemapMinHigh && high <= kTilemapMaxSide;
}

void blank_layer(TileMap& tmap, int32_t layer) {
    tmap.wide = kTilemapMinWide;
    tmap.high = kTilemapMinHigh;
    tmap.layer = layer;
    tmap.data.assign(size_t(kTilemapMinWide) * kTilemapMinHigh, 0);
}

// What the loaders make of a file: the clamped size of a layer and how many
// layers, or none when the claimed layer is more than twice what the file
// holds after its header (a header claiming a giant map is not a reason to
// allocate one).
struct LayerPlan {
    int32_t wide = kTilemapMinWide;
    int32_t high = kTilemapMinHigh;
    int64_t size = 0;    // bytes per layer
    int layers = 0;      // 0: the file is unusable
};

LayerPlan plan_layers(const TilemapHeader& h, const std::string& path) {
    LayerPlan plan;
    plan.wide = std::clamp(h.wide, kTilemapMinWide, kTilemapMaxSide);
    plan.high = std::clamp(h.high, kTilemapMinHigh, kTilemapMaxSide);
    plan.size = int64_t(plan.wide) * plan.high;
    const int64_t data = std::max<int64_t>(h.length - kTilemapHeaderBytes, 0);
    if (plan.size > 2 * data) {
        log_bad_size(path, h.wide, h.high, h.length);
        return plan;
    }
    const int64_t whole = data / plan.size;
    plan.layers = int(std::clamp<int64_t>(whole, 1, kTilemapMaxLayers));
    return plan;
}

// Reads the next layer from the current position, zero past the end of the file.
void read_layer(File* f, TileMap& tmap, const LayerPlan& plan, int32_t layer) {
    tmap.wide = plan.wide;
    tmap.high = plan.high;
    tmap.layer = layer;
    tmap.data.resize(size_t(plan.size));
    const int64_t got = std::max<int64_t>(file_read(f, tmap.data.data(), plan.size), 0);
    if (got < plan.size) std::memset(tmap.data.data() + got, 0, size_t(plan.size - got));
}

File* open_tilemap(const std::string& path, const char* who) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) debug(std::string(who) + ": could not open " + path + ": " + errno_text());
    return f;
}

// The runs of a tilemap file: header, then each layer at the header's size
// (a layer of another size is logged and padded or cut, so the file stays
// readable).
bool save_layers(const TileMap* layers, size_t count, const std::string& path, const char* who) {
    if (count == 0) {
        debug(std::string(who) + ": no layers to write to " + path);
        return false;
    }
    const int32_t wide = layers[0].wide, high = layers[0].high;
    if (!valid_size(wide, high)) {
        debug(std::string(who) + ": bad map size " + str(wide) + "x" + str(high) + ", " + path + " not written");
        return false;
    }
    const size_t size = size_t(wide) * size_t(high);
    unsigned char header[kTilemapHeaderBytes] = {};
    header[7] = uint8_t(wide & 0xFF);
    header[8] = uint8_t(wide >> 8);
    header[9] = uint8_t(high & 0xFF);
    header[10] = uint8_t(high >> 8);
    std::vector<ByteRun> runs{{header, sizeof header}};
    for (size_t i = 0; i < count; ++i) {
        const TileMap& t = layers[i];
        if (t.wide != wide || t.high != high || t.data.size() != size_t(t.wide) * size_t(t.high))
            debug(std::string(who) + ": layer " + str(int64_t(i)) + " is " + str(t.wide) + "x" + str(t.high) +
                  ", not " + str(wide) + "x" + str(high) + "; written at that size");
        const size_t have = std::min(size, t.data.size());
        runs.push_back({t.data.data(), have});
        if (have < size) runs.push_back({nullptr, size - have});
    }
    return replace_lump_bytes(path, runs, who);
}

// live[i] = new[i] wherever new and old differ.
void merge_changed_tiles(TileMap& live, const TileMap& fresh, const TileMap& old) {
    uint8_t* l = live.data.data();
    const uint8_t* n = fresh.data.data();
    const uint8_t* o = old.data.data();
    const size_t count = live.data.size();
    for (size_t i = 0; i < count; ++i) l[i] = n[i] != o[i] ? n[i] : l[i];
}

bool same_shape(const TileMap& a, const TileMap& b) {
    return a.wide == b.wide && a.high == b.high && a.data.size() == b.data.size() &&
           a.data.size() == size_t(a.wide) * size_t(a.high);
}

}  // namespace

TileOffset get_map_save_offset(int map) {
    if (map < 0) {
        debug("get_map_save_offset: bad map number " + str(map));
        return {};
    }
    IntArray record(0, binsize_ubound(binMAP));
    loadrecord_file(record, lump_path_anycase(lumpbase + ".map"), getbinsize(binMAP) / 2, map, true);
    TileOffset offset;
    if (record.ubound() >= gmapSaveOffsetY) {
        offset.x = record[gmapSaveOffsetX];
        offset.y = record[gmapSaveOffsetY];
    }
    return offset;
}

void UnloadTilemap(TileMap& tmap) {
    tmap.data.clear();
    tmap.data.shrink_to_fit();
}

void UnloadTilemaps(std::vector<TileMap>& layers) {
    for (TileMap& t : layers) UnloadTilemap(t);
}

bool GetTilemapInfo(const std::string& path, TilemapInfo& info) {
    File* f = open_file(path, ACCESS_READ);
    if (!f) return false;
    const TilemapHeader h = read_header(f);
    close_file(f);
    info.wide = h.wide;
    info.high = h.high;
    info.layers = 0;
    if (!valid_size(h.wide, h.high)) return false;
    const int64_t layers = (h.length - kTilemapHeaderBytes) / (int64_t(h.wide) * h.high);
    if (layers <= 0) {
        log_bad_size(path, h.wide, h.high, h.length);
        return false;
    }
    info.layers = int32_t(std::min<int64_t>(layers, kTilemapMaxLayers));
    return true;
}

void LoadTilemap(TileMap& tmap, const std::string& path) {
    UnloadTilemap(tmap);
    File* f = open_tilemap(path, "LoadTilemap");
    if (!f) {
        blank_layer(tmap, 0);
        return;
    }
    const LayerPlan plan = plan_layers(read_header(f), path);
    if (plan.layers == 0 || !file_seek(f, kTilemapHeaderBytes))
        blank_layer(tmap, 0);
    else
        read_layer(f, tmap, plan, 0);
    close_file(f);
}

void LoadTilemaps(std::vector<TileMap>& layers, const std::string& path) {
    UnloadTilemaps(layers);
    File* f = open_tilemap(path, "LoadTilemaps");
    const LayerPlan plan = f ? plan_layers(read_header(f), path) : LayerPlan{};
    if (plan.layers == 0 || !file_seek(f, kTilemapHeaderBytes)) {
        layers.resize(1);
        blank_layer(layers[0], 0);
    } else {
        layers.resize(size_t(plan.layers));
        for (int i = 0; i < plan.layers; ++i) read_layer(f, layers[size_t(i)], plan, i);
    }
    close_file(f);
}

bool SaveTilemap(const TileMap& tmap, const std::string& path) { return save_layers(&tmap, 1, path, "SaveTilemap"); }

bool SaveTilemaps(const std::vector<TileMap>& layers, const std::string& path) {
    return save_layers(layers.data(), layers.size(), path, "SaveTilemaps");
}

void CreateTilemap(TileMap& tmap, int32_t wide, int32_t high, int32_t layer) {
    UnloadTilemap(tmap);
    tmap.layer = layer;
    if (wide < 0 || high < 0 || wide > kTilemapMaxSide || high > kTilemapMaxSide) {
        debug("CreateTilemap: bad size " + str(wide) + "x" + str(high));
        tmap.wide = tmap.high = 0;
        return;
    }
    tmap.wide = wide;
    tmap.high = high;
    tmap.data.assign(size_t(wide) * size_t(high), 0);
}

void CreateTilemaps(std::vector<TileMap>& layers, int32_t wide, int32_t high, int32_t count) {
    UnloadTilemaps(layers);
    if (count < 1 || count > kTilemapMaxLayers) {
        debug("CreateTilemaps: bad layer count " + str(count));
        count = std::clamp<int32_t>(count, 1, kTilemapMaxLayers);
    }
    layers.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) CreateTilemap(layers[size_t(i)], wide, high, i);
}

void MergeTilemap(TileMap& live, const std::string& newpath, const std::string& oldpath) {
    TileMap old, fresh;
    LoadTilemap(old, oldpath);
    LoadTilemap(fresh, newpath);
    if (same_shape(live, fresh) && same_shape(live, old))
        merge_changed_tiles(live, fresh, old);
    else
        debug("MergeTilemap: nonmatching map sizes!");
}

void MergeTilemap(std::vector<TileMap>& live, const std::string& newpath, const std::string& oldpath) {
    std::vector<TileMap> old, fresh;
    LoadTilemaps(old, oldpath);
    LoadTilemaps(fresh, newpath);
    bool match = !live.empty() && live.size() == fresh.size() && live.size() == old.size();
    for (size_t i = 0; match && i < live.size(); ++i) match = same_shape(live[i], fresh[i]) && same_shape(live[i], old[i]);
    if (!match) {
        debug("MergeTilemap: nonmatching map sizes/num layers!");
        return;
    }
    for (size_t i = 0; i < live.size(); ++i) merge_changed_tiles(live[i], fresh[i], old[i]);
}
