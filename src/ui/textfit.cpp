// textfit.cpp
#include "ui/textfit.h"

#include "foundation/numbers.h"
#include "presentation/textlayout.h"

namespace {

// Shortens texts to a pixel width, centres them and picks between numbers and captions. Both
// ellipsis functions return a fitting text unchanged; otherwise they take the width of the dots
// off first and let chars_that_fit count what the rest can hold.
constexpr char kEllipsis[] = "...";
constexpr int32_t kCharWidth = 8;
constexpr int32_t kLineRight = 319;

int32_t plain_width(const std::string& text) { return textwidth(text, 0, false, false); }

// How many characters from the start of the text fit in the width.
size_t chars_that_fit(const std::string& text, int32_t width) {
    TextPointResult point;
    find_point_in_text(&point, width, 0, text, TEXT_ALL, 0, 0, 0, false, false);
    // Kept within 0 and the text's length, so that text.size() - n in ellipsize_start cannot wrap
    // below zero.
    const int32_t n = point.charnum < 0 ? 0 : point.charnum;
    return static_cast<size_t>(n) < text.size() ? static_cast<size_t>(n) : text.size();
}

}  // namespace

std::string ellipsize_start(const std::string& text, int32_t width) {
    if (plain_width(text) <= width) return text;
    const size_t n = chars_that_fit(text, width - plain_width(kEllipsis));
    return kEllipsis + text.substr(text.size() - n);
}

std::string ellipsize_end(const std::string& text, int32_t width) {
    if (plain_width(text) <= width) return text;
    const size_t n = chars_that_fit(text, width - plain_width(kEllipsis));
    return text.substr(0, n) + kEllipsis;
}

int32_t text_center_x(const std::string& text, int32_t centre_x) {
    const int64_t len = static_cast<int64_t>(text.size());
    // Around 160, 10 characters start at 160 - 40 = 120; 45 characters are first raised to 0, then
    // limited to 319 - 360 = -41.
    const int64_t x = min_longint(max_longint(centre_x - 4 * len, 0), kLineRight - kCharWidth * len);
    return static_cast<int32_t>(limit_longint(x, INT32_MIN, INT32_MAX));
}

std::string number_or_text(int32_t number, const std::string& text) {
    return number == -1 ? text : std::to_string(number);
}

std::string caption_or_number(int32_t index, const StrArray& captions) {
    if (index >= captions.lbound() && index <= captions.ubound()) return captions[index];
    return std::to_string(index);
}
