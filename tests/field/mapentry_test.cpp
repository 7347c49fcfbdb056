// mapentry_test.cpp - entering a map: what comes from the lumps and what
// from the kept state, what is saved on leaving, and what a battle, a load
// or a door into the same map leaves alone
#include "field/mapentry.h"

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/maploading.h"
#include "field/tilesetcache.h"
#include "field/walkabouts.h"
#include "field/playstate.h"
#include "field/runstate.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/textboxes.h"
#include "field/vehicles.h"
#include "foundation/gamestate.h"
#include "foundation/hashing.h"
#include "foundation/paths.h"
#include "foundation/typedvectors.h"
#include "gamedata/lumpnames.h"
#include "presentation/tilemapdraw.h"
#include "support/mapfixture.h"
#include "support/zonebuilder.h"
#include "ui/gameslices.h"
#include "ui/mapslices.h"
#include "ui/slices.h"

namespace {

// Tests enter maps through prepare_map, whose first flag means coming back from a battle and whose
// second means a load. With both false it is an ordinary entry: the map that curmap.lastmap names
// is left, and the one in curmap.id is set up.
class MapEntry : public MapTest {
protected:
    bool called(const std::string& call) const {
        return std::find(standin_calls.begin(), standin_calls.end(), call) != standin_calls.end();
    }
    // From the start map, as a new game does.
    void enter_start_map() {
        // The reset has to run first. It points curmap at the start map with lastmap at -1, so the
        // entry has no map to save, and it makes the hero walkabouts that the entry then places.
        init_hero_walkabouts();
        prepare_map(false, false);
    }
    // Changing curmap.id alone is enough to travel: curmap.lastmap still names the map the
    // previous prepare_map entered, so this call knows whose state to keep. The map must have been
    // entered before, or there is nothing to leave.
    void go_to(int map) {
        curmap.id = map;
        prepare_map(false, false);
    }
};

TEST_F(MapEntry, FirstEntryComesFromTheLumpsAndQueuesTheAutorun) {
    textbox_state.sayer = 3;  // an NPC of the map before
    enter_start_map();
    EXPECT_EQ(curmap.lastmap, 0);
    EXPECT_EQ(mapsize.x, 20);
    EXPECT_EQ(mapsize.y, 12);
    ASSERT_EQ(maptiles.size(), 2u);
    // The tile bytes hold one layer after the other, each 20 * 12 = 240 bytes, so layer 1 starts
    // at byte 240.
    EXPECT_EQ(std::string(maptiles[1].data.begin(), maptiles[1].data.end()), tiles_of(0).substr(240));
    EXPECT_EQ(gmap[gmapLayersBelowWalkabouts], 2) << "stored 0 reads as 2";
    EXPECT_EQ(npc[0].id, 1);
    EXPECT_EQ(npc[1].id, 2);
    // A hidden NPC keeps its slot with its id negated, 3 becoming -3, so the definition it belongs
    // to is still known when its tag turns on.
    EXPECT_EQ(npc[2].id, -3) << "its tag 40 is off";
    EXPECT_EQ(npc[1].x, 80);
    EXPECT_EQ(npc[1].y, 80);
    ASSERT_EQ(recorded_triggers.size(), 1u);
    const RecordedTrigger& t = recorded_triggers[0];
    EXPECT_EQ(t.n, 5);
    EXPECT_TRUE(t.double_check);
    EXPECT_EQ(t.kind, "map autorun");
    EXPECT_EQ(t.reason, "map 0");
    ASSERT_EQ(t.args.size(), 1u);
    EXPECT_EQ(t.args[0], (std::pair<std::string, int32_t>{"arg", 7}));
    EXPECT_EQ(curmap.name, "Start Town");
    EXPECT_EQ(notify_text, "Start Town");
    EXPECT_EQ(notify_ticks, 30);
    EXPECT_EQ(doors[0].x, 5);
    EXPECT_EQ(doors[0].bits, 1);
    EXPECT_TRUE(temp_files().empty()) << "the first map after a reset saves nothing";
    // The map's slices show its two layers; the shown NPCs have walkabouts.
    EXPECT_EQ(GetMapSliceData(SliceTable.MapLayer[0])->tiles, &maptiles[0]);
    EXPECT_EQ(GetMapSliceData(SliceTable.MapLayer[1])->tiles, &maptiles[1]);
    EXPECT_FALSE(SliceTable.MapLayer[2]->Visible);
    // Slice sizes are in pixels at 20 per tile: 20 tiles wide gives 400 and 12 high gives 240.
    EXPECT_EQ(SliceTable.MapRoot->Width, 400);
    EXPECT_EQ(SliceTable.MapRoot->Height, 240);
    EXPECT_EQ(slice_parent(npc[1].sl), npc_layer());
    EXPECT_EQ(npc[2].sl, nullptr);
    EXPECT_EQ(textbox_state.sayer, -1);
    EXPECT_FALSE(file_exists(tmpdir + "mapbackup.t")) << "only while spawned by the editor";
    EXPECT_EQ(read_log(), "");
}

TEST_F(MapEntry, ArrivalRecordsTheZonesEverybodyStandsIn) {
    // The leader arrives at (0, 0); NPC 0 stands at tile (2, 2), NPC 1 at
    // (4, 4), NPC 2 (hidden by its tag) at (6, 6).
    write_test_zone_lump(maplumpname(0, "z"), 20, 12,
                         {{9, "Marsh", {{0, 0}, {6, 6}}}, {3, "Gate", {{0, 0}, {4, 4}}}, {2, "Inn", {{4, 4}}}});
    // The zone lump has to be in place before the entry, since the zones are recorded while the
    // map is being prepared.
    enter_start_map();
    // Zone ids come out in ascending order, although the lump was given zone 9 before zone 3.
    EXPECT_EQ(vector_to_string(&herowalk[0].zones), "[3, 9]");
    EXPECT_EQ(vector_to_string(&npc[1].zones), "[2, 3]");
    // An empty vector means a shown NPC standing in no zone, which differs from the null pointer
    // of a hidden NPC. Code that reads the zones must tell the two apart.
    EXPECT_EQ(array_length(npc[0].zones), 0);
    EXPECT_EQ(npc[2].zones, nullptr) << "a hidden NPC has no zones";
    EXPECT_EQ(recorded_triggers.size(), 1u) << "arriving in a zone fires nothing more";
    EXPECT_EQ(read_log(), "");
}

TEST_F(MapEntry, TheLoadersRecordTheLumpHashesAndClearTheMarks) {
    // All marks are raised beforehand, so a mark found lowered afterwards was lowered by a loader,
    // and one still raised was left alone.
    for (LumpReloadState& s : lump_reloading) s.changed = s.dirty = true;
    running_as_slave = true;  // the hashes serve the editor's live preview
    enter_start_map();
    running_as_slave = false;
    EXPECT_EQ(lump_reloading[reloadMaptiles].hash, hash_file(maplumpname(0, "t")));
    EXPECT_EQ(lump_reloading[reloadPassmap].hash, hash_file(maplumpname(0, "p")));
    EXPECT_EQ(lump_reloading[reloadFoemap].hash, hash_file(maplumpname(0, "e")));
    EXPECT_EQ(lump_reloading[reloadNPCDefinitions].hash, hash_file(maplumpname(0, "n")));
    EXPECT_EQ(lump_reloading[reloadNPCLocations].hash, hash_file(maplumpname(0, "l")));
    EXPECT_EQ(lump_reloading[reloadZonemap].hash, 0u) << "the map has no zone lump";
    for (int part : {reloadGmap, reloadMaptiles, reloadPassmap, reloadFoemap, reloadZonemap, reloadNPCDefinitions})
        EXPECT_FALSE(lump_reloading[part].changed || lump_reloading[part].dirty) << "part " << part;
    EXPECT_FALSE(lump_reloading[reloadNPCLocations].changed);
    EXPECT_TRUE(lump_reloading[reloadNPCLocations].dirty) << "only its changed mark is cleared";
    EXPECT_TRUE(lump_reloading[reloadScripts].changed) << "no map loader touches the scripts";

    // The same loader run without the editor writes 0 over the hash recorded above, so an old hash
    // can't be taken for that of the current lump.
    loadmap_tilemap(0);
    EXPECT_EQ(lump_reloading[reloadMaptiles].hash, 0u) << "no live preview without the editor";
}

TEST_F(MapEntry, StateModeOneKeepsTheMapWhileAwayModeTwoReloadsIt) {
    enter_start_map();
    // These edits touch the live map and not its lumps, so finding them again after the round trip
    // proves that map 0 came back from its state files.
    writeblock(maptiles[0], 3, 4, 9);
    npc[1].x = 60;
    npc[1].y = 80;
    go_to(1);
    // Five parts are kept on leaving: NPC locations, NPC definitions, walls, tiles and zones. The
    // general data is not among them and is read from the map's record on return.
    EXPECT_EQ(temp_files(),
              (std::vector<std::string>{"map0_l.reld.tmp", "map0_n.tmp", "map0_p.tmp", "map0_t.tmp", "map0_z.tmp"}));
    EXPECT_EQ(mapsize.x, 16);
    writeblock(maptiles[0], 2, 2, 77);

    go_to(0);
    EXPECT_EQ(readblock(maptiles[0], 3, 4), 9);
    EXPECT_EQ(npc[1].x, 60);
    EXPECT_EQ(npc[1].y, 80);
    EXPECT_EQ(npc[2].id, -3);
    EXPECT_EQ(mapsize.x, 20);

    go_to(1);
    // Tiles are stored row by row, so (2, 2) on a map 16 wide is byte 2 * 16 + 2 = 34. The 77
    // written during the first visit is gone.
    EXPECT_EQ(readblock(maptiles[0], 2, 2), uint8_t(tiles_of(1)[2 * 16 + 2])) << "map 1 starts from its lump";
    EXPECT_EQ(temp_files().size(), 5u) << "mode 2 saves nothing";
    EXPECT_EQ(read_log(), "");
}

TEST_F(MapEntry, TheCaravanStacksOnTheLeaderExceptAfterALoad) {
    enter_start_map();
    trail.catx[0] = 100;
    trail.caty[0] = 120;
    trail.catd[0] = 3;
    // Points 7 and 5 get values unlike the leader's, so the loop below can tell that the whole
    // trail was overwritten, heights included.
    trail.catx[7] = 5;
    trail.catz[5] = 9;
    go_to(1);
    EXPECT_EQ(trail.catx[0], 100) << "inside the 16 x 10 map";
    for (int p = 1; p < kTrailPoints; ++p) {
        EXPECT_EQ(trail.catx[p], 100) << p;
        EXPECT_EQ(trail.caty[p], 120) << p;
        EXPECT_EQ(trail.catd[p], 3) << p;
        EXPECT_EQ(trail.catz[p], 0) << p;
    }

    // Ranks stand five trail points apart. Rank 1 at point 5 is moved to 0 while rank 2 at point
    // 10 is still at 100, so point 7 lies two fifths of the way between them: 2 * 20 = 40. The 5
    // put there is a value the respacing must replace.
    trail.catx[5] = 0;
    trail.catx[7] = 5;
    // A leader halfway through a step with no speed stands for what a load may find. The entry
    // drops the rest of the step and restores the walking speed of 4.
    herowalk[0].xgo = 20;
    herowalk[0].speed = 0;
    prepare_map(false, true);
    EXPECT_EQ(trail.catx[7], 40) << "a load respaces the trail instead: 0 .. 100 in fifths";
    EXPECT_EQ(trail.catx[5], 0);
    EXPECT_EQ(herowalk[0].xgo, 0);
    EXPECT_EQ(herowalk[0].speed, 4);
}

TEST_F(MapEntry, TheLeaderIsKeptInsideASmallerMap) {
    enter_start_map();
    // The last tile of the 20 x 12 map is (19, 11). Map 1 is 16 x 10, so each axis is clamped to
    // its own last tile, (15, 9), and the pixel position goes from (380, 220) to (300, 180).
    trail.catx[0] = 19 * 20;
    trail.caty[0] = 11 * 20;
    go_to(1);
    EXPECT_EQ(trail.catx[0], 15 * 20);
    EXPECT_EQ(trail.caty[0], 9 * 20);
}

TEST_F(MapEntry, AfterABattleOnlyTheMusicAndTheAfterBattleScriptAct) {
    // With -1 the map asks for no song of its own, so the one remembered from before the battle is
    // brought back. The words are set before the entry because that is when the record is read.
    set_map_word(0, gmapMusic, -1);
    set_map_word(0, gmapAfterBattleScript, 6);
    enter_start_map();
    npc[1].x = 99;
    npc[1].sl->Extra0 = 77;  // a new walkabout would not carry it
    trail.catx[5] = 123;
    // The traces of the first entry are wiped, so a notice, trigger or call seen after the battle
    // can only come from the second prepare_map.
    notify_ticks = 0;
    notify_text.clear();
    recorded_triggers.clear();
    clear_standin_calls();
    song_before_battle = 4;
    last_battle_won = -1;
    prepare_map(true, false);
    EXPECT_EQ(npc[1].x, 99);
    EXPECT_EQ(trail.catx[5], 123);
    EXPECT_EQ(notify_ticks, 0);
    EXPECT_EQ(notify_text, "");
    EXPECT_EQ(npc[1].sl->Extra0, 77) << "the map's slices are not made again";
    EXPECT_EQ(current_song, 4);
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 6);
    EXPECT_FALSE(recorded_triggers[0].double_check);
    EXPECT_EQ(recorded_triggers[0].kind, "afterbattle");
    EXPECT_EQ(recorded_triggers[0].reason, "");
    ASSERT_EQ(recorded_triggers[0].args.size(), 1u);
    // The script's argument is the raw value of last_battle_won, here -1, and not a 0 or 1 made
    // from it.
    EXPECT_EQ(recorded_triggers[0].args[0], (std::pair<std::string, int32_t>{"wonbattle", -1}));
    EXPECT_TRUE(temp_files().size() == 5u) << "leaving map 0 for its own battle saves its state";

