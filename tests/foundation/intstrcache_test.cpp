// intstrcache_test.cpp
#include "foundation/intstrcache.h"

#include <gtest/gtest.h>

namespace {

TEST(IntStrCache, RoundRobinReplacement) {
    IntStrCache cache;
    intstr_cache_init(cache, 3);
    EXPECT_EQ(intstr_cache_find(cache, 1, "game/a"), "");
    for (int k = 1; k <= 5; ++k) intstr_cache_add(cache, k, "t" + std::to_string(k));
    EXPECT_EQ(cache[1].num, 4);
    EXPECT_EQ(cache[2].num, 5);
    EXPECT_EQ(cache[3].num, 3);
    EXPECT_EQ(cache[0].num, 2);
    EXPECT_EQ(intstr_cache_find(cache, 5, "game/a"), "t5");
    EXPECT_EQ(intstr_cache_find(cache, 3, "game/a"), "t3");
    EXPECT_EQ(intstr_cache_find(cache, 1, "game/a"), "");
    // Three more wrap the position round: 3, 1, 2.
    for (int k = 6; k <= 8; ++k) intstr_cache_add(cache, k, "t" + std::to_string(k));
    EXPECT_EQ(cache[3].num, 6);
    EXPECT_EQ(cache[1].num, 7);
    EXPECT_EQ(cache[2].num, 8);
    EXPECT_EQ(cache[0].num, 2);
}

TEST(IntStrCache, AnotherContextEmptiesIt) {
    IntStrCache cache;
    intstr_cache_init(cache, 2);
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
