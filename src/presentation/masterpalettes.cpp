// masterpalettes.cpp
#include "presentation/masterpalettes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/arrayfiles.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"

// Loads, saves and converts 256-colour master palettes. loadpalette reads palettes.bin in the
// working directory when it exists and otherwise widens the 6-bit palette in the game's .mas lump.
// savepalette writes only palettes.bin, while convert_mas_palettes goes the other way and rewrites
// the lump from the current palette. Files hold red, green, blue, but a colour in memory is filled
// blue first, so the indexes swap at each crossing. Problems with palettes.bin are logged, and a
// failed load from it leaves the caller's palette as it was.
MasterPalette masterpal{};

namespace {

constexpr int kPaletteBytes = 768;     // 256 colours of red, green, blue
constexpr int kHeaderBytes = 4;        // header size word, record size word

// Record n starts at header_size + n * record_size. Both sizes come from the file, so longer
// headers and records still work.
struct PaletteFileHeader {
    int header_size;
    int record_size;
};

bool read_header(File* f, PaletteFileHeader& h) {
    uint8_t b[4];
    if (!file_seek(f, 0) || file_read(f, b, 4) != 4) return false;
    // The words are stored low byte first and read as signed, so 0x8000 and above turn negative
    // and header_usable turns them down.
    h.header_size = static_cast<int16_t>(b[0] | (b[1] << 8));
    h.record_size = static_cast<int16_t>(b[2] | (b[3] << 8));
    return true;
}

// A header that puts records over the header words, or records too small to
// hold a palette, would read or overwrite the wrong bytes.
bool header_usable(const PaletteFileHeader& h) {
    return h.header_size >= kHeaderBytes && h.record_size >= kPaletteBytes;
}

std::string header_text(const PaletteFileHeader& h) {
    return "header size " + std::to_string(h.header_size) + ", record size " + std::to_string(h.record_size);
}

// The built-in palette: colour 0 black, the first colour of each row of 16 a
// grey ramp, the other 15 a ramp of one hue from dark to light. Each hue ramp
// runs through its anchors (position 1-15 in the row, colour).
struct Anchor {
    int at;
    uint8_t r, g, b;
};

// Needs at least two anchors in rising order, the first at 1 and the last at 15, or the
// interpolation would leave the ramp.
struct HueRow {
    std::vector<Anchor> anchors;
};

MasterPalette build_default_palette() {
    static const uint8_t greys[16][3] = {
        {0, 0, 0},       {13, 15, 13},    {31, 34, 30},    {47, 52, 46},    {64, 70, 62},    {79, 89, 90},
        {95, 107, 117},  {112, 125, 143}, {137, 140, 160}, {161, 156, 176}, {186, 171, 193}, {204, 189, 208},
        {218, 208, 221}, {230, 224, 232}, {239, 235, 240}, {255, 255, 255},
    };
    static const HueRow rows[16] = {
        {{{1, 35, 34, 34}, {12, 234, 214, 148}, {13, 253, 188, 59}, {15, 250, 125, 83}}},  // warm greys, oranges
        {{{1, 18, 17, 17}, {8, 125, 108, 125}, {15, 250, 243, 243}}},                     // mauve greys
        {{{1, 10, 8, 40}, {8, 90, 80, 200}, {15, 230, 228, 255}}},                        // blue-violets
        {{{1, 25, 0, 35}, {8, 140, 40, 170}, {15, 245, 225, 250}}},                       // purples
        {{{1, 0, 20, 30}, {8, 30, 150, 200}, {15, 225, 250, 255}}},                       // cyan-blues
        {{{1, 23, 0, 0}, {8, 200, 20, 20}, {15, 255, 241, 241}}},                         // reds
        {{{1, 40, 25, 0}, {8, 210, 160, 20}, {15, 255, 255, 215}}},                       // golds to pale yellow
        {{{1, 35, 0, 25}, {8, 200, 30, 150}, {15, 255, 230, 245}}},                       // magentas
        {{{1, 35, 15, 15}, {8, 160, 90, 85}, {15, 250, 220, 215}}},                       // rose browns
        {{{1, 25, 30, 35}, {8, 110, 105, 90}, {15, 235, 215, 180}}},                      // dark slate to tan
        {{{1, 20, 25, 5}, {8, 120, 135, 40}, {15, 235, 245, 190}}},                       // olive greens
        {{{1, 20, 22, 22}, {8, 70, 150, 130}, {15, 200, 255, 235}}},                      // dark greys to aquamarine
        {{{1, 40, 20, 10}, {8, 190, 120, 80}, {15, 255, 230, 205}}},                      // skin browns
        {{{1, 0, 25, 0}, {8, 30, 160, 40}, {15, 215, 255, 210}}},                         // greens
        {{{1, 35, 20, 5}, {8, 150, 95, 40}, {15, 255, 245, 220}}},                        // browns to cream
        {{{1, 0, 0, 0}, {7, 7, 109, 255}, {15, 238, 249, 255}}},                          // black, then blues
    };
    MasterPalette pal{};
    for (int row = 0; row < 16; ++row) {
        pal[row * 16] = {greys[row][2], greys[row][1], greys[row][0], 0};
        const std::vector<Anchor>& a = rows[row].anchors;
        for (int i = 1; i <= 15; ++i) {
            // Finds the pair of anchors around i; the k + 2 bound keeps a[k + 1] valid. In the
            // first row i = 12 uses the pair 1 and 12, i = 13 the pair 12 and 13, and i = 14 the
            // pair 13 and 15.
            size_t k = 0;
            while (k + 2 < a.size() && i > a[k + 1].at) ++k;
            const Anchor& lo = a[k];
            const Anchor& hi = a[k + 1];
            auto mix = [&](uint8_t x, uint8_t y) {
                // The arithmetic is in int, so a channel may also fall. In the first row at i = 14
                // green goes from 188 towards 125: 188 + (-63 * 1) / 2 = 157.
                return static_cast<uint8_t>(x + (y - x) * (i - lo.at) / (hi.at - lo.at));
            };
            pal[row * 16 + i] = {mix(lo.b, hi.b), mix(lo.g, hi.g), mix(lo.r, hi.r), 0};
        }
    }
    return pal;
}

}  // namespace

