// boundedarray.h - growable arrays that carry their own inclusive bounds
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// An array indexed lo..hi (both inclusive) that always holds at least one
// element. A list that may be empty uses the bounds -1..-1: one placeholder
// at index -1 and the real elements from 0, so hi is -1 while it is empty.
// Indexing does not check the bounds.
template <typename T>
struct BoundedArray {
    int lo = -1;
    int hi = -1;
    std::vector<T> items = std::vector<T>(1);

    BoundedArray() = default;
    BoundedArray(int lower, int upper) { redim(lower, upper); }

    T& operator[](int i) { return items[static_cast<size_t>(i - lo)]; }
    const T& operator[](int i) const { return items[static_cast<size_t>(i - lo)]; }

    int lbound() const { return lo; }
    int ubound() const { return hi; }
    int count() const { return hi - lo + 1; }

    // New bounds; elements whose index lies in both ranges keep their index,
    // new elements are value-initialised (0, the empty text).
    void redim(int lower, int upper) {
        if (upper < lower) upper = lower;
        if (lower == lo) {
            // Same lower bound: grow or shrink in place, so appends stay amortised O(1).
            items.resize(static_cast<size_t>(int64_t(upper) - lower + 1));
            hi = upper;
            return;
        }
        std::vector<T> fresh(static_cast<size_t>(int64_t(upper) - lower + 1));
        for (int i = std::max(lo, lower); i <= std::min(hi, upper); ++i)
            fresh[static_cast<size_t>(i - lower)] = std::move(items[static_cast<size_t>(i - lo)]);
        items = std::move(fresh);
        lo = lower;
        hi = upper;
    }
    // Bounds lo..lo with the single element cleared: the empty form when lo is -1.
    void clear_to(int lower = -1) { redim(lower, lower); items[0] = T(); }
    void resize_upper(int upper) { redim(lo, upper); }
};

using IntArray = BoundedArray<int32_t>;
using StrArray = BoundedArray<std::string>;
