// intstrcache_test.cpp
#include "foundation/intstrcache.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks a small cache from integers to strings with a fixed number of slots. Slot 0 is the
// cache's own record: its num is the last slot replaced and its str the current context. A lookup
// under another context empties the other slots.
void add_keys(IntStrCache& cache, int first, int last) {
    for (int k = first; k <= last; ++k) intstr_cache_add(cache, k, "t" + std::to_string(k));
}

// Lists the keys in slot order and puts the replacement position last.
std::vector<int32_t> keys_and_position(const IntStrCache& cache) {
    std::vector<int32_t> v;
    for (int i = 1; i <= cache.ubound(); ++i) v.push_back(cache[i].num);
    v.push_back(cache[0].num);
    return v;
}

TEST(IntStrCache, RoundRobinReplacement) {
    IntStrCache cache;
    intstr_cache_init(cache, 3);
    EXPECT_EQ(intstr_cache_find(cache, 1, "game/a"), "");
    add_keys(cache, 1, 5);
    // Keys 1 to 3 fill the empty slots, then 4 replaces slot 1 and 5 replaces slot 2, leaving the
    // position at 2.
    EXPECT_EQ(keys_and_position(cache), (std::vector<int32_t>{4, 5, 3, 2}));
    EXPECT_EQ(intstr_cache_find(cache, 5, "game/a"), "t5");
    EXPECT_EQ(intstr_cache_find(cache, 3, "game/a"), "t3");
    EXPECT_EQ(intstr_cache_find(cache, 1, "game/a"), "");
    // Three more wrap the position round: 3, 1, 2.
    add_keys(cache, 6, 8);
    EXPECT_EQ(keys_and_position(cache), (std::vector<int32_t>{7, 8, 6, 2}));
}

TEST(IntStrCache, AnotherContextEmptiesIt) {
    IntStrCache cache;
    intstr_cache_init(cache, 2);
    // Adding takes no context, so this lookup sets it first; otherwise the next lookup under "one"
    // would empty the cache.
    intstr_cache_find(cache, 0, "one");
    intstr_cache_add(cache, 10, "ten");
    EXPECT_EQ(intstr_cache_find(cache, 10, "one"), "ten");
    EXPECT_EQ(intstr_cache_find(cache, 10, "two"), "");
    EXPECT_EQ(cache[0].str, "two");
    EXPECT_EQ(cache[0].num, 0);
    EXPECT_EQ(cache[1].num, kIntStrCacheEmpty);
    EXPECT_EQ(cache[2].num, kIntStrCacheEmpty);
}

TEST(IntStrCache, RemoveFreesTheSlotForTheNextAdd) {
    IntStrCache cache;
    intstr_cache_init(cache, 2);
    intstr_cache_add(cache, 1, "a");
    intstr_cache_add(cache, 2, "b");
    intstr_cache_remove(cache, 1);
    EXPECT_EQ(intstr_cache_find(cache, 1, ""), "");
    intstr_cache_add(cache, 3, "c");
    EXPECT_EQ(cache[1].num, 3);
    EXPECT_EQ(cache[0].num, 0);  // filled an empty slot: no replacement
    EXPECT_EQ(intstr_cache_find(cache, 2, ""), "b");
    // Key 0 is an ordinary key; the empty marker never matches.
    intstr_cache_add(cache, 0, "zero");
    EXPECT_EQ(intstr_cache_find(cache, 0, ""), "zero");
    EXPECT_EQ(intstr_cache_find(cache, kIntStrCacheEmpty, ""), "");
}

}  // namespace
