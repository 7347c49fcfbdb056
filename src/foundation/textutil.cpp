// textutil.cpp
#include "foundation/textutil.h"

#include <algorithm>
#include <cstring>

#include "foundation/numbers.h"

namespace {

// Cuts, searches, filters, wraps and converts byte strings, and looks up key names in one constant
// table; apart from that table the routines share no data, so they can be called in any order.
// Results come back by value, except that replace_text edits its argument and split_text fills the
// caller's array. The character filters and escape_chars all rest on in_set, which compares single
// bytes, so a multi-byte character is handled as separate bytes. Numbers are read in two ways:
// is_integer_text probes the lenient leading_number, while text_to_int does its own strict scan
// and falls back to the caller's default.
constexpr int kKeyNames = 120;

// Names of the scancodes 0..119; empty slots have no name.
const char* const key_names[kKeyNames] = {
    "",             "Esc",          "1",             "2",             "3",            // 0
    "4",            "5",            "6",             "7",             "8",            // 5
    "9",            "0",            "Minus",         "Equals",        "Backspace",    // 10
    "Tab",          "Q",            "W",             "E",             "R",            // 15
    "T",            "Y",            "U",             "I",             "O",            // 20
    "P",            "LeftBracket",  "RightBracket",  "Enter",         "Ctrl",         // 25
    "A",            "S",            "D",             "F",             "G",            // 30
    "H",            "J",            "K",             "L",             "Semicolon",    // 35
    "Quote",        "Backquote",    "LeftShift",     "Backslash",     "Z",            // 40
    "X",            "C",            "V",             "B",             "N",            // 45
    "M",            "Comma",        "Period",        "Slash",         "RightShift",   // 50
    "NumpadAsterix", "UnfilteredAlt", "Space",       "CapsLock",      "F1",           // 55
    "F2",           "F3",           "F4",            "F5",            "F6",           // 60
    "F7",           "F8",           "F9",            "F10",           "NumLock",      // 65
    "ScrollLock",   "Home",         "Up",            "PageUp",        "NumpadMinus",  // 70
    "Left",         "",             "Right",         "NumpadPlus",    "End",          // 75
    "Down",         "PageDown",     "Insert",        "Delete",        "",             // 80
    "",             "",             "F11",           "F12",           "",             // 85
    "",             "LeftMeta",     "RightMeta",     "Context",       "F13",          // 90
    "F14",          "F15",          "Shift",         "LeftAlt",       "RightAlt",     // 95
    "LeftCtrl",     "RightCtrl",    "NumpadSlash",   "NumpadEnter",   "Numpad7",      // 100
    "Numpad8",      "Numpad9",      "",              "Numpad4",       "Numpad5",      // 105
    "Numpad6",      "",             "Numpad1",       "Numpad2",       "Numpad3",      // 110
    "Numpad0",      "NumpadPeriod", "PrintScreen",   "Pause",         "Alt",          // 115
};

bool in_set(char c, const std::string& set) { return set.find(c) != std::string::npos; }

// The number reader behind is_integer_text: leading spaces, an optional
// sign and decimal digits, or "&H", "&O", "&B" and digits of that base;
// 0 when the text starts with no number. Wraps at 32 bits.
int32_t leading_number(const std::string& t) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    uint32_t base = 10;
    // The prefix needs a character after the "&", so a lone "&" falls through to the decimal path
    // and gives 0 there.
    if (i + 1 < t.size() && t[i] == '&') {
        // Setting bit 0x20 turns an ASCII capital into its small letter, so "&H" and "&h" read
        // alike.
        char k = static_cast<char>(t[i + 1] | 0x20);
        if (k == 'h') base = 16;
        else if (k == 'o') base = 8;
        else if (k == 'b') base = 2;
        else return 0;
        i += 2;
    }
    bool negative = false;
    // A sign counts for decimal text alone; after "&H" it is no digit, ends the loop at once and
    // gives 0.
    if (base == 10 && i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    uint32_t v = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
        else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = static_cast<uint32_t>((c | 0x20) - 'a' + 10);
        else break;
        // Letters are decoded whatever the base, so this test is what ends "12ab" at 12 and
        // "&B102" at binary 10, which is 2.
        if (d >= base) break;
        v = v * base + d;
    }
    // Negating while still unsigned keeps the wrap well defined. "&HFFFFFFFF" collects 4294967295
    // and comes out as -1.
    return static_cast<int32_t>(negative ? 0u - v : v);
}

}  // namespace