// Built anew on each call, so it follows a change of workingdir.
std::string palettes_bin_path() { return workingdir + "/palettes.bin"; }

void palette_6bit_to_8bit(const int* six_bit, MasterPalette& pal) {
    // Maps 1 to 7 and 63 to 255 but keeps 0 at true black, where v * 4 + 3 would give 3. Values
    // below 0 become 0 and those above 63 become 255.
    auto widen = [](int v) { return static_cast<uint8_t>(v <= 0 ? 0 : std::min(v * 4 + 3, 255)); };
    for (int i = 0; i < 256; ++i)
        pal[i] = {widen(six_bit[3 * i + 2]), widen(six_bit[3 * i + 1]), widen(six_bit[3 * i]), 0};
}

void loadpalette(MasterPalette& pal, int n) {
    if (n < 0) {
        debug("loadpalette: invalid palnum " + std::to_string(n));
        n = 0;
    }
    std::string path = palettes_bin_path();
    // Only the file's existence decides the source: a palettes.bin that is damaged or lacks
    // palette n does not fall back to the .mas lump.
    if (file_exists(path)) {
        File* f = open_file(path, ACCESS_READ);
        if (!f) {
            debug("loadpalette: could not open " + path);
            return;
        }
        PaletteFileHeader h{};
        uint8_t bytes[kPaletteBytes];
        bool ok = read_header(f, h);
        if (!ok || !header_usable(h)) {
            debug("loadpalette: " + path + " has a bad header (" + header_text(h) + ")");
            close_file(f);
            return;
        }
        // With the header savepalette writes, palette 2 starts at 4 + 2 * 768 = 1540. The 64-bit
        // product keeps a large n from overflowing before the length check.
        int64_t offset = h.header_size + static_cast<int64_t>(n) * h.record_size;
        if (offset + kPaletteBytes > file_length(f) || !file_seek(f, offset) ||
            file_read(f, bytes, kPaletteBytes) != kPaletteBytes) {
            debug("loadpalette: palette " + std::to_string(n) + " is not in " + path);
            close_file(f);
            return;
        }
        close_file(f);
        // Reached only after a full read, so pal never ends up half old and half new.
        for (int i = 0; i < 256; ++i) pal[i] = {bytes[3 * i + 2], bytes[3 * i + 1], bytes[3 * i], 0};
        return;
    }
    // The lump holds a single palette, so n plays no part from here on.
    IntArray six_bit(0, kPaletteBytes - 1);
    load_bsave_array(lumpbase + ".mas", six_bit, "master palette missing from " + gamefile);
    std::vector<int> values(kPaletteBytes);
    for (int i = 0; i < kPaletteBytes; ++i) values[i] = six_bit[i];
    palette_6bit_to_8bit(values.data(), pal);
}

