// lumpfile.cpp - lumped files as the unpacker, the single-lump extractor and
// islumpfile read them. Input: the lumped file, then a name filter.
#include "foundation/boundedarray.h"
#include "foundation/lumpfiles.h"
#include "support/fuzzharness.h"
#include "support/lumpbuilder.h"

FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 2);
    const std::string game = fuzz_write_file(fuzz_scratch_folder() + "game.rpg", parts[0]);
    const std::string filter(parts[1].substr(0, 64));
    unlump_all(game, fuzz_game_folder(), true);
    unlumpfile(game, filter, fuzz_tmp_folder(), true);
    extract_lump(game, "archinym.lmp", fuzz_tmp_folder(), false);
    islumpfile(game, filter);
    islumpfile(game, "*");
}

FUZZ_SEEDS(seeds) {
    // Packed by the program's own packer.
    const std::string folder = fuzz_scratch_folder();
    fuzz_write_file(folder + "archinym.lmp", "fuzzgame\r\nversion\r\n");
    fuzz_write_file(folder + "fuzzgame.gen", std::string(1007, '\0'));
    fuzz_write_file(folder + "browse.txt", "A game");
    fuzz_write_file(folder + "empty.bin", "");
    StrArray files(0, 3);
    files[0] = "archinym.lmp";
    files[1] = "fuzzgame.gen";
    files[2] = "browse.txt";
    files[3] = "empty.bin";
    lumpfiles(files, folder + "packed.rpg", folder);
    seeds.add("packed", fuzz_join_parts({fuzz_read_file(folder + "packed.rpg"), "*.gen"}));
    seeds.add("single", fuzz_join_parts({fuzz_read_file(folder + "packed.rpg"), "browse.txt"}));
    fuzz_reset();
    // Built by hand: the longest name, a name with a space, a size past the end.
    seeds.add("longname", lump_entry(std::string(50, 'a'), "x") + lump_entry("with space.txt", "yz"));
    seeds.add("cutshort", lump_entry("a.txt", "abc") + lump_entry_sized("b.txt", 1000, "short"));
}
