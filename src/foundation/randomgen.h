// randomgen.h - the program's one random-number generator (a Mersenne
// twister) and the draws built on it
#pragma once
#include <cstdint>

// Reseeds the generator: the seed is truncated towards zero and its low
// 32 bits start the state. The same seed always gives the same draws; input
// recordings and the seedrandom script command rely on that. Callers that
// must respect a running recording or replay go through seed_random instead.
void seed_mersenne_twister(double seed);

// The next tempered 32-bit word of the generator.
uint32_t rand_word();
// The next draw, 0 <= x < 1 (the next word / 2^32).
double rand_fraction();
// floor(rand_fraction() * n): 0..n-1 for n > 0, 0 for n = 0, n..0 for n < 0.
int32_t rand_below(int32_t n);
// value varied at random by up to percent per cent: with c = value / 100 *
// percent rounded half to even, value + rand_below(2c) - c.
int32_t rand_spread(int32_t value, int32_t percent);

// Tests decide the draws: while a source is set, rand_below(n) answers
// source(n), brought into the range it promises, and the generator is not
// advanced. Null gives the generator back.
using RandBelowSource = int32_t (*)(int32_t n);
void set_rand_below_source(RandBelowSource source);
