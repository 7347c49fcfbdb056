// paletterecords.h - 16-colour palettes of the game's ".pal" lump read into
// and written from integer arrays, two colour indices per element (low byte
// first), palette slot k in elements 8k..8k + 7
//
// The lump has two forms: headered (record 0 holds 4444 and the last palette
// number; palette n is the 16-byte record n + 1) and the older array file
// (palette n in its words 8n..8n + 7).
#pragma once
#include <cstdint>

#include "foundation/boundedarray.h"

// Palette n into slot k (the array grows to hold it). n outside the file's
// palettes gives zeros, except n = -1 with a sprite set of 0 or more, which
// reads that sprite set's default palette. A missing or broken array-file
// form is a fatal error, as for any missing array file.
void load_palette16_record(IntArray& pals, int k, int n, int sprtype, int sprset);
// Writes slot k as palette n of a headered lump, extending it with zero
// palettes up to n, then refreshes the cached palette n. An array-file form
// is not written (logged), nor a palette number outside 0..65535.
void save_palette16_record(const IntArray& pals, int k, int n);
