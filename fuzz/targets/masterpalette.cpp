// masterpalette.cpp - the master palettes: "palettes.bin" and, in games
// without it, the old single-palette lump. Input: a byte choosing the form,
// the palette number (a word), then the file. A game without either form
// ends the program, which is its proper answer.
#include "foundation/gamestate.h"
#include "presentation/masterpalettes.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    FuzzReader in{std::string_view(reinterpret_cast<const char*>(data), size)};
    const bool old_lump = in.take_byte() & 1;
    const int n = in.take_word();
    fuzz_write_file(old_lump ? lumpbase + ".mas" : palettes_bin_path(), in.rest);
    MasterPalette pal;
    load_default_master_palette(pal);
    loadpalette(pal, n);
    loadpalette(pal, 0);
}

FUZZ_SEEDS(seeds) {
    MasterPalette pal;
    load_default_master_palette(pal);
    savepalette(pal, 0);
    for (RGBcolor& c : pal) c.r = static_cast<uint8_t>(255 - c.r);
    savepalette(pal, 2);
    seeds.add("palettes_bin", std::string("\0\2\0", 3) + fuzz_read_file(palettes_bin_path()));
    fuzz_reset();
    // The old lump, as our converter writes it from palettes.bin's palette.
    savepalette(pal, 0);
    gen[genMasterPal] = 0;
    convert_mas_palettes();
    seeds.add("old_lump", std::string("\1\0\0", 3) + fuzz_read_file(lumpbase + ".mas"));
    fuzz_reset();
}