    clear_standin_calls();
    song_before_battle = -1;
    prepare_map(true, false);
    EXPECT_EQ(current_song, -1) << "nothing played before the battle";
}

TEST_F(MapEntry, MusicFollowsTheMapUnlessSuspended) {
    struct Case {
        int music;
        bool suspended;
        int32_t song;  // current afterwards; 9 played before
    };
    // The stored word is the song number plus one: 3 plays song 2, and 0 gives -1, which is
    // silence. A word of -1 leaves song 9 playing, and so does the suspend bit, whatever the map
    // asks for.
    const Case cases[] = {
        {3, false, 2},
        {0, false, -1},
        {-1, false, 9},  // keeps what plays
        {3, true, 9},
    };
    for (const Case& c : cases) {
        set_map_word(1, gmapMusic, c.music);
        gen[genSuspendBits] = c.suspended ? 1 << suspendAmbientMusic : 0;
        curmap.id = 1;
        current_song = 9;
        prepare_map(false, false);
        EXPECT_EQ(current_song, c.song) << "music " << c.music << (c.suspended ? " suspended" : "");
    }
}

TEST_F(MapEntry, ADoorIntoTheSameMapOrABattleKeepsTheVehicleAnotherMapDismounts) {
    enter_start_map();
    // The ride is written straight into vstate instead of being mounted, with the riding tag
    // turned on by hand so that its clearing can be seen. The old speed of 4 is what the leader
    // gets back on dismounting.
    vstate.active = true;
    vstate.id = 0;
    vstate.npc = 1;
    vstate.old_speed = 4;
    vstate.dat.elevation = 10;
    vstate.dat.speed = 3;  // stored 3
    vstate.dat.riding_tag = 30;
    set_tag(30, -1);
    // This marks a door that leads into the map the party is already on. The entry uses the mark
    // up, and must, or the later trip to map 1 would count as the same map and keep the vehicle.
    curmap.same = -1;
    prepare_map(false, false);
    EXPECT_TRUE(vstate.active);
    // The four ranks are read at trail points 0, 5, 10 and 15, and each is lifted to the vehicle's
    // elevation of 10.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(trail.catz[size_t(r * 5)], 10) << "rank " << r;
    EXPECT_EQ(herowalk[0].speed, 10) << "stored speed 3 means 10";
    EXPECT_EQ(curmap.same, 0);

    prepare_map(true, false);
    EXPECT_TRUE(vstate.active) << "a battle leaves the ride alone";

    clear_standin_calls();
    go_to(1);
    EXPECT_FALSE(vstate.active);
    EXPECT_EQ(vstate.id, -1);
    EXPECT_FALSE(istag(30, 0)) << "the riding tag is cleared";
    EXPECT_EQ(herowalk[0].speed, 4);
    // Dismounting lowers the points between the ranks too, since the followers walk through them.
    for (int p = 0; p < 16; ++p) EXPECT_EQ(trail.catz[size_t(p)], 0) << "point " << p;
    EXPECT_EQ(read_log(), "") << "instance 1 is now the new map's NPC: no shadow of its own to delete";
}

