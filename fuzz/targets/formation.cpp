// formation.cpp - battle formations, their working copy and the formation
// sets, and the enemy list a formation shows. Input: the formation number
// (a word), gen's words, binsize.bin, the formation lump, the working copy,
// then the formation-set lump.
#include "foundation/gamestate.h"
#include "gamedata/formations.h"
#include "gamedata/recordnames.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const FuzzRecordInput in = fuzz_record_input(data, size, 3);
    const int n = in.record;
    const std::string lump = fuzz_write_file(lumpbase + ".for", in.lumps[0]);
    fuzz_write_file(tmpdir + "for.tmp", in.lumps[1]);
    fuzz_write_file(lumpbase + ".efs", in.lumps[2]);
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
    seeds.add("formations", fuzz_record_seed(1, {fuzz_read_file(lumpbase + ".for"), fuzz_read_file(tmpdir + "for.tmp"),
                                                 fuzz_read_file(lumpbase + ".efs")}));
    fuzz_reset();
}
