// heromovement_test.cpp - the party walking the map: the caravan behind the
// leader, walls, the map's edges, NPCs in the way and pushed, and what a
// completed step sets off
#include "field/heromovement.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/inventorytable.h"
#include "field/vehicles.h"
#include "field/party.h"
#include "field/playstate.h"
#include "field/standins.h"
#include "field/walkercollision.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "menus/start.h"
#include "support/walkfixture.h"

namespace {

// The steps a completed step sets off, recorded in standin_calls.
void record_harm_tile(int32_t walker) { standin_calls.push_back("harm_tile_step " + std::to_string(walker)); }
// Stands in for the door step and only leaves its name in standin_calls, so a test can tell that
// update_heroes reached it without a door being used.
void record_door() { standin_calls.push_back("use_door_under_hero"); }
void record_encounter() { standin_calls.push_back("encounter_step"); }

// Runs update_heroes with the three step routines replaced by recorders. step_ops is a global
// table, so the routines found at SetUp are kept and put back in TearDown, before the base
// fixture's own teardown; otherwise later tests would call the recorders.
class HeroMovement : public WalkTest {
protected:
    void SetUp() override {
        WalkTest::SetUp();
        saved_step_ops = step_ops;
        step_ops = {record_harm_tile, record_door, record_encounter};
    }
    void TearDown() override {
        step_ops = saved_step_ops;
        WalkTest::TearDown();
    }
    StepOps saved_step_ops{};
    // Compares whole strings, so a harm tile call must be asked for with its walker number, as in
    // "harm_tile_step 1".
    bool called(const std::string& call) const {
        return std::find(standin_calls.begin(), standin_calls.end(), call) != standin_calls.end();
    }
    // Turns the leader and gives him the distance still to go, as a key press would. The signs run
    // against the movement: xgo -20 is a tile to the right and ygo 20 a tile up, and update_heroes
    // brings the value to 0 as the position changes. Facings count 0 up, 1 right, 2 down, 3 left.
    void walk_leader(int32_t d, int32_t tiles = 1) {
        trail.catd[0] = d;
        HeroWalker& w = herowalk[0];
        if (d == 0) w.ygo = 20 * tiles;
        if (d == 1) w.xgo = -20 * tiles;
        if (d == 2) w.ygo = -20 * tiles;
        if (d == 3) w.xgo = 20 * tiles;
    }
};

// Walkers stand on trail points 0, 5 and 10. Each tick the places move one point down the trail,
// so at 4 pixels a tick a follower needs 5 ticks to reach where the walker ahead of it stood.
TEST_F(HeroMovement, TheCaravanFollowsOneTileBehind) {
    make_party(3);
    for (int p = 0; p < kTrailPoints; ++p) {  // in a row facing right, leader at x 100
        // Points 4 pixels apart put the three walkers at x 100, 80 and 60, exactly one tile from
        // each other.
        trail.catx[size_t(p)] = 100 - 4 * p;
        trail.caty[size_t(p)] = 60;
        trail.catd[size_t(p)] = 1;
    }
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 104);
    // The first tick is already done, so four more make the five that cover 20 pixels at speed 4.
    for (int t = 1; t < 5; ++t) update_heroes(false);
    EXPECT_EQ(trail.catx[0], 120);
    EXPECT_EQ(trail.catx[5], 100);
    EXPECT_EQ(trail.catx[10], 80);
    EXPECT_EQ(herowalk[0].xgo, 0);
    EXPECT_EQ(herowalk[1].wtog, 1) << "every walker animates with the leader: 5 ticks";
}

// With all trail points on one tile, five ticks fill points 0 to 4 with x 120 down to 104 and push
// the starting place to point 5. Point 10 still holds x 100 as well, so the second and third
// walkers remain stacked until the next step.
TEST_F(HeroMovement, AStackedCaravanLeavesTheFollowersBehindTheFirstStep) {
    make_party(3);
    stack_party_on(5, 3, 1);
    walk_leader(1);
    for (int t = 0; t < 5; ++t) update_heroes(false);
    EXPECT_EQ(trail.catx[0], 120);
    EXPECT_EQ(trail.catx[5], 100);
    EXPECT_EQ(trail.catx[10], 100);
}

