// filefields.h - single fields at a file position: 16-bit words, bytes and
// counted strings. Positions are 1-based; -1 and 0 mean the current position;
// any other negative position reads 0 and writes nothing.
#pragma once
#include <string>

struct File;

int read_short(File* f, int position);  // signed; missing bytes read as 0
int read_short_from_file(const std::string& filename, int position);  // 0 when unreadable
int read_byte(File* f, int position);   // 0..255
void write_short(File* f, int position, int value);  // the low 16 bits
void write_short_to_file(const std::string& filename, int position, int value);  // created when missing
void write_byte(File* f, int position, int value);   // the low 8 bits

// Counted strings at the current position: a signed 16-bit length word, then
// an area of n units (16-bit words with the character in the low byte, or
// bytes) that is always read and written in full. The text is the first
// min(length, n) characters, none when the length is <= 0.
std::string read_short_string(File* f, int n);
void write_short_string(File* f, int n, const std::string& text);
std::string read_byte_string(File* f, int n);
void write_byte_string(File* f, int n, const std::string& text);
