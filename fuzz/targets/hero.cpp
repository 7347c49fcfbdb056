// hero.cpp - hero definitions from the game's hero lump and its tree form
// "heroes.reld", and the hand points read straight from the lump. Input:
// the hero number (a word), gen's words, binsize.bin, the lump, then the
// tree document.
#include "foundation/gamestate.h"
#include "gamedata/herodefs.h"
#include "gamedata/herotree.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 5);
    FuzzReader params{parts[0]};
    const int n = params.take_word();
    fuzz_set_gen(parts[1]);
    fuzz_write_binsize(parts[2]);
    fuzz_write_file(lumpbase + ".dt0", parts[3]);
    if (!parts[4].empty()) fuzz_write_file(workingdir + "/heroes.reld", parts[4]);
    HeroDef hero;
    loadherodata(hero, n);
    read_hero_hand_point(n, 1, true);
    HeroDef first;
    loadherodata(first, 0);
}

FUZZ_SEEDS(seeds) {
    fuzz_seed_game({{genMaxHero, 2}});
    HeroDef hero;
    hero.name = "Fuzzhero";
    hero.sprite = 3;
    hero.def_level = 5;
    hero.stats_at_zero = {10, 5, 3, 3, 3, 3, 3, 3, 1, 1, 0, 0};
    hero.stats_at_max = {999, 99, 50, 50, 50, 50, 50, 50, 10, 10, 5, 5};
    hero.spell_lists[0][0] = {4, 3};
    hero.list_name[0] = "Magic";
    hero.elementals[2] = 0.5f;
    hero.hand_pos[1] = {7, -3};
    saveherodata(hero, 1);
    hero.name = "Second";
    saveherodata(hero, 2);
    seeds.add("both_forms", fuzz_join_parts({fuzz_words({1}), fuzz_gen_words(), fuzz_binsize_bytes(),
                                             fuzz_read_file(lumpbase + ".dt0"), fuzz_read_file(workingdir + "/heroes.reld")}));
    seeds.add("lump_only", fuzz_join_parts({fuzz_words({2}), fuzz_gen_words(), fuzz_binsize_bytes(),
                                            fuzz_read_file(lumpbase + ".dt0"), ""}));
    fuzz_reset();
}
