// attack.cpp - attack definitions joined from their two lumps and decoded
// with the game's element count. Input: the attack number (a word), gen's
// words, binsize.bin, the first-half lump, then "attack.bin".
#include "foundation/boundedarray.h"
#include "foundation/gamestate.h"
#include "gamedata/attacks.h"
#include "gamedata/recordnames.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const FuzzRecordInput in = fuzz_record_input(data, size, 2);
    const int n = in.record;
    fuzz_write_file(lumpbase + ".dt6", in.lumps[0]);
    fuzz_write_file(workingdir + "/attack.bin", in.lumps[1]);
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
    seeds.add("two_attacks",
              fuzz_record_seed(1, {fuzz_read_file(lumpbase + ".dt6"), fuzz_read_file(workingdir + "/attack.bin")}));
    fuzz_reset();
}
