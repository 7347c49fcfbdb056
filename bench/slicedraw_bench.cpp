// slicedraw_bench.cpp - one field frame drawn from its slice tree costs
// little more than the same drawing done by direct calls, and a small part
// of the 55 ms tick
//
// The frame: 8 Map layers of a 64 x 40 map; 300 walkabout sprites on a
// layer sorted by Y, in a clipping container, relinked in a random order
// before each frame so that every frame sorts them all; 5 wrapping Text
// slices of 200 characters and 2 rectangles with border pieces, in two more
// clipping containers. The direct drawing makes the same calls a hand-made
// frame would: drawmap per layer, a library sort of the sprites and
// frame_draw for each, edgebox, word_wrap and print_plain per line, with a
// clip rectangle where the slices have clipping views. Both draw onto a
// 320 x 200 page; the first frame of each is compared pixel for pixel
// (pixels_differ, 0 when they agree).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "benchfiles.h"
#include "benchsprites.h"
#include "foundation/gamestate.h"
#include "foundation/textutil.h"
#include "presentation/drawing.h"
#include "presentation/fonts.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"
#include "presentation/textprint.h"
#include "presentation/tilemapdraw.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/mapslices.h"
#include "ui/rectslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"
#include "ui/textslices.h"

namespace {

constexpr int kLayers = 8;
constexpr int kSprites = 300;
constexpr int kWalkaboutType = 4;  // 20 x 20, 8 frames
constexpr int kSets = 10;
constexpr int kTexts = 5;
constexpr int kCamX = 100, kCamY = 80;
constexpr double kTickMicroseconds = 55000;

int bench_colour(int k) { return k >= 48 && k < 63 ? 1 : 100 + k; }  // every style has border set 0

struct Box {
    int x, y, w, h;
};
// The three clipping containers: the walkabouts' view, and two text windows.
constexpr Box kWalkView{10, 10, 300, 180};
constexpr Box kWindows[2] = {{10, 120, 300, 70}, {10, 10, 150, 100}};
constexpr int kTextsIn[2] = {3, 2};

struct Walker {
    int x, y, set, frame;
};

struct Field {
    std::string folder;
    std::vector<TileMap> layers;
    TilesetCacheEntry tileset;
    std::vector<Walker> walkers;
    std::vector<std::string> texts;
    // The slices.
    Slice* root = nullptr;
    Slice* walk_layer = nullptr;
    std::vector<Slice*> sprite_order;  // the random order relinked before each frame
    // The direct drawing's own holdings.
    std::vector<SpriteAndPal> sets;
    std::vector<int> walker_order;

    Field() {
        folder = make_bench_folder();
        if (folder.empty()) return;
        start_bench_sprites(folder);
        IntArray font;
        get_default_font(font);
        setfonts_from_legacy(font);
        presentation_hooks.ui_colour = bench_colour;
        set_outside_tile(-1);
        make_game_files();
        make_map();
        make_walkers_and_texts();
        build_tree();
        for (int s = 0; s < kSets; ++s) {
            SpriteAndPal h;
            load_sprite_and_pal(h, kWalkaboutType, s, -1);
            sets.push_back(h);
        }
    }
    ~Field() {
        DeleteSlice(&root);
        for (SpriteAndPal& h : sets) unload_sprite_and_pal(h);
        frame_unload(&tileset.spr);
        sprite_empty_cache();
        palette16_empty_cache();
        reset_presentation_hooks();
        std::filesystem::remove_all(folder);
    }

    // Border set 0 (16 pieces of 16 x 16) and the walkabout sets in the
    // sprite cache; default palettes and a palette file, as a game has.
    void make_game_files() {
        write_border_set_files(lumpbase, workingdir);
        cache_bench_walkabout_sets(kSets);
    }

    void make_map() {
        tileset.num = 0;
        tileset.spr = frame_new(20, 3200);
        for (int i = 0; i < 20 * 3200; ++i) tileset.spr->image[i] = uint8_t(i % 7);
        for (int l = 0; l < kLayers; ++l) {
            TileMap m;
            m.wide = 64;
            m.high = 40;
            m.layer = l;
            for (int i = 0; i < 64 * 40; ++i) m.data.push_back(uint8_t(1 + (i * 7 + l) % 159));
            layers.push_back(std::move(m));
        }
    }

    void make_walkers_and_texts() {
        std::mt19937 rng(2024);
        for (int i = 0; i < kSprites; ++i)
            walkers.push_back({int(rng() % 290), int(rng() % 170), i % kSets, i % 8});
        const std::string words = "the quick brown fox jumps over a lazy dog while seven merry wizards hum ";
        for (int t = 0; t < kTexts; ++t) {
            std::string s;
            while (s.size() < 200) s += words.substr(size_t(t) * 3 % 20);
            texts.push_back(s.substr(0, 200));
        }
    }

