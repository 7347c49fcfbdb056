// menudefs_bench.cpp - a game menu drawn each frame against drawing its box
// and captions by hand, and a menu's items loaded against one plain read of
// the items file
//
// BM_DrawMenu: 20 items whose captions are the names of 20 other menus,
// drawn by draw_menu (captions built, box laid out, box, scroll bar and the
// 18 visible rows); the yardstick draws the same box with one edgeboxstyle
// and the same 18 captions with print_outlined. The file_opens counter is
// per frame after the first (the names come from the cache).
//
// BM_LoadMenuItems: the items of menu 0 from a "menuitem.bin" of 2,000
// records, 20 of them the menu's (BM_LoadMenuItemsAll: all 2,000), against
// read_file_bytes of the same file. BM_LoadFloor times what any loader
// must do besides: the stored record size from binsize.bin, then the read;
// BM_LoadAllFloor adds making the 2,000 items a menu of them all holds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "presentation/fonts.h"
#include "presentation/presentationhooks.h"
#include "presentation/spritecache.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/menudeffiles.h"
#include "ui/menudefs.h"
#include "ui/menudraw.h"
#include "ui/menustate.h"
#include "ui/uihooks.h"

namespace {

constexpr int kNamedMenus = 20;
constexpr int kItemRecords = 2000;

int file_opens = 0;
int count_opens(const std::string&, FileAccess, OpenRoutine*) {
    ++file_opens;
    return 0;
}

int bench_colour(int k) { return k >= 48 ? 0 : 100 + k; }  // no border sets

void put_word(std::string& bytes, size_t at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void write(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A game folder with binsize.bin, kNamedMenus named menus and an items file
// of kItemRecords records, every step-th of them menu 0's.
struct MenuGame {
    std::string folder;
    MenuDefFiles files;
    explicit MenuGame(int step) {
        folder = (std::filesystem::temp_directory_path() / "torvanel-bench-XXXXXX").string();
        if (!mkdtemp(folder.data())) return;
        workingdir = folder + "/";
        lumpbase = folder + "/game";
        std::string sizes(26, '\0');
        put_word(sizes, 10, 52);
        put_word(sizes, 12, 64);
        write(workingdir + "binsize.bin", sizes);
        std::string menus(size_t(52 * kNamedMenus), '\0');
        for (int m = 0; m < kNamedMenus; ++m) {
            const std::string name = "Menu name " + std::to_string(m);
            put_word(menus, size_t(52 * m), int(name.size()));
            menus.replace(size_t(52 * m + 2), name.size(), name);
        }
        write(workingdir + "menus.bin", menus);
        std::string items(size_t(64 * kItemRecords), '\0');
        int order = 0;
        for (int i = 0; i < kItemRecords; ++i) {
            const size_t at = size_t(64 * i);
            const bool mine = i % step == 0;
            put_word(items, at, mine ? 1 : 2 + i % 7);
            const std::string caption = "Item caption " + std::to_string(i);
            put_word(items, at + 2, int(caption.size()));
            items.replace(at + 4, caption.size(), caption);
            put_word(items, at + 42, mine ? order++ : i);
            put_word(items, at + 44, 4);
            put_word(items, at + 46, i);
        }
        write(workingdir + "menuitem.bin", items);
        gen[genMaxMenu] = kNamedMenus - 1;
        gen[genMaxMenuItem] = kItemRecords - 1;
        ui_hooks.stored_record_size = getbinsize;
        files = game_menu_def_files();
    }
    ~MenuGame() {
        reset_ui_hooks();
        forget_menu_names();
        std::filesystem::remove_all(folder);
    }
};

struct Screen {
    Screen() {
        init_video_state();
        init_sprite_types();
        sprite_cache_init();
        IntArray data;
        get_default_font(data);
        setfonts_from_legacy(data);
        presentation_hooks.ui_colour = bench_colour;
    }
    ~Screen() {
        sprite_empty_cache();
        release_font_slots();
        for (size_t i = 0; i < vpages.size(); ++i)
            if (vpages[i]) freepage(static_cast<int32_t>(i));
        vpages.clear();
        reset_presentation_hooks();
    }
};

void BM_DrawMenu(benchmark::State& state) {
    MenuGame game(1);
    Screen screen;
    MenuDef menu;
    for (int i = 0; i < kNamedMenus; ++i) append_menu_item(menu, "", kMenuItemMenu, i);
    MenuState ms;
    ms.active = -1;
    init_menu_state_for_def(ms, menu);
    draw_menu(menu, ms, 0);  // the first frame reads the names

    // The yardstick's captions and places: those draw_menu drew.
    std::vector<std::string> texts;
    std::vector<XYPair> places;
    for (int r = 0; r <= ms.size && r < int(menu.items.size()); ++r) {
        texts.push_back(menu.items[size_t(r)]->text);
        places.push_back(position_menu_item(menu, texts.back(), r));
    }
    const RectType rect = menu.rect;

    file_opens = 0;
    set_open_hook(count_opens);
    bench_ratio::against(
        state, 2.0, [&] { draw_menu(menu, ms, 0); },
        [&] {
            edgeboxstyle_rect(rect, 0, 0);
            for (size_t k = 0; k < texts.size(); ++k) print_outlined(texts[k], places[k].x, places[k].y, 101, 0, false);
        });
    set_open_hook(nullptr);
    state.counters["file_opens"] = benchmark::Counter(file_opens, benchmark::Counter::kAvgIterations);
    state.counters["captions"] = double(texts.size());
    delete_menu_items(menu);
}
BENCHMARK(BM_DrawMenu)->UseManualTime();

void load_against_read(benchmark::State& state, int step) {
    MenuGame game(step);
    MenuDef menu;
    std::string bytes;
    bench_ratio::against(
        state, 3.0, [&] { load_menu_items(game.files, menu, 0); },
        [&] {
            read_file_bytes(game.files.items_file, bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        [&] { delete_menu_items(menu); });
    state.counters["items"] = double(kItemRecords / step);
    delete_menu_items(menu);
}

void BM_LoadMenuItems(benchmark::State& state) { load_against_read(state, kItemRecords / 20); }
BENCHMARK(BM_LoadMenuItems)->UseManualTime();

void BM_LoadMenuItemsAll(benchmark::State& state) { load_against_read(state, 1); }
BENCHMARK(BM_LoadMenuItemsAll)->UseManualTime();

// The part no loader of this format can drop: the stored record size is
// asked of binsize.bin for each load, then the file is read.
void BM_LoadFloor(benchmark::State& state) {
    MenuGame game(kItemRecords / 20);
    std::string bytes;
    bench_ratio::against(
        state, 3.0,
        [&] {
            benchmark::DoNotOptimize(stored_record_size(kMenuItemSizeIndex));
            read_file_bytes(game.files.items_file, bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        [&] {
            read_file_bytes(game.files.items_file, bytes);
            benchmark::DoNotOptimize(bytes.data());
        });
}
BENCHMARK(BM_LoadFloor)->UseManualTime();

// With every record the menu's, each item is a record of its own on the heap
// with its caption and list links: the floor adds making those 2,000 items.
void BM_LoadAllFloor(benchmark::State& state) {
    MenuGame game(1);
    std::string bytes;
    MenuDef menu;
    bench_ratio::against(
        state, 3.0,
        [&] {
            benchmark::DoNotOptimize(stored_record_size(kMenuItemSizeIndex));
            read_file_bytes(game.files.items_file, bytes);
            for (int i = 0; i < kItemRecords; ++i) {
                MenuDefItem* item = new MenuDefItem();
                item->caption.assign(bytes.data() + 64 * i + 4, size_t(bytes[size_t(64 * i + 2)]));
                dlist_insert_before(menu.itemlist, nullptr, item);
            }
            sort_menu_items(menu);
        },
        [&] {
            read_file_bytes(game.files.items_file, bytes);
            benchmark::DoNotOptimize(bytes.data());
        },
        [&] { delete_menu_items(menu); });
    delete_menu_items(menu);
}
BENCHMARK(BM_LoadAllFloor)->UseManualTime();

}  // namespace
