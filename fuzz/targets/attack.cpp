// attack.cpp - attack definitions joined from their two lumps and decoded
// with the game's element count. Input: the attack number (a word), gen's
// words, binsize.bin, the first-half lump, then "attack.bin".
#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "gamedata/attacks.h"
#include "gamedata/recordnames.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 5);
    FuzzReader params{parts[0]};
    const int n = params.take_word();
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    fuzz_write_file(lumpbase + ".dt6", parts[3]);
    fuzz_write_file(workingdir + "/attack.bin", parts[4]);
    AttackData attack;
    LoadAttackData(attack, n);
    IntArray raw;
    LoadAttackRecord(raw, 0);
    read_attack_name(n);
    read_attack_caption(n);
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genMaxAttack, 2}});
    IntArray raw;
    LoadAttackRecord(raw, 1);
    const std::string name = "Firebolt";
    raw[24] = int(name.size());
    for (size_t i = 0; i < name.size(); ++i) raw[26 + int(i)] = name[i];
    raw[0] = 2;
    raw[17] = 3;
    raw[20] = 0x0003;
    raw[313] = 2;
    raw[315] = 4;
    AttackElementFailCond cond{2, 0.5f};
    encode_fail_condition(cond, raw, 121);
    SaveAttackRecord(raw, 1);
    SaveAttackRecord(raw, 2);
    seeds.add("two_attacks", fuzz_join_parts({fuzz_words({1}), fuzz_gen_words(), fuzz_binsize_bytes(),
                                              fuzz_read_file(lumpbase + ".dt6"), fuzz_read_file(workingdir + "/attack.bin")}));
    fuzz_reset();
}
