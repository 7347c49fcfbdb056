// generaldata.cpp - the general game data lump. Input: the lump. A lump that
// is no array file ends the program, which is its proper answer.
#include "foundation/gamestate.h"
#include "gamedata/generaldata.h"
#include "support/fuzzharness.h"

FUZZ_TARGET(data, size) {
    const std::string path =
        fuzz_write_file(lumpbase + ".gen", std::string_view(reinterpret_cast<const char*>(data), size));
    clear_gen();
    load_gen(path);
    save_gen(fuzz_scratch_folder() + "again.gen");
    clear_gen();
}

FUZZ_SEEDS(seeds) {
    clear_gen();
    gen[genMaxMap] = 3;
    gen[genMaxHero] = 7;
    gen[genNumElements] = 16;
    gen[genVersion] = 18;
    gen[genStartMap] = 1;
    save_gen(lumpbase + ".gen");
    seeds.add("written", fuzz_read_file(lumpbase + ".gen"));
    clear_gen();
    fuzz_reset();
}
