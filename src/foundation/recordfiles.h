// recordfiles.h - record files: flat runs of fixed-size records of signed
// 16-bit little-endian words, no header; record r of n words starts at byte
// r * n * 2. Record number -1 means the current file position.
#pragma once
#include <string>

#include "foundation/boundedarray.h"

struct File;

// Reads one record into elements 0..n-1 (sign-extended; what does not fit
// the array is logged and dropped). 1 when read; 0 when n <= 0, the record
// number is below -1, or the record lies partly or wholly past the end of
// the file, and then the array is unchanged.
int loadrecord(IntArray& array, File* f, int n, int record);
// loadrecord on the named file. When it cannot be read the elements
// 0..min(n, upper bound + 1) - 1 are set to 0, and with warn it is logged.
int loadrecord_file(IntArray& array, const std::string& filename, int n, int record, bool warn);
// Writes the low 16 bits of elements 0..n-1 (0 past the array), growing the
// file as needed. A record number below -1 is logged and nothing written.
void storerecord(const IntArray& array, File* f, int n, int record);
// storerecord on the named file, created when missing.
void storerecord_file(const IntArray& array, const std::string& filename, int n, int record);

// One entry per record of the longer file: 0 same, 1 different, 2 only in
// the first file, -2 only in the second. With a mask only the word positions
// whose mask element is non-zero count. -1 when compared; 0 when a file
// cannot be opened or n <= 0 (result then one 0 entry).
int compare_record_files(IntArray& result, const std::string& file1, const std::string& file2, int n,
                         const IntArray* mask = nullptr);
