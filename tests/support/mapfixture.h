// mapfixture.h - a game of two small maps for tests of map loading and map
// entry, its lumps written byte by byte, and a temporary folder for the
// map state files
//
// Map 0 "Start Town": 20 x 12 tiles, 2 layers, both state modes 1, word 31
// stored 0, autorun script 5 with argument 7, the name shown 30 ticks; three
// NPCs (instances 0, 1, 2 of definitions 0, 1, 2), definition 2 shown only
// while tag 40 is on. Map 1 "Harbour": 16 x 10, 1 layer, both state modes 2.
// Neither has a zone lump. The game has tilesets 0-4 (write_tilesets).
#pragma once
#include <string>
#include <vector>

#include "support/fieldstate.h"

constexpr int kTestTilesets = 5;

// Map words as the fixture writes them; tests patch them with set_map_word.
struct TestMapLayout {
    int wide, high, layers;
    std::vector<int> words;  // the ".map" record, from word 0
    std::string name;
};

// The two maps above, as the fixture plans them.
std::vector<TestMapLayout> test_map_plans();
// Writes the planned maps into the game (records, names, tile, wall and
// foe layers, NPCs, doors) and the tilesets; gen's tileset count follows.
void write_test_maps(const TestGame& game, const std::vector<TestMapLayout>& maps);

class MapTest : public FieldTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Rewrites one word of a map's ".map" record.
    void set_map_word(int map, int word, int value);
    // The names in the temporary folder, sorted.
    std::vector<std::string> temp_files() const;
    std::string tiles_of(int map) const;  // the "t" lump's tile bytes
    std::vector<TestMapLayout> maps;
    std::string run_tmp;  // tmpdir
};
