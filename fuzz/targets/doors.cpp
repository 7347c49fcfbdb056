// doors.cpp - a map's doors (one record of the game's door lump) and its
// door links. Input: the map number (a word), the door lump, then the links.
#include <array>

#include "gamedata/doors.h"
#include "support/fuzzharness.h"

// Writes the door lump and the links to scratch files, then loads the chosen map's doors, record 0
// and the links into fixed-size arrays. The seeds are made by the matching save functions and
// joined in the order the target splits them.
FUZZ_TARGET(data, size) {
    const auto parts = fuzz_parts(data, size, 3);
    FuzzReader params{parts[0]};
    const int map = params.take_word();
    const std::string dox = fuzz_write_file(fuzz_scratch_folder() + "game.dox", parts[1]);
    const std::string links = fuzz_write_file(fuzz_scratch_folder() + "map.d00", parts[2]);
    std::array<Door, kMapDoors> map_doors{};
    LoadDoors(dox, map_doors, map);
    // Reuses the array, so this load starts from whatever the previous one left there.
    LoadDoors(dox, map_doors, 0);
    std::array<DoorLink, kMapDoorLinks> map_links{};
    LoadDoorLinks(links, map_links);
}

FUZZ_SEEDS(seeds) {
    std::array<Door, kMapDoors> map_doors{};
    map_doors[0] = {3, 4, 1};
    map_doors[99] = {10, 11, 1};
    const std::string scratch = fuzz_scratch_folder();
    SaveDoors(scratch + "seed.dox", map_doors, 0);
    // Saved as records 0 and 2 of one file; the first seed asks for map 2, the second for map 0.
    SaveDoors(scratch + "seed.dox", map_doors, 2);
    std::array<DoorLink, kMapDoorLinks> map_links{};
    map_links[0] = {0, 1, 2, 5, -6};
    map_links[199] = {99, 0, 0, 0, 0};
    SaveDoorLinks(scratch + "seed.d00", map_links);
    seeds.add("written", fuzz_join_parts({fuzz_words({2}), fuzz_read_file(scratch + "seed.dox"),
                                          fuzz_read_file(scratch + "seed.d00")}));
    // Only the links file is rewritten here, so both seeds carry the same door lump.
    SaveDoorLinks(scratch + "seed.d00", map_links, false);
    seeds.add("no_header", fuzz_join_parts({fuzz_words({0}), fuzz_read_file(scratch + "seed.dox"),
                                            fuzz_read_file(scratch + "seed.d00")}));
    fuzz_reset();
}
