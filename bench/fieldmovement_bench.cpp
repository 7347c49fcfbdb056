// fieldmovement_bench.cpp - one field tick of movement (the party and 300
// wandering NPCs on a 250 x 250 map with walls and zones): its median must
// stay within a fifth of the shortest tick (10 ms), and a tick in which
// nothing moves must not touch the heap
#include <benchmark/benchmark.h>

#include <atomic>

#include "allocationcount.h"
#include "bench_ratio.h"
#include "field/currentmap.h"
#include "field/heromovement.h"
#include "field/npcmovement.h"
#include "field/party.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/randomgen.h"
#include "gamedata/zonemaps.h"

namespace {

constexpr int32_t kSide = 250;
constexpr int kWanderers = 300;
constexpr double kGoalMicroseconds = 0.2 * 10000;  // a fifth of the shortest tick, 10 ms
constexpr int32_t kRoamZone = 1;

struct Field {
    Field() {
        seed_mersenne_twister(1);
        gen[genSuspendBits] = 0;
        mapsize = {kSide, kSide};
        passmap = TileMap{kSide, kSide, std::vector<uint8_t>(size_t(kSide) * kSide), 0};
        for (size_t i = 0; i < passmap.data.size(); i += 7) passmap.data[i] = uint8_t(1 << (i % 4));
        gmap.redim(0, gmapAvoidZone);
        gmap[gmapRestrictZone] = kRoamZone;
        // The NPCs roam one large zone; a dozen smaller ones overlap it.
        CreateZoneMap(zonemap, kSide, kSide);
        for (int32_t y = 2; y < kSide - 2; ++y)
            for (int32_t x = 2; x < kSide - 2; ++x) SetZoneTile(zonemap, kRoamZone, x, y);
        for (int32_t z = 2; z <= 13; ++z)
            for (int32_t y = z * 15; y < z * 15 + 40; ++y)
                for (int32_t x = z * 10; x < z * 10 + 60; ++x) SetZoneTile(zonemap, z, x, y);
        npcdefs.assign(1, NPCType{});
        npcdefs[0].movetype = 1;  // wanders
        npcdefs[0].speed = 4;
        for (int i = 0; i < kWanderers; ++i) {
            NPCInst& inst = npc[size_t(i)];
            inst.id = 1;
            inst.x = (10 + i * 37 % 230) * kMapTileSize;
            inst.y = (10 + i * 53 % 230) * kMapTileSize;
        }
        for (int s = 0; s < kActiveSlots; ++s) hero[size_t(s)] = 1;
        setbit(gen, genBits, 1, 1);  // the whole caravan shows
        trail.catx.fill(125 * kMapTileSize);
        trail.caty.fill(125 * kMapTileSize);
    }
};

Field& field() {
    static Field f;
    return f;
}

// The leader walks to and fro along a row, a new step whenever one ends.
void steer_leader() {
    HeroWalker& w = herowalk[0];
    if (w.xgo != 0 || w.ygo != 0) return;
    const bool right = (trail.catx[0] / kMapTileSize) % 20 < 10;
    trail.catd[0] = right ? 1 : 3;
    w.xgo = right ? -kMapTileSize : kMapTileSize;
}

long tick_allocations = 0;  // within the ticks alone, not the timing's own bookkeeping

void movement_tick() {
    const long before = allocations.load(std::memory_order_relaxed);
    update_heroes(false);
    update_npcs();
    tick_allocations += allocations.load(std::memory_order_relaxed) - before;
}

void BM_WanderingTick(benchmark::State& state) {
    field();
    gen[genSuspendBits] = 0;
    tick_allocations = 0;
    long ticks = 0;
    const double m = bench_ratio::timed(state, [] { movement_tick(); }, [&] {
        steer_leader();
        ++ticks;
    });
    state.counters["goal_us"] = kGoalMicroseconds;
    state.counters["met"] = m * 1e6 <= kGoalMicroseconds ? 1 : 0;
    state.counters["allocs_per_tick"] = ticks ? double(tick_allocations) / double(ticks) : 0.0;
}
BENCHMARK(BM_WanderingTick)->UseManualTime()->Iterations(3000);

// Everything stands: the NPCs are suspended and the party does not walk.
void BM_StillTick(benchmark::State& state) {
    field();
    for (HeroWalker& w : herowalk) w.xgo = w.ygo = 0;
    for (NPCInst& inst : npc) {  // each on a tile, none walking
        inst.x -= inst.x % kMapTileSize;
        inst.y -= inst.y % kMapTileSize;
        inst.xgo = inst.ygo = 0;
    }
    gen[genSuspendBits] = 1 << suspendNPCs;
    tick_allocations = 0;
    const double m = bench_ratio::timed(state, [] { movement_tick(); });
    state.counters["goal_us"] = kGoalMicroseconds;
    state.counters["met"] = m * 1e6 <= kGoalMicroseconds ? 1 : 0;
    state.counters["allocations"] = double(tick_allocations);
    gen[genSuspendBits] = 0;
}
BENCHMARK(BM_StillTick)->UseManualTime()->Iterations(3000);

}  // namespace
