// livereload_bench.cpp - the live preview's two hot paths while the editor
// spawned us: the global reloads run at every reading of the controls, with
// the editor silent and nothing queued, against one zero-timeout poll of the
// same socket; and a changed 250 x 250 x 8 tile lump of the current map
// (hash, reload, backup, slice refresh), against hash_file plus
// LoadTilemaps of the same lump.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "benchfiles.h"
#include "benchsprites.h"
#include "field/currentmap.h"
#include "field/editorchannel.h"
#include "field/livereload.h"
#include "field/mapentry.h"
#include "field/mapview.h"
#include "field/runstate.h"
#include "field/tilesetcache.h"
#include "foundation/channels.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/hashing.h"
#include "foundation/paths.h"
#include "foundation/recordfiles.h"
#include "foundation/typedvectors.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "gamedata/tilemaps.h"
#include "presentation/spritecache.h"
#include "ui/gameslices.h"

namespace {

constexpr int kSide = 250;
constexpr int kLayers = 8;
constexpr int kCallsPerIteration = 256;  // one call is about a microsecond: time a batch

// The editor's end of the channel: connected, never writing.
struct SilentEditor {
    int fds[2] = {-1, -1};
    SilentEditor() {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
        master_channel = new IPCChannel;
        master_channel->fd = fds[0];
        master_channel->connected = true;
        running_as_slave = true;
    }
    ~SilentEditor() {
        channel_close(&master_channel);
        ::close(fds[1]);
        running_as_slave = false;
    }
};

void BM_GlobalReloadsWithASilentEditor(benchmark::State& state) {
    SilentEditor editor;
    new_string_vector(&changed_lumps, 0);
    bench_ratio::against(
        state, 2.0,
        [] {
            for (int i = 0; i < kCallsPerIteration; ++i) apply_changed_global_lumps();
        },
        [&] {
            for (int i = 0; i < kCallsPerIteration; ++i) {
                pollfd p{editor.fds[0], POLLIN, 0};
                benchmark::DoNotOptimize(::poll(&p, 1, 0));
            }
        });
    array_free(&changed_lumps);
}
BENCHMARK(BM_GlobalReloadsWithASilentEditor)->UseManualTime();

// A game of one large map, entered while spawned, so that its backups and
// hashes are in place.
struct LargeMap {
    std::string folder;
    std::string tiles;  // the tile lump's layers as last written
    int edits = 0;
    LargeMap() {
        folder = make_bench_folder();
        if (folder.empty()) std::abort();
        start_bench_sprites(folder);
        log_dir = folder + "/";
        tmpdir = folder + "/tmp/";
        std::filesystem::create_directory(tmpdir);
        gen.redim(0, kGenLastWord);
        gen[genVersion] = 18;
        gen[genMaxTile] = 0;
        write_bench_file(lumpbase + ".til", std::string(64000, '\1'));
        write_bench_file(lumpbase + ".mn", std::string(80, '\0'));
        tiles.assign(size_t(kSide) * kSide * kLayers, '\0');
        for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = char((i * 7 + i / 997) & 0xFF);
        write_tiles();
        TileMap one;
        CreateTilemap(one, kSide, kSide, 0);
        SaveTilemap(one, maplumpname(0, "p"));
        SaveTilemap(one, maplumpname(0, "e"));
        IntArray record(0, binsize_ubound(binMAP));
        record[gmapTileStateMode] = 2;
        record[gmapNPCStateMode] = 2;
        storerecord_file(record, lumpbase + ".map", getbinsize(binMAP) / 2, 0);
        SetupGameSlices();
        curmap.id = 0;
        curmap.lastmap = -1;
        prepare_map(false, false);
    }
    ~LargeMap() {
        delete_all_walkabout_slices();
        free_tileset_cache(tilesets);
        UnloadTilemaps(maptiles);
        sprite_empty_cache();
        std::filesystem::remove_all(folder);
    }
    void write_tiles() {
        std::string bytes(11, '\0');
        bytes[7] = char(kSide & 0xFF);
        bytes[8] = char(kSide >> 8);
        bytes[9] = char(kSide & 0xFF);
        bytes[10] = char(kSide >> 8);
        write_bench_file(maplumpname(0, "t"), bytes + tiles);
    }
    // The editor changes one tile.
    void edit() {
        tiles[size_t(++edits * 4099) % tiles.size()] ^= 0x5A;
        write_tiles();
    }
};

void BM_ChangedLargeTileLump(benchmark::State& state) {
    SilentEditor editor;
    LargeMap map;
    const std::string lump = maplumpname(0, "t");
    const std::string name = std::filesystem::path(lump).filename().string();
    std::vector<TileMap> scratch;
    new_string_vector(&changed_lumps, 0);
    bench_ratio::against(
        state, 1.5,
        [&] {
            array_append(&changed_lumps, &name);
            reload_changed_map_lumps();
        },
        [&] {
            benchmark::DoNotOptimize(hash_file(lump));
            LoadTilemaps(scratch, lump);
        },
        [&] { map.edit(); });
    if (maptiles.size() != size_t(kLayers) || lump_reloading[reloadMaptiles].hash != hash_file(lump))
        state.SkipWithError("the tile lump was not reloaded");
    UnloadTilemaps(scratch);
    array_free(&changed_lumps);
}
BENCHMARK(BM_ChangedLargeTileLump)->UseManualTime()->Iterations(60);


}  // namespace