TEST_F(MapEntry, SpawnedByTheEditorTheNewMapsLumpsAreBackedUp) {
    // The flag is global, so it is raised just around the entry.
    running_as_slave = true;
    enter_start_map();
    running_as_slave = false;
    EXPECT_EQ(read_test_file(tmpdir + "mapbackup.t"), read_test_file(maplumpname(0, "t")));
}

TEST_F(MapEntry, ResetStateAndTheStartMap) {
    gen[genStartMap] = 1;
    // Stale values such as id 7 and the name "Old" show that the reset replaces what an earlier
    // game left behind.
    curmap = {7, 3, -1, "Old"};
    init_hero_walkabouts();
    EXPECT_EQ(curmap.id, 1);
    EXPECT_EQ(curmap.lastmap, -1);
    EXPECT_EQ(curmap.same, 0);
    EXPECT_EQ(curmap.name, "");
    EXPECT_EQ(song_before_battle, -1);
    // The countdown is random, so the test can check just its range, 40 to 159 with both ends
    // included.
    EXPECT_GE(random_battle_countdown, 40);
    EXPECT_LE(random_battle_countdown, 159);
    for (const HeroWalker& w : herowalk) {
        ASSERT_NE(w.sl, nullptr);
        EXPECT_EQ(slice_parent(w.sl), SliceTable.HeroLayer);
        EXPECT_NE(LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, w.sl), nullptr);
    }
    EXPECT_EQ(SliceTable.HeroLayer->NumChildren, 4) << "the walkabouts made before are gone";
}

