// gametext.cpp
#include "gamedata/gametext.h"

#include <algorithm>
#include <cstdio>

#include "foundation/bitsets.h"
#include "foundation/debuglog.h"
#include "foundation/textutil.h"

namespace {

// The index is 64 bits wide so that callers can pass sums of index, position and gap that would
// overflow an int.
bool in_bounds(const IntArray& buf, int64_t i) { return i >= buf.lbound() && i <= buf.ubound(); }

// Stores into a record buffer, dropping what lies outside it; the caller
// logs once when anything was dropped.
struct BufferWriter {
    // Held by reference: the writer changes the caller's buffer directly and must not outlive it.
    IntArray& buf;
    bool dropped = false;
    void put(int64_t i, int32_t value) {
        if (in_bounds(buf, i))
            buf[static_cast<int>(i)] = value;
        else
            dropped = true;
    }
    // Called once after the last put, so a long field past the end gives one log line and not one
    // for each element.
    void report(const char* who, int index) const {
        if (dropped)
            debug(std::string(who) + ": field at " + std::to_string(index) + " runs past the buffer (0.." +
                  std::to_string(buf.ubound()) + ")");
    }
};

// Zero past the end supplies the padding when a text is odd or shorter than its field. The
// unsigned result keeps bytes from 128 up from spreading sign bits over the other byte of a word.
unsigned char byte_at(const std::string& text, size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// Packed fields hold two characters to a word, so a length of 5 becomes 6; a negative length
// becomes 0.
int even_field(int field_length) {
    if (field_length < 0) return 0;
    return field_length + (field_length & 1);
}

// Besides the low codes this takes 127 to 160, which in Latin-1 are delete, the upper control
// codes and the no-break space. The last goes even when ordinary spaces are allowed.
bool is_control_char(unsigned char c, bool allow_spaces) {
    return c <= (allow_spaces ? 31 : 32) || (c >= 127 && c <= 160);
}

// Only 0 to 9 are padded: 5 gives "05", 12 gives "12" and -5 stays "-5".
std::string with_leading_zero(int32_t v) { return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v); }

// Pads or cuts on the left to the wanted digits: 255 with 4 gives "00FF", and -1 with 6 gives
// "FFFFFF" from its eight. A count of 0 or less leaves the number at its natural length.
std::string hex_digits(int32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<uint32_t>(value));
    std::string out = text;
    if (digits <= 0) return out;
    if (out.size() < size_t(digits)) return std::string(size_t(digits) - out.size(), '0') + out;
    return out.substr(out.size() - size_t(digits));
}

}  // namespace

// ---- Counted strings ------------------------------------------------------

std::string read_word_string(const IntArray& buf, int index, int maximum, int gap) {
    if (!in_bounds(buf, index)) return "";
    // The inner max keeps the clamp's upper bound from falling below its lower one, which
    // std::clamp does not allow. A negative stored length reads as an empty string.
    int n = std::clamp(buf[index], 0, std::max(maximum, 0));
    std::string out;
    for (int i = 1; i <= n; ++i) {
        // The gap lies between the length and the characters: with index 10 and gap 2 the first
        // character is in element 13.
        int64_t e = int64_t(index) + i + gap;
        if (!in_bounds(buf, e)) break;
        int32_t v = buf[static_cast<int>(e)];
        // Values that are no byte are skipped, not cut down to one, so the result can be shorter
        // than the stored length.
        if (v >= 0 && v <= 255) out += static_cast<char>(v);
    }
    return out;
}

std::string read_packed_string(const IntArray& buf, int index, int maximum) {
    if (!in_bounds(buf, index)) return "";
    size_t n = static_cast<size_t>(std::clamp(buf[index], 0, std::max(maximum, 0)));
    std::string out;
    // Each element gives its low byte first, then its high byte. A length of 3 takes both bytes of
    // the first element and the low byte of the second, and the test inside the loop drops the
    // last high byte.
    for (int64_t e = int64_t(index) + 1; out.size() < n && in_bounds(buf, e); ++e) {
        int32_t v = buf[static_cast<int>(e)];
        out += static_cast<char>(v & 0xFF);
        if (out.size() < n) out += static_cast<char>((v >> 8) & 0xFF);
    }
    return out;
}

