// textutil.h - the text routines the whole program shares
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"

// Texts are byte strings; positions count from 1 and 0 means "not found".
// Truth values are -1 and 0.

// The text cut to width characters, then fill appended until it is at least
// width long. An empty fill appends nothing.
std::string pad_right(const std::string& text, const std::string& fill, int width);
// The text without its leading and trailing blanks (spaces).
std::string trim_blanks(const std::string& text);

// Position of the n-th occurrence of find at or after start; each search
// begins one character after the previous hit, so hits may overlap.
// 0 when there are fewer, when n <= 0 or when find is empty.
int nth_instr_from(int start, const std::string& text, const std::string& find, int n);
int nth_instr(const std::string& text, const std::string& find, int n);

int common_prefix_length(const std::string& a, const std::string& b);

// -1 when the whole text is one integer in the number reader's syntax
// (leading spaces, a sign, decimal digits, or &H / &O / &B and digits).
int is_integer_text(const std::string& text);
// Leading spaces, an optional "-", then only decimal digits; anything else
// (trailing spaces, "+", a decimal point) or an empty text gives def.
int32_t text_to_int(const std::string& text, int32_t def);

// Every character code c becomes wrap_add(c, 0, 255, n).
std::string shift_char_codes(const std::string& text, int n);
// A backslash before every character that occurs in set.
std::string escape_chars(const std::string& text, const std::string& set);
// Replaces find by replacement left to right, at most max times (max < 0:
// all); the search goes on after the inserted text. Returns the count; an
// empty find replaces nothing.
int replace_text(std::string& text, const std::string& find, const std::string& replacement, int max);
std::string remove_chars(const std::string& text, const std::string& set);
std::string keep_chars(const std::string& text, const std::string& set);
// Only space, ".", digits, letters, "_", "~" and "-": what a file name
// typed by the user may hold.
std::string filename_safe_chars(const std::string& text);

std::string choose_text_by_sign(int64_t n, const std::string& negative, const std::string& zero,
                                const std::string& positive);
// caption when n is 0, else the decimal text of n + offset.
std::string number_or_caption(int32_t n, const std::string& caption, int32_t offset);
std::string choose_text(int64_t flag, const std::string& if_true, const std::string& if_false);

// Breaks the text into lines of at most width characters joined by the
// separator (normally a line feed), at the last space of a line where there
// is one (that space is dropped), else after width characters. Existing
// separators stay. A width below 1 acts as 1.
std::string word_wrap(const std::string& text, int width, const std::string& separator = "\n");
// Bounds 0..k for k separators, element i the i-th piece between them.
void split_text(const std::string& text, StrArray& out, const std::string& separator = "\n");

// The key's name, or "scancode" + the number for codes without one.
std::string scancode_name(int scancode);
// Only characters 32..126; 134 and 169 become "(C)".
std::string printable_ascii(const std::string& text);

int starts_with(const std::string& text, const std::string& prefix);
int ends_with(const std::string& text, const std::string& suffix);
