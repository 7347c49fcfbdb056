// zonemaps_bench.cpp - zone lookups against plain arrays and an
// unordered_map, and zone documents against the same documents without
// the tile work; each pair is measured in turn in the same run
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/hashtable.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"
#include "gamedata/zonemaps.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_of(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Times the project routine and its peer in turn, rounds times each, and
// reports the project's time with both figures and their ratio.
template <typename Project, typename Peer>
void measure_pair(benchmark::State& state, int rounds, Project project, Peer peer) {
    double project_total = 0, peer_total = 0;
    for (auto _ : state) {
        double p = 0, b = 0;
        for (int r = 0; r < rounds; ++r) {
            auto t0 = Clock::now();
            project();
            auto t1 = Clock::now();
            peer();
            auto t2 = Clock::now();
            p += seconds_of(t0, t1);
            b += seconds_of(t1, t2);
        }
        state.SetIterationTime(p);
        project_total += p;
        peer_total += b;
    }
    const double n = double(state.iterations()) * rounds;
    state.counters["project_us"] = project_total / n * 1e6;
    state.counters["peer_us"] = peer_total / n * 1e6;
    state.counters["ratio"] = peer_total > 0 ? project_total / peer_total : 0;
}

// ---- Lookups: a 200 x 200 map, 30 zones, about 10% crowded tiles ----------------

constexpr int32_t kSide = 200;
constexpr int kZones = 30;
constexpr int kQueries = 1 << 16;

struct Query {
    int32_t x, y, id;
};

struct LookupMap {
    ZoneMap zmap;
    std::vector<Query> plain, crowded;
    // The peers' own copies: a word per tile with the block lists, and the
    // crowded tiles' lists in an unordered_map.
    std::vector<uint16_t> words;
    std::vector<std::array<uint16_t, 16>> blocks;
    std::unordered_map<uint32_t, std::array<uint16_t, 15>> crowded_lists;

    LookupMap() {
        std::mt19937 rng(28);
        CreateZoneMap(zmap, kSide, kSide);
        // Most blocks use three zones of their own; one block in three mixes
        // zones from all 30, so its slots run out and its later tiles crowd.
        for (int32_t by = 0; by < kSide / 4; ++by)
            for (int32_t bx = 0; bx < kSide / 4; ++bx) {
                const bool mixed = rng() % 3 == 0;
                const int32_t base = int32_t(rng() % kZones);
                for (int32_t t = 0; t < 16; ++t) {
                    const int32_t x = bx * 4 + t % 4, y = by * 4 + t / 4;
                    for (int k = 0; k < 2; ++k) {
                        const int32_t id = mixed ? int32_t(rng() % kZones) + 1 : (base + int32_t(rng() % 3)) % kZones + 1;
                        SetZoneTile(zmap, id, x, y);
                    }
                }
            }
        words = zmap.bitmap;
        blocks.resize(zmap.zoneIDmap.size() / 16);
        for (size_t b = 0; b < blocks.size(); ++b)
            for (size_t i = 0; i < 16; ++i) blocks[b][i] = zmap.zoneIDmap[b * 16 + i];
        std::vector<int32_t> ids;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                const uint16_t w = zmap.bitmap[size_t(y) * kSide + size_t(x)];
                if (w & kZoneCrowdedBit) {
                    std::array<uint16_t, 15> own{};
                    GetZonesAtTile(zmap, ids, x, y);
                    size_t k = 0;
                    for (int i = 0; i < 15; ++i)
                        if (w & (1u << i)) own[size_t(i)] = uint16_t(ids[k++]);
                    crowded_lists[(uint32_t(x) << 16) | uint32_t(y)] = own;
                }
            }
        while (plain.size() < kQueries || crowded.size() < kQueries) {
            const Query q{int32_t(rng() % kSide), int32_t(rng() % kSide), int32_t(rng() % kZones) + 1};
            const bool is_crowded = zmap.bitmap[size_t(q.y) * kSide + size_t(q.x)] & kZoneCrowdedBit;
            std::vector<Query>& into = is_crowded ? crowded : plain;
            if (into.size() < kQueries) into.push_back(q);
        }
    }
    ~LookupMap() { DeleteZoneMap(zmap); }
    double crowded_share() const { return double(crowded_lists.size()) / double(kSide * kSide); }
};

LookupMap& lookup_map() {
    static LookupMap m;
    return m;
}

bool peer_check(const LookupMap& m, const Query& q) {
    const uint16_t w = m.words[size_t(q.y) * kSide + size_t(q.x)];
    const std::array<uint16_t, 16>& list = m.blocks[size_t(q.y / 4) * (kSide / 4) + size_t(q.x / 4)];
    for (int i = 0; i < 15; ++i)
        if (list[size_t(i)] == q.id) return w & (1u << i);
    return false;
}

