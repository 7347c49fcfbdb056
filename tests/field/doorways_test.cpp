// doorways_test.cpp - doors: which link a door takes, arriving on the
// destination door of another map or the same one, and the door numbers
// and links that lead nowhere
#include "field/doorways.h"

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/encounters.h"
#include "field/heromovement.h"
#include "field/mapentry.h"
#include "field/maploading.h"
#include "field/vehicles.h"
#include "field/playstate.h"
#include "field/standins.h"
#include "field/tilesetcache.h"
#include "field/tags.h"
#include "foundation/gamestate.h"
#include "gamedata/formations.h"
#include "gamedata/lumpnames.h"
#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "support/mapfixture.h"
#include "support/maplumps.h"
#include "support/scripteddraws.h"
#include "support/testbackend.h"

namespace {

class Doorways : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // The fade out shows its steps through a backend, waiting between them.
        open_test_window();
        gen[genMaxMap] = 1;
        set_map_word(1, gmapAutorunScript, 12);
        // Door 0 of map 0: the party uses it standing on tile (8, 6).
        write_dox_record(0, {{0, 8, 7, 1}, {1, 2, 2, 1}, {4, 8, 7, 0}});
        // Doors 2 and 3 of map 1, and a door 5 that was deleted.
        write_dox_record(1, {{2, 1, 1, 1}, {3, 5, 4, 1}, {5, 9, 9, 0}});
        write_map_door_links(0, {{0, 0, 2, 1, 5, 0}, {1, 0, 3, 1, 0, 0}, {2, 1, 0, 0, -6, 0}});
        write_map_door_links(1, {});
        init_hero_walkabouts();
        prepare_map(false, false);
        recorded_triggers.clear();
        clear_standin_calls();
        log_at_start = read_log().size();
    }
    void TearDown() override {
        free_tileset_cache(tilesets);  // the pictures go back to the cache before it closes
        close_test_window();
        MapTest::TearDown();
    }
    void stand_on(int32_t tx, int32_t ty) {
        trail.catx[0] = tx * 20;
        trail.caty[0] = ty * 20;
    }
    // What the test logged, without the backend's start-up lines.
    std::string new_log() const { return read_log().substr(log_at_start); }
    size_t log_at_start = 0;
    bool called(const std::string& call) const {
        return std::find(standin_calls.begin(), standin_calls.end(), call) != standin_calls.end();
    }
};

TEST_F(Doorways, TheFirstLinkWhoseTagsHoldTakesThePartyToItsDoor) {
    // Map 1 counts encounters everywhere: the arrival must not count one.
    FormationSet fs;
    fs.frequency = 50;
    fs.formations[0] = 3;
    SaveFormationSet(fs, 1);
    random_battle_countdown = 1;
    trail.catd[0] = 1;
    stand_on(8, 6);
    ScriptedDraws draws({30});

    use_door_under_hero();
    encounter_step();  // the next step of the same tick

    EXPECT_EQ(curmap.id, 1) << "link 0 needs tag 5, which is off: link 1";
    EXPECT_EQ(curmap.lastmap, 1);
    EXPECT_EQ(trail.catx[0], 100) << "door 3 of map 1 is at (5, 4): the tile above it";
    EXPECT_EQ(trail.caty[0], 60);
    EXPECT_EQ(trail.catx[15], 100) << "the caravan stands on the leader";
    EXPECT_EQ(mapsize.x, 16);
    EXPECT_EQ(random_battle_countdown, 70) << "drawn afresh, 100 + 30 - 60, and not counted down";
    EXPECT_EQ(draws.left(), 0u);
    EXPECT_FALSE(faded_in);
    EXPECT_TRUE(fadein_pending);
    EXPECT_EQ(fadein_delay, 1);
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 12);
    EXPECT_EQ(recorded_triggers[0].kind, "map autorun");
    EXPECT_EQ(recorded_triggers[0].reason, "map 1");
    EXPECT_FALSE(std::any_of(standin_calls.begin(), standin_calls.end(),
                             [](const std::string& c) { return c.rfind("battle", 0) == 0; }));
    EXPECT_EQ(doors[3].x, 5) << "the doors are map 1's";
    EXPECT_EQ(new_log(), "");
}

