// gameloop_bench.cpp - whole field ticks, headless: the game loop's tick on
// the test backend with speed control off, from the input read to the page
// shown, must leave most of the shortest tick (10 ms) free
//
// The game: a 64 x 64 map of 8 layers (all shown, 3 below the walkabouts,
// every layer's tileset animated), a few walls, 300 wandering NPCs of 10
// walkabout sets, a caravan of 4 heroes whose leader walks to and fro on a
// held arrow key, and three open menus on top of each other, the middle one
// of 200 items, the top one letting the map run so that every step of the
// tick runs. Goals: median at most 20% (2 ms) and 99th percentile at most
// 50% (5 ms) of 10 ms, over 2,000 ticks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "benchfiles.h"
#include "benchsprites.h"
#include "benchtilesets.h"
#include "field/camera.h"
#include "field/currentmap.h"
#include "field/gameloop.h"
#include "field/mapview.h"
#include "field/menustack.h"
#include "field/party.h"
#include "field/tilesetcache.h"
#include "field/walkabouts.h"
#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/randomgen.h"
#include "gamedata/binsize.h"
#include "gamedata/herodefs.h"
#include "gamedata/npcs.h"
#include "gamedata/tileanims.h"
#include "gamedata/tilemaps.h"
#include "gamedata/zonemaps.h"
#include "presentation/fonts.h"
#include "presentation/frametiming.h"
#include "presentation/graphicscore.h"
#include "presentation/presentationhooks.h"
#include "presentation/tilemapdraw.h"
#include "presentation/videopages.h"
#include "support/testbackend.h"
#include "support/testgame.h"
#include "ui/gameslices.h"
#include "ui/menudefs.h"
#include "ui/slices.h"

namespace {

constexpr int kTicks = 2000;
constexpr int kLayers = 8;
constexpr int kSide = 64;
constexpr int kNPCs = 300;
constexpr int kSets = 10;
constexpr int kBigMenuItems = 200;
constexpr double kShortestTickUs = 10000.0;
constexpr double kMedianGoalUs = 0.2 * kShortestTickUs;
constexpr double kP99GoalUs = 0.5 * kShortestTickUs;
constexpr int kScLeft = 75, kScRight = 77;
constexpr int kTicksEachWay = 40;  // eight steps

int bench_colour(int k) { return k >= 48 ? 0 : 100 + k; }  // no border sets

struct Game {
    std::string folder;
    int held = kScRight;
    int ticks = 0;

    Game() {
        folder = make_bench_folder();
        if (folder.empty()) return;
        use_test_backend();
        init_graphics();
        make_test_game(folder + "/", "game");  // bookkeeping lumps and the general data
        start_bench_sprites(folder);
        set_speed_control(false);
        seed_mersenne_twister(7);
        IntArray font;
        get_default_font(font);
        setfonts_from_legacy(font);
        presentation_hooks.ui_colour = bench_colour;
        set_outside_tile(-1);
        write_bench_file(lumpbase + ".til", bench_tileset_lump());
        cache_bench_walkabout_sets(kSets);
        animate_bench_tilesets();
        write_definitions();
        make_map();
        make_party();
        make_npcs();
        open_menus();
        testgfx_press_key(held);
        begin_play();
    }
    ~Game() {
        close_all_menus();
        testgfx_release_key(held);
        ClearNPCInsts(npc);
        delete_all_walkabout_slices();
        free_tileset_cache(tilesets);
        UnloadTilemaps(maptiles);
        sprite_empty_cache();
        palette16_empty_cache();
        release_font_slots();
        reset_presentation_hooks();
        close_graphics();
        set_speed_control(true);
        std::filesystem::remove_all(folder);
    }

    // One hero and one item, which the automatic tags read.
    static void write_definitions() {
        gen[genMaxHero] = 0;
        saveherodata(HeroDef{}, 0);
        gen[genMaxItem] = 0;
        write_bench_file(lumpbase + ".itm", std::string(size_t(getbinsize(binITM)), '\0'));
    }

    static void make_map() {
        gmap.redim(0, gmapAvoidZone);
        std::fill(gmap.items.begin(), gmap.items.end(), 0);
        gmap[gmapLayerVisible] = 0x7F;
        gmap[gmapLayersBelowWalkabouts] = 3;
        gmap[gmapFootOffset] = 2;
        for (int l = 1; l < kLayers; l += 2) gmap[layer_tileset_gmap_index(l)] = 1 + 1;
        CreateTilemaps(maptiles, kSide, kSide, kLayers);
        for (int l = 0; l < kLayers; ++l)
            for (size_t i = 0; i < maptiles[size_t(l)].data.size(); ++i)
                maptiles[size_t(l)].data[i] =
                    uint8_t(l == 0 ? 1 + (i * 7) % 159 : (i + size_t(l)) % 5 == 0 ? 160 + i % 90 : 0);
        CreateTilemap(passmap, kSide, kSide, 0);
        for (size_t i = 0; i < passmap.data.size(); i += 11) passmap.data[i] = uint8_t(1 << (i % 4));
        CreateTilemap(foemap, kSide, kSide, 0);
        CreateZoneMap(zonemap, kSide, kSide);
        mapsize = {kSide, kSide};
        SetupGameSlices();
        load_layer_tilesets(tilesets, gmap, true);
        refresh_map_slice_tilesets();
        refresh_map_slice();
    }