std::string read_shortlen_string(const std::string& bytes, int index, int maximum) {
    // The index counts 16-bit words, so index 3 starts at byte 6. Both bytes of the length must be
    // there before they are read.
    if (index < 0 || 2 * size_t(index) + 2 > bytes.size()) return "";
    size_t at = 2 * size_t(index);
    // The length is signed: a stored FFFF hex is -1 and clamps to 0 instead of asking for 65535
    // characters.
    int length = static_cast<int16_t>(byte_at(bytes, at) | (byte_at(bytes, at + 1) << 8));
    size_t n = static_cast<size_t>(std::clamp(length, 0, std::max(maximum, 0)));
    return bytes.substr(at + 2, std::min(n, bytes.size() - at - 2));
}

std::string string_from_intlen_at(const IntArray& buf, int index) {
    if (!in_bounds(buf, index) || buf[index] <= 0) return "";
    // Four characters fit in each element after the length. With index 0 and a last element of 2
    // there is room for 8, so a stored length of 10 is cut to 8.
    int64_t room = (int64_t(buf.ubound()) - index) * 4;
    size_t n = static_cast<size_t>(std::min<int64_t>(buf[index], room));
    std::string out;
    out.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        // Characters run from the lowest byte up: number 5, counted from 0, is in the second
        // element after the length, in bits 8 to 15.
        uint32_t word = static_cast<uint32_t>(buf[index + 1 + static_cast<int>(k / 4)]);
        out += static_cast<char>((word >> (8 * (k % 4))) & 0xFF);
    }
    return out;
}

std::string string_from_intlen_buffer(const IntArray& buf) { return string_from_intlen_at(buf, 0); }

void write_word_string(const std::string& text, IntArray& buf, int index, int field_length, int gap) {
    BufferWriter w{buf};
    int field = std::max(field_length, 0);
    int count = static_cast<int>(std::min<size_t>(text.size(), size_t(field)));
    w.put(index, count);
    for (int i = 1; i <= count; ++i) w.put(int64_t(index) + i + gap, byte_at(text, size_t(i) - 1));
    // Clears the rest of the field, so a shorter text leaves no characters of a longer one behind
    // it.
    for (int i = count + 1; i <= field; ++i) w.put(int64_t(index) + i + gap, 0);
    w.report("write_word_string", index);
}

void write_packed_string(const std::string& text, IntArray& buf, int index, int field_length) {
    BufferWriter w{buf};
    int field = even_field(field_length);
    w.put(index, static_cast<int32_t>(std::min<size_t>(text.size(), size_t(field))));
    // The full field is written, not just the text. "abc" in a field of 6 fills three words: a and
    // b, c with a zero high byte, then 0.
    for (int k = 0; k < field / 2; ++k)
        w.put(int64_t(index) + 1 + k, byte_at(text, 2 * size_t(k)) | (byte_at(text, 2 * size_t(k) + 1) << 8));
    w.report("write_packed_string", index);
}

void write_shortlen_string(const std::string& text, std::string& bytes, int index, int field_length) {
    if (index < 0) {
        debug("write_shortlen_string: bad index " + std::to_string(index));
        return;
    }
    size_t field = static_cast<size_t>(even_field(field_length));
    size_t count = std::min(text.size(), field);
    size_t at = 2 * size_t(index);
    std::string stored;
    stored += static_cast<char>(count & 0xFF);
    stored += static_cast<char>((count >> 8) & 0xFF);
    stored += text.substr(0, count);
    // Brings the piece to the fixed size of the field plus its two length bytes, zeros filling
    // what the text does not.
    stored.resize(field + 2, '\0');
    if (at >= bytes.size()) {
        debug("write_shortlen_string: field at " + std::to_string(index) + " lies past the buffer");
        return;
    }
    if (at + stored.size() > bytes.size()) {
        debug("write_shortlen_string: field at " + std::to_string(index) + " runs past the buffer");
        // Trimmed to the bytes that remain, so the replacement below covers equal spans and never
        // changes the length of the record.
        stored.resize(bytes.size() - at);
    }
    bytes.replace(at, stored.size(), stored);
}