void savepalette(const MasterPalette& pal, int n) {
    // A bad number is refused here, while loadpalette falls back to 0; writing to palette 0 would
    // overwrite a real palette.
    if (n < 0) {
        debug("savepalette: invalid palnum " + std::to_string(n));
        return;
    }
    std::string path = palettes_bin_path();
    File* f = open_file(path, ACCESS_READ_WRITE, FILE_CREATE);
    if (!f) {
        debug("savepalette: could not open " + path);
        return;
    }
    // Starts with the standard sizes, which stand when a new header is written below. An existing
    // file's own header replaces them, so its layout is kept.
    PaletteFileHeader h{kHeaderBytes, kPaletteBytes};
    if (file_length(f) < kHeaderBytes) {
        // 768 is 0x300, so the record size goes out as the bytes 0 and 3.
        const uint8_t header[4] = {kHeaderBytes, 0, kPaletteBytes & 0xff, kPaletteBytes >> 8};
        file_seek(f, 0);
        file_write(f, header, 4);
    } else if (!read_header(f, h) || !header_usable(h)) {
        debug("savepalette: " + path + " has a bad header (" + header_text(h) + ")");
        close_file(f);
        return;
    }
    // As long as the file's own record size; bytes beyond the 768 of colour are written as zeros.
    std::vector<uint8_t> record(static_cast<size_t>(h.record_size), 0);
    for (int i = 0; i < 256; ++i) {
        record[3 * i] = pal[i].r;
        record[3 * i + 1] = pal[i].g;
        record[3 * i + 2] = pal[i].b;
    }
    int64_t offset = h.header_size + static_cast<int64_t>(n) * h.record_size;
    if (!file_seek(f, offset) || file_write(f, record.data(), h.record_size) != h.record_size)
        debug("savepalette: could not write palette " + std::to_string(n) + " to " + path);
    close_file(f);
}

void convert_mas_palettes() {
    MasterPalette pal{};
    loadpalette(pal, gen[genMasterPal]);
    IntArray six_bit(0, kPaletteBytes - 1);
    for (int i = 0; i < 256; ++i) {
        // Undoes the widening: 255 becomes 63, which loads as 255 again. Other values can shift a
        // little, as 100 becomes 25 and loads as 103.
        six_bit[3 * i] = pal[i].r / 4;
        six_bit[3 * i + 1] = pal[i].g / 4;
        six_bit[3 * i + 2] = pal[i].b / 4;
    }
    // The length is in bytes, two for each of the 768 values, so 1536.
    save_bsave_array(lumpbase + ".mas", six_bit, kPaletteBytes * 2);
}

void load_default_master_palette(MasterPalette& pal) {
    // Built on the first call and kept; later calls only copy it.
    static const MasterPalette table = build_default_palette();
    pal = table;
}
