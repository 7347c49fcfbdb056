// zones_test.cpp - the zone lists of the caravan's walkers and the NPCs:
// sorted, replaced when the tile changes, empty off the map, and left alone
// (no allocation) while the walker stays on its tile
#include "field/zones.h"

#include <gtest/gtest.h>

#include <vector>

#include "field/currentmap.h"
#include "foundation/typedvectors.h"
#include "support/heapusage.h"
#include "support/openmap.h"

namespace {

class Zones : public OpenMapTest {
protected:
    void SetUp() override {
        OpenMapTest::SetUp();
        // Set in descending order, so the slot order is not the sorted one.
        for (int32_t id : {40, 7, 12}) SetZoneTile(zonemap, id, 3, 2);
        SetZoneTile(zonemap, 7, 4, 2);
    }
    static std::string list(int32_t* const& zones) { return zones ? vector_to_string(&zones) : "null"; }
};

TEST_F(Zones, AWalkersListIsTheSortedZonesOfItsTrailPoint) {
    put_walker(0, 4, 2);
    put_walker(1, 3, 2);
    trail.catx[1] = 999;  // a point between the ranks is not looked at
    update_hero_zones(0);
    update_hero_zones(1);
    EXPECT_EQ(list(herowalk[0].zones), "[7]");
    EXPECT_EQ(list(herowalk[1].zones), "[7, 12, 40]");

    put_walker(1, 5, 5);
    update_hero_zones(1);
    EXPECT_EQ(list(herowalk[1].zones), "null") << "a tile without zones";
    update_hero_zones(4);
    update_hero_zones(-1);  // no such walkers: nothing
    EXPECT_EQ(read_log(), "");
}

TEST_F(Zones, AnNPCBetweenTilesStandsOnTheTileOfItsPosition) {
    npc[5].id = 1;
    npc[5].x = 3 * 20 + 19;
    npc[5].y = 2 * 20 + 4;
    update_npc_zones(5);
    EXPECT_EQ(list(npc[5].zones), "[7, 12, 40]");
    npc[5].x += 1;
    update_npc_zones(5);
    EXPECT_EQ(list(npc[5].zones), "[7]");
    update_npc_zones(300);
    update_npc_zones(-1);
}

TEST_F(Zones, APositionOffTheZoneMapStandsInNoZone) {
    SetZoneTile(zonemap, 5, 0, 0);
    SetZoneTile(zonemap, 5, 9, 7);
    struct Case {
        int32_t x, y;
    };
    // -5 would be tile 0 by truncation; a crafted save can put anything here.
    const Case cases[] = {{-5, 0}, {0, -5}, {-20, 140}, {200, 0}, {0, 160}, {INT32_MIN, INT32_MAX}, {INT32_MAX, 0}};
    for (const Case& c : cases) {
        npc[0].x = c.x;
        npc[0].y = c.y;
        new_int_vector(&npc[0].zones, 2);
        update_npc_zones(0);
        EXPECT_EQ(list(npc[0].zones), "null") << c.x << "," << c.y;
    }
    npc[0].x = 180;
    npc[0].y = 140;
    update_npc_zones(0);
    EXPECT_EQ(list(npc[0].zones), "[5]") << "the last tile is on the map";
    EXPECT_EQ(read_log(), "");
}

TEST_F(Zones, AZoneSetUnderAStandingWalkerShowsAtTheNextUpdate) {
    put_walker(0, 4, 2);
    update_hero_zones(0);
    SetZoneTile(zonemap, 2, 4, 2);
    update_hero_zones(0);
    EXPECT_EQ(list(herowalk[0].zones), "[2, 7]");
    UnsetZoneTile(zonemap, 7, 4, 2);
    update_hero_zones(0);
    EXPECT_EQ(list(herowalk[0].zones), "[2]");
}

TEST_F(Zones, StayingOnATileAllocatesNothing) {
    for (int i = 0; i < kNPCInstances; ++i) {
        npc[size_t(i)].id = 1;
        npc[size_t(i)].x = (i % 2 ? 3 : 7) * 20;
        npc[size_t(i)].y = 2 * 20;
    }
    put_walker(0, 3, 2);
    update_hero_zones(0);
    for (int i = 0; i < kNPCInstances; ++i) update_npc_zones(i);
    std::vector<const int32_t*> before;
    for (const NPCInst& n : npc) before.push_back(n.zones);
    const size_t growth = heap_growth(20, [] {
        update_hero_zones(0);
        for (int i = 0; i < kNPCInstances; ++i) update_npc_zones(i);
    });
    EXPECT_EQ(growth, 0u);
    for (int i = 0; i < kNPCInstances; ++i)
        ASSERT_EQ(npc[size_t(i)].zones, before[size_t(i)]) << i << ": the list is kept, not made again";
    EXPECT_EQ(list(npc[1].zones), "[7, 12, 40]");
}

}  // namespace