// ---- Backslash codes ------------------------------------------------------

std::string decode_backslash_codes(const std::string& text) {
    // The mode carries over from one character to the next: a backslash leads to kEscape, and a
    // first digit from there to kNumber until three digits are gathered.
    enum Mode { kPlain = 0, kEscape = 1, kNumber = 2 };
    Mode mode = kPlain;
    std::string out;
    std::string digits;
    auto bogus = [&] { debug("Bogus backslash ascii code in string \"" + text + "\""); };
    for (char c : text) {
        switch (mode) {
        case kPlain:
            if (c == '\\') {
                mode = kEscape;
                digits.clear();
            } else {
                out += c;
            }
            break;
        case kEscape:
            mode = kPlain;
            if (c == '\\') out += '\\';
            else if (c == 'n') out += '\n';
            else if (c == 'r') out += '\r';
            else if (c == 't') out += '\t';
            else if (c >= '0' && c <= '2') {
                // Codes go up to 255, so only 0, 1 or 2 can begin one. Backslash 065 becomes "A",
                // while a backslash before 7 counts as an unknown code.
                digits = c;
                mode = kNumber;
            } else {
                // An unknown code is kept as written, backslash included.
                out += '\\';
                out += c;
            }
            break;
        case kNumber:
            // A number broken off early gives nothing: of a backslash followed by 06x, the digits
            // and the x are all left out and the text is logged.
            if (c < '0' || c > '9') {
                bogus();
                mode = kPlain;
                break;
            }
            digits += c;
            if (digits.size() == 3) {
                int code = std::stoi(digits);
                // The first digit still lets 256 to 299 through, and these are logged and dropped
                // here.
                if (code <= 255)
                    out += static_cast<char>(code);
                else
                    bogus();
                mode = kPlain;
            }
            break;
        }
    }
    // The text ended inside a code; what was pending is not added to the result.
    if (mode != kPlain)
        debug("decode_backslash_codes: exited while parsing a backslash code (mode=" + std::to_string(int(mode)) + ")");
    return out;
}

std::string escape_backslash_codes(const std::string& text) {
    std::string out;
    for (char ch : text) {
        // Plain char may be signed; without the conversion, bytes from 128 up would be negative
        // and print as huge numbers below.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\') out += "\\\\";
        else if (c == 10) out += "\\n";
        else if (c == 13) out += "\\r";
        else if (c == 9) out += "\\t";
        else if (c >= 32 && c <= 126) out += ch;
        else {
            char code[8];
            // Always three digits, because decode_backslash_codes reads exactly three. Byte 7
            // followed by the character 1 becomes a backslash and 0071, and decodes to the same
            // two characters.
            std::snprintf(code, sizeof code, "\\%03u", unsigned(c));
            out += code;
        }
    }
    return out;
}

// ---- Names ----------------------------------------------------------------

std::string filename_safe_chars(const std::string& text) {
    return keep_chars(text, " .0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_~-");
}

std::string strip_control_chars(const std::string& text, bool allow_spaces) {
    std::string out;
    for (char c : text)
        if (!is_control_char(static_cast<unsigned char>(c), allow_spaces)) out += c;
    return out;
}

std::string sanitize_name_chars(const std::string& text, bool allow_spaces) {
    // The apostrophe, underscore, question mark, colon, backslash and tilde are not in the removal
    // list and stay in the name.
    return strip_control_chars(remove_chars(text, "`!@#$%^&*()-+=[]{}|<>,.;/\""), allow_spaces);
}