// A refused step must clear the distance to go and leave the trail unshifted; a shift without
// movement would draw the followers up onto the leader.
TEST_F(HeroMovement, AWallOnTheLeadersTileStopsEveryone) {
    make_party(3);
    stack_party_on(5, 3, 1);
    set_walls(5, 3, kWallRight);
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(herowalk[0].xgo, 0);
    EXPECT_EQ(trail.catx[0], 100);
    EXPECT_EQ(trail.catx[5], 100);
    for (const HeroWalker& w : herowalk) EXPECT_EQ(w.wtog, 0) << "nobody animates";

    // The leader's own tile is opened first, so that the second refusal can only come from the
    // left wall of tile 6,3.
    set_walls(5, 3, 0);
    set_walls(6, 3, kWallLeft);  // the neighbour's facing side
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 100);

    // The neighbour's wall is still there. The suspend word holds one bit per suspended thing,
    // hence the shift by suspendHeroWalls.
    gen[genSuspendBits] = 1 << suspendHeroWalls;
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 104) << "hero walls suspended";
}

// At x 108 the walker has 12 pixels left of a step to 120. Walls are tested when a step begins,
// not during it; if they were tested here, the hero would be stuck between two tiles.
TEST_F(HeroMovement, AWalkerBetweenTilesIsNotStoppedByAWall) {
    stack_party_on(5, 3, 1);
    trail.catx[0] = 108;
    herowalk[0].xgo = -12;
    set_walls(5, 3, kWallRight);
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 112);
}

// The step up from y 0 would lead to y -4. It is refused before any movement, and the distance is
// cleared so that the hero does not keep trying.
TEST_F(HeroMovement, TheTopRowOfAMapThatDoesNotWrapRefusesUp) {
    stack_party_on(4, 0, 0);
    walk_leader(0);
    update_heroes(false);
    EXPECT_EQ(trail.caty[0], 0);
    EXPECT_EQ(herowalk[0].ygo, 0);
}

// The first 4 pixels left of x 0 wrap at once to 240 - 4 = 236. Four more ticks end at 220, the
// left edge of tile 11, so the wrap does not disturb the count of the step.
TEST_F(HeroMovement, OnAWrappingMapLeftFromTheEdgeComesInOnTheRight) {
    make_map(12, 8, true);
    stack_party_on(0, 2, 3);
    walk_leader(3);
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 12 * 20 - 4);
    for (int t = 0; t < 4; ++t) update_heroes(false);
    EXPECT_EQ(trail.catx[0], 11 * 20);
}

// At speed 6 three ticks go from 40 to 58 and leave 2 pixels. The fourth tick moves by those 2
// instead of 6; overshooting to 64 would leave the hero off the tile grid and the step never
// complete.
TEST_F(HeroMovement, ASpeedThatDoesNotDivideTheStepStillArrives) {
    stack_party_on(2, 2, 1);
    herowalk[0].speed = 6;
    walk_leader(1);
    for (int t = 0; t < 3; ++t) update_heroes(false);
    EXPECT_EQ(trail.catx[0], 58);
    // Emptied before the last tick, so the encounter call found below must come from the tick that
    // ends the step.
    clear_standin_calls();
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 60);
    EXPECT_EQ(herowalk[0].xgo, 0);
    EXPECT_TRUE(called("encounter_step")) << "the step is complete";

    // A speed that cannot bring the distance to 0 has to drop the step, or the leader would count
    // as walking forever.
    herowalk[0].speed = 0;
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 60);
    EXPECT_EQ(herowalk[0].xgo, 0) << "speed 0 stops";
    herowalk[0].speed = -4;
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 60) << "a negative speed stops too";
}

// For each push type, which of the facings up, right, down, left push.
TEST_F(HeroMovement, PushTable) {
    // Rows are push types and columns facings. Row 0 is there so that the type can be used as the
    // index; the loop starts at 1.
    const bool pushes[8][4] = {
        {false, false, false, false},
        {true, true, true, true},     // 1 every way
        {true, false, true, false},   // 2 up and down
        {false, true, false, true},   // 3 left and right
        {true, false, false, false},  // 4 up
        {false, true, false, false},  // 5 right
        {false, false, true, false},  // 6 down
        {false, false, false, true},  // 7 left
    };
    // dx and dy put the NPC on the tile the hero faces. xgo and ygo are what a pushed NPC must
    // have to go: a whole tile away from the hero, with the same reversed signs as a hero's.
    const int32_t dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    const int32_t xgo[4] = {0, -20, 0, 20}, ygo[4] = {20, 0, -20, 0};
    for (int type = 1; type <= 7; ++type) {
        for (int d = 0; d < 4; ++d) {
            // Definitions and instances start over for each of the 28 cases, so an NPC pushed in
            // one case cannot stand in the way of the next.
            npcdefs.clear();
            ClearNPCInsts(npc);
            NPCType def;
            def.pushtype = type;
            const int32_t k = add_def(def);
            place_npc(0, k, 5 + dx[d], 5 + dy[d]);
            stack_party_on(5, 5, d);
            // Drops any distance or animation left from the case before; walk_leader sets only one
            // axis, and a leftover on the other would make a diagonal step.
            herowalk[0] = HeroWalker{};
            walk_leader(d);
            update_heroes(false);
            EXPECT_EQ(trail.catx[0], 100) << "type " << type << " facing " << d << ": the hero stops";
            EXPECT_EQ(trail.caty[0], 100);
            // A push only starts the NPC walking: its full 20 pixels are still to go after
            // update_heroes. The hero stops even when the push succeeds, and can follow once the
            // tile is free.
            EXPECT_EQ(npc[0].xgo, pushes[type][d] ? xgo[d] : 0) << "type " << type << " facing " << d;
            EXPECT_EQ(npc[0].ygo, pushes[type][d] ? ygo[d] : 0) << "type " << type << " facing " << d;
        }
    }
}

