// recordfloats.h - single-precision floats kept in two 16-bit words of a
// record buffer (the elemental multipliers of heroes, enemies and items),
// the low 16 bits first
//
// A float crosses a word buffer as its bit pattern, never through a pointer
// cast of the buffer.
#pragma once
#include <cstdint>

#include "foundation/boundedarray.h"

// The float whose bit pattern is the low 16 bits of elements k and k + 1
// (low half first); 0.0 when either element lies outside the buffer.
float read_float_from_words(const IntArray& buf, int k);
// The low 16 bits of value into element k and the high 16 bits into
// element k + 1, each sign-extended; what lies outside the buffer is dropped.
void write_int_to_words(IntArray& buf, int k, int32_t value);
// The bit pattern of a float as a signed 32-bit value, and back.
int32_t float_bits(float value);
float float_from_bits(int32_t bits);
