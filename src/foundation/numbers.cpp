// numbers.cpp
#include "foundation/numbers.h"

#include <bit>
#include <cfloat>

// Clamps, compares, steps and tests numbers in functions that keep no state and don't call one
// another, so they can be used in any order. Yes-or-no answers are -1, with all bits set, or 0.
// The cyclic steps go through a wider integer type, while the rest work in the type they are
// given.
int32_t limit_int(int32_t value, int32_t lo, int32_t hi) {
    if (value > hi) return hi;
    if (value < lo) return lo;
    return value;
}

int64_t limit_longint(int64_t value, int64_t lo, int64_t hi) {
    if (value > hi) return hi;
    if (value < lo) return lo;
    return value;
}

double limit_double(double value, double lo, double hi) {
    if (value > hi) return hi;
    if (value < lo) return lo;
    return value;
}

int in_range_int(int32_t value, int32_t lo, int32_t hi) { return (lo <= value && value <= hi) ? -1 : 0; }

int32_t max_int(int32_t a, int32_t b) { return b > a ? b : a; }
int64_t max_longint(int64_t a, int64_t b) { return b > a ? b : a; }
double max_double(double a, double b) { return b > a ? b : a; }
int32_t min_int(int32_t a, int32_t b) { return b < a ? b : a; }
int64_t min_longint(int64_t a, int64_t b) { return b < a ? b : a; }

// Plain division would round a negative quotient toward zero, so the magnitude is rounded up and
// then negated: a = -7, b = 2 gives -(8 / 2) = -4.
int64_t floor_div_longint(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
double min_double(double a, double b) { return b < a ? b : a; }

// Both widths are computed one size up, so neither the range size nor
// value + step can overflow.
int32_t wrap_add(int32_t value, int32_t lo, int32_t hi, int32_t step) {
    if (hi < lo) return lo;
    int64_t n = int64_t(hi) - lo + 1;
    // In 0..9, 9 + 3 gives 12 % 10 = 2. From 0, a step of -1 leaves -1, which the next line lifts
    // to 9.
    int64_t r = (int64_t(value) + step - lo) % n;
    if (r < 0) r += n;
    return static_cast<int32_t>(lo + r);
}

int64_t wrap_add_longint(int64_t value, int64_t lo, int64_t hi, int64_t step) {
    if (hi < lo) return lo;
    __int128 n = (__int128)hi - lo + 1;
    __int128 r = ((__int128)value + step - lo) % n;
    if (r < 0) r += n;
    return static_cast<int64_t>(lo + r);
}

// Not-a-number fails both comparisons, so it gives 0 like the infinities.
int is_finite_double(double x) { return (x >= -DBL_MAX && x <= DBL_MAX) ? -1 : 0; }
int is_finite_single(float x) { return (x >= -FLT_MAX && x <= FLT_MAX) ? -1 : 0; }
int is_nan_double(double x) { return x != x ? -1 : 0; }
int is_nan_single(float x) { return x != x ? -1 : 0; }

double fraction_in_range(double x, double a, double b) {
    // Negating all three makes a falling range rise: 7 between 10 and 0 becomes -7 between -10 and
    // 0, which gives 0.3.
    if (a > b) {
        x = -x;
        a = -a;
        b = -b;
    }
    if (x <= a) return 0.0;
    if (x >= b) return 1.0;
    return (x - a) / (b - a);
}

int count_bits(uint32_t word) { return std::popcount(word); }

int32_t same_int(int32_t value) { return value; }
