// npcmovement_test.cpp - NPCs each tick: their movement types, what stops
// them, their turns at an obstacle, and NPCs outside the map
#include "field/npcmovement.h"

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/vehicles.h"
#include "field/standins.h"
#include "field/textboxes.h"
#include "field/walkercollision.h"
#include "foundation/gamestate.h"
#include "support/walkfixture.h"

namespace {

// Puts NPCs in known spots and checks the levels of their tick: pick_npc_action chooses a
// direction and starts a step, move_npc carries the step on or stops it, and update_npcs drives
// both. A new step is 20 pixels in xgo or ygo, positive for left or up, and shrinks as x or y
// moves. Random choices come from draws, so a test has to queue its numbers in the order the code
// asks for them. The leader is parked at (15, 12) where he must not get in the way.
class NPCMovement : public WalkTest {
protected:
    int32_t def_of_type(int32_t type, int32_t speed = 4) {
        NPCType def;
        def.movetype = type;
        def.speed = speed;
        return add_def(def);
    }
};

TEST_F(NPCMovement, AChaserHeadsForTheLeaderAndAnAvoiderAway) {
    struct Case {
        int32_t type;
        int32_t leader_x, leader_y;
        std::deque<int32_t> draws;  // the 100 chance, the axis, a random direction
        int32_t d, xgo, ygo;
    };
    // The first draw holds a chaser back neither at 0 nor at 99. The second picks the axis: below
    // 50 is vertical, as 10 and 49 show, and from 50 on horizontal. In the last case the vertical
    // axis has no distance to close, so a third draw decides, and 3 sends the NPC left although
    // the leader is to its right.
    const Case cases[] = {
        {6, 5, 2, {99, 10}, 0, 0, 20},         // leader above: up
        {6, 5, 9, {0, 49}, 2, 0, -20},         // below: down
        {6, 2, 5, {0, 50}, 3, 20, 0},          // to the left: left
        {6, 8, 5, {0, 99}, 1, -20, 0},         // to the right: right
        {7, 5, 2, {0, 10}, 2, 0, -20},         // an avoider goes down
        {7, 2, 5, {0, 60}, 1, -20, 0},         // ... and right
        {6, 8, 5, {0, 10, 3}, 3, 20, 0},       // the same row: a random direction
    };
    for (const Case& c : cases) {
        // def_of_type appends, so without this a later case would get a higher index than the
        // npcdefs[0] used below.
        npcdefs.clear();
        NPCInst& inst = place_npc(0, def_of_type(c.type), 5, 5, 2);
        inst.xgo = inst.ygo = 0;
        stack_party_on(c.leader_x, c.leader_y, 0);
        draws = c.draws;
        pick_npc_action(inst, npcdefs[0]);
        EXPECT_EQ(inst.d, c.d) << "type " << c.type << " leader " << c.leader_x << "," << c.leader_y;
        EXPECT_EQ(inst.xgo, c.xgo) << "type " << c.type << " leader " << c.leader_x << "," << c.leader_y;
        EXPECT_EQ(inst.ygo, c.ygo) << "type " << c.type << " leader " << c.leader_x << "," << c.leader_y;
        EXPECT_TRUE(draws.empty());
    }
}

TEST_F(NPCMovement, OnAWrappingMapAChaserGoesTheShorterWayRound) {
    make_map(20, 10, true);
    NPCInst& inst = place_npc(0, def_of_type(6), 2, 1);
    stack_party_on(2, 8, 0);  // 7 rows below, over half the height: up is shorter
    draws = {0, 10};
    pick_npc_action(inst, npcdefs[0]);
    EXPECT_EQ(inst.d, 0);
    EXPECT_EQ(inst.ygo, 20);
}

TEST_F(NPCMovement, AWandererMovesMoreOftenFarFromTheLeader) {
    struct Case {
        int32_t leader_tx;
        int32_t chance_draw;
        bool steps;
    };
    // One tile from the leader a draw below 5 starts a step; seven tiles away a draw below 25
    // does. The second draw is the direction and is queued only when a step is expected.
    const Case cases[] = {{6, 4, true}, {6, 5, false}, {12, 24, true}, {12, 25, false}};
    for (const Case& c : cases) {
        npcdefs.clear();
        NPCInst& inst = place_npc(0, def_of_type(1), 5, 5, 2);
        inst.xgo = inst.ygo = 0;
        stack_party_on(c.leader_tx, 5, 0);
        draws = {c.chance_draw};
        if (c.steps) draws.push_back(1);
        pick_npc_action(inst, npcdefs[0]);
        EXPECT_EQ(inst.xgo, c.steps ? -20 : 0) << c.leader_tx << " " << c.chance_draw;
        EXPECT_EQ(inst.d, c.steps ? 1 : 2);
    }
}

TEST_F(NPCMovement, WalkersTurnTheirOwnWayAtAWall) {
    struct Case {
        int32_t type;
        std::deque<int32_t> draws;
        int32_t d_after;
    };
    // Starting from right (1), type 2 turns round to 3, type 3 clockwise to 2, type 4
    // anticlockwise to 0, and type 5 takes its direction from the draw.
    const Case cases[] = {{2, {}, 3}, {3, {}, 2}, {4, {}, 0}, {5, {2}, 2}};
    for (const Case& c : cases) {
        npcdefs.clear();
        NPCInst& inst = place_npc(0, def_of_type(c.type), 5, 5, 1);  // facing right
        inst.xgo = inst.ygo = 0;
        stack_party_on(15, 12, 0);
        set_walls(5, 5, kWallRight);
        draws = c.draws;
        update_npcs();
        EXPECT_EQ(inst.x, 100) << "type " << c.type;
        EXPECT_EQ(inst.xgo, 0);
        EXPECT_EQ(inst.d, c.d_after) << "type " << c.type;
    }
}

TEST_F(NPCMovement, WalkingInPlaceAnimatesAtSpeedZeroAndOtherTypesStandStill) {
    NPCInst& dancer = place_npc(0, def_of_type(8, 0), 5, 5);
    NPCInst& pacer = place_npc(1, def_of_type(2, 0), 7, 5);
    stack_party_on(15, 12, 0);
    update_npcs();
    update_npcs();
    EXPECT_EQ(dancer.fr, 2);
    EXPECT_EQ(dancer.x, 100);
    EXPECT_EQ(pacer.fr, 0);
    EXPECT_EQ(pacer.ygo, 0);
    EXPECT_EQ(pacer.y, 100);
}

TEST_F(NPCMovement, BlockedByTheLeaderItTurnsOnlyEveryFourthTick) {
    NPCInst& inst = place_npc(0, def_of_type(2), 5, 5, 1);
    stack_party_on(6, 5, 0);
    std::vector<int32_t> directions;
    for (int t = 0; t < 4; ++t) {
        // Step and direction are set again each time, so that every tick starts from the same
        // attempt. The turn shows in the third entry, when fr is 3; the other ticks leave d at 1.
        inst.xgo = -20;  // it keeps trying to the right
        inst.d = 1;
        move_npc(0, inst, npcdefs[0]);
        directions.push_back(inst.d);
        EXPECT_EQ(inst.x, 100);
    }
    EXPECT_EQ(directions, (std::vector<int32_t>{1, 1, 3, 1})) << "fr runs 1, 2, 3, 0";
}

TEST_F(NPCMovement, AnotherNPCInTheWayStopsAndTurnsIt) {
    NPCInst& walker = place_npc(0, def_of_type(2), 5, 5, 1);
    place_npc(1, def_of_type(0), 6, 5);
    stack_party_on(15, 12, 0);
    update_npcs();
    EXPECT_EQ(walker.x, 100);
    EXPECT_EQ(walker.d, 3);
    npc[1].not_obstruction = true;
    walker.d = 1;
    update_npcs();
    EXPECT_EQ(walker.x, 104) << "walks into one that is no obstruction";
}

TEST_F(NPCMovement, ZonesKeepAnNPCInOrOut) {
    NPCType def;
    def.movetype = 2;
    def.speed = 4;
    def.restrictzone = 3;
    const int32_t k = add_def(def);
    for (int x = 3; x <= 6; ++x) SetZoneTile(zonemap, 3, x, 5);
    NPCInst& inst = place_npc(0, k, 6, 5, 1);
    stack_party_on(15, 12, 0);
    update_npcs();
    EXPECT_EQ(inst.x, 120) << "the tile to the right is outside zone 3";
    EXPECT_EQ(inst.d, 3);
    update_npcs();
    EXPECT_EQ(inst.x, 116);

    // Both NPCs share this definition. With its own zone lifted, the map's default applies, and
    // the strip that held the first NPC in now keeps the second one, at column 7, out of column 6.
    npcdefs[0].restrictzone = 0;
    gmap[gmapAvoidZone] = 3;  // the map's default
    NPCInst& other = place_npc(1, k, 7, 5, 3);
    update_npcs();
    EXPECT_EQ(other.x, 140) << "the tile to the left is in the avoided zone";
    EXPECT_EQ(other.d, 1);
}

TEST_F(NPCMovement, ASpeedThatDoesNotDivideTheStepStillArrives) {
    NPCInst& inst = place_npc(0, def_of_type(0, 3), 5, 5);
    stack_party_on(15, 12, 0);
    inst.xgo = -20;
    bool arrived = false;
    int ticks = 0;
    // Seven ticks at 3 would make 21 pixels, so the step has to be held to 20 for x to stop
    // exactly on 120 and xgo on 0. The limit of 20 ticks ends the loop if the NPC never arrives.
    while (!arrived && ticks < 20) {
        arrived = move_npc(0, inst, npcdefs[0]);
        ++ticks;
    }
    EXPECT_EQ(ticks, 7);
    EXPECT_EQ(inst.x, 120);
    EXPECT_EQ(inst.xgo, 0);
}

TEST_F(NPCMovement, ATouchNPCFiresNextToTheLeaderButNotWhileABoxShows) {
    NPCType def;
    def.activation = 1;
    def.speed = 4;
    def.script = 7;
    NPCInst& inst = place_npc(0, add_def(def), 6, 5, 3);
    stack_party_on(5, 5, 0);
    inst.xgo = 20;  // the leader stops it, and it still fires
    textbox_state.showing = true;
    move_npc(0, inst, npcdefs[0]);
    EXPECT_TRUE(recorded_triggers.empty());
    textbox_state.showing = false;
    inst.xgo = 20;
    move_npc(0, inst, npcdefs[0]);
    EXPECT_EQ(inst.x, 120);
    EXPECT_EQ(recorded_triggers.size(), 1u);
}

TEST_F(NPCMovement, TheSpeakerAndSuspendedNPCsPickNoMoves) {
    NPCInst& a = place_npc(0, def_of_type(2), 5, 5, 1);
    NPCInst& b = place_npc(1, def_of_type(2), 5, 7, 1);
    stack_party_on(15, 12, 0);
    // Two separate holds: being the sayer stops the first NPC, its own flag stops the second. The
    // suspend bit further down is tried with both of these released.
    textbox_state.sayer = 0;
    b.suspend_move = true;
    update_npcs();
    EXPECT_EQ(a.xgo, 0);
    EXPECT_EQ(b.xgo, 0);
    textbox_state.sayer = -1;
    b.suspend_move = false;
    gen[genSuspendBits] = 1 << suspendNPCs;
    update_npcs();
    EXPECT_EQ(a.xgo, 0);
    gen[genSuspendBits] = 0;
    update_npcs();
    EXPECT_EQ(a.x, 104);
    EXPECT_EQ(b.x, 104);
}

TEST_F(NPCMovement, TheRiddenVehicleIsCarried) {
    NPCInst& boat = place_npc(2, def_of_type(1), 3, 3);
    stack_party_on(9, 4, 3);
    herowalk[0].wtog = 3;
    vstate.active = true;
    vstate.npc = 2;
    update_npcs();
    EXPECT_EQ(boat.x, 180);
    EXPECT_EQ(boat.y, 80);
    EXPECT_EQ(boat.d, 3);
    EXPECT_EQ(boat.fr, 3);
    vstate.mounting = true;
    trail.catx[0] = 0;
    update_npcs();
    EXPECT_EQ(boat.x, 180) << "not while mounting";
}

TEST_F(NPCMovement, NPCsOutsideTheMapAreBroughtBackWithoutReadingOutsideIt) {
    NPCInst& far = place_npc(0, def_of_type(2), 500, -300, 1);
    NPCInst& lost = place_npc(1, def_of_type(5), -2, 40, 0);
    SetZoneTile(zonemap, 2, 0, 0);
    gmap[gmapRestrictZone] = 2;
    stack_party_on(15, 12, 0);
    draws = {0};  // the walls outside stop both; the random turner turns up
    update_npcs();
    // The map is 20 by 15 tiles, and each coordinate is pulled to the nearest edge: column 500 to
    // 19, row -300 to 0, column -2 to 0 and row 40 to 14.
    EXPECT_EQ(far.x, 19 * 20);
    EXPECT_EQ(far.y, 0);
    EXPECT_EQ(far.d, 3);
    EXPECT_EQ(lost.x, 0);
    EXPECT_EQ(lost.y, 14 * 20);
    draws = {1};  // now inside, zone 2 keeps them from stepping
    update_npcs();
    EXPECT_EQ(far.x, 19 * 20);
    EXPECT_EQ(lost.y, 14 * 20);
    EXPECT_EQ(lost.d, 1);

    make_map(10, 10, true);
    far.x = 100000;
    far.y = -100000;
    far.d = 1;
    update_npcs();
    // Ten tiles of 20 make the map 200 pixels wide; the 4 is the ordinary step to the right in the
    // same tick.
    EXPECT_EQ(far.x, 100000 - 200 + 4) << "a wrapping map brings it one map width back a tick";
    // After that tick the NPC is still near column 4990, so the zone lookup has to cope with a
    // position far beyond the map.
    EXPECT_FALSE(npc_target_in_zone(far, 2));
}

}  // namespace