    static void make_party() {
        setbit(gen, genBits, genbitCaterpillarParty, 1);
        gen[genSuspendBits] = 0;
        for (int s = 0; s < kActiveSlots; ++s) {
            hero[size_t(s)] = 1;
            herostate[size_t(s)].walkabout = {s, -1};
        }
        for (HeroWalker& w : herowalk) w.sl = create_walkabout_slices(hero_layer());
        trail.catx.fill(20 * kMapTileSize);
        trail.caty.fill(31 * kMapTileSize);
        // The leader's row is free of walls.
        for (int x = 0; x < kSide; ++x) passmap.data[size_t(31 * kSide + x)] = 0;
        refresh_caravan_sprites();
        gen[genCameraMode] = cameraFollowHero;
        gen[genCameraArg1] = 0;
    }

    static void make_npcs() {
        npcdefs.assign(kSets, NPCType{});
        for (int d = 0; d < kSets; ++d) {
            npcdefs[size_t(d)].picture = d;
            npcdefs[size_t(d)].palette = -1;
            npcdefs[size_t(d)].movetype = 1;  // wanders
            npcdefs[size_t(d)].speed = 4;
        }
        for (int i = 0; i < kNPCs; ++i) {
            NPCInst& n = npc[size_t(i)];
            n.id = i % kSets + 1;
            n.x = (1 + i * 37 % (kSide - 2)) * kMapTileSize;
            n.y = (1 + i * 53 % (kSide - 2)) * kMapTileSize;
            if (n.y == 31 * kMapTileSize) n.y += kMapTileSize;
            n.d = i % 4;
            n.sl = create_walkabout_slices(npc_layer());
            set_walkabout_sprite(n.sl, i % kSets, -1);
        }
    }

    // Three menus; the middle one holds 200 items; the top one lets the
    // map run and does not hold the player back.
    static void open_menus() {
        for (int m = 0; m < 3; ++m) {
            add_menu(-1);
            MenuDef& menu = menus[size_t(topmenu)];
            const int items = m == 1 ? kBigMenuItems : 6;
            for (int i = 0; i < items; ++i) {
                append_menu_item(menu, "Entry " + std::to_string(i));
                assign_menu_item_handle(*static_cast<MenuDefItem*>(menu.itemlist.last));
            }
            mstates[size_t(topmenu)].need_update = -1;
        }
        menus[size_t(topmenu)].allow_gameplay = 1;
        update_menu_items();
    }

    // The key the leader walks on turns round every kTicksEachWay ticks.
    void steer() {
        if (++ticks % kTicksEachWay != 0) return;
        testgfx_release_key(held);
        held = held == kScRight ? kScLeft : kScRight;
        testgfx_press_key(held);
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_GameTick(benchmark::State& state) {
    Game game;
    PlayEnd end = PlayEnd::leave;
    game_tick(end);  // the first frame loads the sprites and palettes
    std::vector<double> us;
    us.reserve(kTicks);
    bool ended = false;
    for (auto _ : state) {
        testgfx_state().presents.clear();  // the test backend keeps every shown page
        game.steer();
        const auto t0 = bench_ratio::Clock::now();
        ended |= game_tick(end);
        const auto t1 = bench_ratio::Clock::now();
        us.push_back(bench_ratio::seconds_of(t0, t1) * 1e6);
        state.SetIterationTime(us.back() * 1e-6);
    }
    const double median = percentile(us, 0.5), p99 = percentile(us, 0.99);
    int on_screen = 0;
    for (const NPCInst& n : npc)
        if (n.sl && n.sl->ScreenX > -20 && n.sl->ScreenX < 320 && n.sl->ScreenY > -20 && n.sl->ScreenY < 200) ++on_screen;
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["median_goal_us"] = kMedianGoalUs;
    state.counters["p99_goal_us"] = kP99GoalUs;
    state.counters["met"] = median <= kMedianGoalUs && p99 <= kP99GoalUs ? 1 : 0;
    state.counters["npcs_on_screen"] = on_screen;
    state.counters["play_ended"] = ended ? 1 : 0;
    state.counters["errors_logged"] = debug_log_errors ? 1 : 0;
}
BENCHMARK(BM_GameTick)->UseManualTime()->Iterations(kTicks);

}  // namespace
