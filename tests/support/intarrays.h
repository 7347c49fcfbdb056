// intarrays.h - integer arrays for fixtures, written out element by element
#pragma once
#include <cstdint>
#include <initializer_list>

#include "foundation/boundedarray.h"

// An array 0..n-1 holding the values in order.
inline IntArray words(std::initializer_list<int32_t> values) {
    IntArray a(0, static_cast<int>(values.size()) - 1);
    int i = 0;
    for (int32_t v : values) a[i++] = v;
    return a;
}
