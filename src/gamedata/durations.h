// durations.h - play times and small numbers as text
#pragma once
#include <cstdint>
#include <string>

// The pattern with %S %M %H (two digits, wrapping within the minute, hour
// and day), %s %m %h (totals) and %% replaced; "%" with any other character
// gives nothing.
std::string format_duration(int32_t seconds, const std::string& pattern);
// At least two digits: 7 gives "07"; negative numbers keep their sign.
std::string two_digit_text(int32_t n);