TEST_F(MapEntry, DoorsAreReadOnlyFromDataFormatTwo) {
    // The marker values differ from the lump's, whose door 0 has x 5. With version 1 the loader
    // returns with the array as it was, so old doors stay unless the caller clears them.
    doors[0] = {1, 2, 0};
    gen[genVersion] = 1;
    load_map_doors(0);
    EXPECT_EQ(doors[0].x, 1) << "untouched";
    gen[genVersion] = 2;
    load_map_doors(0);
    EXPECT_EQ(doors[0].x, 5);
}

// Damaged or missing data: logged, no crash, a usable map.
TEST_F(MapEntry, MissingRecordAndLumps) {
    curmap.id = 5;  // no record, no lumps
    prepare_map(false, false);
    // A missing record reads as all zeros, and the rule that a stored 0 means 2 layers below the
    // walkabouts still applies to it.
    for (int w = 0; w <= gmap.ubound(); ++w)
        EXPECT_EQ(gmap[w], w == gmapLayersBelowWalkabouts ? 2 : 0) << "word " << w;
    // A size of at least one tile must hold even with no tile lump, because the zone map below is
    // created from it.
    EXPECT_GE(mapsize.x, 1);
    EXPECT_GE(mapsize.y, 1);
    const std::string log = read_log();
    EXPECT_NE(log.find("loadmap_tilemap: map 5 has no tile layers"), std::string::npos) << log;
    EXPECT_EQ(zonemap.wide, mapsize.x);
    EXPECT_EQ(zonemap.high, mapsize.y);
}

