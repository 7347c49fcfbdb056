// recordstrings.h - counted strings inside game records: a length, then the
// characters one or two to a 16-bit word (record buffers hold one word per
// element), or one to a byte
//
// Reads past a buffer's end stop there; writes past it are logged and dropped.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "foundation/boundedarray.h"

// Length in element index (cut to 0..maximum), then one character per
// element from index + 1 + gap; elements outside 0..255 are skipped.
std::string read_word_string(const IntArray& buf, int index, int maximum, int gap = 0);
// Length in element index, then two characters per element from index + 1, low byte first.
std::string read_packed_string(const IntArray& buf, int index, int maximum);
// A 16-bit length at byte 2 * index of the bytes, the characters from byte 2 * index + 2.
std::string read_shortlen_string(const std::string& bytes, int index, int maximum);
// A 32-bit length in element 0 (or index), then the bytes of the following
// elements, four per element, lowest byte first.
std::string string_from_intlen_buffer(const IntArray& buf);
std::string string_from_intlen_at(const IntArray& buf, int index);
// The same from words[0]; the characters stop at the end of the words.
std::string string_from_intlen_words(std::span<const int32_t> words);

// The length min(text, field) in element index, the characters in the
// elements from index + 1 + gap; positions past the text up to the field
// length are cleared.
void write_word_string(const std::string& text, IntArray& buf, int index, int field_length, int gap = 0);
// An odd field length is raised by one; the length in element index, then
// the text cut or zero-padded to the field, two characters per element.
void write_packed_string(const std::string& text, IntArray& buf, int index, int field_length);
// The same into bytes: the 16-bit length at byte 2 * index, the field after it.
void write_shortlen_string(const std::string& text, std::string& bytes, int index, int field_length);
