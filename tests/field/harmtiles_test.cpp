// harmtiles_test.cpp - a completed step onto a harm tile: whose HP it
// costs, the flash, and the party's death
#include "field/harmtiles.h"

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/tilelookup.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "presentation/tilemapdraw.h"
#include "support/openmap.h"

namespace {

class HarmTiles : public OpenMapTest {
protected:
    void SetUp() override {
        OpenMapTest::SetUp();
        writeblock(passmap, 3, 2, kWallHarmTile | 1);  // other wall bits do not matter
        gmap[gmapHarmDamage] = 30;
    }
    static int32_t hp(int32_t slot) { return herostate[size_t(slot)].cur[kStatHP]; }
};

TEST_F(HarmTiles, ALoneHeroLosingAllHPKillsTheParty) {
    add_hero(0, 20);
    gmap[gmapHarmFlash] = 4;
    put_walker(0, 3, 2);
    harm_tile_step(0);
    EXPECT_EQ(hp(0), 0) << "never below 0";
    EXPECT_TRUE(harm_tile_flash);
    EXPECT_NE(party_died, 0);
}

TEST_F(HarmTiles, WhoIsHurt) {
    struct Case {
        const char* what;
        bool caterpillar, whole_party;
        int32_t walker;
        std::vector<int32_t> slots;  // heroes, each with 100 HP
        std::vector<int32_t> hurt;
    };
    const Case cases[] = {
        {"the lone leader", false, false, 0, {0, 1, 2}, {0}},
        // A text box took the first hero away: the leader is in slot 1.
        {"the leader, not slot 0", false, false, 0, {1, 3}, {1}},
        {"the lone leader for the whole party", false, true, 0, {0, 2, 3, 5}, {0, 2, 3}},
        {"the caravan's leader", true, true, 0, {0, 2}, {0}},
        {"the second walker's hero", true, false, 1, {0, 2, 3}, {2}},
        {"the third walker's hero", true, false, 2, {1, 2, 3}, {3}},
    };
    for (const Case& c : cases) {
        clear_party();
        for (int32_t s : c.slots) add_hero(s, 100);
        setbit(gen, genBits, genbitCaterpillarParty, c.caterpillar);
        setbit(gen, genBits2, genbit2HarmHurtsParty, c.whole_party);
        put_walker(c.walker, 3, 2);
        harm_tile_step(c.walker);
        for (int32_t s : c.slots) {
            const bool hurt = std::find(c.hurt.begin(), c.hurt.end(), s) != c.hurt.end();
            EXPECT_EQ(hp(s), hurt ? 70 : 100) << c.what << ", slot " << s;
        }
        EXPECT_EQ(party_died, 0) << c.what;
        put_walker(c.walker, 0, 0);
    }
}

TEST_F(HarmTiles, NoHarmTileNoHarm) {
    add_hero(0, 20);
    party_died = -1;  // the step leaves a death it did not cause alone
    writeblock(passmap, 4, 2, 0x3F);  // every wall and vehicle bit, no harm bit
    gmap[gmapHarmFlash] = 4;
    struct Case {
        int32_t x, y;
    };
    // Off the map reads as walled, which is not harmful.
    const Case cases[] = {{4 * 20, 2 * 20}, {-20, 0}, {0, 8 * 20}, {INT32_MIN, 0}};
    for (const Case& c : cases) {
        trail.catx[0] = c.x;
        trail.caty[0] = c.y;
        harm_tile_step(0);
        EXPECT_EQ(hp(0), 20) << c.x << "," << c.y;
    }
    EXPECT_FALSE(harm_tile_flash);
    EXPECT_EQ(party_died, -1);
    harm_tile_step(4);  // no such walker
    EXPECT_EQ(read_log(), "");
}

TEST_F(HarmTiles, AWrappingMapReadsTheWrappedTile) {
    gmap[gmapEdgeMode] = 1;
    add_hero(0, 50);
    trail.catx[0] = 3 * 20 + 10 * 20;  // one map width to the right
    trail.caty[0] = 2 * 20 - 8 * 20;   // one map height up
    harm_tile_step(0);
    EXPECT_EQ(hp(0), 20);
    EXPECT_FALSE(harm_tile_flash) << "gmap word 10 is 0: no flash";
    EXPECT_EQ(party_died, 0);
}

}  // namespace
