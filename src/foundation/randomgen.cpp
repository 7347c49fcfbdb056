// randomgen.cpp
#include "foundation/randomgen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unistd.h>

namespace {

constexpr int kStateWords = 624;
constexpr int kShift = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;

struct Twister {
    uint32_t mt[kStateWords];
    int next = kStateWords + 1;  // above kStateWords: never seeded
};

Twister gen;
RandBelowSource below_source = nullptr;

void seed_words(uint32_t first) {
    gen.mt[0] = first;
    for (int i = 1; i < kStateWords; ++i) gen.mt[i] = gen.mt[i - 1] * 1664525u + 1013904223u;
    gen.next = kStateWords;
}

inline uint32_t twist_pair(uint32_t a, uint32_t b, uint32_t far) {
    uint32_t y = (a & kUpper) | (b & kLower);
    return far ^ (y >> 1) ^ ((b & 1u) ? kMatrix : 0u);
}

void twist() {
    int i = 0;
    for (; i < kStateWords - kShift; ++i) gen.mt[i] = twist_pair(gen.mt[i], gen.mt[i + 1], gen.mt[i + kShift]);
    for (; i < kStateWords - 1; ++i)
        gen.mt[i] = twist_pair(gen.mt[i], gen.mt[i + 1], gen.mt[i + kShift - kStateWords]);
    gen.mt[kStateWords - 1] = twist_pair(gen.mt[kStateWords - 1], gen.mt[0], gen.mt[kShift - 1]);
    gen.next = 0;
}

// Draws before any seeding (start-up seeds from the timer, but a test or a
// tool may draw first) still differ from run to run and process to process.
void seed_unseeded() {
    uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed_words(static_cast<uint32_t>(t ^ (t >> 32)) ^ (static_cast<uint32_t>(::getpid()) * 2654435761u));
}

}  // namespace

void seed_mersenne_twister(double seed) {
    // Truncate towards zero and keep the low 32 bits of the two's-complement
    // integer; fmod is exact, so this holds for seeds of any size.
    double t = std::trunc(seed);
    uint32_t first = 0;
    if (std::isfinite(t)) {
        double m = std::fmod(t, 4294967296.0);
        if (m < 0) m += 4294967296.0;
        first = static_cast<uint32_t>(m);
    }
    seed_words(first);
}

uint32_t rand_word() {
    if (gen.next >= kStateWords) {
        if (gen.next > kStateWords) seed_unseeded();
        twist();
    }
    uint32_t y = gen.mt[gen.next++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

double rand_fraction() { return rand_word() * (1.0 / 4294967296.0); }

int32_t rand_below(int32_t n) {
    if (below_source) {
        const int32_t r = below_source(n);
        if (n > 0) return std::clamp(r, 0, n - 1);
        if (n < 0) return std::clamp(r, n, 0);
        return 0;
    }
    double d = rand_fraction() * n;
    // floor without a library call; d lies within n..0 or 0..n, so it fits.
    int32_t r = static_cast<int32_t>(d);
    if (d < r) --r;
    return r;
}

int32_t rand_spread(int32_t value, int32_t percent) {
    double c = std::nearbyint(value / 100.0 * percent);  // the default mode rounds halves to even
    // Keep 2c and the sum within 32 bits for extreme percentages.
    c = std::fmax(std::fmin(c, 1073741823.0), -1073741824.0);
    int64_t ci = static_cast<int64_t>(c);
    int64_t r = int64_t(value) + rand_below(static_cast<int32_t>(2 * ci)) - ci;
    if (r > INT32_MAX) r = INT32_MAX;
    if (r < INT32_MIN) r = INT32_MIN;
    return static_cast<int32_t>(r);
}

void set_rand_below_source(RandBelowSource source) { below_source = source; }
