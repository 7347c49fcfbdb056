// uicolors.cpp
#include "gamedata/uicolors.h"

#include <algorithm>

#include "foundation/boundedarray.h"
#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "foundation/recordfiles.h"
#include "gamedata/binsize.h"
#include "gamedata/lumpnames.h"
#include "presentation/bmpfiles.h"
#include "presentation/graphicscore.h"
#include "presentation/masterpalettes.h"

namespace {

// Fills tables of interface colours, held as palette indexes, from built-in defaults, from the
// nearest matches in a given palette, or from a file with one record per palette. The live table
// uicolors starts with the defaults, and uicolor_of looks indexes up in it. LoadUIColors falls
// back on the defaults when it has no record to read, so the caller gets a full table either way.
constexpr int kMatchedColors = 48;  // entries 48..62 are box borders, not colours

constexpr UIColorTable kDefaultTable = {
    0,   144, 80,  110, 240, 102, 144, 244, 215, 242, 67,  212, 215, 240, 0,   220,
    110, 0,   242, 40,  211, 221, 83,  90,  182, 173, 100, 159, 115, 60,  132, 156,
    98,  105, 195, 204, 70,  66,  217, 210, 87,  82,  108, 232, 54,  116, 48,  160,
    // 48..62: no box borders
};

constexpr UIColorTable old_default_table() {
    UIColorTable t = {0, 7, 8, 14, 15, 6, 7, 1, 2, 18, 21, 35, 37, 15, 240, 10, 14, 240};
    // Each box style takes two entries, 16 colours on from the style before: style 0 puts 18 and
    // 28 in entries 18 and 19, style 1 puts 34 and 44 in entries 20 and 21.
    for (int s = 0; s < kBoxStyles; ++s) {
        t[size_t(18 + 2 * s)] = 18 + 16 * s;
        t[size_t(19 + 2 * s)] = 28 + 16 * s;
    }
    return t;
}
constexpr UIColorTable kOldDefaultTable = old_default_table();

// The default table's colours as RGB, matched against other palettes.
constexpr uint32_t kDefaultRGB[kMatchedColors] = {
    0x000000, 0xA19CB0, 0x4F595A, 0xFFFC62, 0xFFFFFF, 0x8E6B00, 0xA19CB0, 0x003B95, 0x228B22, 0x001D48,
    0x153289, 0x154C15, 0x228B22, 0xFFFFFF, 0x000000, 0x6BEB61, 0xFFFC62, 0x000000, 0x001D48, 0x8084D0,
    0x123D12, 0x98FA90, 0x500000, 0xFF7F7F, 0x4F7A54, 0xD3F88E, 0x5E4600, 0xF1EA89, 0x471747, 0xDF90FF,
    0x76352C, 0xD3A560, 0x2D2200, 0xD7A100, 0x4D3836, 0xF6D2B6, 0x2179D3, 0x0E2059, 0x3CB23A, 0x0E300E,
    0xBF0000, 0x340000, 0xFFDD30, 0xCD8316, 0x8236AC, 0x5F1F5F, 0x2F342E, 0xBAABC1,
};

// The gen word is the last valid palette number, not a count, so it is itself accepted.
bool valid_palette(int p) { return p >= 0 && p <= gen[genMaxMasterPal]; }

std::string uicolors_lump() { return game_lump_path("uicolors.bin"); }

// Bytes per record; a game whose sizes are not recorded yet has records of this program's size.
int record_bytes() {
    const int stored = getbinsize(binUICOLORS);
    return stored > 0 ? stored : curbinsize(binUICOLORS);
}

}  // namespace

UIColorTable uicolors = kDefaultTable;

void DefaultUIColors(UIColorTable& colors) { colors = kDefaultTable; }

void OldDefaultUIColors(UIColorTable& colors) { colors = kOldDefaultTable; }

void MatchDefaultUIColors(const MasterPalette& pal, UIColorTable& colors) {
    // Also clears the box border entries, which the loop does not reach.
    colors.fill(0);
    for (int i = 0; i < kMatchedColors; ++i) {
        const uint32_t rgb = kDefaultRGB[i];
        colors[size_t(i)] = nearest_color(pal, int32_t(rgb >> 16), int32_t((rgb >> 8) & 0xFF), int32_t(rgb & 0xFF));
    }
}

void LoadUIColors(UIColorTable& colors, int p) {
    const std::string path = uicolors_lump();
    const int words = record_bytes() / 2;
    IntArray buf(0, std::max(binsize_ubound(binUICOLORS), kUIColorCount - 1));
    if (!valid_palette(p) || !file_exists(path) || !loadrecord_file(buf, path, words, p, false)) {
        DefaultUIColors(colors);
        return;
    }
    // Entries beyond a short record become 0: with 48 words per record, entries 48 and up are 0.
    for (int i = 0; i < kUIColorCount; ++i) colors[size_t(i)] = i < words ? buf[i] : 0;
}

void SaveUIColors(const UIColorTable& colors, int p) {
    if (!valid_palette(p)) {
        debug("SaveUIColors: attempt to save colors out of range " + std::to_string(p));
        return;
    }
    const int words = record_bytes() / 2;
    // Must hold a whole record even when that is longer than the table.
    IntArray buf(0, std::max(words, kUIColorCount) - 1);
    for (int i = 0; i < kUIColorCount; ++i) buf[i] = colors[size_t(i)];
    storerecord_file(buf, uicolors_lump(), words, p);
}

int uicolor_of(int index) {
    // Numbers outside the table pass through unchanged, so -1 gives -1.
    if (index < 0 || index >= kUIColorCount) return index;
    return uicolors[size_t(index)];
}

void use_default_uicolors() { DefaultUIColors(uicolors); }

void restore_game_look() {
    // masterpal must be loaded before setpal applies it. Reloading uicolors for the same palette
    // number replaces what use_default_uicolors put there.
    loadpalette(masterpal, current_palette);
    LoadUIColors(uicolors, current_palette);
    setpal(masterpal);
}
