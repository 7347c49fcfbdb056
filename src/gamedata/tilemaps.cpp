// tilemaps.cpp
#include "gamedata/tilemaps.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/debuglog.h"
#include "foundation/debugprint.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"

IntArray gmap(0, curbinsize(binMAP) / 2 - 1);

int32_t gmap_word(int w) { return w >= gmap.lbound() && w <= gmap.ubound() ? gmap[w] : 0; }

namespace {

constexpr int kHeaderSizeAt = 7;  // byte offset of the width word; the height follows

std::string str(int64_t n) { return std::to_string(n); }

struct TilemapHeader {
    int32_t wide = 0;     // as stored, signed
    int32_t high = 0;
    int64_t length = 0;   // of the whole file
};

TilemapHeader header_of(int64_t length, const unsigned char (&size)[4]) {
    TilemapHeader h;
    h.length = length;
    h.wide = int16_t(size[0] | (size[1] << 8));
    h.high = int16_t(size[2] | (size[3] << 8));
    return h;
}

// Width and height of an open tilemap file; bytes the file lacks read as 0.
TilemapHeader read_header(File* f) {
    const int64_t length = std::max<int64_t>(file_length(f), 0);
    unsigned char bytes[4] = {};
    if (length > kHeaderSizeAt && file_seek(f, kHeaderSizeAt)) file_read(f, bytes, sizeof bytes);
    return header_of(length, bytes);
}

// The same of a file's bytes in memory.
TilemapHeader bytes_header(const std::string& file) {
    unsigned char bytes[4] = {};
    for (size_t i = 0; i < 4 && kHeaderSizeAt + i < file.size(); ++i) bytes[i] = uint8_t(file[kHeaderSizeAt + i]);
    return header_of(int64_t(file.size()), bytes);
}

void log_bad_size(const std::string& path, int32_t wide, int32_t high, int64_t length) {
    debug("tilemap " + path + " (" + str(wide) + "x" + str(high) + ") bad length or size; " + str(length) + " bytes");
}

bool valid_size(int32_t wide, int32_t high) {
    return wide >= kTilemapMinWide && wide <= kTilemapMaxSide && high >= kTilemapMinHigh && high <= kTilemapMaxSide;
}

// What the loaders make of a file: the clamped size of a layer and how many
// layers. A claimed layer more than twice what the file holds after its
// header (a header claiming a giant map is no reason to allocate one), or a
// file that does not open, reads as one blank 16 x 10 layer.
struct LayerSource {
    File* f = nullptr;  // positioned at the next tile; null: every tile reads 0
    const uint8_t* mem = nullptr;  // or the next tile of a file in memory, mem_left of them
    int64_t mem_left = 0;
    int32_t wide = kTilemapMinWide;
    int32_t high = kTilemapMinHigh;
    int64_t size = int64_t(kTilemapMinWide) * kTilemapMinHigh;  // bytes per layer
    int layers = 1;
};

// The layer size and count the header gives; false (logged) for a file
// that cannot hold its layers.
bool size_layers(LayerSource& src, const TilemapHeader& h, const std::string& path) {
    const int32_t wide = std::clamp(h.wide, kTilemapMinWide, kTilemapMaxSide);
    const int32_t high = std::clamp(h.high, kTilemapMinHigh, kTilemapMaxSide);
    const int64_t size = int64_t(wide) * high;
    const int64_t data = std::max<int64_t>(h.length - kTilemapHeaderBytes, 0);
    if (size > 2 * data) {
        log_bad_size(path, h.wide, h.high, h.length);
        return false;
    }
    src.wide = wide;
    src.high = high;
    src.size = size;
    src.layers = int(std::clamp<int64_t>(data / size, 1, kTilemapMaxLayers));
    return true;
}

LayerSource open_layers(const std::string& path, const char* who) {
    LayerSource src;
    File* f = open_file(path, ACCESS_READ);
    if (!f) {
        debug(std::string(who) + ": could not open " + path + ": " + errno_text());
        return src;
    }
    if (!size_layers(src, read_header(f), path) || !file_seek(f, kTilemapHeaderBytes)) {
        close_file(f);
        return LayerSource{};
    }
    src.f = f;
    return src;
}

LayerSource layers_in_bytes(const std::string& file, const std::string& path) {
    LayerSource src;
    if (!size_layers(src, bytes_header(file), path)) return LayerSource{};
    src.mem = reinterpret_cast<const uint8_t*>(file.data()) + kTilemapHeaderBytes;
    src.mem_left = int64_t(file.size()) - kTilemapHeaderBytes;
    return src;
}

void close_layers(LayerSource& src) {
    close_file(src.f);
    src.f = nullptr;
    src.mem = nullptr;
    src.mem_left = 0;
}

int64_t take_tiles(LayerSource& src, uint8_t* out, int64_t count) {
    if (src.f) return std::max<int64_t>(file_read(src.f, out, count), 0);
    const int64_t got = std::min(count, src.mem_left);
    if (got > 0) {
        std::memcpy(out, src.mem, size_t(got));
        src.mem += got;
        src.mem_left -= got;
    }
    return std::max<int64_t>(got, 0);
}

// The next count tiles of the source, 0 past the end of the file.
void read_tiles(LayerSource& src, uint8_t* out, int64_t count) {
    int64_t got = take_tiles(src, out, count);
    if (got < count) {
        std::memset(out + got, 0, size_t(count - got));
        close_layers(src);  // nothing more to read
    }
}

// Replaces the layer's tiles with the next layer of the source. A layer of
// the same size is read over in place: reloading a map (its saved state, a
// live-preview reload) then costs the read alone.
void read_layer(LayerSource& src, TileMap& tmap, int32_t layer) {
    if (int64_t(tmap.data.size()) != src.size) {
        UnloadTilemap(tmap);
        tmap.data.resize(size_t(src.size));
    }
    tmap.wide = src.wide;
    tmap.high = src.high;
    tmap.layer = layer;
    read_tiles(src, tmap.data.data(), src.size);
}

// Every layer of the source; layer i is element i.
void read_all_layers(LayerSource& src, std::vector<TileMap>& layers) {
    layers.resize(size_t(src.layers));
    for (int i = 0; i < src.layers; ++i) read_layer(src, layers[size_t(i)], i);
    close_layers(src);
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
    std::vector<FileRun> runs{{header, sizeof header}};
    for (size_t i = 0; i < count; ++i) {
        const TileMap& t = layers[i];
        if (t.wide != wide || t.high != high || t.data.size() != size_t(t.wide) * size_t(t.high))
            debug(std::string(who) + ": layer " + str(int64_t(i)) + " is " + str(t.wide) + "x" + str(t.high) +
                  ", not " + str(wide) + "x" + str(high) + "; written at that size");
        const size_t have = std::min(size, t.data.size());
        runs.push_back({t.data.data(), have});
        if (have < size) runs.push_back({nullptr, size - have});
    }
    return replace_file_runs(path, runs, who);
}

constexpr int64_t kMergeChunk = 262144;  // tiles of each version compared at a time

// The next layer of both versions into the live layer: live[i] = new[i]
// wherever new and old differ. The versions are read a chunk at a time, so
// the comparison runs on bytes still in the cache.
void merge_changed_tiles(TileMap& live, LayerSource& fresh, LayerSource& old) {
    // Kept between merges: live preview merges every layer of a map at a time.
    static std::unique_ptr<uint8_t[]> nbuf(new uint8_t[size_t(kMergeChunk)]);
    static std::unique_ptr<uint8_t[]> obuf(new uint8_t[size_t(kMergeChunk)]);
    const int64_t size = int64_t(live.data.size());
    for (int64_t at = 0; at < size; at += kMergeChunk) {
        const int64_t count = std::min(kMergeChunk, size - at);
        read_tiles(fresh, nbuf.get(), count);
        read_tiles(old, obuf.get(), count);
        uint8_t* l = live.data.data() + at;
        const uint8_t* n = nbuf.get();
        const uint8_t* o = obuf.get();
        for (int64_t i = 0; i < count; ++i) l[i] = n[i] != o[i] ? n[i] : l[i];
    }
}

bool same_shape(const TileMap& live, const LayerSource& src) {
    return live.wide == src.wide && live.high == src.high && int64_t(live.data.size()) == src.size;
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
    LayerSource src = open_layers(path, "LoadTilemap");
    read_layer(src, tmap, 0);
    close_layers(src);
}

void LoadTilemaps(std::vector<TileMap>& layers, const std::string& path) {
    LayerSource src = open_layers(path, "LoadTilemaps");
    read_all_layers(src, layers);
}

void LoadTilemapsFromBytes(std::vector<TileMap>& layers, const std::string& file, const std::string& path) {
    LayerSource src = layers_in_bytes(file, path);
    read_all_layers(src, layers);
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
    LayerSource old = open_layers(oldpath, "LoadTilemap");
    LayerSource fresh = open_layers(newpath, "LoadTilemap");
    if (same_shape(live, fresh) && same_shape(live, old))
        merge_changed_tiles(live, fresh, old);
    else
        debug("MergeTilemap: nonmatching map sizes!");
    close_layers(fresh);
    close_layers(old);
}

void MergeTilemap(std::vector<TileMap>& live, const std::string& newpath, const std::string& oldpath) {
    LayerSource old = open_layers(oldpath, "LoadTilemaps");
    LayerSource fresh = open_layers(newpath, "LoadTilemaps");
    bool match = !live.empty() && live.size() == size_t(fresh.layers) && live.size() == size_t(old.layers);
    for (size_t i = 0; match && i < live.size(); ++i) match = same_shape(live[i], fresh) && same_shape(live[i], old);
    if (match)
        for (TileMap& layer : live) merge_changed_tiles(layer, fresh, old);
    else
        debug("MergeTilemap: nonmatching map sizes/num layers!");
    close_layers(fresh);
    close_layers(old);
}