TEST_F(MapEntry, AZoneLumpOfAnotherSizeGivesNoZones) {
    enter_start_map();
    ZoneMap other;
    // Only the width differs, 30 against 20, and one wrong dimension is enough to refuse the lump.
    CreateZoneMap(other, 30, 12);
    SetZoneTile(other, 4, 2, 2);
    SaveZoneMap(other, maplumpname(0, "z"));
    DeleteZoneMap(other);
    loadmap_zonemap(0);
    EXPECT_EQ(zonemap.wide, 20);
    EXPECT_EQ(zonemap.high, 12);
    EXPECT_EQ(zonemap.numzones, 0);
    EXPECT_NE(read_log().find("loadmap_zonemap: " + maplumpname(0, "z") + " is size 30*12, while the map is size 20*12"),
              std::string::npos)
        << read_log();

    CreateZoneMap(other, 20, 12);
    SetZoneTile(other, 4, 2, 2);
    SaveZoneMap(other, maplumpname(0, "z"));
    DeleteZoneMap(other);
    // The editor flag is needed here for the hash to be recorded; the zone check would pass
    // without it.
    running_as_slave = true;
    loadmap_zonemap(0);
    running_as_slave = false;
    EXPECT_TRUE(CheckZoneAtTile(zonemap, 4, 2, 2)) << "a lump of the map's size is loaded";
    EXPECT_EQ(lump_reloading[reloadZonemap].hash, hash_file(maplumpname(0, "z")));
}

