// valueedit.cpp
#include "ui/valueedit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/numbers.h"
#include "foundation/textutil.h"
#include "presentation/keyboard.h"
#include "presentation/textinput.h"
#include "ui/menustate.h"

// Turns a tick's key presses into edits of numbers and texts. The 64-bit number editor does the
// main work: the 32-bit one widens its value for it, and the two editors of stored codes convert
// to the number shown, edit that and convert back. Typing works on a sign and a magnitude, then
// clamps to the range. A minus typed on 0 waits in pending_minus, which outlives the call, until
// an edit clears it. The text editor moves the insertion point first, then deletes, then inserts.
int64_t number_clipboard = 0;
std::string text_clipboard;

namespace {

constexpr uint64_t kMaxMagnitude = uint64_t(std::numeric_limits<int64_t>::max()) + 1;  // |INT64_MIN|

bool counted(int scancode) { return scancode > 0 && keyval(scancode) > 1; }

// m * 10 + digit, saturating at the largest magnitude a 64-bit value has.
uint64_t append_digit(uint64_t m, int digit) {
    // Tested before multiplying, since unsigned overflow would wrap to a small number.
    // 922337203685477580 with digit 8 still fits exactly; with digit 9 the bound drops to
    // 922337203685477579 and the result saturates.
    if (m > (kMaxMagnitude - uint64_t(digit)) / 10) return kMaxMagnitude;
    return m * 10 + uint64_t(digit);
}

// The value of sign and magnitude, within 64 bits.
int64_t signed_value(int sign, uint64_t m) {
    // The lowest value is returned directly because its magnitude, 2^63, has no positive int64_t
    // to negate.
    if (sign < 0) return m >= kMaxMagnitude ? std::numeric_limits<int64_t>::min() : -int64_t(m);
    return m >= kMaxMagnitude ? std::numeric_limits<int64_t>::max() : int64_t(m);
}

bool is_blank_or_break(char c) { return c == ' ' || c == '\n'; }

}  // namespace

bool grab_int64(int64_t& value, int64_t min, int64_t max, int less_key, int more_key, bool report_input,
                bool use_clipboard, bool clamp_always) {
    const int64_t old = value;
    bool edited = false;
    // A step key takes the whole tick: digits, signs and the clipboard are looked at only when
    // neither step key counted.
    if (counted(more_key)) {
        value = wrap_add_longint(value, min, max, 1);
        edited = true;
    } else if (counted(less_key)) {
        value = wrap_add_longint(value, min, max, -1);
        edited = true;
    } else {
        // The magnitude is kept unsigned, so that even the lowest 64-bit
        // value has one, and typing saturates instead of overflowing.
        uint64_t m = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
        int sign = value < 0 ? -1 : (value > 0 ? 1 : 0);
        if (counted(kScBackspace)) {
            m /= 10;
            edited = true;
        }
        for (int k = 0; k < 10; ++k)
            if (counted(kScOne + k)) {
                // The digit keys run 1 to 9 and then 0, so k 9 is the digit 0.
                m = append_digit(m, k == 9 ? 0 : k + 1);
                edited = true;
            }
        // Minus then 5 on a value of 0: the first tick only sets pending_minus, as 0 has no sign
        // to keep; the later tick has m 5 and gets sign -1, giving -5.
        if (old == 0 && m != 0 && pending_minus) sign = -1;
        // Sign keys matter only when the range has both negative and positive values; otherwise
        // the range settles the sign.
        if (min < 0 && max > 0) {
            if (counted(kScMinus) || counted(kScNumpadMinus)) {
                if (m == 0) {
                    pending_minus = true;
                } else {
                    sign = sign < 0 ? 1 : -1;
                    edited = true;
                }
            }
            if ((counted(kScEquals) || counted(kScNumpadPlus)) && sign < 0) {
                sign = 1;
                edited = true;
            }
        }
        // With max 0 every typed number is negative.
        value = signed_value(min < 0 && (sign < 0 || max == 0) ? -1 : 1, m);
        if (use_clipboard) {
            if (copy_shortcut()) number_clipboard = value;
            if (paste_shortcut()) {
                value = number_clipboard;
                edited = true;
            }
        }
        // Typed and pasted values may lie outside the range until here. With 0..50, typing 7 after
        // 12 makes 127, stored as 50.
        value = std::clamp(value, min, max);
    }
    // The clamp above also ran without an edit, so the untouched value is put back when the caller
    // wants it left alone.
    if (!edited && !clamp_always) value = old;
    if (edited) pending_minus = false;
    return report_input ? edited : value != old;
}

