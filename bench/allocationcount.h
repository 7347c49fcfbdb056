// allocationcount.h - counts every allocation through the global operator
// new, for benchmarks that show a routine leaves the heap alone. Include it
// in one file of a benchmark program only: it replaces the allocator.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> allocations{0};

// Kept out of line so that the compiler does not pair an inlined new with free.
__attribute__((noinline)) void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
