// enemy.cpp - enemy definitions from the game's enemy lump and from its
// working copy, decoded with the game's element count. Input: the enemy
// number (a word), gen's words, binsize.bin, the lump, then the working copy.
#include "foundation/gamestate.h"
#include "gamedata/enemies.h"
#include "gamedata/recordnames.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 5);
    FuzzReader params{parts[0]};
    const int n = params.take_word();
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    fuzz_write_file(lumpbase + ".dt1", parts[3]);
    fuzz_write_file(tmpdir + "dt1.tmp", parts[4]);
    EnemyDef enemy;
    load_enemy_data(enemy, n, false);
    EnemyDef working;
    load_enemy_data(working, n, true);
    read_enemy_name(n);
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genMaxEnemy, 2}});
    EnemyDef enemy;
    enemy.name = "Slime";
    enemy.reward.gold = 12;
    enemy.stat = {30, 0, 5, 5, 1, 1, 1, 1, 0, 0, 1, 0};
    enemy.elementals[1] = 2.0f;
    enemy.spawn.elemental_hit[9] = 3;
    enemy.regular_ai = {1, 2, 0, 0, 0};
    enemy.is_boss = true;
    save_enemy_data(enemy, 1, false);
    save_enemy_data(enemy, 2, true);
    seeds.add("lump_and_copy", fuzz_join_parts({fuzz_words({1}), fuzz_gen_words(), fuzz_binsize_bytes(),
                                                fuzz_read_file(lumpbase + ".dt1"), fuzz_read_file(tmpdir + "dt1.tmp")}));
    fuzz_reset();
}
