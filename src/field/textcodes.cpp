// textcodes.cpp
#include "field/textcodes.h"

#include <cstdint>

#include "field/fieldhooks.h"
#include "field/party.h"
#include "field/plotstrings.h"
#include "foundation/gamestate.h"
#include "gamedata/recordnames.h"

namespace {

constexpr int32_t kLastGlobal = 16383;
constexpr int32_t kPartyCodeSlots = 40;  // "P" names slots 0..39; higher ones stay in the text
constexpr int kLetterOffset = 2;         // "${" then the letter
constexpr int kNumberOffset = 3;
constexpr int kFirstClose = 4;           // the "}" is looked for from here: one character after the letter

// Leading blanks, an optional "-" and decimal digits, nothing else; false
// for anything else, and for a number that does not fit 32 bits.
bool read_code_number(const std::string& text, int32_t& n) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) return false;
    n = int32_t(v);
    return true;
}

bool only_zeros(const std::string& text) { return !text.empty() && text.find_first_not_of('0') == std::string::npos; }

std::string slot_name(int32_t slot) {
    return slot >= 0 && slot <= kLastPartySlot && hero[size_t(slot)] > 0 ? names[size_t(slot)] : std::string();
}

std::string hero_name(int32_t id) {
    const int32_t slot = find_hero_in_slots(id + 1, 0, kLastPartySlot, 1);
    if (slot >= 0) return names[size_t(slot)];
    return id <= gen[genMaxHero] ? get_hero_name(id) : std::string();  // no such hero: no name
}

std::string caravan_name(int32_t n) {
    const int32_t slot = nth_hero_slot(n);
    return slot >= 0 && slot < kActiveSlots ? names[size_t(slot)] : std::string();
}

std::string plotstring_text(int32_t n) {
    if (n >= 0 && n < kPlotStrings) return plotstrings[size_t(n)].text;
    raise_script_error("${S#} text box insert: invalid string ID " + std::to_string(n), 4);
    return "";
}

// The code's replacement; false when the code stays in the text.
bool replacement(char letter, int32_t n, std::string& out) {
    switch (letter) {
    case 'H': case 'h': out = hero_name(n); return true;
    case 'P': case 'p':
        if (n >= kPartyCodeSlots) return false;
        out = slot_name(n);
        return true;
    case 'C': case 'c': out = caravan_name(n); return true;
    case 'V': case 'v': out = n <= kLastGlobal ? std::to_string(read_global(n)) : std::string(); return true;
    case 'S': case 's': out = plotstring_text(n); return true;
    default: return false;
    }
}

}  // namespace

std::string field_expand_text_codes(const std::string& text, int width) {
    std::string s = text;
    size_t pos = 0;
    while (pos + 1 < s.size()) {
        const size_t start = s.find("${", pos);
        if (start == std::string::npos) break;
        const size_t close = s.find('}', start + kFirstClose);
        if (close == std::string::npos) break;
        const std::string number = s.substr(start + kNumberOffset, close - start - kNumberOffset);
        int32_t n = 0;
        // A zero must be written as zeros alone: " 0" and "-0" are no numbers here.
        const bool valid = read_code_number(number, n) && n >= 0 && (n != 0 || only_zeros(number));
        std::string with;
        if (!valid || !replacement(s[start + kLetterOffset], n, with)) {
            pos = close + 1;
            continue;
        }
        s = s.substr(0, start) + with + s.substr(close + 1);
        pos = start + with.size();
    }
    if (width >= 1 && s.size() > size_t(width)) s.resize(size_t(width));
    return s;
}
