// livepreviewfixture.cpp
#include "support/livepreviewfixture.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/editorchannel.h"
#include "field/fieldhooks.h"
#include "field/livereload.h"
#include "field/mapentry.h"
#include "field/maploading.h"
#include "field/mapview.h"
#include "field/playeroptions.h"
#include "field/runstate.h"
#include "foundation/channels.h"
#include "foundation/gamestate.h"
#include "foundation/services.h"
#include "foundation/typedvectors.h"
#include "gamedata/binsize.h"
#include "gamedata/tilemaps.h"
#include "presentation/palette16.h"
#include "support/fieldstate.h"
#include "support/maplumps.h"
#include "support/recordlumps.h"

namespace {

constexpr int kTilesets = 3;
constexpr int kWide0 = 20, kHigh0 = 12, kLayers0 = 2;
constexpr int kWide1 = 16, kHigh1 = 10;

// The modes of lump_reloading as they were before the test; TearDown puts them back, since that
// table is global and outlives the fixture.
std::array<int32_t, kLumpReloadParts> start_modes;

}  // namespace

void LivePreviewTest::SetUp() {
    DialogTest::SetUp();
    for (size_t i = 0; i < lump_reloading.size(); ++i) start_modes[i] = lump_reloading[i].mode;
    game = make_test_game(tmp.path());
    // The slash at the end matters, as run_file joins names straight on. A folder of its own keeps
    // the game's lumps, which lie one level up, out of temp_files.
    run_tmp = tmp.path() + "run/";
    std::filesystem::create_directory(run_tmp);
    tmpdir = run_tmp;
    reset_field_state();
    // As the field's start fills it: what readcontrols runs while spawned.
    field_hooks.reload_changed_global_lumps = apply_changed_global_lumps;

    // One word for each index up to gmapAvoidZone, hence the + 1; write_map_record pads the rest
    // of the record with zeros.
    map0_words.assign(size_t(gmapAvoidZone) + 1, 0);
    map0_words[gmapNPCStateMode] = 1;
    map0_words[gmapTileStateMode] = 1;
    std::vector<int> map1_words(size_t(gmapAvoidZone) + 1, 0);
    map1_words[gmapNPCStateMode] = 2;
    map1_words[gmapTileStateMode] = 2;
    write_map_record(0, map0_words, getbinsize(binMAP));
    write_map_record(1, map1_words, getbinsize(binMAP));
    RecordBytes names = map_name_records(2);
    map_name(names, 0, "Lighthouse");
    map_name(names, 1, "Cove");
    write_map_names(game, names);

    tiles0 = tile_pattern(kWide0, kHigh0, kLayers0, 0);
    write_map_tilemap(0, "t", kWide0, kHigh0, tiles0);
    // Seed 1 sets this map's tiles apart from map 0's: the first byte is 14 here and 1 there.
    write_map_tilemap(1, "t", kWide1, kHigh1, tile_pattern(kWide1, kHigh1, 1, 1));
    write_map_tilemap(0, "p", kWide0, kHigh0, std::string(size_t(kWide0 * kHigh0), '\0'));
    write_map_tilemap(1, "p", kWide1, kHigh1, std::string(size_t(kWide1 * kHigh1), '\0'));
    write_map_tilemap(0, "e", kWide0, kHigh0, std::string(size_t(kWide0 * kHigh0), '\1'));
    write_map_tilemap(1, "e", kWide1, kHigh1, std::string(size_t(kWide1 * kHigh1), '\1'));
    for (int map = 0; map < 2; ++map) {
        write_map_npc_definitions(map, {{0, -1}, {0, -1}, {0, -1}}, getbinsize(binN));
        // The fields are index, x, y, id, direction and frame. y is stored one more than the row,
        // so the first NPC stands in column 2, row 2.
        write_map_npc_locations_legacy(map, {{0, 2, 3, 1, 2, 0}, {1, 4, 5, 2, 2, 0}, {2, 6, 7, 3, 2, 0}});
        write_dox_record(map, {{0, 5, 6, 1}});
    }
    write_tilesets(kTilesets);
    write_field_sprites();  // the map frame under the menu
    // The highest tileset number, so three tilesets give 2.
    gen[genMaxTile] = kTilesets - 1;
    gen[genStartMap] = 0;
}

void LivePreviewTest::TearDown() {
    field_hooks.reload_changed_global_lumps = nullptr;
    // The player's end of the channel closes before the editor that holds the other end is
    // destroyed below.
    channel_close(&master_channel);
    running_as_slave = false;
    master_pump_busy = false;
    array_free(&changed_lumps);
    editor.reset();
    current_song = -1;
    for (size_t i = 0; i < lump_reloading.size(); ++i) lump_reloading[i].mode = start_modes[i];
    reset_field_state();
    delete_all_walkabout_slices();
    palette16_empty_cache();  // the walkabouts the map frame drew
    reset_field_hooks();
    tmpdir.clear();
    DialogTest::TearDown();
}

// The editor must exist before the option is set, as the option is given its path, and take_player
// comes last because there is no connection to take earlier. A failed ASSERT leaves only this
// function, so the calling test goes on unless it checks for a fatal failure.
void LivePreviewTest::spawn() {
    editor = std::make_unique<StandInEditor>(tmp.file("editor.sock"));
    ASSERT_EQ(player_setoption("slave", editor->path), 2);
    ASSERT_TRUE(running_as_slave);
    ASSERT_TRUE(editor->take_player());
}

void LivePreviewTest::enter_start_map() {
    init_hero_walkabouts();
    prepare_map(false, false);
}

void LivePreviewTest::editor_changed(const std::vector<std::string>& names) {
    // All the lines go out before the single reload, so several names are handled as one batch.
    // The lumps must already be rewritten by then.
    for (const std::string& name : names) editor->send_line("M " + name);
    reload_changed_map_lumps();
}

std::string LivePreviewTest::tiles0_with(int index, char tile) const {
    // Starts from the first tiles each time, so changes from separate calls do not add up. Layer 0
    // has 20 * 12 = 240 tiles; an index from 240 to 479 would land in layer 1.
    std::string t = tiles0;
    t[size_t(index)] = tile;
    return t;
}

void LivePreviewTest::write_tiles0(const std::string& tiles) { write_map_tilemap(0, "t", kWide0, kHigh0, tiles); }

void LivePreviewTest::set_map0_word(int word, int value) {
    // The change stays in map0_words, so later calls build on it. The list is not grown here: word
    // must lie between 0 and gmapAvoidZone.
    map0_words[size_t(word)] = value;
    write_map_record(0, map0_words, getbinsize(binMAP));
}

std::vector<std::string> LivePreviewTest::temp_files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(run_tmp)) out.push_back(e.path().filename().string());
    // A directory is listed in no set order, so sorting is what lets tests compare the list.
    std::sort(out.begin(), out.end());
    return out;
}
