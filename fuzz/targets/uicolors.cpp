// uicolors.cpp - the UI colour tables of the master palettes, with the
// record size the game stores. Input: the palette number (a word), gen's
// words, binsize.bin, then "uicolors.bin".
#include "foundation/gamestate.h"
#include "gamedata/uicolors.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const FuzzRecordInput in = fuzz_record_input(data, size, 1);
    const int p = in.record;
    fuzz_write_file(workingdir + "/uicolors.bin", in.lumps[0]);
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
    seeds.add("two_tables", fuzz_record_seed(1, {fuzz_read_file(workingdir + "/uicolors.bin")}));
    fuzz_reset();
}