    void build_tree() {
        root = NewSliceByType(slRoot);
        Slice* maproot = NewSliceByType(slContainer, root);
        for (int l = 0; l < kLayers; ++l) {
            Slice* m = NewSliceByType(slMap, maproot);
            m->X = -kCamX;
            m->Y = -kCamY;
            ChangeMapSlice(m, &layers[size_t(l)], nullptr, l > 0 ? -1 : 0, 0);
            ChangeMapSliceTileset(m, &tileset);
        }
        Slice* view = clip_box(maproot, kWalkView);
        walk_layer = NewSliceByType(slContainer, view);
        walk_layer->Fill = -1;
        walk_layer->AutoSort = 2;
        for (const Walker& w : walkers) {
            Slice* s = NewSliceByType(slSprite, walk_layer);
            ChangeSpriteSlice(s, kWalkaboutType, w.set, -1, w.frame);
            s->X = w.x;
            s->Y = w.y;
        }
        // One random order for both drawings, so that walkers on the same row
        // overlap alike.
        std::vector<Slice*> made;
        UnlinkChildren(walk_layer, made);
        for (int i = 0; i < kSprites; ++i) walker_order.push_back(i);
        std::mt19937 rng(77);
        std::shuffle(walker_order.begin(), walker_order.end(), rng);
        for (int i : walker_order) sprite_order.push_back(made[size_t(i)]);
        RelinkChildren(walk_layer, sprite_order);

        int t = 0;
        for (int win = 0; win < 2; ++win) {
            Slice* box = clip_box(root, kWindows[win]);
            Slice* rect = NewSliceByType(slRectangle, box);
            rect->X = rect->Y = 8;
            rect->Width = kWindows[win].w - 16;
            rect->Height = kWindows[win].h - 16;
            ChangeRectangleSlice(rect, 1 + win);
            for (int k = 0; k < kTextsIn[win]; ++k, ++t) {
                Slice* text = NewSliceByType(slText, box);
                text->X = 10;
                text->Y = 8 + 20 * k;
                ChangeTextSlice(text, texts[size_t(t)], 15 + t, 0, 1);
                text->Width = kWindows[win].w - 20;
            }
        }
    }

    static Slice* clip_box(Slice* parent, const Box& b) {
        Slice* sl = NewSliceByType(slContainer, parent);
        sl->X = b.x;
        sl->Y = b.y;
        sl->Width = b.w;
        sl->Height = b.h;
        sl->Clip = -1;
        return sl;
    }

    void shuffle_back() { RelinkChildren(walk_layer, sprite_order); }

    void draw_slices(int page) { DrawSlice(root, page); }

    static void clip_to(const Box& b, Frame* f) { setclip(b.x, b.y, b.x + b.w - 1, b.y + b.h - 1, f); }

    void draw_direct(int page) {
        Frame* f = vpages[size_t(page)];
        for (const TileMap& layer : layers) drawmap(layer, kCamX, kCamY, &tileset, page, layer.layer > 0);

        std::vector<int> order = walker_order;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return walkers[size_t(a)].y < walkers[size_t(b)].y; });
        clip_to(kWalkView, f);
        for (int i : order) {
            const Walker& w = walkers[size_t(i)];
            const SpriteAndPal& h = sets[size_t(w.set)];
            frame_draw_onto(&h.sprite[w.frame], h.pal, kWalkView.x + w.x, kWalkView.y + w.y, 1, true, f);
        }

        int t = 0;
        StrArray lines;
        for (int win = 0; win < 2; ++win) {
            const Box& b = kWindows[win];
            const int style = 1 + win;
            setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, f);
            edgebox(b.x + 8, b.y + 8, b.w - 16, b.h - 16, ui_colour(box_fill_word(style)),
                    ui_colour(box_edge_word(style)), f, kBoxSolid, style);
            clip_to(b, f);
            for (int k = 0; k < kTextsIn[win]; ++k, ++t) {
                split_text(word_wrap(texts[size_t(t)], (b.w - 20) / 8, "\n"), lines, "\n");
                set_text_color(15 + t, 0);
                for (int i = 0; i <= lines.ubound(); ++i)
                    print_plain(lines[i], b.x + 10, b.y + 8 + 20 * k + 10 * i, page, false);
            }
        }
        setclip(0, 0, CLIP_TO_EDGE, CLIP_TO_EDGE, f);
    }
};

int pixels_differ(Field& field) {
    clearpage(1, 0);
    clearpage(2, 0);
    field.shuffle_back();
    field.draw_slices(1);
    field.draw_direct(2);
    int n = 0;
    for (int i = 0; i < 320 * 200; ++i)
        if (vpages[1]->image[i] != vpages[2]->image[i]) {
            if (n < 5) std::fprintf(stderr, "differ at %d,%d: %d %d\n", i % 320, i / 320, vpages[1]->image[i], vpages[2]->image[i]);
            ++n;
        }
    return n;
}

void BM_FieldFrameFromSlices(benchmark::State& state) {
    Field field;
    state.counters["pixels_differ"] = pixels_differ(field);
    bench_ratio::against(
        state, 1.5, [&] { field.draw_slices(1); }, [&] { field.draw_direct(2); }, [&] { field.shuffle_back(); });
    state.counters["tick_share_pct"] = state.counters["ours_us"] / kTickMicroseconds * 100;
    state.counters["tick_goal_pct"] = 5;
}
BENCHMARK(BM_FieldFrameFromSlices)->UseManualTime()->Iterations(2000);

}  // namespace
