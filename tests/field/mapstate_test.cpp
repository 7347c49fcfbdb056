// mapstate_test.cpp - the map state files: their names and bytes, the size
// checks of the tile, wall and zone states, the part sets, and deleting them
#include "field/mapstate.h"

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/mapentry.h"
#include "field/maploading.h"
#include "field/mapview.h"
#include "field/standins.h"
#include "field/tilesetcache.h"
#include "field/walkabouts.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/services.h"
#include "presentation/tilemapdraw.h"
#include "support/mapfixture.h"
#include "support/recordbytes.h"
#include "ui/gameslices.h"
#include "ui/mapslices.h"
#include "ui/slices.h"

namespace {

// Each test starts on a live map 0 that was loaded from its lumps, with no state files yet, since
// the first entry after a reset saves nothing.
class MapState : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        init_hero_walkabouts();
        prepare_map(false, false);  // on map 0
        // The entry itself records calls, which would hide whether a state function made some of
        // its own.
        clear_standin_calls();
    }
    std::string name(const std::string& stem) const { return run_tmp + stem; }
    // A tile file of another map's size where the state of map 0 goes.
    void write_tile_state(const std::string& stem, int wide, int high) {
        // Two layers match map 0, so the size alone makes the file unfit.
        std::vector<TileMap> layers;
        CreateTilemaps(layers, wide, high, 2);
        SaveTilemaps(layers, name(stem));
    }
};

TEST_F(MapState, GeneralDataIsFourLittleEndianBytesPerWord) {
    gmap[gmapMusic] = -1;
    gmap[gmapAutorunScript] = 0x12345;
    savemapstate_gmap(0, "map");
    const std::string bytes = read_test_file(name("map0_map.tmp"));
    ASSERT_EQ(bytes.size(), size_t(gmap.count()) * 4);
    // Word 1 starts at byte 4, and -1 is four FF bytes. Word 7 starts at byte 28, where 0x12345 is
    // written lowest byte first. Saved files depend on this layout, so it must not follow the
    // machine's own.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(bytes.substr(28, 4), std::string("\x45\x23\x01\x00", 4));

    std::string patched = bytes;
    // Word 31 is set to 0 and word 8 to 9 in the file alone, so the values checked below must have
    // been read from it rather than left in gmap.
    patched.replace(31 * 4, 4, std::string(4, '\0'));
    patched.replace(8 * 4, 4, std::string("\x09\x00\x00\x00", 4));
    write_test_file(name("map0_map.tmp"), patched);
    loadmapstate_gmap(0, "map", false);
    EXPECT_EQ(gmap[gmapLayersBelowWalkabouts], 2) << "0 loads as 2";
    EXPECT_EQ(gmap[gmapAutorunArg], 9);
    EXPECT_EQ(gmap[gmapAutorunScript], 0x12345);
    EXPECT_EQ(read_log(), "");
}

TEST_F(MapState, AGeneralDataFileOfAnotherLengthNeverOverruns) {
    const int words = gmap.count();
    struct Case {
        const char* what;
        size_t bytes;
    };
    // The lengths cover a file with 1000 words too many, one of three whole words, one with a word
    // and a half, and one with nothing in it.
    const Case cases[] = {{"longer", size_t(words) * 4 + 4000}, {"shorter", 12}, {"odd", 6}, {"empty", 0}};
    for (const Case& c : cases) {
        std::string bytes(c.bytes, '\0');
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) bytes[i] = 3;
        write_test_file(name("map0_map.tmp"), bytes);
        // The 77 is a leftover that must not survive: a word the file doesn't reach is zeroed
        // instead of keeping the live value.
        gmap[gmapAutorunArg] = 77;
        loadmapstate_gmap(0, "map", false);
        EXPECT_EQ(gmap.count(), words) << c.what;
        // Half words are dropped, so 6 bytes give 6 / 4 = 1 word, and a long file is cut at the
        // size of gmap. With 12 bytes three words are read, which leaves word 8 at 0.
        const size_t read = std::min(c.bytes / 4, size_t(words));
        EXPECT_EQ(gmap[0], read > 0 ? 3 : 0) << c.what;
        EXPECT_EQ(gmap[gmapAutorunArg], read > size_t(gmapAutorunArg) ? 3 : 0) << c.what << ": the rest is 0";
        EXPECT_NE(read_log().find("loadmapstate_gmap(" + name("map0_map.tmp") + "): the saved state is " +
                                  std::to_string(c.bytes) + " bytes"),
                  std::string::npos)
            << c.what;
    }
}

