// mapentry_bench.cpp - entering a large map kept by state mode 1 and
// leaving it for another and back, next to plain reads and writes of the
// same bytes
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "field/currentmap.h"
#include "field/mapentry.h"
#include "field/maploading.h"
#include "field/mapstate.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"

namespace {

constexpr int kSide = 250;
constexpr int kLayers = 8;
constexpr int kMaps = 2;
constexpr int kZones = 12;
constexpr int kNPCs = 60;

void write_map(int map) {
    std::vector<TileMap> layers;
    CreateTilemaps(layers, kSide, kSide, kLayers);
    for (int l = 0; l < kLayers; ++l)
        for (size_t i = 0; i < layers[size_t(l)].data.size(); ++i)
            layers[size_t(l)].data[i] = uint8_t((i * 7 + size_t(l) * 31 + size_t(map)) & 0xFF);
    SaveTilemaps(layers, maplumpname(map, "t"));
    TileMap one;
    CreateTilemap(one, kSide, kSide, 0);
    for (size_t i = 0; i < one.data.size(); i += 3) one.data[i] = uint8_t(i % 16);
    SaveTilemap(one, maplumpname(map, "p"));
    SaveTilemap(one, maplumpname(map, "e"));
    // Rectangles of zones, some overlapping.
    ZoneMap zones;
    CreateZoneMap(zones, kSide, kSide);
    for (int z = 1; z <= kZones; ++z)
        for (int y = z * 15; y < z * 15 + 40; ++y)
            for (int x = z * 10; x < z * 10 + 60; ++x) SetZoneTile(zones, z, x, y);
    SaveZoneMap(zones, maplumpname(map, "z"));
    DeleteZoneMap(zones);
    std::vector<NPCType> defs(10);
    for (size_t d = 0; d < defs.size(); ++d) defs[d].picture = int32_t(d);
    SaveNPCDefinitions(maplumpname(map, "n"), defs);
    std::array<NPCInst, kNPCInstances> insts{};
    for (int i = 0; i < kNPCs; ++i) {
        insts[size_t(i)].id = i % 10 + 1;
        insts[size_t(i)].x = (i * 37 % kSide) * 20;
        insts[size_t(i)].y = (i * 53 % kSide) * 20;
    }
    SaveNPCLocationsLegacy(maplumpname(map, "l"), insts);
    IntArray record(0, binsize_ubound(binMAP));
    record[gmapNPCStateMode] = 1;
    record[gmapTileStateMode] = 1;
    record[gmapNameDisplay] = 30;
    storerecord_file(record, lumpbase + ".map", getbinsize(binMAP) / 2, map);
}

struct Fixture {
    std::string dir;
    // What the round trip reads and writes, for the yardstick: the files it
    // writes (both maps' states), the ones it reads (map 1's lumps, then map
    // 0's states and foe map).
    std::vector<std::string> written, read;
    Fixture() {
        const char* base = std::getenv("TMPDIR");
        dir = std::string(base && *base ? base : "/tmp") + "/mapentrybench-XXXXXX";
        if (!mkdtemp(dir.data())) std::abort();
        dir += "/";
        log_dir = dir;
        workingdir = dir + "game";
        makedir(workingdir);
        lumpbase = workingdir + "/bench";
        tmpdir = dir + "tmp/";
        makedir(tmpdir);
        gen.redim(0, kGenLastWord);
        gen[genVersion] = 18;
        std::string names(size_t(80 * kMaps), '\0');
        for (int m = 0; m < kMaps; ++m) {
            names[size_t(m * 80)] = 4;
            names.replace(size_t(m * 80 + 1), 4, "Isle");
        }
        write_file_bytes(lumpbase + ".mn", names);
        for (int m = 0; m < kMaps; ++m) write_map(m);
        curmap.id = 0;
        curmap.lastmap = -1;
        prepare_map(false, false);
        round_trip();
        for (int m = 0; m < kMaps; ++m)
            for (const char* suffix : {"_l.reld.tmp", "_n.tmp", "_t.tmp", "_p.tmp", "_z.tmp"})
                written.push_back(map_state_temp_name(m, "map") + suffix);
        for (const char* letter : {"t", "p", "e", "z", "n", "l"}) read.push_back(maplumpname(1, letter));
        for (const char* suffix : {"_l.reld.tmp", "_n.tmp", "_t.tmp", "_p.tmp", "_z.tmp"})
            read.push_back(map_state_temp_name(0, "map") + suffix);
        read.push_back(maplumpname(0, "e"));
        for (const std::string& f : written) {
            std::string bytes;
            read_file_bytes(f, bytes);
            contents.push_back(bytes);
        }
    }
    ~Fixture() { delete_folder(dir, true); }
    // From map 0 to map 1, which starts from its lumps, and back to map 0,
    // which comes from its state files.
    static void round_trip() {
        curmap.id = 1;
        prepare_map(false, false);
        curmap.id = 0;
        prepare_map(false, false);
    }
    // Map 1 has no kept state again, as on the first visit.
    void forget_map_1() { deletemapstate_parts(1, kMapStateAllParts, "map"); }
    std::vector<std::string> contents;  // of written, as the round trip wrote them
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The yardstick: each file written with one write call, each read with one
// read call into a buffer already there.
void plain_write(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    ::close(fd);
}

void plain_read(const std::string& path, std::vector<char>& buf) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    if (buf.size() < size_t(size)) buf.resize(size_t(size));
    if (::read(fd, buf.data(), size_t(size)) != ssize_t(size)) std::abort();
    ::close(fd);
    benchmark::DoNotOptimize(buf.data());
}

void BM_PrepareMap_250x250x8_ThereAndBack(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<char> buf;
    // Each copy replaced as ours replaces a state file: the old one goes,
    // a new one is written.
    auto copy = [&](size_t i) { return f.dir + "copy" + std::to_string(i); };
    bench_ratio::against(
        state, 3.0, [] { Fixture::round_trip(); },
        [&] {
            for (size_t i = 0; i < f.contents.size(); ++i) {
                ::unlink(copy(i).c_str());
                plain_write(copy(i), f.contents[i]);
            }
            for (const std::string& path : f.read) plain_read(path, buf);
        },
        [&] { f.forget_map_1(); });
}
BENCHMARK(BM_PrepareMap_250x250x8_ThereAndBack)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