// Three in a row: the hero on tile 5, the NPC he pushes on 6 and a second one on 7. The push would
// end on the second NPC, so the distance given to the first is taken back to 0. With the bit set
// the same push is left standing.
TEST_F(HeroMovement, APushIntoAnotherNPCIsUndoneUnlessTheOldRuleIsOn) {
    NPCType def;
    def.pushtype = 1;
    const int32_t k = add_def(def);
    place_npc(0, k, 6, 5);
    place_npc(1, k, 7, 5);
    stack_party_on(5, 5, 1);
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(npc[0].xgo, 0);

    setbit(gen, genBits2, genbit2PushableNPCBug, 1);
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(npc[0].xgo, -20);
}

// Activation 1 fires on touch. The blocked step does not count as completed, so the trigger has to
// come from the collision check itself.
TEST_F(HeroMovement, ATouchNPCInTheWayBlocksAndFiresInTheSameTick) {
    NPCType def;
    def.activation = 1;
    def.script = 9;
    const int32_t k = add_def(def);
    place_npc(3, k, 6, 5);
    stack_party_on(5, 5, 1);
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 100);
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 9);

    // Being an obstacle and being touched are separate: the flag lets the hero start his step at x
    // 104, while the touch is still recorded.
    npc[3].not_obstruction = true;
    recorded_triggers.clear();
    walk_leader(1);
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 104) << "walked through";
    EXPECT_EQ(recorded_triggers.size(), 1u) << "and still fired";
}

// Activation 2 fires when the hero stands on the NPC. Four ticks bring him to x 116, where nothing
// may fire yet; the fifth ends the step on tile 6,5 and sets off everything at once.
TEST_F(HeroMovement, ACompletedStepFiresTheStepOnNPCTheDoorTheCountAndEachStep) {
    gmap[gmapEachStepScript] = 12;
    curmap.id = 3;
    NPCType def;
    def.activation = 2;
    def.script = 4;
    const int32_t k = add_def(def);
    place_npc(0, k, 6, 5);
    stack_party_on(5, 5, 1);
    walk_leader(1);
    for (int t = 0; t < 4; ++t) update_heroes(false);
    EXPECT_TRUE(recorded_triggers.empty());
    EXPECT_FALSE(called("use_door_under_hero"));
    update_heroes(false);
    EXPECT_EQ(trail.catx[0], 120) << "a step-on NPC is no obstacle";
    EXPECT_TRUE(called("use_door_under_hero"));
    EXPECT_TRUE(called("encounter_step"));
    // The order counts: the NPC's trigger comes before the map's each-step script. Size is
    // asserted first because the entries are then indexed.
    ASSERT_EQ(recorded_triggers.size(), 2u);
    EXPECT_EQ(recorded_triggers[0].kind, "NPC");
    // The arguments are in tiles, not pixels: x 120 / 20 = 6 and y 100 / 20 = 5, followed by the
    // leader's facing.
    const RecordedTrigger& each = recorded_triggers[1];
    EXPECT_EQ(each.n, 12);
    EXPECT_EQ(each.kind, "eachstep");
    EXPECT_EQ(each.reason, "map 3");
    ASSERT_EQ(each.args.size(), 3u);
    EXPECT_EQ(each.args[0], (std::pair<std::string, int32_t>{"tile x", 6}));
    EXPECT_EQ(each.args[1], (std::pair<std::string, int32_t>{"tile y", 5}));
    EXPECT_EQ(each.args[2], (std::pair<std::string, int32_t>{"direction", 1}));
}

