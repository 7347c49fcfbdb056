// paletterecords.cpp
#include "gamedata/paletterecords.h"

#include <algorithm>

#include "foundation/arrayfiles.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/gamestate.h"
#include "foundation/paths.h"
#include "gamedata/lumpnames.h"
#include "presentation/palette16.h"

namespace {

constexpr int kHeaderMagic = 4444;
constexpr int kPaletteBytes = 16;
constexpr int kPaletteWords = 8;
constexpr int kArrayFileWords = 32768;  // the most an array file's 16-bit length allows
constexpr int kMaxPalette = 65535;      // the header keeps the last number in 16 bits

std::string pal_lump() { return lump_path_anycase(lumpbase + ".pal"); }

// The header's last palette number, or -1 when the lump is not headered.
int headered_last(File* f) {
    uint8_t head[4] = {};
    if (!f || !file_seek(f, 0) || file_read(f, head, 4) < 2 || (head[0] | head[1] << 8) != kHeaderMagic) return -1;
    return head[2] | head[3] << 8;
}

bool slot_ok(int k, const char* who) {
    if (k >= 0 && int64_t(k) * kPaletteWords + kPaletteWords - 1 <= INT32_MAX) return true;
    debug(std::string(who) + ": invalid palette slot " + std::to_string(k));
    return false;
}

}  // namespace

void load_palette16_record(IntArray& pals, int k, int n, int sprtype, int sprset) {
    if (!slot_ok(k, "load_palette16_record")) return;
    const int first = k * kPaletteWords;
    if (pals.ubound() < first + kPaletteWords - 1) pals.redim(std::min(pals.lbound(), first), first + kPaletteWords - 1);
    uint8_t colours[kPaletteBytes] = {};
    if (n == -1 && sprset >= 0) n = read_default_pal(sprtype, sprset);

    const std::string path = pal_lump();
    File* f = open_file(path, ACCESS_READ);
    const int last = headered_last(f);
    if (last >= 0) {
        if (n >= 0 && n <= last && file_seek(f, int64_t(n + 1) * kPaletteBytes))
            file_read(f, colours, kPaletteBytes);  // bytes past the end stay 0
        close_file(f);
    } else {
        close_file(f);
        IntArray words(0, kArrayFileWords - 1);
        load_bsave_array(path, words, "16-color palettes missing from " + gamefile);
        if (n >= 0 && int64_t(n) * kPaletteWords + kPaletteWords - 1 <= words.ubound())
            for (int w = 0; w < kPaletteWords; ++w) {
                const uint32_t v = uint32_t(words[n * kPaletteWords + w]);
                colours[2 * w] = uint8_t(v & 0xFF);
                colours[2 * w + 1] = uint8_t((v >> 8) & 0xFF);
            }
    }
    for (int w = 0; w < kPaletteWords; ++w) pals[first + w] = colours[2 * w] | colours[2 * w + 1] << 8;
}

void save_palette16_record(const IntArray& pals, int k, int n) {
    if (!slot_ok(k, "save_palette16_record")) return;
    if (n < 0 || n > kMaxPalette) {
        // Palette -1 would be the header itself.
        debug("save_palette16_record: invalid palette " + std::to_string(n));
        return;
    }
    const std::string path = pal_lump();
    File* f = open_file(path, ACCESS_READ_WRITE);
    const int last = headered_last(f);
    if (last < 0) {
        close_file(f);
        debug("Did not save 16-color palette: file appears corrupt");
        return;
    }
    const int64_t at = int64_t(n + 1) * kPaletteBytes;
    uint8_t colours[kPaletteBytes];
    for (int w = 0; w < kPaletteWords; ++w) {
        const int e = k * kPaletteWords + w;
        const uint32_t v = e >= pals.lbound() && e <= pals.ubound() ? uint32_t(pals[e]) : 0;
        colours[2 * w] = uint8_t(v & 0xFF);
        colours[2 * w + 1] = uint8_t((v >> 8) & 0xFF);
    }
    bool ok = true;
    if (n > last) {
        extend_file(f, at);  // zero palettes up to n
        const uint8_t new_last[2] = {uint8_t(n & 0xFF), uint8_t(n >> 8)};
        ok = file_seek(f, 2) && file_write(f, new_last, 2) == 2;
    }
    ok = ok && file_seek(f, at) && file_write(f, colours, kPaletteBytes) == kPaletteBytes;
    close_file(f);
    if (!ok) {
        debug("save_palette16_record: could not write palette " + std::to_string(n) + " to " + path);
        return;
    }
    palette16_reload(path, n);
}
