// intstrcache.h - a small round-robin cache from integers to texts, valid for
// one context text (the callers pass the game's lump-path prefix, so loading
// another game empties the cache at its next lookup)
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarrayroutines.h"

// Slot 0 holds the round-robin position of the last replacement (0..N) and
// the context; slots 1..N hold a key and its text.
using IntStrCache = BoundedArray<IntStrPair>;

// The key of an empty slot; this key cannot be cached.
constexpr int32_t kIntStrCacheEmpty = static_cast<int32_t>(0xBE6F557Cu);

// Gives the cache bounds 0..slots (at least one data slot), all empty.
void intstr_cache_init(IntStrCache& cache, int slots);
// Resets the cache first when context differs from its own; then the text
// of the first slot holding key, or "".
std::string intstr_cache_find(IntStrCache& cache, int32_t key, const std::string& context);
// Stores the pair in the first empty slot, else replaces the next slot in
// round-robin order. Does not look for an existing entry of the key.
void intstr_cache_add(IntStrCache& cache, int32_t key, const std::string& text);
// Empties the first slot holding key.
void intstr_cache_remove(IntStrCache& cache, int32_t key);
