// textcodes.cpp
#include "gamedata/textcodes.h"

#include <cstdio>

#include "foundation/debuglog.h"
#include "foundation/textutil.h"

namespace {

// Converts text between raw bytes and backslash codes, and strips unwanted characters from names.
// Decoding is a three-state machine fed one character at a time; encoding picks an escape for each
// byte on its own, in a form the decoder turns back into that byte. Name cleaning chains two
// filters, punctuation first and then control characters.
bool is_control_char(unsigned char c, bool allow_spaces) {
    return c <= (allow_spaces ? 31 : 32) || (c >= 127 && c <= 160);
}

}  // namespace

std::string decode_backslash_codes(const std::string& text) {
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
                // A first digit of 3 or more does not start a code, so "\345" stays as typed.
                digits = c;
                mode = kNumber;
            } else {
                out += '\\';
                out += c;
            }
            break;
        case kNumber:
            // The character that cuts a code short is dropped with it: "a\1xb" gives "ab".
            if (c < '0' || c > '9') {
                bogus();
                mode = kPlain;
                break;
            }
            digits += c;
            if (digits.size() == 3) {
                int code = std::stoi(digits);
                // Three digits starting with 0 to 2 reach 299, so 256 to 299 are logged and add
                // nothing.
                if (code <= 255)
                    out += static_cast<char>(code);
                else
                    bogus();
                mode = kPlain;
            }
            break;
        }
    }
    if (mode != kPlain)
        debug("decode_backslash_codes: exited while parsing a backslash code (mode=" + std::to_string(int(mode)) + ")");
    return out;
}

std::string escape_backslash_codes(const std::string& text) {
    std::string out;
    for (char ch : text) {
        // Unsigned, so that bytes from 128 up are written as 128..255 and not as negative numbers.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\') out += "\\\\";
        else if (c == 10) out += "\\n";
        else if (c == 13) out += "\\r";
        else if (c == 9) out += "\\t";
        else if (c >= 32 && c <= 126) out += ch;
        else {
            char code[8];
            // Padded to three digits so that a digit after it is not read into the code: byte 1
            // then "2" gives "\0012".
            std::snprintf(code, sizeof code, "\\%03u", unsigned(c));
            out += code;
        }
    }
    return out;
}

// ---- Names ----------------------------------------------------------------

std::string strip_control_chars(const std::string& text, bool allow_spaces) {
    std::string out;
    for (char c : text)
        if (!is_control_char(static_cast<unsigned char>(c), allow_spaces)) out += c;
    return out;
}

std::string sanitize_name_chars(const std::string& text, bool allow_spaces) {
    return strip_control_chars(remove_chars(text, "`!@#$%^&*()-+=[]{}|<>,.;/\""), allow_spaces);
}