std::string trim_blanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // A text of nothing but spaces has no first character to start from, and the length below
    // would make no sense for it.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string pad_right(const std::string& text, const std::string& fill, int width) {
    if (width < 0) width = 0;
    // substr stops at the end of the text by itself, so a width beyond the text is fine; a
    // negative one was raised to 0 because the cast would make it huge.
    std::string out = text.substr(0, static_cast<size_t>(width));
    // Without this exit the loop below would never end, since an empty fill adds no length.
    if (fill.empty()) return out;
    while (out.size() < static_cast<size_t>(width)) out += fill;
    // Whole fills are appended and not cut again: "ab" with fill "xyz" and width 4 gives "abxyz",
    // five characters.
    return out;
}

int nth_instr_from(int start, const std::string& text, const std::string& find, int n) {
    if (n <= 0 || find.empty()) return 0;
    // Turns the position counted from 1 into an index from 0; a start below 1 means the beginning.
    size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
    size_t hit = std::string::npos;
    for (int k = 0; k < n; ++k) {
        if (from > text.size()) return 0;
        hit = text.find(find, from);
        if (hit == std::string::npos) return 0;
        // Stepping one character, not the length of find, lets hits overlap: the second "aa" in
        // "aaaa" is at position 2.
        from = hit + 1;
    }
    return static_cast<int>(hit + 1);
}

int nth_instr(const std::string& text, const std::string& find, int n) { return nth_instr_from(1, text, find, n); }

int common_prefix_length(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return static_cast<int>(i);
}

int is_integer_text(const std::string& text) {
    // "0" needs its own answer because leading_number also returns 0 for a text without a number.
    if (text == "0") return -1;
    int32_t v = leading_number(text);
    // Appending a digit changes the value only if the number ran to the very end. "12" becomes
    // 121, so it passes; "12x" gives 12 with or without the extra "1", so it fails.
    return (v != 0 && leading_number(text + "1") != v) ? -1 : 0;
}

int32_t text_to_int(const std::string& text, int32_t def) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Covers both the empty text and one made of spaces.
    if (i == text.size()) return def;
    bool negative = false;
    if (text[i] == '-') {
        negative = true;
        ++i;
    }
    uint32_t v = 0;  // unsigned, so an overlong number wraps like 32-bit arithmetic
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return def;
        uint32_t d = static_cast<uint32_t>(c - '0');
        // Digits of a negative number are subtracted as they come, so "-2147483648" is reached
        // without first forming a positive value that int32_t cannot hold.
        v = v * 10u + (negative ? 0u - d : d);
    }
    return static_cast<int32_t>(v);
}

std::string shift_char_codes(const std::string& text, int n) {
    std::string out = text;
    // The shift is worked out once, for code 0, and then added to each character; the mask below
    // brings the sum back into 0..255.
    int shift = wrap_add(0, 0, 255, n);
    for (char& c : out) c = static_cast<char>((static_cast<unsigned char>(c) + shift) & 255);
    return out;
}

std::string escape_chars(const std::string& text, const std::string& set) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (in_set(c, set)) out += '\\';
        out += c;
    }
    return out;
}

int replace_text(std::string& text, const std::string& find, const std::string& replacement, int max) {
    // An empty find would match at every position without moving forward.
    if (find.empty() || max == 0) return 0;
    std::string out;
    size_t from = 0;
    int count = 0;
    while (max < 0 || count < max) {
        size_t hit = text.find(find, from);
        if (hit == std::string::npos) break;
        out.append(text, from, hit - from);
        out += replacement;
        // The search resumes in the old text behind the hit, so replacing "a" by "aa" ends instead
        // of finding its own output.
        from = hit + find.size();
        ++count;
    }
    // With no hit the caller's text is left untouched and the copy is dropped.
    if (count == 0) return 0;
    // The remainder after the last hit has not been copied by the loop.
    out.append(text, from, std::string::npos);
    text = std::move(out);
    return count;
}

std::string remove_chars(const std::string& text, const std::string& set) {
    std::string out;
    for (char c : text)
        if (!in_set(c, set)) out += c;
    return out;
}

std::string keep_chars(const std::string& text, const std::string& set) {
    std::string out;
    for (char c : text)
        if (in_set(c, set)) out += c;
    return out;
}

std::string filename_safe_chars(const std::string& text) {
    return keep_chars(text, " .0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_~-");
}

std::string choose_text_by_sign(int64_t n, const std::string& negative, const std::string& zero,
                                const std::string& positive) {
    if (n < 0) return negative;
    if (n == 0) return zero;
    return positive;
}

