// gametext.h - counted strings inside record buffers, backslash codes,
// cleaning names, durations, bytes and bits of integer arrays, and table
// dumps to the debug log
//
// Record buffers hold one 16-bit word of a record per element. Reads past a
// buffer's end stop there; writes past it are logged and dropped.
#pragma once
#include <cstdint>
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

// The length min(text, field) in element index, the characters in the
// elements from index + 1 + gap; positions past the text up to the field
// length are cleared.
void write_word_string(const std::string& text, IntArray& buf, int index, int field_length, int gap = 0);
// An odd field length is raised by one; the length in element index, then
// the text cut or zero-padded to the field, two characters per element.
void write_packed_string(const std::string& text, IntArray& buf, int index, int field_length);
// The same into bytes: the 16-bit length at byte 2 * index, the field after it.
void write_shortlen_string(const std::string& text, std::string& bytes, int index, int field_length);

// "\\" a backslash, "\n" "\r" "\t", "\" + three digits 000..255 that
// character; other escapes are kept as they stand. Bad codes are logged.
std::string decode_backslash_codes(const std::string& text);
// The reverse: decoding the result gives the text back.
std::string escape_backslash_codes(const std::string& text);

// Only space, ".", digits, letters, "_", "~" and "-".
std::string filename_safe_chars(const std::string& text);
// Without punctuation ("`!@#$%^&*()-+=[]{}|<>,.;/" and the double quote),
// then without control characters (as strip_control_chars).
std::string sanitize_name_chars(const std::string& text, bool allow_spaces = false);
// Without codes 32 and below (31 and below when spaces are allowed) and 127..160.
std::string strip_control_chars(const std::string& text, bool allow_spaces = false);

// The pattern with %S %M %H (two digits, wrapping within the minute, hour
// and day), %s %m %h (totals) and %% replaced; "%" with any other character
// gives nothing.
std::string format_duration(int32_t seconds, const std::string& pattern);
// At least two digits: 7 gives "07"; negative numbers keep their sign.
std::string two_digit_text(int32_t n);

// Byte n of an integer array taken as two bytes per element, low byte first.
int peek8bit(const IntArray& array, int n);
void poke8bit(IntArray& array, int n, int value);

// readbit's answer as -1 or 0; readbit_bool takes the bit first.
int readbit_bool(const IntArray& bits, int bit, int word_offset);
int bit_is_set(const IntArray& bits, int word_offset, int bit);

// Logs " DIM " + name + " = {&h..., ...}" over lines of at most about 88 characters.
void debug_dump_int_table(const std::string& name, const IntArray& array, int last, int hex_digits);
void debug_dump_colorcodes(const IntArray& array);
