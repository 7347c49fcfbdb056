// hashtable_bench.cpp - lookups in a chained hash table the size of a sprite cache
#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/hashtable.h"

namespace {

constexpr int kItems = 10'000;
constexpr int kFinds = 1'000'000;

struct Item {
    int32_t key;
    HashedItem link;
};

bool same_key(const void* item, const void* key) {
    return static_cast<const Item*>(item)->key == *static_cast<const int32_t*>(key);
}

uint32_t hash_of(int32_t key) { return static_cast<uint32_t>(key) * 2654435761u; }

// One iteration: 1 M keyed finds of items spread over the whole table, in
// the given number of buckets.
void BM_HashFind(benchmark::State& state) {
    std::vector<Item> items(kItems);
    ChainedHashTable table{};
    hash_construct(table, offsetof(Item, link), static_cast<uint32_t>(state.range(0)));
    table.comparefunc = same_key;
    for (int32_t i = 0; i < kItems; ++i) {
        items[i].key = i * 7 + 3;
        items[i].link.hash = hash_of(items[i].key);
        hash_add(table, &items[i]);
    }
    for (auto _ : state) {
        // Keys are drawn as they go: a table of them would push the items
        // out of the cache.
        uint32_t x = 12345;
        int found = 0;
        for (int i = 0; i < kFinds; ++i) {
            x = x * 1664525u + 1013904223u;
            const int32_t key = static_cast<int32_t>((x >> 8) % kItems) * 7 + 3;
            found += hash_find(table, hash_of(key), &key) != nullptr;
        }
        if (found != kFinds) state.SkipWithError("an item was not found");
        benchmark::DoNotOptimize(found);
    }
    hash_destruct(table);
}
BENCHMARK(BM_HashFind)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
