// intstrcache.cpp
#include "foundation/intstrcache.h"

#include <algorithm>

namespace {

// Caches texts by integer key in a small array searched linearly, with slot 0 holding the context
// and replacement position. Only lookup compares the context, so a lookup should precede an add:
// the added text counts for whatever context slot 0 holds.
void empty_slots(IntStrCache& cache) {
    for (int i = 1; i <= cache.hi; ++i) cache[i] = IntStrPair{kIntStrCacheEmpty, ""};
}

// A cache needs slot 0 and one data slot; anything else is left alone.
bool usable(const IntStrCache& cache) { return cache.lo == 0 && cache.hi >= 1; }

}  // namespace

void intstr_cache_init(IntStrCache& cache, int slots) {
    cache.redim(0, std::max(slots, 1));
    cache[0] = IntStrPair{0, ""};
    empty_slots(cache);
}

std::string intstr_cache_find(IntStrCache& cache, int32_t key, const std::string& context) {
    if (!usable(cache)) return "";
    if (cache[0].str != context) {
        // Restarts the replacement position too, along with the new context.
        cache[0] = IntStrPair{0, context};
        empty_slots(cache);
    }
    // Without this, the reserved key would match an empty slot.
    if (key == kIntStrCacheEmpty) return "";
    for (int i = 1; i <= cache.hi; ++i)
        if (cache[i].num == key) return cache[i].str;
    return "";
}

void intstr_cache_add(IntStrCache& cache, int32_t key, const std::string& text) {
    if (!usable(cache)) return;
    for (int i = 1; i <= cache.hi; ++i) {
        if (cache[i].num == kIntStrCacheEmpty) {
            cache[i] = IntStrPair{key, text};
            return;
        }
    }
    int n = cache.hi;
    // With 3 data slots, positions 0, 1, 2, 3 lead to slots 1, 2, 3, 1.
    int position = cache[0].num % n;
    // The remainder of a negative number is negative or zero in C++.
    if (position < 0) position += n;
    position += 1;
    cache[0].num = position;
    cache[position] = IntStrPair{key, text};
}

void intstr_cache_remove(IntStrCache& cache, int32_t key) {
    if (!usable(cache) || key == kIntStrCacheEmpty) return;
    for (int i = 1; i <= cache.hi; ++i) {
        if (cache[i].num == key) {
            cache[i] = IntStrPair{kIntStrCacheEmpty, ""};
            return;
        }
    }
}