TEST_F(MapState, ATileStateOfAnotherSizeIsReportedAndTheLumpUsed) {
    // The 9 tells the sources apart: it vanishes when the lump is read and stays when nothing is.
    writeblock(maptiles[0], 3, 4, 9);
    write_tile_state("map0_t.tmp", 30, 12);
    loadmapstate_tilemap(0, "map", false);
    const std::string expected = "loadmapstate_tilemap(" + name("map0_t.tmp") +
                                 "): tried to load saved tilemap state which is size 30*12, while the map is size 20*12";
    EXPECT_NE(read_log().find(expected), std::string::npos) << read_log();
    EXPECT_EQ(mapsize.x, 20);
    // Row 4 of a map 20 wide, column 3, is byte 4 * 20 + 3 = 83 of the first layer.
    EXPECT_EQ(readblock(maptiles[0], 3, 4), uint8_t(tiles_of(0)[4 * 20 + 3])) << "from the lump";

    writeblock(maptiles[0], 3, 4, 9);
    // The last argument, true here, forbids falling back to the lump, so a state of the wrong size
    // leaves the live tiles and mapsize as they were.
    loadmapstate_tilemap(0, "map", true);
    EXPECT_EQ(readblock(maptiles[0], 3, 4), 9) << "with dontfallback nothing changes";
    EXPECT_EQ(mapsize.x, 20);
    EXPECT_EQ(maptiles.size(), 2u);
}

TEST_F(MapState, AWallStateOfAnotherSizeIsReportedToo) {
    TileMap walls;
    // One row too few, so the height alone has to trigger the report.
    CreateTilemap(walls, 20, 11, 0);
    SaveTilemap(walls, name("map0_p.tmp"));
    writeblock(passmap, 1, 1, 15);
    loadmapstate_passmap(0, "map", true);
    EXPECT_NE(read_log().find("loadmapstate_passmap(" + name("map0_p.tmp") +
                              "): tried to load saved passmap state which is size 20*11, while the map is size 20*12"),
              std::string::npos);
    EXPECT_EQ(readblock(passmap, 1, 1), 15);
}

TEST_F(MapState, AZoneStateOfAnotherSizeWithoutFallbackGivesAnEmptyZoneMap) {
    ZoneMap other;
    CreateZoneMap(other, 16, 10);
    SetZoneTile(other, 3, 1, 1);
    SaveZoneMap(other, name("map0_z.tmp"));
    DeleteZoneMap(other);
    // A live zone is set so that the result can be told from keeping what was there. Unlike tiles
    // and walls, zones are emptied when the state doesn't fit and the lump is ruled out.
    SetZoneTile(zonemap, 8, 2, 2);
    loadmapstate_zonemap(0, "map", true);
    EXPECT_EQ(zonemap.wide, 20);
    EXPECT_EQ(zonemap.high, 12);
    EXPECT_EQ(zonemap.numzones, 0) << "neither the saved nor the old zones";
    EXPECT_FALSE(CheckZoneAtTile(zonemap, 8, 2, 2));
    EXPECT_NE(read_log().find("loadmapstate_zonemap(" + name("map0_z.tmp") +
                              "): tried to load saved zonemap state which is size 16*10, while the map is size 20*12"),
              std::string::npos);
}

