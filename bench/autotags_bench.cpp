// autotags_bench.cpp - the automatic tag cache of a game with the most
// items there can be (32,001), read from the item lump, and one update of
// the item tags over it, each against its yardstick in the same run
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/binsize.h"
#include "field/autotags.h"
#include "field/inventorytable.h"
#include "field/party.h"
#include "field/tags.h"

namespace {

constexpr int kItems = 32001;
constexpr int kItemTagsWord = 74;

struct BenchGame {
    std::string dir;
    std::string itm;
    BenchGame() {
        const char* base = std::getenv("TMPDIR");
        dir = std::string(base && *base ? base : "/tmp") + "/autotagbench-XXXXXX";
        if (!mkdtemp(dir.data())) std::abort();
        dir += "/";
        log_dir = dir;
        workingdir = dir;
        lumpbase = dir + "bench";
        write_file_bytes(dir + "archinym.lmp", "bench\r\n");
        set_binsize(binITM, curbinsize(binITM));
        const int record = getbinsize(binITM);
        // Every item names four tags of the 999, as a game that uses them all would.
        std::string bytes(size_t(kItems) * size_t(record), '\0');
        for (int i = 0; i < kItems; ++i)
            for (int k = 0; k < 4; ++k) {
                const int tag = 2 + (4 * i + k) % 998;
                const size_t at = size_t(i) * size_t(record) + size_t(2 * (kItemTagsWord + k));
                bytes[at] = char(tag & 0xFF);
                bytes[at + 1] = char(tag >> 8);
            }
        itm = lumpbase + ".itm";
        write_file_bytes(itm, bytes);
        write_file_bytes(lumpbase + ".dt0", std::string(size_t(getbinsize(binDT0)), '\0'));  // hero 0
        gen[genMaxHero] = 0;
        gen[genMaxItem] = kItems - 1;
    }
    ~BenchGame() { delete_folder(dir, true); }
};

void BM_load_auto_tag_cache_vs_plain_read(benchmark::State& state) {
    BenchGame game;
    std::string bytes;
    bench_ratio::against(
        state, 1.5, [] { load_auto_tag_cache(); },
        [&] {
            read_file_bytes(game.itm, bytes);
            benchmark::DoNotOptimize(bytes.data());
        });
}
BENCHMARK(BM_load_auto_tag_cache_vs_plain_read)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_update_item_tags_vs_set_tag_calls(benchmark::State& state) {
    BenchGame game;
    load_auto_tag_cache();
    // A full inventory and every hero fully equipped.
    for (int s = 0; s < kInventorySlots; ++s) inventory[size_t(s)] = {true, (s * 53) % kItems, 1, "", 0};
    for (int s = 0; s < kPartySlots; ++s)
        for (int e = 0; e < kEquipSlots; ++e) eqstuff[size_t(s)][size_t(e)] = 1 + (s * 5 + e) * 7;
    bench_ratio::against(
        state, 2.0, [] { update_item_tags(); },
        [] {
            for (const ItemTags& t : itemtags) {
                set_tag(t.have, 0);
                set_tag(t.in_inventory, 0);
                set_tag(t.is_equipped, 0);
                set_tag(t.equipped_by_active, 0);
            }
            benchmark::DoNotOptimize(tags.items.data());
        });
}
BENCHMARK(BM_update_item_tags_vs_set_tag_calls)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
