// hashtable.cpp
#include "foundation/hashtable.h"

namespace {

// Keeps items in chains threaded through a link embedded in each item, converting between item and
// link by the table's byte offset. The stored hash picks the bucket, so it must be set before
// adding and stay unchanged while the item is linked. Lookup and walking follow next, while
// removal goes through pprev and needs no bucket. The table must be constructed before use; after
// destruction it has zero buckets, which adding, finding and walking check for.
HashedItem* link_of(const ChainedHashTable& table, const void* item) {
    return reinterpret_cast<HashedItem*>(static_cast<char*>(const_cast<void*>(item)) + table.memberoffset);
}

void* item_of(const ChainedHashTable& table, HashedItem* link) {
    return reinterpret_cast<char*>(link) - table.memberoffset;
}

// hash mod numBuckets; a mask when the count is a power of two, as it
// usually is, since a division costs more than a short chain walk.
uint32_t bucket_of(const ChainedHashTable& table, uint32_t hash) {
    // With 8 buckets, hash 13 gives 13 & 7 = 5; with 10 it gives 13 % 10 = 3. Zero would pass the
    // mask test and return the hash itself, so callers rule it out first.
    const uint32_t n = table.numBuckets;
    return (n & (n - 1)) == 0 ? hash & (n - 1) : hash % n;
}

}  // namespace

void hash_construct(ChainedHashTable& table, int32_t memberoffset, uint32_t numBuckets) {
    if (numBuckets == 0) numBuckets = 1;  // the bucket is hash mod numBuckets
    table.count = 0;
    table.numBuckets = numBuckets;
    // First links hold pointers into this vector, so it must not be resized while items are
    // linked.
    table.table.assign(numBuckets, nullptr);
    table.comparefunc = nullptr;
    table.memberoffset = memberoffset;
}

void hash_destruct(ChainedHashTable& table) {
    // Swapping with a temporary releases the storage, which clear() would keep.
    std::vector<HashedItem*>().swap(table.table);
    table.count = 0;
    table.numBuckets = 0;
}

void hash_add(ChainedHashTable& table, void* item) {
    if (table.numBuckets == 0) return;
    HashedItem* link = link_of(table, item);
    HashedItem*& head = table.table[bucket_of(table, link->hash)];
    link->next = head;
    link->pprev = &head;
    // The old head is now reached through the new link's next, no longer through the bucket.
    if (head) head->pprev = &link->next;
    head = link;
    ++table.count;
}

void hash_remove(ChainedHashTable& table, void* item) {
    if (!item) return;
    HashedItem* link = link_of(table, item);
    // Relies on pprev being null in an item never added; clearing it below makes a second removal
    // harmless.
    if (!link->pprev) return;
    *link->pprev = link->next;
    if (link->next) link->next->pprev = link->pprev;
    link->next = nullptr;
    link->pprev = nullptr;
    --table.count;
}

void* hash_find(const ChainedHashTable& table, uint32_t hash, const void* key) {
    if (table.numBuckets == 0) return nullptr;
    for (HashedItem* link = table.table[bucket_of(table, hash)]; link; link = link->next) {
        // Different hashes can share a bucket, so the full hash is checked before the costlier
        // compare.
        if (link->hash != hash) continue;
        void* item = item_of(table, link);
        if (!key || !table.comparefunc || table.comparefunc(item, key)) return item;
    }
    return nullptr;
}

void* hash_iter(const ChainedHashTable& table, uint32_t& bucket, void*& current) {
    HashedItem* link = current ? link_of(table, current)->next : nullptr;
    while (!link) {
        if (bucket >= table.numBuckets) {
            current = nullptr;
            return nullptr;
        }
        // bucket is already one past the chain being walked, so the next call resumes at the
        // following chain.
        link = table.table[bucket++];
    }
    current = item_of(table, link);
    return current;
}
