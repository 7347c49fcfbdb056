// mapview_bench.cpp - one frame's bookkeeping of the map view (placing,
// framing and showing every walkabout, stepping the tile animations) costs
// a small part of drawing the same view
//
// The view: the game's own map slices for an 8-layer map of 32 x 20 tiles
// (four screens), all layers shown, 3 below the walkabouts; the four
// caravan walkers and 300 NPC walkabouts spread over the whole map (about a
// quarter of them on screen), in the hero and NPC layers; every layer's
// tileset running a tile animation. Before each frame the walkers step and
// the NPCs move a pixel, as the movement does. Ours is update_walkabouts,
// animate_tilesets and update_camera following the leader; the yardstick is DrawSlice of the map root on a
// 320 x 200 page, timed in the same iterations.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_ratio.h"
#include "benchfiles.h"
#include "benchsprites.h"
#include "benchtilesets.h"
#include "field/camera.h"
#include "field/currentmap.h"
#include "field/mapview.h"
#include "field/party.h"
#include "field/tilesetcache.h"
#include "field/walkabouts.h"
#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "gamedata/npcs.h"
#include "gamedata/tileanims.h"
#include "gamedata/tilemaps.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/spritecache.h"
#include "presentation/tilemapdraw.h"
#include "presentation/videopages.h"
#include "ui/gameslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"

namespace {

constexpr int kLayers = 8;
constexpr int kWide = 32, kHigh = 20;
constexpr int kNPCs = 300;
constexpr int kSets = 10;
constexpr int kCamX = 170, kCamY = 110;

struct View {
    std::string folder;
    std::mt19937 rng{99};
    int frame = 0;

    View() {
        folder = make_bench_folder();
        if (folder.empty()) return;
        start_bench_sprites(folder);
        set_outside_tile(-1);
        write_bench_file(lumpbase + ".til", bench_tileset_lump());
        cache_bench_walkabout_sets(kSets);
        animate_bench_tilesets();
        make_map();
        make_walkers();
        camera = {kCamX, kCamY};
        SliceTable.MapRoot->X = -camera.x;
        SliceTable.MapRoot->Y = -camera.y;
    }
    ~View() {
        delete_all_walkabout_slices();
        free_tileset_cache(tilesets);
        UnloadTilemaps(maptiles);
        sprite_empty_cache();
        palette16_empty_cache();
        std::filesystem::remove_all(folder);
    }

    void make_map() {
        gmap.redim(0, gmapAvoidZone);
        std::fill(gmap.items.begin(), gmap.items.end(), 0);
        gmap[gmapLayerVisible] = 0x7F;
        gmap[gmapLayersBelowWalkabouts] = 3;
        gmap[gmapFootOffset] = 2;
        for (int l = 1; l < kLayers; l += 2) gmap[layer_tileset_gmap_index(l)] = 1 + 1;
        CreateTilemaps(maptiles, kWide, kHigh, kLayers);
        for (int l = 0; l < kLayers; ++l)
            for (size_t i = 0; i < maptiles[size_t(l)].data.size(); ++i)
                maptiles[size_t(l)].data[i] = uint8_t(l == 0 ? 1 + (i * 7) % 159 : (i + size_t(l)) % 5 == 0 ? 160 + i % 90 : 0);
        CreateTilemap(passmap, kWide, kHigh, 0);
        mapsize = {kWide, kHigh};
        SetupGameSlices();
        load_layer_tilesets(tilesets, gmap, true);
        refresh_map_slice_tilesets();
        refresh_map_slice();
    }

    void make_walkers() {
        setbit(gen, genBits, genbitCaterpillarParty, 1);
        for (int s = 0; s < kActiveSlots; ++s) {
            hero[size_t(s)] = 1;
            herostate[size_t(s)].walkabout = {s, -1};
        }
        for (int w = 0; w < kHeroWalkers; ++w) {
            herowalk[size_t(w)].sl = create_walkabout_slices(hero_layer());
            trail.catx[size_t(w * 5)] = kCamX + 100 + 20 * w;
            trail.caty[size_t(w * 5)] = kCamY + 80;
        }
        refresh_caravan_sprites();
        gen[genCameraMode] = cameraFollowHero;
        gen[genCameraArg1] = 0;
        npcdefs.assign(kSets, NPCType{});
        for (int i = 0; i < kNPCs; ++i) {
            NPCInst& n = npc[size_t(i)];
            n.id = i % kSets + 1;
            n.x = int32_t(rng() % (kWide * 20 - 20));
            n.y = int32_t(rng() % (kHigh * 20 - 20));
            n.d = int32_t(rng() % 4);
            n.sl = create_walkabout_slices(npc_layer());
            set_walkabout_sprite(n.sl, i % kSets, -1);
        }
    }

    // What the movement does between two frames.
    void step() {
        ++frame;
        for (HeroWalker& w : herowalk) w.wtog = (w.wtog + 1) % 4;
        for (int r = 0; r < kHeroWalkers; ++r) trail.catx[size_t(r * 5)] += frame % 2 ? 1 : -1;
        for (int i = 0; i < kNPCs; ++i) {
            NPCInst& n = npc[size_t(i)];
            n.x += (i + frame) % 2 ? 1 : -1;
            n.fr = (n.fr + 1) % 4;
        }
    }

    void frame_updates() {
        update_walkabouts();
        animate_tilesets(tilesets);
        update_camera();
    }
    void draw() { DrawSlice(SliceTable.MapRoot, 0); }
};

void BM_MapViewFrameUpdates(benchmark::State& state) {
    View view;
    // The first frame loads the sprites and palettes; both runs see them cached.
    view.frame_updates();
    view.draw();
    int shown = 0;
    for (const NPCInst& n : npc)
        if (n.sl && n.sl->ScreenX > -20 && n.sl->ScreenX < 320 && n.sl->ScreenY > -20 && n.sl->ScreenY < 200) ++shown;
    bench_ratio::against(
        state, 0.25, [&] { view.frame_updates(); }, [&] { view.draw(); }, [&] { view.step(); });
    state.counters["npcs_on_screen"] = shown;
    state.counters["errors_logged"] = debug_log_errors ? 1 : 0;
}
BENCHMARK(BM_MapViewFrameUpdates)->UseManualTime()->Iterations(3000);

}  // namespace
