// uicolors.cpp - the UI colour tables of the master palettes, with the
// record size the game stores. Input: the palette number (a word), gen's
// words, binsize.bin, then "uicolors.bin".
#include "foundation/gamestate.h"
#include "gamedata/uicolors.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 4);
    FuzzReader params{parts[0]};
    const int p = params.take_word();
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    fuzz_write_file(workingdir + "/uicolors.bin", parts[3]);
    UIColorTable colors;
    LoadUIColors(colors, p);
    LoadUIColors(colors, 0);
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genMaxMasterPal, 1}});
    UIColorTable colors;
    DefaultUIColors(colors);
    SaveUIColors(colors, 0);
    OldDefaultUIColors(colors);
    SaveUIColors(colors, 1);
    seeds.add("two_tables", fuzz_join_parts({fuzz_words({1}), fuzz_gen_words(), fuzz_binsize_bytes(),
                                             fuzz_read_file(workingdir + "/uicolors.bin")}));
    fuzz_reset();
}