TEST_F(Doorways, WalkingOntoTheDoorArrivesAndRunsTheNewMapsEachStepInThatTick) {
    set_map_word(1, gmapEachStepScript, 13);
    FormationSet fs;
    fs.frequency = 50;
    fs.formations[0] = 3;
    SaveFormationSet(fs, 1);
    random_battle_countdown = 1;
    stand_on(7, 6);
    trail.catd[0] = 1;
    herowalk[0].xgo = -20;  // one tile to the right
    ScriptedDraws draws({30});

    for (int t = 0; t < 5; ++t) update_heroes(false);

    EXPECT_EQ(curmap.id, 1);
    EXPECT_EQ(trail.catx[0], 100);
    EXPECT_EQ(trail.caty[0], 60);
    EXPECT_EQ(random_battle_countdown, 70) << "drawn afresh at the door and not counted down";
    ASSERT_EQ(recorded_triggers.size(), 2u);
    EXPECT_EQ(recorded_triggers[0].kind, "map autorun");
    EXPECT_EQ(recorded_triggers[1].n, 13);
    EXPECT_EQ(recorded_triggers[1].kind, "eachstep");
    EXPECT_EQ(recorded_triggers[1].reason, "map 1");
    EXPECT_EQ(new_log(), "");
}

TEST_F(Doorways, TheLowestMatchingLinkWinsAndLinksAreReadAtEveryLookup) {
    EXPECT_EQ(find_door_link(0), 1);
    set_tag(5, 1);
    EXPECT_EQ(find_door_link(0), 0);
    // The editor changes the links while we play.
    write_map_door_links(0, {{7, 0, 3, 1, 0, 0}});
    EXPECT_EQ(find_door_link(0), 7);
    EXPECT_EQ(find_door_link(1), -1) << "its link is gone";
    write_map_door_links(0, {{0, 1, 0, 0, -6, 0}, {1, 1, 0, 0, 0, 1}});
    EXPECT_EQ(find_door_link(1), 0) << "tag 6 is off: the condition holds";
    set_tag(6, 1);
    EXPECT_EQ(find_door_link(1), -1) << "tag 6 on, and 1 means never";
    EXPECT_EQ(new_log(), "");
}

TEST_F(Doorways, DoorsThatDoNotExistHaveNoLinks) {
    write_map_door_links(0, {{0, 4, 3, 1, 0, 0}, {1, 9, 3, 1, 0, 0}, {2, 100, 3, 1, 0, 0}});
    for (int32_t door : {4, 9, 100, 500, -1}) EXPECT_EQ(find_door_link(door), -1) << door;
    stand_on(8, 6);
    doors[0].bits = 0;  // door 4 shares the tile, but does not exist either
    use_door_under_hero();
    EXPECT_EQ(curmap.id, 0);
    EXPECT_TRUE(standin_calls.empty());
}

TEST_F(Doorways, OnlyTheDoorUnderTheLeaderIsUsed) {
    struct Case {
        int32_t tx, ty;
        int32_t map;
    };
    // The door tile itself, beside it, and a leader off the map above row 0
    // (a door at y 0 cannot be reached: the party would stand on row -1).
    const Case cases[] = {{8, 7, 0}, {9, 6, 0}, {8, -1, 0}, {8, 6, 1}};
    for (const Case& c : cases) {
        stand_on(c.tx, c.ty);
        use_door_under_hero();
        EXPECT_EQ(curmap.id, c.map) << c.tx << "," << c.ty;
    }
}

TEST_F(Doorways, ARiddenVehicleUsesDoorsOnlyWhenItMay) {
    stand_on(8, 6);
    vstate.active = true;
    use_door_under_hero();
    EXPECT_EQ(curmap.id, 0);
    EXPECT_TRUE(standin_calls.empty());

    usedoor(0);  // a text box or a script ignores the vehicle's door rule
    EXPECT_EQ(curmap.id, 1);

    curmap.id = 0;
    prepare_map(false, false);
    vstate.active = true;
    vstate.dat.enable_door_use = true;
    stand_on(8, 6);
    use_door_under_hero();
    EXPECT_EQ(curmap.id, 1);
}

