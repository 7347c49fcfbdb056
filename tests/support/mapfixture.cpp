// mapfixture.cpp
#include "support/mapfixture.h"

#include <algorithm>
#include <filesystem>

#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/tilemaps.h"
#include "support/maplumps.h"
#include "support/recordlumps.h"

namespace {

// Plans two small maps as plain data and writes them out as the lumps of a game. test_map_plans
// holds the sizes, words and names, and write_test_maps turns each plan into files. MapTest keeps
// the plans in maps, so that set_map_word and tiles_of work from the same data that was written.
// SetUp runs the base class first, because the game it writes into has to exist.
std::vector<int> map_words(std::initializer_list<std::pair<int, int>> set) {
    std::vector<int> words(size_t(gmapAvoidZone) + 1, 0);
    for (auto [w, v] : set) words[size_t(w)] = v;
    return words;
}

}  // namespace

std::vector<TestMapLayout> test_map_plans() {
    return {
        {20, 12, 2,
         map_words({{gmapNameDisplay, 30}, {gmapAutorunScript, 5}, {gmapAutorunArg, 7}, {gmapNPCStateMode, 1},
                    {gmapTileStateMode, 1}, {gmapLayersBelowWalkabouts, 0}}),
         "Start Town"},
        {16, 10, 1, map_words({{gmapNPCStateMode, 2}, {gmapTileStateMode, 2}, {gmapLayersBelowWalkabouts, 1}}),
         "Harbour"},
    };
}

void write_test_maps(const TestGame& game, const std::vector<TestMapLayout>& maps) {
    RecordBytes names = map_name_records(int(maps.size()));
    for (size_t m = 0; m < maps.size(); ++m) {
        const TestMapLayout& plan = maps[m];
        const int map = int(m);
        write_map_record(map, plan.words, getbinsize(binMAP));
        map_name(names, map, plan.name);
        // The map number is the seed, so the two maps differ in their tiles; tiles_of must pass
        // the same seed to match the lump.
        write_map_tilemap(map, "t", plan.wide, plan.high, tile_pattern(plan.wide, plan.high, plan.layers, map));
        write_map_tilemap(map, "p", plan.wide, plan.high, std::string(size_t(plan.wide * plan.high), '\0'));
        write_map_tilemap(map, "e", plan.wide, plan.high, std::string(size_t(plan.wide * plan.high), '\1'));
        // Word 9 of definition 2 is the tag, 40, that must be on for the NPC to show; the zeros
        // before it only fill words 2 to 8.
        std::vector<std::vector<int>> defs = {{1, -1}, {2, -1}, {3, -1, 0, 0, 0, 0, 0, 0, 0, 40}};
        write_map_npc_definitions(map, defs, getbinsize(binN));
        // The fourth number is the definition plus one, so ids 1, 2 and 3 mean definitions 0, 1
        // and 2.
        write_map_npc_locations_legacy(map, {{0, 2, 3, 1, 2, 0}, {1, 4, 5, 2, 2, 0}, {2, 6, 7, 3, 2, 0}});
        write_dox_record(map, {{0, 5, 6, 1}});
    }
    write_map_names(game, names);
    write_tilesets(kTestTilesets);
    gen[genMaxTile] = kTestTilesets - 1;
    gen[genStartMap] = 0;
}

void MapTest::SetUp() {
    FieldTest::SetUp();
    run_tmp = tmp.path() + "run/";
    std::filesystem::create_directory(run_tmp);
    tmpdir = run_tmp;
    maps = test_map_plans();
    write_test_maps(game, maps);
}

void MapTest::TearDown() {
    // tmpdir is global, so it must not keep pointing into this test's folder once the test is
    // over.
    tmpdir.clear();
    FieldTest::TearDown();
}

void MapTest::set_map_word(int map, int word, int value) {
    std::vector<int>& words = maps[size_t(map)].words;
    // Grows the list with zeros, so a word past gmapAvoidZone can be set too; write_map_record
    // drops any that do not fit the record.
    if (words.size() <= size_t(word)) words.resize(size_t(word) + 1, 0);
    words[size_t(word)] = value;
    write_map_record(map, words, getbinsize(binMAP));
}

std::vector<std::string> MapTest::temp_files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(run_tmp)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string MapTest::tiles_of(int map) const {
    // Worked out from the plan and not read from disk, so it still gives the first tiles after a
    // test has rewritten the lump.
    const TestMapLayout& plan = maps[size_t(map)];
    return tile_pattern(plan.wide, plan.high, plan.layers, map);
}