void BM_CheckZoneAtTile_Plain(benchmark::State& state) {
    LookupMap& m = lookup_map();
    int hits = 0;
    measure_pair(
        state, 4,
        [&] {
            for (const Query& q : m.plain) hits += CheckZoneAtTile(m.zmap, q.id, q.x, q.y);
        },
        [&] {
            for (const Query& q : m.plain) hits += peer_check(m, q);
        });
    benchmark::DoNotOptimize(hits);
    state.counters["crowded share"] = m.crowded_share();
}
BENCHMARK(BM_CheckZoneAtTile_Plain)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GetZonesAtTile_Plain(benchmark::State& state) {
    LookupMap& m = lookup_map();
    std::vector<int32_t> out;
    out.reserve(15);
    size_t total = 0;
    measure_pair(
        state, 4,
        [&] {
            for (const Query& q : m.plain) {
                GetZonesAtTile(m.zmap, out, q.x, q.y);
                total += out.size();
            }
        },
        [&] {
            for (const Query& q : m.plain) {
                out.clear();
                const uint16_t w = m.words[size_t(q.y) * kSide + size_t(q.x)];
                const std::array<uint16_t, 16>& list = m.blocks[size_t(q.y / 4) * (kSide / 4) + size_t(q.x / 4)];
                for (int i = 0; i < 15; ++i)
                    if (w & (1u << i)) out.push_back(list[size_t(i)]);
                total += out.size();
            }
        });
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_GetZonesAtTile_Plain)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CheckZoneAtTile_Crowded(benchmark::State& state) {
    LookupMap& m = lookup_map();
    int hits = 0;
    measure_pair(
        state, 4,
        [&] {
            for (const Query& q : m.crowded) hits += CheckZoneAtTile(m.zmap, q.id, q.x, q.y);
        },
        [&] {
            for (const Query& q : m.crowded) {
                const uint16_t w = m.words[size_t(q.y) * kSide + size_t(q.x)];
                auto it = m.crowded_lists.find((uint32_t(q.x) << 16) | uint32_t(q.y));
                if (it == m.crowded_lists.end()) continue;
                for (int i = 0; i < 15; ++i)
                    if (it->second[size_t(i)] == q.id) {
                        hits += (w >> i) & 1;
                        break;
                    }
            }
        });
    benchmark::DoNotOptimize(hits);
    state.counters["crowded tiles"] = double(m.crowded_lists.size());
    // The least a crowded tile costs in this table: finding its record among
    // 256 chains, without the tile's word or the scan of its list.
    const double t0 = seconds_of(Clock::time_point{}, Clock::now());
    void* found = nullptr;
    for (int r = 0; r < 4; ++r)
        for (const Query& q : m.crowded) {
            uint32_t key = (uint32_t(q.x) << 16) | uint32_t(q.y);
            key ^= key >> 16;
            key *= 0x85EBCA6Bu;
            key ^= key >> 13;
            key *= 0xC2B2AE35u;
            key ^= key >> 16;
            found = hash_find(m.zmap.crowded, key);
            benchmark::DoNotOptimize(found);
        }
    const double t1 = seconds_of(Clock::time_point{}, Clock::now());
    state.counters["chain floor_us"] = (t1 - t0) / 4 * 1e6;
}
BENCHMARK(BM_CheckZoneAtTile_Crowded)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Documents: 300 x 300, 20 zones over half the tiles each ---------------------

constexpr int32_t kDocSide = 300;
constexpr int kDocZones = 20;

struct DocumentFiles {
    std::string folder, saved, scratch;
    ZoneMap zmap;
    DocumentFiles() {
        folder = (std::filesystem::temp_directory_path() / "torvanel-zones-XXXXXX").string();
        if (!mkdtemp(folder.data())) return;
        saved = folder + "/map.z";
        scratch = folder + "/again.z";
        // Ten patterns of 8 x 8 squares (stripes and chequers of several
        // widths); zones 2k + 1 and 2k + 2 take pattern k and its
        // complement, so every zone covers half the map and every tile is in
        // ten zones, and a 4 x 4 block is wholly in or out of each.
        CreateZoneMap(zmap, kDocSide, kDocSide);
        for (int k = 0; k < kDocZones / 2; ++k)
            for (int32_t y = 0; y < kDocSide; ++y)
                for (int32_t x = 0; x < kDocSide; ++x) {
                    const int32_t sx = x / 8, sy = y / 8;
                    const bool in = (((sx >> (k % 3)) + (k >= 3 ? (sy >> (k / 3 - 1)) : 0)) & 1) != 0;
                    SetZoneTile(zmap, 2 * k + (in ? 1 : 2), x, y);
                }
        SaveZoneMap(zmap, saved);
    }
    ~DocumentFiles() {
        DeleteZoneMap(zmap);
        std::filesystem::remove_all(folder);
    }
};

DocumentFiles& document_files() {
    static DocumentFiles d;
    return d;
}

void BM_LoadZoneMap(benchmark::State& state) {
    DocumentFiles& d = document_files();
    measure_pair(
        state, 1,
        [&] {
            ZoneMap z;
            LoadZoneMap(z, d.saved);
            DeleteZoneMap(z);
        },
        [&] { FreeDocument(LoadDocument(d.saved, LOAD_WHOLE_DOCUMENT)); });
    state.counters["bytes"] = double(std::filesystem::file_size(d.saved));
}
BENCHMARK(BM_LoadZoneMap)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveZoneMap(benchmark::State& state) {
    DocumentFiles& d = document_files();
    ReloadDocument* doc = LoadDocument(d.saved, LOAD_WHOLE_DOCUMENT);
    measure_pair(
        state, 1, [&] { SaveZoneMap(d.zmap, d.scratch); }, [&] { SerializeBin(d.scratch, doc); });
    FreeDocument(doc);
}
BENCHMARK(BM_SaveZoneMap)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