// With true, update_heroes treats the tile the party stands on as just stepped on, although nobody
// moved. The door is left out: a hero arriving on one would otherwise be sent on at once.
TEST_F(HeroMovement, TheInitialCallCountsTheTileButUsesNoDoor) {
    gmap[gmapEachStepScript] = 12;
    NPCType def;
    def.activation = 2;
    def.script = 4;
    place_npc(0, add_def(def), 5, 5);
    stack_party_on(5, 5, 2);
    update_heroes(true);
    EXPECT_FALSE(called("use_door_under_hero"));
    EXPECT_TRUE(called("encounter_step"));
    ASSERT_EQ(recorded_triggers.size(), 2u);
    EXPECT_EQ(recorded_triggers[0].n, 4);
    EXPECT_EQ(recorded_triggers[1].n, 12);

    clear_standin_calls();
    update_heroes(false);
    EXPECT_FALSE(called("encounter_step")) << "standing still is no step";
}

// Both NPCs share a tile and a definition, and NPC 1 is the one being ridden. A single trigger
// therefore shows that one of the two was passed over.
TEST_F(HeroMovement, WhileRidingStepOnNPCsFireOnlyWhenTheVehicleLetsThem) {
    NPCType def;
    def.activation = 2;
    def.script = 4;
    const int32_t k = add_def(def);
    place_npc(0, k, 5, 5);
    place_npc(1, k, 5, 5);
    stack_party_on(5, 5, 2);
    vstate.active = true;
    vstate.npc = 1;
    update_heroes(true);
    EXPECT_TRUE(recorded_triggers.empty());
    vstate.dat.enable_npc_activation = true;
    update_heroes(true);
    ASSERT_EQ(recorded_triggers.size(), 1u) << "not the vehicle itself";
    EXPECT_EQ(recorded_triggers[0].reason, "NPC ID 0 at 100,100");
}

// Without the caterpillar each walker uses its own distance: walker 1 has 20 to the left and goes
// from x 60 to 40 at trail point 5. Only its harm tile is checked, and since encounters depend on
// the leader's step, none is counted.
TEST_F(HeroMovement, WithTheCaterpillarSuspendedEachWalkerStepsOnItsOwn) {
    make_party(3);
    stack_party_on(5, 5, 1);
    trail.catx[5] = 60;
    gen[genSuspendBits] = 1 << suspendCaterpillar;
    herowalk[1].xgo = 20;
    for (int t = 0; t < 5; ++t) update_heroes(false);
    EXPECT_EQ(trail.catx[0], 100);
    EXPECT_EQ(trail.catx[5], 40);
    EXPECT_EQ(trail.catx[10], 100) << "the trail stays still";
    EXPECT_EQ(herowalk[1].wtog, 1);
    EXPECT_EQ(herowalk[0].wtog, 0);
    EXPECT_TRUE(called("harm_tile_step 1"));
    EXPECT_FALSE(called("harm_tile_step 0"));
    EXPECT_FALSE(called("encounter_step")) << "the leader did not step";
}

// The followers have no distance of their own here; the leader's completed step stands for the
// whole caravan. Walker 3 is checked to show that the loop ends with the party's size.
TEST_F(HeroMovement, TheLeadersStepChecksEveryCaravanWalkersHarmTile) {
    make_party(3);
    stack_party_on(5, 5, 1);
    walk_leader(1);
    for (int t = 0; t < 5; ++t) update_heroes(false);
    EXPECT_TRUE(called("harm_tile_step 0"));
    EXPECT_TRUE(called("harm_tile_step 1"));
    EXPECT_TRUE(called("harm_tile_step 2"));
    EXPECT_FALSE(called("harm_tile_step 3")) << "three heroes";
}

TEST_F(HeroMovement, WallsApplyByTheDebugKeyAndTheVehiclesRules) {
    stack_party_on(5, 5, 1);
    // The right wall is what may stop the leader, and 16 is the tile bit that override rule 1
    // looks for. Rule 2 looks for 32, which is missing, so the wall holds.
    set_walls(5, 5, kWallRight | 16);
    struct Case {
        bool through, riding, pass_walls;
        int32_t override_rule;
        bool applies;
    };
    const Case cases[] = {
        {false, false, false, 0, true},
        {true, false, false, 0, false},
        {false, true, false, 0, true},   // rule 0: the default, false
        {false, true, true, 0, false},   // passes through walls
        {false, true, false, 1, false},  // bit 16 overrides the walls
        {false, true, false, 2, true},   // bit 32 is not set
    };
    for (const Case& c : cases) {
        walk_through_walls = c.through;
        vstate.active = c.riding;
        vstate.dat.pass_walls = c.pass_walls;
        vstate.dat.override_walls = c.override_rule;
        // A whole tile to go marks the start of a step, when walls can apply. With 8 left the
        // answer must be no for every row, including those where the wall held; the position is
        // not changed between the two calls.
        herowalk[0].xgo = -20;
        EXPECT_EQ(hero_walls_apply(0), c.applies) << c.through << c.riding << c.pass_walls << c.override_rule;
        herowalk[0].xgo = -8;
        EXPECT_FALSE(hero_walls_apply(0)) << "between tiles";
    }
}

