// arrayfiles.h - array files: a run of 16-bit words behind a 7-byte header
// (byte 253, the words 0x9999 and 0, then the data length in bytes), read
// into and written from integer arrays, one word per element
#pragma once
#include <string>

#include "foundation/boundedarray.h"

// Fills elements 0.. of array from the file, each word sign-extended; words
// the file lacks read as 0 and elements past the file's words keep their
// values. A missing or unopenable file is a fatal error with context as its
// text, a bad marker byte one with context + " (bad header)".
void load_bsave_array(const std::string& path, IntArray& array, const std::string& context);
// Writes the low 16 bits of elements 0..n/2-1 (0 past the upper bound), and
// for odd n the low byte of element n/2, as an array file of 7 + n bytes.
// n above 65535 (or below 0) does not fit the length word: logged, nothing written.
// The old file is replaced safely: after a failed write it stays as it was.
void save_bsave_array(const std::string& path, const IntArray& array, int n);
