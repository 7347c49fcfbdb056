// mapdatacommands_test.cpp - the general map data and map size commands,
// the zone commands and the door commands
#include "scripts/mapdatacommands.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/playstate.h"
#include "field/plotstrings.h"
#include "field/tags.h"
#include "foundation/gamestate.h"
#include "scripts/scriptstate.h"
#include "gamedata/zonemaps.h"
#include "presentation/tilemapdraw.h"
#include "support/mapscriptfixture.h"
#include "support/maplumps.h"

namespace {

// Runs script commands by number through the fixture's eval and run_statements, then checks the
// value returned, the map state changed and the exact text logged. The dirty flags in
// lump_reloading tell whether a write reached the map data, so they are checked after refused
// calls as well as accepted ones. ZoneCommands and DoorCommands build on this class and put zones
// or doors on the map before each test. Log text piles up within a test, so a check of the whole
// log also covers the calls before it.
class MapDataCommands : public MapScriptTest {
protected:
    void TearDown() override {
        // The commands under test can change the edge tile; -1 is its value when no edge tile is
        // in use.
        set_outside_tile(-1);
        MapScriptTest::TearDown();
    }
    struct ReportCase {
        const char* call;
        const char* logged;
    };
    // Each call yields the value and logs exactly its lines.
    void expect_reports(std::initializer_list<ReportCase> cases, int32_t value) {
        for (const ReportCase& c : cases) {
            // The length before the call marks where its own lines begin, so a case is not
            // affected by what earlier ones logged.
            const size_t before = logged().size();
            EXPECT_EQ(eval(c.call), value) << c.call;
            EXPECT_EQ(logged().substr(before), c.logged) << c.call;
        }
    }
};

TEST_F(MapDataCommands, GmapWordsZeroToNineteen) {
    // 3 is in range, 20 is the first index past it and -1 lies below it, so just one of these
    // writes may land.
    run_statements("do(cmd179(3, 9), cmd179(20, 5), cmd179(-1, 5))");
    EXPECT_EQ(gmap[3], 9);
    EXPECT_EQ(gmap[20], 0);
    EXPECT_EQ(eval("cmd178(3)"), 9);
    // A nonzero word is planted past the range, so the 0 read next means a refusal and not an
    // empty word.
    gmap[20] = 8;
    EXPECT_EQ(eval("cmd178(20)"), 0);
    EXPECT_EQ(eval("cmd178(-1)"), 0);
    EXPECT_TRUE(lump_reloading[reloadGmap].dirty);

    // The accepted write to word 3 set the flag; it must be cleared before it can show that a
    // refused write leaves it alone.
    lump_reloading[reloadGmap].dirty = false;
    run_statements("cmd179(20, 1)");
    EXPECT_FALSE(lump_reloading[reloadGmap].dirty);
}

TEST_F(MapDataCommands, WritingGmapSetsWhatTheWordsDrive) {
    notify_text = "Start Town";
    notify_ticks = 30;
    run_statements("cmd179(4, 0)");
    EXPECT_EQ(notify_ticks, 0);  // the map's name shows no longer

    // The edge mode decides what shows beyond the map.
    gmap[gmapEdgeTile] = 7;
    // Mode 2 picks up the tile already in word 6, so 7 takes effect at once. While the mode stays
    // 2, a write to word 6 applies immediately too.
    run_statements("cmd179(5, 2)");
    EXPECT_EQ(outside_tile(), 7);
    run_statements("cmd179(6, 9)");
    EXPECT_EQ(outside_tile(), 9);
    run_statements("cmd179(5, 1)");
    EXPECT_EQ(outside_tile(), -1);
    run_statements("cmd179(6, 4)");  // not an edge-tile map: the tile waits
    EXPECT_EQ(outside_tile(), -1);
    EXPECT_EQ(gmap[gmapEdgeTile], 4);
}

TEST_F(MapDataCommands, MapSizeOfAnyMap) {
    // Map 4 is the last valid one, so 5 is the first refused. No argument, -1 and 1 all mean the
    // current map here, which makes -2 the first negative number that is an error.
    gen[genMaxMap] = 4;
    curmap.id = 1;
    write_map_tilemap(2, "t", 17, 11, std::string(17 * 11, '\0'));
    write_map_tilemap(3, "t", 5, 3, std::string(15, '\0'));  // below the smallest map: still its header
    struct Case {
        const char* call;
        int32_t value;
    };
    const Case cases[] = {
        {"cmd180()", 10}, {"cmd181()", 10}, {"cmd180(-1)", 10}, {"cmd180(1)", 10},
        {"cmd180(2)", 17}, {"cmd181(2)", 11}, {"cmd180(3)", 5}, {"cmd181(3)", 3},
        {"cmd180(0)", 0},  // no tile lump
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.call), c.value) << c.call;
    EXPECT_EQ(logged(), "");