TEST_F(MapState, InsideAScriptCommandTheSizeReportIsTheScriptsError) {
    write_tile_state("state3_t.tmp", 30, 12);
    field_script_hooks.in_script_command = [] { return true; };
    // A static can be used by a lambda without a capture. It outlives the test body, so it is
    // cleared in case the test runs more than once.
    static std::vector<std::pair<std::string, int>> reports;
    reports.clear();
    script_hooks.report_script_or_debug = [](const std::string& text, int level) { reports.emplace_back(text, level); };
    loadmapstate_tilemap(3, "state", true);
    ASSERT_EQ(reports.size(), 1u);
    // The script's message leaves out the function name and file path that begin the logged one,
    // and is reported at level 4.
    EXPECT_EQ(reports[0].first, "tried to load saved tilemap state which is size 30*12, while the map is size 20*12");
    EXPECT_EQ(reports[0].second, 4);
}

TEST_F(MapState, PartSetsRunInBitOrder) {
    const IntArray before = gmap;
    // An empty part set must do nothing at all, even with fallback to the lumps allowed.
    loadmapstate_parts(0, 0, "map", false);
    EXPECT_TRUE(standin_calls.empty());
    EXPECT_EQ(gmap.items, before.items);

    // The state shows layer 1 with tileset 3; the live map neither.
    gmap[gmapLayerVisible] = 1;
    gmap[gmapLayer0Tileset + 1] = 4;
    savemapstate_parts(3, kMapStateAllParts, "state");
    EXPECT_EQ(temp_files(), (std::vector<std::string>{"state3_l.reld.tmp", "state3_map.tmp", "state3_n.tmp",
                                                      "state3_p.tmp", "state3_t.tmp", "state3_z.tmp"}));
    // The live map is turned back and its slices refreshed, so layer 1 is hidden before the load.
    // Without this the visibility check below would pass even if the load did nothing.
    gmap[gmapLayerVisible] = 0;
    gmap[gmapLayer0Tileset + 1] = 0;
    refresh_map_slice();
    ASSERT_FALSE(SliceTable.MapLayer[1]->Visible);
    clear_standin_calls();
    // Fallback is off, so what appears now can come only from the state files. The tile layers
    // take their visibility from the general data, which is why that part has to load first.
    loadmapstate_parts(3, kMapStateAllParts, "state", true);
    ASSERT_NE(tilesets[1], nullptr);
    EXPECT_EQ(tilesets[1]->num, 3) << "the general data brings its tilesets";
    EXPECT_TRUE(SliceTable.MapLayer[1]->Visible) << "the tile layers came after the general data";
    EXPECT_EQ(GetMapSliceData(SliceTable.MapLayer[1])->tiles, &maptiles[1]);
    EXPECT_EQ(slice_parent(npc[1].sl), npc_layer()) << "the NPCs' walkabouts under their layer";
}

TEST_F(MapState, MapAndStatePrefixesNeverMix) {
    // Both files carry number 3 and differ only in the prefix, so a mix-up would bring back the
    // wrong argument.
    gmap[gmapAutorunArg] = 11;
    savemapstate_gmap(3, "map");
    gmap[gmapAutorunArg] = 22;
    savemapstate_gmap(3, "state");
    EXPECT_EQ(map_state_temp_name(3, "state"), run_tmp + "state3");
    loadmapstate_gmap(3, "map", true);
    EXPECT_EQ(gmap[gmapAutorunArg], 11);
    loadmapstate_gmap(3, "state", true);
    EXPECT_EQ(gmap[gmapAutorunArg], 22);

    // One part of one prefix is removed, which leaves the file of the same part under the other
    // prefix.
    deletemapstate_parts(3, mapstateGmap, "state");
    EXPECT_EQ(temp_files(), (std::vector<std::string>{"map3_map.tmp"}));
    deletemapstate_parts(3, kMapStateAllParts, "state");  // missing files are no error
    EXPECT_EQ(read_log(), "");
}

