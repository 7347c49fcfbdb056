// boxes_bench.cpp - a bordered box costs little more than drawing its parts
// by hand, a box 2^30 pixels wide little more than one 320 wide, and after
// the first box the border set comes from the sprite cache, not its file
//
// BM_BorderedBox draws a 100 x 60 box of a style with a border set through
// edgeboxstyle: the UI colour lookups, loading the set and its default
// palette (the default-palette word is read from its file for every box),
// the fill, the edge and the pieces. BM_BorderedBoxParts draws the same
// pixels with direct calls on a set and palette held from the start.
// BM_BoxFileLoadsOnly times the set and palette load and release alone:
// the part of a box no drawing can take away. The counters sprite_opens and
// file_opens are per box.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "benchfiles.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"
#include "ui/boxes.h"

namespace {

constexpr int kStyle = 2;
constexpr int kX = 110, kY = 70, kW = 100, kH = 60;

int sprite_opens = 0, file_opens = 0;
int count_opens(const std::string& name, FileAccess, OpenRoutine*) {
    ++file_opens;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pt7") == 0) ++sprite_opens;
    return 0;
}

int bench_colour(int k) { return k == 48 + kStyle ? 1 : 100 + k; }  // style 2 has border set 0

// A game folder with border set 0, its default palette 0 and the palette file.
struct BoxGame {
    std::string folder;
    Frame* page = nullptr;
    BoxGame() {
        folder = make_bench_folder();
        if (folder.empty()) return;
        workingdir = folder + "/";
        lumpbase = folder + "/game";
        write_border_set_files(lumpbase, workingdir);
        write_bench_file(lumpbase + ".pal", palette_lump_bytes(1, 200));
        init_sprite_types();
        sprite_cache_init();
        palette16_init_cache();
        presentation_hooks.ui_colour = bench_colour;
        page = frame_new(320, 200, 1, true);
    }
    ~BoxGame() {
        frame_unload(&page);
        sprite_empty_cache();
        palette16_empty_cache();
        reset_presentation_hooks();
        std::filesystem::remove_all(folder);
    }
};

void report_opens(benchmark::State& state) {
    state.counters["sprite_opens"] = benchmark::Counter(sprite_opens, benchmark::Counter::kAvgIterations);
    state.counters["file_opens"] = benchmark::Counter(file_opens, benchmark::Counter::kAvgIterations);
}

void BM_BorderedBox(benchmark::State& state) {
    BoxGame game;
    edgebox(kX, kY, kW, kH, 122, 123, game.page, kBoxSolid, kStyle);  // the first box reads the set
    sprite_opens = file_opens = 0;
    set_open_hook(count_opens);
    for (auto _ : state) {
        edgebox(kX, kY, kW, kH, ui_colour(box_fill_word(kStyle)), ui_colour(box_edge_word(kStyle)), game.page,
                kBoxSolid, kStyle);
        benchmark::ClobberMemory();
    }
    set_open_hook(nullptr);
    report_opens(state);
}
BENCHMARK(BM_BorderedBox);

// One piece under its own clip, as the box draws it.
void piece(Frame* page, const Frame* set, const Palette16* pal, int frame, int px, int py, int l, int t, int r,
           int b) {
    setclip(l, t, r, b, page);
    frame_draw_onto(&set[frame], pal, px, py, 1, true, page);
}

void BM_BorderedBoxParts(benchmark::State& state) {
    BoxGame game;
    SpriteAndPal held;
    load_sprite_and_pal(held, kBoxBorderSpriteType, 0);
    Frame* p = game.page;
    const Frame* s = held.sprite;
    const Palette16* pal = held.pal;
    const int R = kX + kW - 1, B = kY + kH - 1, E = CLIP_TO_EDGE;
    for (auto _ : state) {
        rectangle(p, kX, kY, kW, kH, 122);
        drawbox(p, kX, kY, kW, kH, 123, 1);
        for (int px = kX + 8; px <= kX + kW - 24; px += 16) {
            piece(p, s, pal, 2, px, kY - 8, 0, 0, E, B);
            piece(p, s, pal, 13, px, kY + kH - 8, 0, kY, E, E);
        }
        for (int py = kY + 8; py <= kY + kH - 24; py += 16) {
            piece(p, s, pal, 7, kX - 8, py, 0, 0, R, E);
            piece(p, s, pal, 8, kX + kW - 8, py, kX, 0, E, E);
        }
        piece(p, s, pal, 3, kX + kW - 24, kY - 8, 0, 0, E, B);
        piece(p, s, pal, 1, kX + 8, kY - 8, 0, 0, E, B);
        piece(p, s, pal, 14, kX + kW - 24, kY + kH - 8, 0, kY, E, E);
        piece(p, s, pal, 12, kX + 8, kY + kH - 8, 0, kY, E, E);
        piece(p, s, pal, 9, kX - 8, kY + kH - 24, 0, 0, R, E);
        piece(p, s, pal, 5, kX - 8, kY + 8, 0, 0, R, E);
        piece(p, s, pal, 10, kX + kW - 8, kY + kH - 24, kX, 0, E, E);
        piece(p, s, pal, 6, kX + kW - 8, kY + 8, kX, 0, E, E);
        piece(p, s, pal, 0, kX - 8, kY - 8, 0, 0, R, B);
        piece(p, s, pal, 4, kX + kW - 8, kY - 8, kX, 0, E, B);
        piece(p, s, pal, 11, kX - 8, kY + kH - 8, 0, kY, R, E);
        piece(p, s, pal, 15, kX + kW - 8, kY + kH - 8, kX, kY, E, E);
        setclip(0, 0, E, E, p);
        benchmark::ClobberMemory();
    }
    unload_sprite_and_pal(held);
}
BENCHMARK(BM_BorderedBoxParts);

void BM_BoxFileLoadsOnly(benchmark::State& state) {
    BoxGame game;
    SpriteAndPal held;
    load_sprite_and_pal(held, kBoxBorderSpriteType, 0);
    unload_sprite_and_pal(held);
    sprite_opens = file_opens = 0;
    set_open_hook(count_opens);
    for (auto _ : state) {
        load_sprite_and_pal(held, kBoxBorderSpriteType, 0);
        benchmark::DoNotOptimize(held.pal);
        unload_sprite_and_pal(held);
    }
    set_open_hook(nullptr);
    report_opens(state);
}
BENCHMARK(BM_BoxFileLoadsOnly);

// The same bordered box across the page, 320 wide and then 2^30 wide.
void BM_WideBox(benchmark::State& state) {
    BoxGame game;
    const int64_t w = state.range(0);
    const int32_t x = static_cast<int32_t>(w == 320 ? 0 : -(w / 2) + 160);
    edgebox(x, 20, static_cast<int32_t>(w), 160, 122, 123, game.page, kBoxSolid, kStyle);
    for (auto _ : state) {
        edgebox(x, 20, static_cast<int32_t>(w), 160, 122, 123, game.page, kBoxSolid, kStyle);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WideBox)->Arg(320)->Arg(int64_t(1) << 30);

}  // namespace
