// durations.cpp
#include "gamedata/durations.h"

namespace {

// Only 0 to 9 get the zero; -5 stays "-5".
std::string with_leading_zero(int32_t v) {
    std::string text(v >= 0 && v < 10 ? 1 : 0, '0');
    text += std::to_string(v);
    return text;
}

}  // namespace

// With 3725 seconds, "%H:%M:%S" gives "01:02:05" and "%m" gives "62".
std::string format_duration(int32_t seconds, const std::string& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // Steps onto the code character, so the loop's own increment then moves past the whole
        // pair.
        if (++i >= pattern.size()) break;  // a "%" at the very end
        switch (pattern[i]) {
        case '%': out += '%'; break;
        case 'S': out += with_leading_zero(seconds % 60); break;
        case 'M': out += with_leading_zero((seconds / 60) % 60); break;
        // Wraps at a day: 90000 seconds give "01" here but "25" for %h.
        case 'H': out += with_leading_zero((seconds / 3600) % 24); break;
        case 's': out += std::to_string(seconds); break;
        case 'm': out += std::to_string(seconds / 60); break;
        case 'h': out += std::to_string(seconds / 3600); break;
        default: break;  // an unknown code gives nothing
        }
    }
    return out;
}

std::string two_digit_text(int32_t n) { return with_leading_zero(n); }
