// numbers.h - clamping, ranges, minimum and maximum, cyclic stepping and
// small numeric tests shared by the whole program
#pragma once
#include <cstdint>

// Truth values are -1 and 0.

// hi when value > hi, else lo when value < lo, else value: the upper test
// comes first, so hi wins when lo > hi.
int32_t limit_int(int32_t value, int32_t lo, int32_t hi);
int64_t limit_longint(int64_t value, int64_t lo, int64_t hi);
double limit_double(double value, double lo, double hi);

// -1 when lo <= value <= hi, else 0.
int in_range_int(int32_t value, int32_t lo, int32_t hi);

// The larger (smaller) of the two; a when they are equal.
int32_t max_int(int32_t a, int32_t b);
int64_t max_longint(int64_t a, int64_t b);
double max_double(double a, double b);
int32_t min_int(int32_t a, int32_t b);
int64_t min_longint(int64_t a, int64_t b);
double min_double(double a, double b);

// a / b rounded down (toward minus infinity), for b > 0; with a >= 0 it is
// the truncating quotient.
int64_t floor_div_longint(int64_t a, int64_t b);

// value + step kept within lo..hi cyclically: stepping past hi re-enters at
// lo, below lo re-enters at hi. An empty range (hi < lo) gives lo.
int32_t wrap_add(int32_t value, int32_t lo, int32_t hi, int32_t step);
int64_t wrap_add_longint(int64_t value, int64_t lo, int64_t hi, int64_t step);

// -1 for a finite value, 0 for an infinity or not-a-number.
int is_finite_double(double x);
int is_finite_single(float x);
// -1 when x is not a number.
int is_nan_double(double x);
int is_nan_single(float x);

// 0 at or before a, 1 at or beyond b, linear in between; works in either
// direction (a > b runs from 0 at a down to 1 at b).
double fraction_in_range(double x, double a, double b);

int count_bits(uint32_t word);
int32_t same_int(int32_t value);