TEST_F(MapState, WithoutAFileAndWithoutFallbackNothingChanges) {
    writeblock(maptiles[0], 0, 0, 250);
    npc[0].x = 3;
    gmap[gmapAutorunArg] = 44;
    // No state was saved under number 9, so each part finds its file missing and must leave the
    // live data alone without making any calls.
    loadmapstate_parts(9, kMapStateAllParts, "state", true);
    EXPECT_EQ(readblock(maptiles[0], 0, 0), 250);
    EXPECT_EQ(npc[0].x, 3);
    EXPECT_EQ(gmap[gmapAutorunArg], 44);
    EXPECT_TRUE(standin_calls.empty());
}

TEST_F(MapState, LoadingAKeptPartClearsItsMarks) {
    // The files must exist first: with fallback allowed, a missing one would be replaced by the
    // lump, and the test would then say nothing about kept parts.
    savemapstate_parts(0, kMapStateAllParts, "map");
    for (LumpReloadState& s : lump_reloading) s.changed = s.dirty = true;
    loadmapstate_parts(0, kMapStateAllParts, "map", false);
    // Tiles, walls, zones and general data lose both marks when loaded from a kept state, just as
    // when loaded from the lump.
    for (int part : {reloadGmap, reloadMaptiles, reloadPassmap, reloadZonemap})
        EXPECT_FALSE(lump_reloading[part].changed || lump_reloading[part].dirty) << "part " << part;
    EXPECT_TRUE(lump_reloading[reloadNPCDefinitions].dirty) << "a kept NPC part is not the lump";
}

TEST_F(MapState, DeletingAllStatesSparesTheEditorsBackups) {
    // The three to be deleted have map or state in either case, then a number, an underscore and a
    // .tmp ending. Each of the others lacks some of this: other.tmp has the ending without the
    // prefix, map.txt the prefix without the ending.
    for (const char* f : {"map0_t.tmp", "STATE2_map.tmp", "map12_l.reld.tmp", "mapbackup.t", "mapbackup.map",
                          "other.tmp", "map.txt", "playing.tmp.keep"})
        write_test_file(name(f), "x");
    delete_temp_map_states();
    EXPECT_EQ(temp_files(),
              (std::vector<std::string>{"map.txt", "mapbackup.map", "mapbackup.t", "other.tmp", "playing.tmp.keep"}));
}

TEST_F(MapState, MapSizeUnchangedAsksForAReloadWhenTheEditorResizedTheMap) {
    static std::string shown;
    shown.clear();
    message_screen_hooks.show_message_wait = [](const std::string& text) { shown = text; };
    EXPECT_TRUE(map_size_unchanged("t", "tilemap"));
    EXPECT_EQ(shown, "");
    // The live width now differs from the 20 in the lump, as if the map had been resized under the
    // running game.
    mapsize.x = 25;
    // The first argument picks the lump whose size is compared, and the second is the name the
    // player reads in the message.
    EXPECT_FALSE(map_size_unchanged("p", "wallmap"));
    EXPECT_EQ(shown,
              "Could not reload wallmap because the map size has changed. The map must be reloaded. You can do so by "
              "pressing F5 to access the Live Preview Debug Menu and selecting 'Reload map'.");
}

TEST(MapStateReload, GmapIndicesKeptOnReload) {
    // The range runs past the ends on purpose, since -1 and 40 must give false rather than fail.
    // The kept indices have gaps, so 25 is reloaded although 24 and 26 are kept.
    for (int i = -1; i <= 40; ++i) {
        const bool kept = i == 0 || i == 19 || (i >= 22 && i <= 24) || (i >= 26 && i <= 31);
        EXPECT_EQ(gmap_index_kept_on_reload(i), kept) << i;
    }
}

}  // namespace