bool grab_int(int32_t& value, int32_t min, int32_t max, int less_key, int more_key, bool report_input,
              bool use_clipboard, bool clamp_always) {
    int64_t wide = value;
    const bool answer = grab_int64(wide, min, max, less_key, more_key, report_input, use_clipboard, clamp_always);
    value = int32_t(std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX));
    return answer;
}

bool grab_zint(int32_t& value, int32_t min, int32_t max, int less_key, int more_key) {
    const int32_t old = value;
    // Handled before the general editor, where 0 / 10 is still 0 and Backspace could never reach
    // none.
    if (value == 1 && counted(kScBackspace)) {
        value = 0;  // the number 0 backspaced: none
        return true;
    }
    bool digit = false;
    for (int s = kScOne; s <= kScZero; ++s) digit = digit || counted(s);
    // A digit typed on none starts from the number 0, so 5 gives 5, stored as 6. Without a digit
    // none goes in as -1, and the clamp leaves it there only if min allows -1.
    int32_t number = value == 0 && digit ? 0 : int32_t(int64_t(value) - 1);
    grab_int(number, min, max, less_key, more_key, false, true, true);
    value = int32_t(std::clamp<int64_t>(int64_t(number) + 1, INT32_MIN, INT32_MAX));
    return value != old;
}

bool grab_two_ranges(int32_t& value, int32_t min, int32_t max, int32_t top, int32_t bottom, int less_key,
                     int more_key) {
    const int32_t old = value;
    // The stored range: the second range's values below 0, the first's above.
    const int64_t lowest = top == 1 ? 0 : int64_t(bottom) - top - 1;
    // With min 0, max 9, top -1 and bottom -5 the stored values run from -5 to 10, so stepping
    // passes through 0, none, between the ranges.
    const int64_t highest = int64_t(max) - min + 1;
    if (counted(more_key)) {
        value = int32_t(wrap_add_longint(value, lowest, highest, 1));
        return value != old;
    }
    if (counted(less_key)) {
        value = int32_t(wrap_add_longint(value, lowest, highest, -1));
        return value != old;
    }
    // None has no number to type into; only the step keys leave it.
    if (value == 0) return false;
    // The number shown, edited, then stored back into its own range.
    const bool second = value < 0;
    // In the example above, stored 3 shows 2, stored -1 shows top (-1) and stored -5 shows bottom
    // (-5).
    int64_t shown = second ? int64_t(top) + value + 1 : int64_t(min) + value - 1;
    const int64_t lo = second ? bottom : min, hi = second ? top : max;
    // The limits are widened to include 0 so that Backspace can reach it even when the range
    // starts higher. The step keys are passed as 0 because they were handled above.
    if (!grab_int64(shown, std::min(lo, int64_t(0)), std::max(hi, int64_t(0)), 0, 0, true, false, true)) return false;
    // Only Backspace turns 0 into none; a typed 0 goes on as a number and is clamped into its
    // range.
    if (shown == 0 && keyval(kScBackspace) > 1) {
        value = 0;
        return value != old;
    }
    shown = std::clamp(shown, lo, hi);
    value = int32_t(second ? shown - top - 1 : shown - min + 1);
    return value != old;
}