// Only points 0, 5, 10 and 15 count as input; the points between are worked out from them, and
// their direction is taken from the point before the gap.
TEST_F(HeroMovement, RespacingPutsTheTrailOnEvenSteps) {
    trail.catx = {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, -3, 0, 0, 0, 0, 7};
    trail.caty = {40, 0, 0, 0, 0, 40, 0, 0, 0, 0, 40, 0, 0, 0, 0, 40};
    trail.catd = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    trail.catz[3] = 7;
    respace_caterpillar_trail();
    // Each gap uses one whole-number step. From 100 to 0 it is -20 and from -3 to 7 it is 2. From
    // 0 to -3 the fifth part, -0.6, becomes -1, so the points run -1, -2, -3, -4 and pass the end
    // point by one.
    const std::array<int32_t, 16> x = {100, 80, 60, 40, 20, 0, -1, -2, -3, -4, -3, -1, 1, 3, 5, 7};
    EXPECT_EQ(trail.catx, x);
    for (int p = 1; p < 5; ++p) EXPECT_EQ(trail.catd[size_t(p)], 1);
    for (int p = 6; p < 10; ++p) EXPECT_EQ(trail.catd[size_t(p)], 2);
    EXPECT_EQ(trail.caty[7], 40);
    EXPECT_EQ(trail.catz[3], 7) << "heights stay";
}

// Values from an earlier game are planted first, to show that they are cleared: the save slot, an
// item in the bag and a walker's speed. The start tile 4,7 becomes pixel 80,140 on every trail
// point, facing down.
TEST_F(HeroMovement, ANewPartyStartsOnTheStartingTile) {
    start_menus();  // the bag's routines
    gen[genStartMoney] = 250;
    gen[genStartX] = 4;
    gen[genStartY] = 7;
    lastsaveslot = 3;
    inventory[2].used = true;
    inventory[2].num = 5;
    herowalk[2].speed = 9;
    place_party_at_start();
    EXPECT_EQ(lastsaveslot, 0);
    EXPECT_EQ(gold, 250);
    EXPECT_FALSE(inventory[2].used);
    for (const HeroWalker& w : herowalk) EXPECT_EQ(w.speed, 4);
    for (int p = 0; p < kTrailPoints; ++p) {
        EXPECT_EQ(trail.catx[size_t(p)], 80);
        EXPECT_EQ(trail.caty[size_t(p)], 140);
        EXPECT_EQ(trail.catd[size_t(p)], 2);
    }
}

// Slots 0 and 1 are the active party and slot 5 the reserve. Slot 5 gets the same maxima, so its
// HP staying 0 comes from being passed over and not from having nothing to heal up to.
TEST_F(HeroMovement, HealingTheActivePartyPassesOverTheDeadWhenTheGameSaysSo) {
    make_party(2);
    hero[5] = 3;  // the reserve is not healed
    for (int s : {0, 1, 5}) {
        herostate[size_t(s)].max[0] = 50;
        herostate[size_t(s)].max[1] = 9;
        herostate[size_t(s)].lev = 2;
    }
    herostate[0].cur[0] = 10;
    herostate[1].cur[0] = 0;
    heal_present_heroes();
    EXPECT_EQ(herostate[0].cur[0], 50);
    EXPECT_EQ(herostate[0].cur[1], 9);
    EXPECT_EQ(herostate[1].cur[0], 50) << "the dead are raised by default";
    EXPECT_EQ(herostate[5].cur[0], 0);
    EXPECT_NE(lmp[0], (std::array<int32_t, kLevelMPSlots>{})) << "level MP dealt for level 2";

    herostate[1].cur[0] = 0;
    // The living hero is hurt again so that the second call can show both results: with bit 4 set
    // he goes from 1 to 50, while the one at 0 HP stays there.
    herostate[0].cur[0] = 1;
    setbit(gen, genBits, 4, 1);
    heal_present_heroes();
    EXPECT_EQ(herostate[0].cur[0], 50);
    EXPECT_EQ(herostate[1].cur[0], 0);
}

}  // namespace
