// paletterecord.cpp - 16-colour palettes of the game's palette lump read
// into integer arrays, in both stored forms. Input: the slot, palette
// number and sprite set (words), the lump, then a default-palette file. The
// older form without its marker ends the program, as any bad array file does.
#include "foundation/arrayfiles.h"
#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "gamedata/paletterecords.h"
#include "presentation/palette16.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 3);
    FuzzReader params{parts[0]};
    const int slot = params.take_byte() % 8;
    const int num = params.take_word();
    const int sprset = params.take_word();
    fuzz_write_file(lumpbase + ".pal", parts[1]);
    fuzz_write_file(workingdir + "/defpal2.bin", parts[2]);
    IntArray pals(0, 7);
    load_palette16_record(pals, slot, num, 2, sprset);
    load_palette16_record(pals, 0, -1, 2, sprset);
}

FUZZ_SEEDS(seeds) {
    IntArray defaults(0, 3);
    for (int i = 0; i <= 3; ++i) defaults[i] = 3 - i;
    save_default_pals(2, defaults, 3);
    const std::string defpal = fuzz_read_file(workingdir + "/defpal2.bin");
    // The headered form, grown by our writer palette by palette.
    std::vector<int> header = {4444, 0, 0, 0, 0, 0, 0, 0};
    fuzz_write_file(lumpbase + ".pal", fuzz_words(header) + std::string(16, '\0'));
    IntArray pals(0, 7);
    for (int p = 0; p < 4; ++p) {
        for (int w = 0; w < 8; ++w) pals[w] = (p * 16 + 2 * w) | (p * 16 + 2 * w + 1) << 8;
        save_palette16_record(pals, 0, p);
    }
    seeds.add("headered", fuzz_join_parts({std::string("\1\2\0\0\0", 5), fuzz_read_file(lumpbase + ".pal"), defpal}));
    IntArray old(0, 31);
    for (int i = 0; i <= 31; ++i) old[i] = i * 771;
    save_bsave_array(lumpbase + ".pal", old, 64);
    seeds.add("array_form", fuzz_join_parts({std::string("\0\3\0\1\0", 5), fuzz_read_file(lumpbase + ".pal"), defpal}));
    fuzz_reset();
}
