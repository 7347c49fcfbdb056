// recordbuffer.h - moving one fixed-size record between a file and either an
// integer array (two bytes per element) or the rows of a video page
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"

// The buffer the next loadset or storeset uses: length elements from array,
// records of recordsize bytes, and page -1 (array mode) or the page whose
// rows hold the record (the page then becomes the clip frame).
void setpicbuffer(int32_t* array, int32_t length, int32_t recordsize, int32_t page = -1);
// Array mode over the whole of array, from its lower bound.
void setpicbuffer(IntArray& array, int32_t recordsize);

// Reads record r into the buffer: element i from bytes 2i (low) and 2i + 1
// (high), sign-extended; an odd last byte sets only its element's low byte.
// In page mode the bytes fill the page's rows from row on. Bytes past the
// end of the file read as 0; a record longer than the buffer is cut to it
// and logged. Nothing happens when the file cannot be read.
void loadset(const std::string& path, int32_t record, int32_t row = 0);
// Writes the buffer as record r (the file is created when missing).
void storeset(const std::string& path, int32_t record, int32_t row = 0);