std::string number_or_caption(int32_t n, const std::string& caption, int32_t offset) {
    if (n == 0) return caption;
    // The sum is taken in 64 bits, so 2147483647 with offset 1 gives "2147483648" and does not
    // overflow.
    return std::to_string(int64_t(n) + offset);
}

std::string choose_text(int64_t flag, const std::string& if_true, const std::string& if_false) {
    return flag != 0 ? if_true : if_false;
}

// Works through the text with one read position, appending each line to
// the result, so the cost stays linear in the length.
std::string word_wrap(const std::string& text, int width, const std::string& separator) {
    if (width < 1) width = 1;
    const size_t w = static_cast<size_t>(width);
    // A text that fits is returned as it is, separators included.
    if (text.size() <= w) return text;
    std::string out;
    out.reserve(text.size() + text.size() / w * separator.size() + 1);
    const char* s = text.data();
    size_t pos = 0;
    const size_t len = text.size();
    while (pos < len) {
        size_t rest = len - pos;
        // The window is one character wider than the line, because a space or separator just
        // behind a full line still ends it. At width 5, "hello world foo" breaks at index 5 and
        // then 11, giving "hello", "world" and "foo".
        size_t window = std::min(rest, w + 1);
        if (!separator.empty()) {
            // A separator starting within the window ends this line as it is.
            const void* sep = std::memchr(s + pos, separator[0], window);
            while (sep) {
                size_t at = static_cast<size_t>(static_cast<const char*>(sep) - s);
                // memchr finds just the first byte of the separator; a longer one has to match as
                // a whole, and one cut off by the end of the text does not.
                if (text.compare(at, separator.size(), separator) == 0) {
                    size_t end = std::min(at + separator.size(), len);
                    out.append(text, pos, end - pos);
                    pos = end;
                    break;
                }
                // Further candidates must also start inside this window, so the search covers what
                // is left of it after the false hit.
                size_t left = pos + window - (at + 1);
                sep = left ? std::memchr(s + at + 1, separator[0], left) : nullptr;
            }
            // sep is still set only when the inner loop left by its break, with pos already behind
            // the separator.
            if (sep) continue;
        }
        // Tested after the separator search, so that a short remainder is still split at the
        // separators it holds.
        if (rest <= w) {
            out.append(text, pos, rest);
            break;
        }
        // The last space in the window gives the longest line that fits.
        const void* space = ::memrchr(s + pos, ' ', window);
        if (space) {
            size_t at = static_cast<size_t>(static_cast<const char*>(space) - s);
            out.append(text, pos, at - pos);
            out += separator;
            pos = at + 1;
        } else {
            // No space to break at, so the word is cut at the full width and no character is
            // dropped.
            out.append(text, pos, w);
            out += separator;
            pos += w;
        }
    }
    return out;
}

void split_text(const std::string& text, StrArray& out, const std::string& separator) {
    int pieces = 1;
    if (!separator.empty()) {
        for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at + separator.size()))
            ++pieces;
    }
    // The pieces are counted first so that the array is sized once. "a,,b" has two separators and
    // gets bounds 0 to 2, with an empty middle piece; an empty text gives one empty piece.
    out.redim(0, pieces - 1);
    if (separator.empty()) {
        out[0] = text;
        return;
    }
    size_t from = 0;
    for (int i = 0; i < pieces; ++i) {
        // The last piece has no separator behind it and runs to the end of the text.
        size_t at = i + 1 < pieces ? text.find(separator, from) : text.size();
        out[i] = text.substr(from, at - from);
        from = at + separator.size();
    }
}

std::string scancode_name(int scancode) {
    // The range is tested before the table is read. Slot 76 is empty, so that code gives
    // "scancode76".
    if (scancode >= 0 && scancode < kKeyNames && key_names[scancode][0] != '\0') return key_names[scancode];
    return "scancode" + std::to_string(scancode);
}

std::string printable_ascii(const std::string& text) {
    std::string out;
    for (char ch : text) {
        // Where char is signed, codes from 128 up would be negative and fail the tests for 134 and
        // 169.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 32 && c <= 126) out += ch;
        else if (c == 134 || c == 169) out += "(C)";
    }
    return out;
}

int starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size() ? -1 : 0;
}

int ends_with(const std::string& text, const std::string& suffix) {
    // The length test comes first because the subtraction would wrap round for a suffix longer
    // than the text.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0
               ? -1
               : 0;
}