// ---- Numbers as text ------------------------------------------------------

std::string format_duration(int32_t seconds, const std::string& pattern) {
    // Capital codes give clock parts with two digits, small ones give totals: 3725 seconds is
    // 01:02:05 as "%H:%M:%S" but 62:05 as "%m:%S".
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // Moves on to the code's letter, so the loop's own step then passes it and it is not
        // copied as text.
        if (++i >= pattern.size()) break;  // a "%" at the very end
        switch (pattern[i]) {
        case '%': out += '%'; break;
        case 'S': out += with_leading_zero(seconds % 60); break;
        case 'M': out += with_leading_zero((seconds / 60) % 60); break;
        // Hours wrap at a day: 90000 seconds give 01 here and 25 with the small h.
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

// ---- Bytes and bits of integer arrays ------------------------------------

int peek8bit(const IntArray& array, int n) {
    // The sign of n is tested by itself because -1 / 2 is 0 in C++ and would pass as the first
    // element.
    if (n < 0 || !in_bounds(array, n / 2)) {
        debug("Dang rotten peek8bit(array(" + std::to_string(array.ubound()) + ")," + std::to_string(n) +
              ") out of range");
        return 0;
    }
    int32_t e = array[n / 2];
    // Two bytes are addressed per element, the even one low: byte 5 is bits 8 to 15 of element 2.
    return n % 2 ? (e >> 8) & 0xFF : e & 0xFF;
}

void poke8bit(IntArray& array, int n, int value) {
    if (n < 0 || !in_bounds(array, n / 2)) {
        debug("Dang rotten poke8bit(array(" + std::to_string(array.ubound()) + ")," + std::to_string(n) + "," +
              std::to_string(value) + ") out of range");
        return;
    }
    if (value < 0 || value > 255) {
        debug("Warning: " + std::to_string(value) + " is not an 8-bit number. Discarding bits: " +
              std::to_string(value & ~0xFF));
        // The low eight bits are still stored: 300 is logged with 256 discarded and goes in as 44.
        value &= 0xFF;
    }
    int32_t e = array[n / 2];
    int32_t low = e & 0xFF;
    int32_t high = (e >> 8) & 0xFF;
    if (n % 2) high = value;
    else low = value;
    // Rebuilt from the two bytes alone, so the element ends up within 0 to 65535 and its upper 16
    // bits are cleared.
    array[n / 2] = high * 256 + low;
}

// True is -1, all bits set, so a bitwise NOT of the result is 0. The bit comes before the word
// offset here.
int readbit_bool(const IntArray& bits, int bit, int word_offset) { return readbit(bits, word_offset, bit) ? -1 : 0; }

// Gives the same result as readbit_bool but takes the word offset first; swapped arguments would
// compile and read another bit.
int bit_is_set(const IntArray& bits, int word_offset, int bit) { return readbit(bits, word_offset, bit) ? -1 : 0; }

// ---- Table dumps ----------------------------------------------------------

void debug_dump_int_table(const std::string& name, const IntArray& array, int last, int hex_digits_wanted) {
    constexpr size_t kLineWidth = 88;
    std::string line = " DIM " + name + " = {";
    for (int i = 0; i <= last; ++i) {
        // Entries past the array's end print as 0, so the table has last + 1 values whatever the
        // array holds.
        line += "&h" + hex_digits(in_bounds(array, i) ? array[i] : 0, hex_digits_wanted);
        if (i < last) line += ",";
        // Tested after each value is added, so lines run slightly over the width and break only
        // between values. The underscore is BASIC's mark for a continued line.
        if (line.size() > kLineWidth) {
            debug(line + "_");
            line = std::string(8, ' ');
        }
    }
    debug(line + "}");
}

// Six digits keep the low 24 bits of each colour and leave out the top byte.
void debug_dump_colorcodes(const IntArray& array) { debug_dump_int_table("colorcodes(255) as integer", array, 255, 6); }