TEST_F(MapEntry, LoadmapPartsRunsTheChosenLoadersInBitOrder) {
    enter_start_map();
    // Both a tile and an NPC position are disturbed, but only the tiles are among the parts asked
    // for, so one must come back and the other must not.
    writeblock(maptiles[0], 1, 1, 200);
    npc[0].x = 7;
    EXPECT_FALSE(SliceTable.MapLayer[1]->Visible);
    set_map_word(0, gmapLayerVisible, 1);
    // Tileset words are stored plus one as well, so 4 selects tileset 3.
    set_map_word(0, gmapLayer0Tileset + 1, 4);
    // The order in which the parts are combined here has no effect. The general data must be
    // loaded before the tiles, because setting up the tile layers reads the visibility word from
    // it.
    loadmap_parts(0, mapstateTiles | mapstateGmap);
    EXPECT_EQ(readblock(maptiles[0], 1, 1), uint8_t(tiles_of(0)[21]));
    EXPECT_EQ(npc[0].x, 7) << "NPC locations not chosen";
    ASSERT_NE(tilesets[1], nullptr);
    EXPECT_EQ(tilesets[1]->num, 3) << "the general data brings the layers' tilesets";
    EXPECT_TRUE(SliceTable.MapLayer[1]->Visible) << "the tile layers came after the general data";
}

}  // namespace
