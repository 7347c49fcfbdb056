// utf8text.h - counting UTF-8 characters and narrowing 16-bit text
#pragma once
#include <cstdint>
#include <string>

// The number of UTF-8 characters in the zero-terminated text; -(n + 2) when
// a byte is not valid UTF-8 after n whole characters, -1 when the text ends
// inside a character, 0 for an empty (or null) text.
int64_t utf8_length(const char* text);
inline int64_t utf8_length(const std::string& text) { return utf8_length(text.c_str()); }
// Runs the count over the text and answers 0.
int utf8_check(const char* text);

// Copies at most size - 1 characters of the zero-terminated 16-bit text into
// out, stopping at a zero character; characters above 255 become "?", the
// others their low byte; a terminating zero follows. Writes nothing when
// size <= 0.
void utf16_to_8bit(const char16_t* text, char* out, int size);
