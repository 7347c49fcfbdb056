// palette16.cpp - 16-colour palettes read through the shared cache, and the
// default-palette files of the sprite types. Input: the palette number and
// sprite set (words), the palette lump, then a default-palette file.
#include "foundation/arrayfiles.h"
#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "presentation/palette16.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 3);
    FuzzReader params{parts[0]};
    const int num = params.take_word();
    const int sprset = params.take_word();
    const std::string lump = fuzz_write_file(lumpbase + ".pal", parts[1]);
    fuzz_write_file(workingdir + "/defpal4.bin", parts[2]);

    palette16_init_cache();
    Palette16* direct = palette16_load_file(lump, num, 4, sprset);
    Palette16* by_default = palette16_load_file(lump, -1, 4, sprset);
    Palette16* again = palette16_load(num, 4, sprset);
    palette16_reload(lump, num);
    palette16_unload(&direct);
    palette16_unload(&by_default);
    palette16_unload(&again);
    IntArray pals;
    read_default_pals(4, pals, 40);
    decode_default_pal(-1, 4, sprset);
    palette16_empty_cache();
}

FUZZ_SEEDS(seeds) {
    // The headered lump: record 0 is the header (4444, the last palette).
    std::vector<int> words = {4444, 2, 0, 0, 0, 0, 0, 0};
    for (int p = 0; p <= 2; ++p)
        for (int w = 0; w < 8; ++w) words.push_back((p * 16 + 2 * w) | (p * 16 + 2 * w + 1) << 8);
    IntArray defaults(0, 5);
    for (int i = 0; i <= 5; ++i) defaults[i] = i % 3;
    save_default_pals(4, defaults, 5);
    const std::string defpal = fuzz_read_file(workingdir + "/defpal4.bin");
    seeds.add("headered", fuzz_join_parts({fuzz_words({1, 2}), fuzz_words(words), defpal}));
    // The older form: an array file of palettes.
    IntArray old(0, 23);
    for (int i = 0; i <= 23; ++i) old[i] = i * 257;
    save_bsave_array(lumpbase + ".pal", old, 48);
    seeds.add("array_form", fuzz_join_parts({fuzz_words({0, -1}), fuzz_read_file(lumpbase + ".pal"), defpal}));
    fuzz_reset();
}
