// hashtable_bench.cpp - lookups in a chained hash table the size of a sprite cache
#include <cstddef>
#include <numeric>
#include <random>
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

// The 10,000 items, keyed 3, 10, 17, ..., all added to the table.
void add_items(std::vector<Item>& items, ChainedHashTable& table) {
    for (int32_t i = 0; i < kItems; ++i) {
        items[i].key = i * 7 + 3;
        items[i].link.hash = hash_of(items[i].key);
        hash_add(table, &items[i]);
    }
}

// The next key of the finds' sequence, any item's alike. Keys are drawn as
// they go: a table of them would push the items out of the cache.
int32_t next_key(uint32_t& x) {
    x = x * 1664525u + 1013904223u;
    return static_cast<int32_t>((x >> 8) % kItems) * 7 + 3;
}

// One iteration: 1 M keyed finds of items spread over the whole table, in
// the given number of buckets.
void BM_HashFind(benchmark::State& state) {
    std::vector<Item> items(kItems);
    ChainedHashTable table{};
    hash_construct(table, offsetof(Item, link), static_cast<uint32_t>(state.range(0)));
    table.comparefunc = same_key;
    add_items(items, table);
    for (auto _ : state) {
        uint32_t x = 12345;
        int found = 0;
        for (int i = 0; i < kFinds; ++i) {
            const int32_t key = next_key(x);
            found += hash_find(table, hash_of(key), &key) != nullptr;
        }
        if (found != kFinds) state.SkipWithError("an item was not found");
        benchmark::DoNotOptimize(found);
    }
    hash_destruct(table);
}
BENCHMARK(BM_HashFind)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

// What the chains cost at the least on this machine: the links the finds
// above walk in 512 buckets, each a load that depends on the one before,
// taken as one chase through the same amount of item memory in random
// order, with no hash test, no key test and no call. A find cannot be
// quicker than its links.
void BM_LinkChaseFloor(benchmark::State& state) {
    std::vector<Item> items(kItems);
    ChainedHashTable table{};
    hash_construct(table, offsetof(Item, link), 512);
    add_items(items, table);
    // Count the links the finds walk, up to and including the found one.
    int64_t links = 0;
    uint32_t x = 12345;
    for (int i = 0; i < kFinds; ++i) {
        const uint32_t hash = hash_of(next_key(x));
        for (HashedItem* link = table.table[hash & 511]; link; link = link->next) {
            ++links;
            if (link->hash == hash) break;
        }
    }
    hash_destruct(table);

    std::vector<int32_t> order(kItems);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(1));
    for (int32_t i = 0; i < kItems; ++i)
        items[order[i]].link.next = &items[order[(i + 1) % kItems]].link;
    for (auto _ : state) {
        HashedItem* link = &items[order[0]].link;
        for (int64_t i = 0; i < links; ++i) link = link->next;
        benchmark::DoNotOptimize(link);
    }
    state.counters["links per find"] = static_cast<double>(links) / kFinds;
}
BENCHMARK(BM_LinkChaseFloor)->Unit(benchmark::kMillisecond);

}  // namespace