TEST_F(Doorways, ALinkIntoTheSameMapKeepsTheRiddenVehicle) {
    write_map_door_links(0, {{0, 0, 1, 0, 0, 0}});
    vstate.active = true;
    vstate.dat.enable_door_use = true;
    vstate.dat.elevation = 6;
    stand_on(8, 6);
    use_door_under_hero();
    EXPECT_EQ(curmap.id, 0);
    EXPECT_EQ(trail.catx[0], 40);
    EXPECT_EQ(trail.caty[0], 20);
    EXPECT_TRUE(vstate.active);
    EXPECT_EQ(trail.catz[5], 6) << "the riders keep their height";
    EXPECT_EQ(curmap.same, 0) << "only while the map is entered";
    EXPECT_EQ(recorded_triggers.size(), 1u) << "map 0's autorun again";
}

TEST_F(Doorways, DoorNumbersAndLinksThatLeadNowhereAreIgnored) {
    struct Case {
        const char* what;
        std::vector<TestDoorLink> links;
        int32_t door;
        const char* logged;
    };
    const Case cases[] = {
        {"door 500", {}, 500, "usedoor: door 500 is not a door number (0 to 99)"},
        {"door -1", {}, -1, "usedoor: door -1 is not a door number (0 to 99)"},
        {"a map above gen 0", {{0, 0, 3, 2, 0, 0}}, 0, "usedoor: door link 0 of map 0 leads to map 2, which does not exist"},
        {"a negative map", {{3, 0, 3, -4, 0, 0}}, 0, "usedoor: door link 3 of map 0 leads to map -4, which does not exist"},
        {"door 150 of map 1", {{0, 0, 150, 1, 0, 0}}, 0,
         "usedoor: door link 0 of map 0 leads to door 150, which is not a door number (0 to 99)"},
    };
    stand_on(8, 6);
    for (const Case& c : cases) {
        write_map_door_links(0, c.links);
        usedoor(c.door);
        EXPECT_EQ(curmap.id, 0) << c.what;
        EXPECT_EQ(trail.catx[0], 160) << c.what;
        EXPECT_TRUE(standin_calls.empty()) << c.what << ": no fade, no entry";
        EXPECT_NE(read_log().find(c.logged), std::string::npos) << c.what;
    }
}

TEST_F(Doorways, ADoorWhoseLinksAllFailDoesNothing) {
    write_map_door_links(0, {{0, 0, 3, 1, 5, 0}, {1, 0, 3, 1, 0, 1}});  // tag 1: never
    const int32_t countdown = random_battle_countdown;
    stand_on(8, 6);
    use_door_under_hero();
    EXPECT_EQ(curmap.id, 0);
    EXPECT_EQ(random_battle_countdown, countdown);
    EXPECT_FALSE(fadein_pending);
    set_tag(5, 1);
    use_door_under_hero();  // stepping on again tries again
    EXPECT_EQ(curmap.id, 1);
}

TEST_F(Doorways, AMapWithoutALinksLumpHasNoLinks) {
    EXPECT_EQ(find_door_link(0), 1);
    remove(maplumpname(0, "d").c_str());
    EXPECT_EQ(find_door_link(0), -1) << "not the links read last time";
    EXPECT_NE(read_log().find("couldn't load " + maplumpname(0, "d")), std::string::npos);
}

TEST_F(Doorways, ALinksLumpCutShortLeadsNowhereItDoesNotHold) {
    const std::string whole = door_links_bytes({{0, 0, 3, 1, 0, 0}});
    write_test_file(maplumpname(0, "d"), whole.substr(0, 5));
    EXPECT_EQ(find_door_link(0), -1);
    // Cut after the source column: the link's source survives, the
    // rest reads as link defaults, door 0 of map 0.
    write_test_file(maplumpname(0, "d"), whole.substr(0, 7 + 200 * 2));
    stand_on(8, 6);
    use_door_under_hero();
    EXPECT_EQ(curmap.id, 0);
    EXPECT_EQ(trail.catx[0], 160);
    EXPECT_EQ(trail.caty[0], 120);
    EXPECT_NE(new_log().find("LoadDoorLinks: " + maplumpname(0, "d") + " is 5 bytes"), std::string::npos);
}

}  // namespace
