// hashtable.h - intrusive chained hash table: the links live inside the items
#pragma once
#include <cstdint>
#include <vector>

// The link inside each item, at the table's link offset. The caller stores
// the item's hash before adding it. pprev points at whatever points at this
// link (the previous link's next, or the bucket itself), so an item unlinks
// itself without walking its chain; it is null while the item is in no table.
struct HashedItem {
    uint32_t hash;
    HashedItem* next;
    HashedItem** pprev;
};

// Whether item matches key, for telling apart items with equal hashes.
using HashCompare = bool (*)(const void* item, const void* key);

// Items belong to their users: the table never allocates or frees one.
struct ChainedHashTable {
    int32_t count;
    uint32_t numBuckets;
    std::vector<HashedItem*> table;  // one chain head per bucket
    HashCompare comparefunc;         // optional key test of hash_find
    int32_t memberoffset;            // byte offset of the HashedItem inside each item
};

// Empty table with the given number of buckets (at least 1) and no compare routine.
void hash_construct(ChainedHashTable& table, int32_t memberoffset, uint32_t numBuckets);
// Frees the buckets; the items are not touched.
void hash_destruct(ChainedHashTable& table);
// Puts the item at the head of the chain of bucket hash mod numBuckets.
void hash_add(ChainedHashTable& table, void* item);
// Unlinks the item; null, and an item in no table, are ignored.
void hash_remove(ChainedHashTable& table, void* item);
// The newest item of the hash's chain with that hash that the compare
// routine accepts (when there are both a key and a routine); null when none.
void* hash_find(const ChainedHashTable& table, uint32_t hash, const void* key = nullptr);
// The next item of a walk over the table, or null at its end. Start with
// bucket 0 and current null. The current item may be removed once the next
// one has been fetched; nothing else may change during the walk.
void* hash_iter(const ChainedHashTable& table, uint32_t& bucket, void*& current);
