// textcodes.h - backslash codes in game texts, and the characters names and
// file names may hold
#pragma once
#include <string>

#include "foundation/textutil.h"  // filename_safe_chars

// "\\" a backslash, "\n" "\r" "\t", "\" + three digits 000..255 that
// character; other escapes are kept as they stand. Bad codes are logged.
std::string decode_backslash_codes(const std::string& text);
// The reverse: decoding the result gives the text back.
std::string escape_backslash_codes(const std::string& text);

// Without punctuation ("`!@#$%^&*()-+=[]{}|<>,.;/" and the double quote),
// then without control characters (as strip_control_chars).
std::string sanitize_name_chars(const std::string& text, bool allow_spaces = false);
// Without codes 32 and below (31 and below when spaces are allowed) and 127..160.
std::string strip_control_chars(const std::string& text, bool allow_spaces = false);
