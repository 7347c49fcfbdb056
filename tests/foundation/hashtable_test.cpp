// hashtable_test.cpp
#include "foundation/hashtable.h"

#include <cstddef>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Tests a chained hash table whose items carry their own link. The table is told the link's offset
// and hands back pointers to whole items, while the storage stays with the test. Items are added
// at the head of their bucket's chain, and the order that walk returns is used to check adding and
// removing.
struct Entry {
    int key;
    double padding;  // keeps the link away from offset 0
    HashedItem link;
};

constexpr int32_t kOffset = offsetof(Entry, link);

bool same_key(const void* item, const void* key) {
    return static_cast<const Entry*>(item)->key == *static_cast<const int*>(key);
}

Entry entry(int key, uint32_t hash) {
    Entry e{};
    e.key = key;
    e.link.hash = hash;
    return e;
}

// bucket and current are the cursor: hash_iter moves them on by reference, from zero and null at
// the start until it returns null.
std::vector<int> walk(const ChainedHashTable& table) {
    std::vector<int> keys;
    uint32_t bucket = 0;
    void* current = nullptr;
    while (void* item = hash_iter(table, bucket, current)) keys.push_back(static_cast<Entry*>(item)->key);
    return keys;
}

TEST(ChainedHashTable, OneBucketHoldsEverything) {
    ChainedHashTable t{};
    hash_construct(t, kOffset, 1);
    // Items 1 and 3 share hash 10. With one bucket all five share a chain, so a find has to
    // compare full hashes.
    std::vector<Entry> items = {entry(1, 10), entry(2, 20), entry(3, 10), entry(4, 0xFFFFFFFF), entry(5, 30)};
    for (Entry& e : items) hash_add(t, &e);
    EXPECT_EQ(t.count, 5);
    EXPECT_EQ(walk(t), (std::vector<int>{5, 4, 3, 2, 1}));  // newest first

    EXPECT_EQ(hash_find(t, 20), &items[1]);
    EXPECT_EQ(hash_find(t, 0xFFFFFFFF), &items[3]);
    EXPECT_EQ(hash_find(t, 11), nullptr);
    EXPECT_EQ(hash_find(t, 10), &items[2]);  // no compare routine: the newest of the hash
    int key = 1;
    // Without a compare routine the key is ignored, so the newest item of that hash is returned
    // although its key is 3.
    EXPECT_EQ(hash_find(t, 10, &key), &items[2]);
    t.comparefunc = same_key;
    EXPECT_EQ(hash_find(t, 10, &key), &items[0]);
    EXPECT_EQ(hash_find(t, 10), &items[2]);  // no key: the routine is not asked
    key = 2;
    // Key 2 is in the table under hash 20, so a search under hash 10 misses it.
    EXPECT_EQ(hash_find(t, 10, &key), nullptr);

    // Remove from the middle, the head and the tail of the chain.
    hash_remove(t, &items[2]);
    hash_remove(t, &items[4]);
    hash_remove(t, &items[0]);
    hash_remove(t, &items[0]);  // a second remove changes nothing
    hash_remove(t, nullptr);
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(walk(t), (std::vector<int>{4, 2}));
    EXPECT_EQ(hash_find(t, 10), nullptr);
    hash_add(t, &items[0]);
    EXPECT_EQ(walk(t), (std::vector<int>{1, 4, 2}));
    hash_destruct(t);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.numBuckets, 0u);
    EXPECT_EQ(hash_find(t, 20), nullptr);
    EXPECT_EQ(walk(t), std::vector<int>{});
}

TEST(ChainedHashTable, BucketIsUnsignedModulo) {
    ChainedHashTable t{};
    hash_construct(t, kOffset, 256);
    // As unsigned, 0xFFFFFFFF % 256 is 255; read as a signed -1 it would give a negative index.
    // The other hash, 259, lands in bucket 3.
    Entry top = entry(1, 0xFFFFFFFF), low = entry(2, 256 + 3);
    hash_add(t, &top);
    hash_add(t, &low);
    EXPECT_EQ(t.table[255], &top.link);
    EXPECT_EQ(t.table[3], &low.link);
    EXPECT_EQ(walk(t), (std::vector<int>{2, 1}));  // bucket order
    EXPECT_EQ(hash_find(t, 0xFFFFFFFF), &top);
    hash_destruct(t);
}

TEST(ChainedHashTable, RemovingThePreviousItemDuringAWalk) {
    ChainedHashTable t{};
    hash_construct(t, kOffset, 7);
    std::vector<Entry> items;
    for (int i = 0; i < 50; ++i) items.push_back(entry(i, static_cast<uint32_t>(i * 2654435761u)));
    // Added after the vector is full, since growing it would move the items and break their links.
    for (Entry& e : items) hash_add(t, &e);
    std::set<int> seen;
    uint32_t bucket = 0;
    void* current = nullptr;
    void* item = hash_iter(t, bucket, current);
    while (item) {
        // The cursor still stands on item, so it has to step on before item is unlinked.
        void* next = hash_iter(t, bucket, current);
        seen.insert(static_cast<Entry*>(item)->key);
        hash_remove(t, item);
        item = next;
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(t.count, 0);
    for (HashedItem* head : t.table) EXPECT_EQ(head, nullptr);
    hash_destruct(t);
}

}  // namespace
