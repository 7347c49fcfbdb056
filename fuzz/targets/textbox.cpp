// textbox.cpp - text boxes read from the game's text-box lump with the
// stored record size and the game's counts. Input: the box number (a word),
// gen's words, binsize.bin, then the lump.
#include "foundation/gamestate.h"
#include "gamedata/textboxes.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 4);
    FuzzReader params{parts[0]};
    const int n = params.take_word();
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    fuzz_write_file(lumpbase + ".say", parts[3]);
    TextBox box;
    LoadTextBox(box, n);
    textbox_height(box);
    LoadTextBox(box, 1);
    textbox_height(box);
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genMaxTextbox, 3}, {genMaxMenu, 2}});
    TextBox box;
    box.text[0] = "Hello there.";
    box.text[7] = "The last line";
    box.choice_enabled = true;
    box.choice = {"Yes", "No"};
    box.choice_tag = {5, -6};
    box.shrink = 2;
    box.after = -4;
    box.portrait_type = 1;
    box.menu = 1;
    SaveTextBox(box, 1);
    box.shrink = -1;
    box.text[3] = "   ";
    SaveTextBox(box, 3);
    seeds.add("two_boxes", fuzz_join_parts({fuzz_words({3}), fuzz_gen_words(), fuzz_binsize_bytes(),
                                            fuzz_read_file(lumpbase + ".say")}));
    fuzz_reset();
}
