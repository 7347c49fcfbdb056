// bytepacking.h - the bytes of a text kept two to an integer element, low
// byte first: byte j from byte offset o lives in element (o + j) / 2, in its
// low byte when o + j is even, in bits 8-15 when odd
#pragma once
#include <string>

#include "foundation/boundedarray.h"

// Overwrites every byte of text (its length stays) with the packed bytes
// from byte offset. Bytes outside the array read as 0.
void words_to_str(const IntArray& array, int offset, std::string& text);
// Stores the bytes of text packed from byte offset. An even byte replaces
// its element (0..255); an odd byte keeps the low byte and makes the
// element the 16-bit word sign-extended. Bytes outside the array are dropped.
void str_to_words(const std::string& text, IntArray& array, int offset);

// Byte n of the array taken as two bytes per element, low byte first. Out of
// range is logged and reads 0 (peek) or changes nothing (poke); a value that
// is not 0..255 is logged and keeps its low 8 bits.
int peek8bit(const IntArray& array, int n);
void poke8bit(IntArray& array, int n, int value);