    EXPECT_EQ(eval("cmd180(5)"), 0);
    EXPECT_EQ(eval("cmd181(-2)"), 0);
    EXPECT_EQ(logged(), "Scripterr(5): mapwidth: invalid map number 5\r\nScripterr(5): mapheight: invalid map number -2\r\n");
}

// A tile already in 15 zones; zone 3 on tile (2, 2).
class ZoneCommands : public MapDataCommands {
protected:
    void SetUp() override {
        MapDataCommands::SetUp();
        // Zones 101 to 115 fill tile (1, 1) in that order, so position 0 there is zone 101 and
        // position 14 is zone 115.
        for (int32_t id = 1; id <= 15; ++id) SetZoneTile(zonemap, id + 100, 1, 1);
        SetZoneTile(zonemap, 3, 2, 2);
        // Set directly and not by command, which leaves the dirty flag false at the start of a
        // test; BadArgumentsAreReported depends on that.
        GetZoneInfo(zonemap, 3)->name = "Marsh";
        GetZoneInfo(zonemap, 3)->extra = {5, 6, 7};
    }
};

TEST_F(ZoneCommands, AFullTileRefusesAnotherZone) {
    EXPECT_EQ(eval("cmd481(7, 1, 1, 1)"), 1);
    EXPECT_EQ(logged(),
              "SetZoneTile: tile too full\r\n"
              "Scripterr(2): writezone: the maximum number of zones, 15, already overlap at 1,1; attempt to add another "
              "failed\r\n");
    // The full tile is discovered only when the write is tried, so the flag is set although no
    // zone was added. Arguments refused beforehand leave it false.
    EXPECT_TRUE(lump_reloading[reloadZonemap].dirty);
    EXPECT_EQ(eval("cmd480(7, 1, 1)"), 0);
    EXPECT_EQ(eval("cmd482(1, 1, -1)"), 15);
}

TEST_F(ZoneCommands, WriteAndReadZones) {
    EXPECT_EQ(eval("cmd481(3, 4, 5, 1)"), 0);  // success gives no value
    EXPECT_EQ(eval("cmd480(3, 4, 5)"), 1);
    // Zone 3 starts with one tile from SetUp: adding (4, 5) makes 2, and removing (2, 2) below
    // leaves 1.
    EXPECT_EQ(eval("cmd483(3)"), 2);
    EXPECT_TRUE(lump_reloading[reloadZonemap].dirty);
    run_statements("cmd481(3, 2, 2, 0)");
    EXPECT_EQ(eval("cmd480(3, 2, 2)"), 0);
    EXPECT_EQ(eval("cmd483(3)"), 1);
    EXPECT_EQ(eval("cmd483(44)"), 0);  // asking makes the zone's entry
    EXPECT_NE(zonemap.zones.end(),
              std::find_if(zonemap.zones.begin(), zonemap.zones.end(), [](const ZoneInfo& z) { return z.id == 44; }));
}

