// boundedarrayroutines.h - routines over bounded arrays: fill, append, find, remove, index
// sorts, permutations and the compare routines they use
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"

// A record of an integer and a text.
struct IntStrPair {
    int32_t num = 0;
    std::string str;
};
using IntStrArray = BoundedArray<IntStrPair>;

// Sets elements lower bound .. last to value; last = -1 means the upper bound.
void int_array_fill(IntArray& a, int last, int32_t value);
// Grow the upper bound by one and store the value there.
void int_array_append(IntArray& a, int32_t value);
void str_array_append(StrArray& a, const std::string& text);
void intstr_array_append(IntStrArray& a, int32_t num, const std::string& text);
// Index of the first equal element from the lower bound up; -1 when none.
int int_array_find(const IntArray& a, int32_t value);
// The same comparing lower-cased (ASCII letters) texts.
int str_array_find_nocase(const StrArray& a, const std::string& text);
// Removes every element equal to value, shrinking the array, but never below
// its lower bound: a one-element array keeps its element.
void int_array_remove(IntArray& a, int32_t value);

// A compare routine gets the addresses of two keys: negative, 0 or positive.
using CompareRoutine = int (*)(const void* a, const void* b);

// Fill out(0..count-1) with the record indices 0..count-1 ordered by the
// record's key at start + i * stride bytes. count 0 means ubound(out) + 1.
// sort_indices_by_key takes 32-bit integer keys and is stable.
void sort_indices_by_key(IntArray& out, const void* start, int count, int stride);
void qsort_indices(IntArray& out, const void* start, int count, int stride, CompareRoutine compare);
void sort_indices_int(IntArray& out, const void* start, int count, int stride);
// Keys are std::string fields.
void sort_indices_str(IntArray& out, const void* start, int count, int stride);

// Replaces a permutation of 0..ubound held in elements 0..ubound by its
// inverse. Anything else is logged and left alone.
void invert_permutation(IntArray& a);

// -1, 0 or 1 for *a < *b, equal, greater (signed 32-bit).
int compare_ints(const void* a, const void* b);
// Compares two std::string values byte by byte as unsigned characters; a
// prefix sorts first, and so does a null address. -1, 0 or 1.
int compare_zstrings(const void* a, const void* b);
// Keeps C strings from being taken for std::string addresses.
int compare_zstrings(const char* a, const char* b) = delete;
