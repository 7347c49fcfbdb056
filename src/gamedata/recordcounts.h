// recordcounts.h - making the general data's record counts agree with the
// lumps the game holds: the definition lumps, the sprite sets, the attacks
// and the maps
#pragma once
#include <cstdint>
#include <string>

// Corrects one count word from the length of a lump of record_size-byte
// records behind header bytes (a negative header counts records the lump
// does not store). The word holds the number of records - 1 - offset:
// offset 0 makes it the highest record number, -1 the number of records.
// A missing lump is only logged; an empty one is logged as an error and
// leaves one record. A length that is not a whole number of records is
// padded with zero bytes, never cut. Lengths are 64-bit.
void fix_record_count(int32_t& count, int32_t record_size, const std::string& path,
                      const std::string& description, int32_t header, int32_t offset);
// The count of one sprite type's sets (types 0..8, from sprite_types) in
// its ".pt" lump.
void fix_sprite_record_count(int sprite_type);

// The last map numbered up from 0 that has at least one of its six lumps
// (tilemap, passmap, foemap, NPC locations, NPC definitions, door links);
// -1 when map 0 has none. With show_missing every missing lump of a map that
// has some is shown on the (non-fatal) error screen: "map 4 door links is missing!".
int find_last_map(bool show_missing);
// Sets gen(genMaxMap) by find_last_map, showing missing lumps. A game
// without map 0 ends the program: "Game has no maps!".
void check_map_lumps();

// The upgrade's step for the counts: the sprite sets, the twelve definition
// lumps, the attacks (raised to the ".dt6" lump's length, never lowered),
// then the maps.
void upgrade_record_counts();
