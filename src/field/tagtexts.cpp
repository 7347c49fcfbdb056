// tagtexts.cpp
#include "field/tagtexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "foundation/boundedarray.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/recordfiles.h"
#include "gamedata/lumpnames.h"
#include "gamedata/recordnames.h"
#include "gamedata/recordstrings.h"

namespace {

// Turns tag conditions and numbers into text for display, and keeps tag names in fixed-size
// records of one lump. save_tag_name writes the layout that tag_condition_caption reads, so the
// record size and character limit must stay the same for both. A name saved for tag t is the
// caption of both t and -t.
constexpr int kTagNameRecordBytes = 42;  // a length word, then 20 characters one per word
constexpr int kTagNameChars = 20;
constexpr int64_t kLastTagNameRecord = 32767;  // tag numbers are record words
constexpr int kMostDecimals = 40;  // far below what the text buffer holds

std::string tag_names_lump() { return lump_path_anycase(lumpbase + ".tmn"); }

}  // namespace

std::string tag_condition_caption(int32_t t) {
    if (t == 0) return "";
    if (t == 1) return "Never";
    if (t == -1) return "Always";
    // Widened first, since -2^31 has no positive 32-bit counterpart.
    const int64_t record = std::llabs(int64_t(t));
    if (record > kLastTagNameRecord) return "";
    return read_record_string(int(record), tag_names_lump(), kTagNameRecordBytes, 0, kTagNameChars);
}

void save_tag_name(const std::string& name, int32_t t) {
    if (t < 0 || t > kLastTagNameRecord) {
        debug("save_tag_name: invalid tag " + std::to_string(t));
        return;
    }
    // 42 bytes make 21 words, elements 0 to 20. The store call takes the size in words, the read
    // call in bytes.
    IntArray record(0, kTagNameRecordBytes / 2 - 1);
    write_word_string(name, record, 0, kTagNameChars);
    storerecord_file(record, tag_names_lump(), kTagNameRecordBytes / 2, t);
}

std::string on_off_text(int32_t v) { return v >= 0 ? "ON" : "OFF"; }

std::string format_percent(double x, int digits) {
    const double percent = 100.0 * x;
    if (!std::isfinite(percent)) return std::to_string(percent) + "%";
    // Decimals for the significant digits; log10(0) is -inf and leaves all of them.
    int decimals = digits;
    if (percent != 0.0) {
        const double magnitude = std::floor(std::log10(std::fabs(percent)));
        // For 12.5 and 3 digits the magnitude is 1, which leaves 1 decimal. For 1234 it is 3, and
        // the -1 is raised to 0.
        decimals = int(std::clamp(double(digits) - magnitude - 1.0, 0.0, double(std::max(digits, 0))));
    }
    decimals = std::clamp(decimals, 0, kMostDecimals);
    // The largest double has 309 whole digits, so a sign, a point and 40 decimals still fit.
    char text[400];
    auto [end, error] = std::to_chars(text, text + sizeof text, percent, std::chars_format::fixed, decimals);
    std::string out = error == std::errc() ? std::string(text, end) : std::string("0");
    // Without a point the zeros count: "150" must not shrink to "15".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    // A negative zero trims down to "-0".
    if (out == "-0") out = "0";
    return out + "%";
}
