// browseinfo.cpp - the game's long name and about line ("browse.txt") and
// its distribution information ("distrib.reld"). Input: browse.txt, then
// distrib.reld.
#include "foundation/gamestate.h"
#include "gamedata/browseinfo.h"
#include "support/fuzzharness.h"

// Writes both parts to the working folder, points gamefile at a name in it, then calls the text
// getters and the distribution loader. The seed goes the other way: the setters and the saver run
// first, and their files are joined in the same order.
FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 2);
    fuzz_write_file(workingdir + "/browse.txt", parts[0]);
    fuzz_write_file(workingdir + "/distrib.reld", parts[1]);
    gamefile = workingdir + "/fuzz.rpg";
    get_browse_long_name();
    get_browse_about();
    browse_or_default("Untitled");
    DistribState state;
    load_distrib_state_file(state);
}

FUZZ_SEEDS(seeds) {
    gamefile = workingdir + "/fuzz.rpg";
    // The space ends the hex escape; an A directly after \xa9 would count as another digit.
    set_browse_long_name("A Long Name For \xa9 A Game");
    set_browse_about("About it");
    DistribState state;
    state.pkgname = "fuzzgame";
    state.gamename = "Fuzz Game";
    state.author = "Somebody";
    state.description = "Line one\nline two";
    state.copyright_year = "2024";
    save_distrib_state_file(state);
    seeds.add("both", fuzz_join_parts({fuzz_read_file(workingdir + "/browse.txt"), fuzz_read_file(workingdir + "/distrib.reld")}));
    fuzz_reset();
}
