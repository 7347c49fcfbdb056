// upgraderecords.h - what the upgrade's steps share for editing a lump's
// records as stored: whole lumps read and replaced in one step, record
// words in and out of a byte record
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/boundedarray.h"

// The path of a prefix lump (".x") in the letter case the game has it.
std::string upgrade_lump(const std::string& extension);

// Replaces the file by bytes in one step; a failure ends the program
// ("Impossible to upgrade game: Could not write " + path). A step must not
// go on as if its data were converted: the mark it leaves would tell the
// next load to skip it.
void write_or_fail(const std::string& path, const std::string& bytes);
// The whole file into bytes; a failure to read an existing file ends the
// program ("Impossible to upgrade game: Could not read " + path).
bool read_or_fail(const std::string& path, std::string& bytes);

// A signed 16-bit little-endian word at a byte offset of a record; bytes
// past its end read 0 and are not written.
int32_t word_at(const std::string& rec, size_t at);
void set_word_at(std::string& rec, size_t at, int32_t value);
void zero_bytes(std::string& rec, size_t from, size_t to);

// A record's words, one per element, and back.
IntArray record_words(const std::string& rec);
void store_words(const IntArray& words, std::string& rec);

// Runs change over records 0 to last of the lump, as far as it holds whole
// ones, and writes it back when anything changed. The bytes after those
// records stay; a missing lump stays missing (the upgrade never grows a lump
// with blank records).
void rewrite_records(const std::string& path, int record_bytes, int64_t last,
                     const std::function<void(std::string& rec)>& change);
// The same with the record as words.
void rewrite_record_words(const std::string& path, int record_bytes, int64_t last,
                          const std::function<void(IntArray& words)>& change);

// The number of whole records of record_bytes the file holds after header
// bytes; 0 for a missing file or a size below 1.
int64_t records_in_file(const std::string& path, int record_bytes, int64_t header = 0);