TEST_F(ZoneCommands, ZoneAtSpot) {
    struct Case {
        const char* call;
        int32_t value;
    };
    // A count of -1 asks how many zones overlap the tile, and 0 or more picks one by position.
    // Past the last position the answer is 0 with nothing logged, while -2 is reported.
    const Case cases[] = {
        {"cmd482(1, 1, -1)", 15}, {"cmd482(1, 1, 0)", 101}, {"cmd482(1, 1, 14)", 115}, {"cmd482(1, 1, 15)", 0},
        {"cmd482(2, 2, 0)", 3},   {"cmd482(5, 5, -1)", 0},  {"cmd482(5, 5, 0)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.call), c.value) << c.call;
    EXPECT_EQ(logged(), "");
    EXPECT_EQ(eval("cmd482(1, 1, -2)"), 0);
    EXPECT_EQ(logged(), "Scripterr(5): zone at spot: bad 'count' argument -2\r\n");
}

TEST_F(ZoneCommands, NamesAndExtraData) {
    run_statements("do(cmd487(4, 3), cmd489(3, 1, 44))");
    EXPECT_EQ(plotstrings[4].text, "Marsh");
    EXPECT_EQ(eval("cmd488(3, 1)"), 44);
    // The 7 from SetUp is still there, so writing 44 to number 1 did not spill into the next one.
    EXPECT_EQ(eval("cmd488(3, 2)"), 7);
    EXPECT_TRUE(lump_reloading[reloadZonemap].dirty);
    EXPECT_EQ(logged(), "");
}

// Commands past the built-in names take theirs from the game's script
// package; without one a message names them "cmd" + id.
TEST_F(ZoneCommands, BadArgumentsAreReported) {
    expect_reports(
        {
            {"cmd480(0, 1, 1)", "Scripterr(5): cmd480: invalid zone ID 0\r\n"},
            {"cmd481(10000, 1, 1, 1)", "Scripterr(5): cmd481: invalid zone ID 10000\r\n"},
            {"cmd480(3, 10, 0)", "Scripterr(5): cmd480: invalid map position 10,0 -- map is 10*10 tiles\r\n"},
            {"cmd482(-1, 9, 0)", "Scripterr(5): cmd482: invalid map position -1,9 -- map is 10*10 tiles\r\n"},
            {"cmd483(-4)", "Scripterr(5): cmd483: invalid zone ID -4\r\n"},
            // Both checks report.
            {"cmd487(100, 0)", "Scripterr(4): cmd487: invalid string ID 100\r\n"
                               "Scripterr(5): cmd487: invalid zone ID 0\r\n"},
            {"cmd488(0, 3)", "Scripterr(5): cmd488: invalid zone ID 0\r\n"
                             "Scripterr(5): cmd488: invalid extra data number 3\r\n"},
            {"cmd489(3, -1, 9)", "Scripterr(5): cmd489: invalid extra data number -1\r\n"},
        },
        0);
    EXPECT_FALSE(lump_reloading[reloadZonemap].dirty);
    // cmd489(3, -1, 9) names a real zone with a bad number, so this shows that the 9 was not
    // stored anywhere in its data.
    EXPECT_EQ(GetZoneInfo(zonemap, 3)->extra, (std::array<int32_t, 3>{5, 6, 7}));
}

// Door 0 at (3, 4), stored y 5, leads by tag 10 to map 2's door 4, else to
// map 1's door 6; door 1 has no link; door 2 does not exist.
class DoorCommands : public MapDataCommands {
protected:
    void SetUp() override {
        MapDataCommands::SetUp();
        curmap.id = 0;
        doors[0] = {3, 5, 1};
        doors[1] = {7, 2, 1};
        doors[2] = {8, 8, 0};
        // The second number is the door a link leaves from. The last link leaves door 2, so the -1
        // expected for that door comes from its not existing, not from a missing link.
        write_map_door_links(0, {{0, 0, 4, 2, 10, 0}, {1, 0, 6, 1, -10, 0}, {2, 2, 1, 1, 0, 0}});
    }
};

TEST_F(DoorCommands, PositionsAndExistence) {
    EXPECT_EQ(eval("cmd521(0)"), 3);
    EXPECT_EQ(eval("cmd522(0)"), 4);
    EXPECT_EQ(eval("cmd525(0)"), 1);
    EXPECT_EQ(eval("cmd525(2)"), 0);
    // Asking whether a door exists accepts any number and logs nothing, unlike the position and
    // link commands, which report the same numbers.
    EXPECT_EQ(eval("cmd525(100)"), 0);
    EXPECT_EQ(eval("cmd525(-1)"), 0);
    EXPECT_EQ(logged(), "");
}

TEST_F(DoorCommands, TheLinkThatAppliesNow) {
    // Tag 10 is still off, so the first link is passed over and the one with -10 applies. Setting
    // the tag swaps them.
    EXPECT_EQ(eval("cmd523(0)"), 6);
    EXPECT_EQ(eval("cmd524(0)"), 1);
    set_tag(10, 1);
    EXPECT_EQ(eval("cmd523(0)"), 4);
    EXPECT_EQ(eval("cmd524(0)"), 2);
    EXPECT_EQ(eval("cmd523(1)"), -1);  // no link leaves door 1
    EXPECT_EQ(eval("cmd524(1)"), -1);
    EXPECT_EQ(logged(), "");
}

TEST_F(DoorCommands, BadDoorsGiveMinusOneAndAreReported) {
    // Numbers outside the door table are logged as "invalid door", those inside it without an
    // existing door as "invalid door id".
    expect_reports(
        {
            {"cmd521(100)", "Scripterr(5): cmd521: invalid door 100\r\n"},
            {"cmd522(-1)", "Scripterr(5): cmd522: invalid door -1\r\n"},
            {"cmd521(2)", "Scripterr(5): cmd521: invalid door id 2\r\n"},
            {"cmd523(2)", "Scripterr(5): cmd523: invalid door id 2\r\n"},
            {"cmd524(-2147483648)", "Scripterr(5): cmd524: invalid door -2147483648\r\n"},
        },
        -1);
}

}  // namespace