int edit_text(std::string& text, int& insertion_point, int max_length, int line_count, int wrap_width) {
    const bool ctrl = keyval(kScCtrl) > 0;
    const size_t limit = size_t(std::max(max_length, 0));
    if (copy_shortcut()) text_clipboard = text;
    // Paste replaces the whole text rather than inserting at the cursor.
    if (paste_shortcut()) text = text_clipboard.substr(0, limit);
    if (insertion_point < 0 || size_t(insertion_point) > text.size()) insertion_point = int(text.size());
    int pt = insertion_point;
    const int length = int(text.size());

    if (ctrl) {
        if (counted(kScLeft)) {
            // Starting one character back lets the cursor leave a word's start: in "ab cd" it goes
            // from 5 to 3, and from 3 to 0.
            int p = pt - 1;
            while (p > 0 && !is_blank_or_break(text[size_t(p - 1)])) --p;
            pt = std::max(p, 0);
        }
        if (counted(kScRight)) {
            int p = pt;
            while (p < length && !is_blank_or_break(text[size_t(p)])) ++p;
            pt = p < length ? p + 1 : length;
        }
        if (counted(kScHome)) pt = 0;
        if (counted(kScEnd)) pt = length;
    } else {
        if (counted(kScLeft)) pt = std::max(pt - 1, 0);
        if (counted(kScRight)) pt = std::min(pt + 1, length);
    }

    int cursor_line = 0;
    if (line_count > 1) {
        StrArray lines;
        // Wrapping happens before this tick's deletions and typing, so the line returned is the
        // one the cursor was on before them.
        split_text(word_wrap(text, std::max(wrap_width, 1)), lines);
        // Each line counts its length and one separator.
        int start = 0, column = 0;
        cursor_line = lines.ubound();
        for (int i = 0; i <= lines.ubound(); ++i) {
            const int len = int(lines[i].size());
            // For lines "ab" and "cd", position 4 is past the first line's end at 2; the second
            // starts at 3, so the column is 1. A position right at a line's end belongs to that
            // line.
            if (pt <= start + len) {
                cursor_line = i;
                column = pt - start;
                break;
            }
            start += len + 1;
        }
        if (cursor_line == lines.ubound() && pt > start + int(lines[cursor_line].size())) column = int(lines[cursor_line].size());
        int line = cursor_line;
        if (counted(kScUp)) line -= 1;
        if (counted(kScDown)) line += 1;
        // A page is two lines less than the block's height: 8 lines for a line count of 10.
        if (counted(kScPageUp)) line += 2 - line_count;
        if (counted(kScPageDown)) line += line_count - 2;
        line = std::clamp(line, 0, lines.ubound());
        if (line != cursor_line) {
            int line_start = 0;
            for (int i = 0; i < line; ++i) line_start += int(lines[i].size()) + 1;
            // The column is kept where the target line is long enough, otherwise the cursor goes
            // to its end.
            pt = line_start + std::min(column, int(lines[line].size()));
            cursor_line = line;
        }
        if (!ctrl) {
            if (counted(kScHome)) {
                // Home and End look for real line breaks, so they may cross several wrapped lines.
                int p = std::min(pt, length);
                while (p > 0 && text[size_t(p - 1)] != '\n') --p;
                pt = p;
            }
            if (counted(kScEnd)) {
                const size_t next = text.find('\n', size_t(std::clamp(pt, 0, length)));
                pt = next == std::string::npos ? length : int(next);
            }
        }
    }

    pt = std::clamp(pt, 0, length);
    std::string before = text.substr(0, size_t(pt)), after = text.substr(size_t(pt));
    // Deleting comes before the length check, so a full text has room for a character typed in the
    // same tick.
    if (counted(kScBackspace) && !before.empty()) before.pop_back();
    if (counted(kScDelete) && !after.empty()) after.erase(0, 1);
    // This also keeps the subtraction below from wrapping when the text is already longer than the
    // limit.
    if (before.size() + after.size() < limit) {
        std::string typed;
        if (ctrl && counted(kScSpace)) {
            // Ctrl+Space inserts nothing.
        } else if (counted(kScEnter)) {
            // In a single-line editor Enter inserts nothing.
            if (line_count > 1) typed.push_back('\n');
        } else {
            typed = getinputtext();
        }
        typed = typed.substr(0, limit - before.size() - after.size());
        before += typed;
    }
    insertion_point = int(before.size());
    text = before + after;
    return cursor_line;
}
