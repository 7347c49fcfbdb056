// boundedarrayroutines.cpp
#include "foundation/boundedarrayroutines.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "foundation/debuglog.h"

namespace {

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool equal_nocase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    return true;
}

// Appending through the vector keeps appends amortised constant time.
template <typename T>
void append_item(BoundedArray<T>& a, T item) {
    a.items.push_back(std::move(item));
    ++a.hi;
}

// Makes sure elements 0..count-1 exist in out.
void cover_indices(IntArray& out, int count) {
    if (count <= 0) return;
    if (out.lo > 0 || out.hi < count - 1) out.redim(std::min(out.lo, 0), std::max(out.hi, count - 1));
}

int output_count(const IntArray& out, int count) { return count == 0 ? out.hi + 1 : count; }

const char* key_address(const void* start, int i, int stride) {
    return static_cast<const char*>(start) + static_cast<std::ptrdiff_t>(i) * stride;
}

}  // namespace

void int_array_fill(IntArray& a, int last, int32_t value) {
    if (last == -1 || last > a.hi) last = a.hi;  // never past the array's end
    for (int i = a.lo; i <= last; ++i) a[i] = value;
}

void int_array_append(IntArray& a, int32_t value) { append_item(a, value); }
void str_array_append(StrArray& a, const std::string& text) { append_item(a, text); }
void intstr_array_append(IntStrArray& a, int32_t num, const std::string& text) {
    append_item(a, IntStrPair{num, text});
}

int int_array_find(const IntArray& a, int32_t value) {
    for (int i = a.lo; i <= a.hi; ++i)
        if (a[i] == value) return i;
    return -1;
}

int str_array_find_nocase(const StrArray& a, const std::string& text) {
    for (int i = a.lo; i <= a.hi; ++i)
        if (equal_nocase(a[i], text)) return i;
    return -1;
}

void int_array_remove(IntArray& a, int32_t value) {
    int keep = a.lo;
    for (int i = a.lo; i <= a.hi; ++i)
        if (a[i] != value) a[keep++] = a[i];
    // When everything matched, the element at the lower bound (equal to value) stays.
    a.redim(a.lo, std::max(keep - 1, a.lo));
}

void sort_indices_by_key(IntArray& out, const void* start, int count, int stride) {
    count = output_count(out, count);
    if (count <= 0) return;
    std::vector<int32_t> keys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) std::memcpy(&keys[static_cast<size_t>(i)], key_address(start, i, stride), 4);
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
        return keys[static_cast<size_t>(x)] < keys[static_cast<size_t>(y)];
    });
    cover_indices(out, count);
    for (int i = 0; i < count; ++i) out[i] = order[static_cast<size_t>(i)];
}

void qsort_indices(IntArray& out, const void* start, int count, int stride, CompareRoutine compare) {
    count = output_count(out, count);
    if (count <= 0) return;
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    // A merge sort stays within the array even for an inconsistent compare routine.
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
        return compare(key_address(start, x, stride), key_address(start, y, stride)) < 0;
    });
    cover_indices(out, count);
    for (int i = 0; i < count; ++i) out[i] = order[static_cast<size_t>(i)];
}

void sort_indices_int(IntArray& out, const void* start, int count, int stride) {
    qsort_indices(out, start, count, stride, compare_ints);
}

void sort_indices_str(IntArray& out, const void* start, int count, int stride) {
    qsort_indices(out, start, count, stride, static_cast<CompareRoutine>(compare_zstrings));
}

void invert_permutation(IntArray& a) {
    if (a.hi < 0 || a.lo > 0) return;
    std::vector<int32_t> inverse(static_cast<size_t>(a.hi) + 1, -1);
    for (int i = 0; i <= a.hi; ++i) {
        int32_t p = a[i];
        if (p < 0 || p > a.hi || inverse[static_cast<size_t>(p)] != -1) {
            debug("invert_permutation: not a permutation (element " + std::to_string(i) + " is " +
                  std::to_string(p) + ")");
            return;
        }
        inverse[static_cast<size_t>(p)] = i;
    }
    for (int i = 0; i <= a.hi; ++i) a[i] = inverse[static_cast<size_t>(i)];
}

int compare_ints(const void* a, const void* b) {
    int32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int compare_zstrings(const void* a, const void* b) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    const std::string& x = *static_cast<const std::string*>(a);
    const std::string& y = *static_cast<const std::string*>(b);
    int c = x.compare(y);  // char_traits<char> compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
