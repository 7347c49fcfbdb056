// heapusage.h - the bytes the C library's heap has handed out, for tests
// that repeat an operation and check that it gives back all it takes
#pragma once
#include <malloc.h>

#include <cstddef>

// Under the address sanitizer the heap is the sanitizer's own and this
// stays 0; its leak checker covers the same ground there.
inline size_t heap_bytes_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Runs step a few times to settle caches and the allocator's own lists of
// freed blocks (which count as in use), then the given number of times,
// and answers how much more of the heap is in use afterwards.
template <typename Step>
size_t heap_growth(int times, Step step) {
    for (int i = 0; i < 10; ++i) step();
    const size_t before = heap_bytes_in_use();
    for (int i = 0; i < times; ++i) step();
    const size_t after = heap_bytes_in_use();
    return after > before ? after - before : 0;
}
