// formation.cpp - battle formations, their working copy and the formation
// sets, and the enemy list a formation shows. Input: the formation number
// (a word), gen's words, binsize.bin, the formation lump, the working copy,
// then the formation-set lump.
#include "foundation/gamestate.h"
#include "gamedata/formations.h"
#include "gamedata/recordnames.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 6);
    FuzzReader params{parts[0]};
    const int n = params.take_word();
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    const std::string lump = fuzz_write_file(lumpbase + ".for", parts[3]);
    fuzz_write_file(tmpdir + "for.tmp", parts[4]);
    fuzz_write_file(lumpbase + ".efs", parts[5]);
    Formation form;
    LoadFormation(form, lump, n);
    formation_enemy_list(form);
    Formation working;
    LoadWorkingFormation(working, n);
    FormationSet set;
    LoadFormationSet(set, n);
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genMaxFormation, 2}});
    Formation form;
    form.slots[0] = {1, 20, 30};
    form.slots[3] = {1, 80, 30};
    form.slots[5] = {4, 150, 60};
    form.music = 2;
    form.backdrop_frames = 3;
    SaveFormation(form, lumpbase + ".for", 1);
    SaveWorkingFormation(form, 1);
    FormationSet set;
    set.frequency = 20;
    set.formations[0] = 1;
    set.formations[1] = 0;
    SaveFormationSet(set, 1);
    SaveFormationSet(set, 2);
    seeds.add("formations", fuzz_join_parts({fuzz_words({1}), fuzz_gen_words(), fuzz_binsize_bytes(),
                                             fuzz_read_file(lumpbase + ".for"), fuzz_read_file(tmpdir + "for.tmp"),
                                             fuzz_read_file(lumpbase + ".efs")}));
    fuzz_reset();
}
