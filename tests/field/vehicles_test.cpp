// vehicles_test.cpp - riding a vehicle: the tile rules, mounting, the rise
// and the fall, the keys while riding, the dismount check with its step
// ahead, the cleanup and the forced dismount
#include "field/vehicles.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/menustack.h"
#include "field/npcactivation.h"
#include "field/npcvisibility.h"
#include "field/playstate.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/textboxes.h"
#include "field/walkabouts.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/globalstrings.h"
#include "presentation/audio.h"
#include "presentation/controls.h"
#include "support/menulumps.h"
#include "support/recordbytes.h"
#include "support/walkfixture.h"
#include "support/wavdata.h"
#include "ui/slices.h"
#include "ui/uihooks.h"

namespace {

// Drives a vehicle ride through its phases: mounting, rising, riding with the keys, falling, the
// dismount check, an optional walk to the tile ahead, and the cleanup. Most tests put the party
// straight into a ride through the fixture, set a phase or call start_vehicle_dismount, and then
// run update_vehicle until the phase ends. The results are read from shared field state: vstate
// for the phase, trail for positions and heights, herowalk for steps and speed, and
// recorded_triggers for the actions that ran. A test whose ride ends and draws a new encounter
// countdown has to supply that number in draws first.
constexpr int kAcceptSound = 1;  // effect id; gen holds it + 1

// Fixture for the riding tests. It clears the keys before and after a test, and its teardown
// closes menus and resets the UI hooks because the keys test opens the one and installs the other.
class Vehicles : public WalkTest {
protected:
    void SetUp() override {
        WalkTest::SetUp();
        controls.fill(0);
    }
    void TearDown() override {
        close_all_menus();
        controls.fill(0);
        reset_ui_hooks();
        WalkTest::TearDown();
    }
    // Riding def on NPC instance 1 at the leader's tile (5, 5), facing right,
    // the party up at its elevation, nothing else going on.
    void ride(const VehicleDef& def, int heroes = 1) {
        make_party(heroes);
        stack_party_on(5, 5, 1);
        place_npc(1, add_def(NPCType{}), 5, 5, 1);
        update_npc_visibility();  // its walkabout
        create_walkabout_shadow(npc[1].sl);
        // The reset comes before the fields are filled in, so that no phase flag from an earlier
        // ride in the same test stays set.
        reset_vehicle_state();
        vstate.active = true;
        vstate.id = 0;
        vstate.npc = 1;
        // The walking speed to go back to. Tests that end a ride look for this 4 in herowalk.
        vstate.old_speed = 4;
        vstate.dat = def;
        herowalk[0].speed = vehicle_walk_speed(def.speed);
        // The trail holds five points per walker, so walker w stands at point w * 5: 0, 5, 10 and
        // 15.
        for (int w = 0; w < 4; ++w) trail.catz[size_t(w * 5)] = def.elevation;
        set_tag(def.riding_tag, -1);
    }
    // One tick of the field in the game loop's order.
    void field_tick(int times = 1) {
        for (int t = 0; t < times; ++t) {
            // The vehicle goes first, so a step it gives a walker is already carried out by the
            // tick that follows.
            if (vstate.active) update_vehicle();
            tick();
        }
    }
    // 3 counts as a new press. A value of 1 is a key that is merely held, which the vehicle
    // ignores.
    static void press(int control) { controls[size_t(control)] = 3; }
    static Slice* shadow_of(int n) { return LookupSlice(SL_WALKABOUT_SHADOW_COMPONENT, npc[size_t(n)].sl); }
};

TEST(VehiclePassRule, RulesOverTheTwoVehicleBits) {
    // Expected answer for the tiles {none, A (16), B (32), A and B}; rules 0
    // and 9 give the caller's default.
    struct Case {
        int rule;
        bool on[4];
    };
    // With A and B for the two bits, the rules read: 1 A, 2 B, 3 both, 4 either, 5 not A, 6 not B,
    // 7 neither, 8 everywhere.
    const Case cases[] = {
        {1, {false, true, false, true}},  {2, {false, false, true, true}}, {3, {false, false, false, true}},
        {4, {false, true, true, true}},   {5, {true, false, true, false}}, {6, {true, true, false, false}},
        {7, {true, false, false, false}}, {8, {true, true, true, true}},
    };
    const int tiles[4] = {0 | 15, 16, 32 | 64, 48};  // the other wall bits play no part
    // Rules 1 to 8 are tried with both defaults, since their answer must not depend on it.
    for (const Case& c : cases)
        for (int t = 0; t < 4; ++t)
            for (bool dflt : {false, true})
                EXPECT_EQ(vehicle_pass_rule(c.rule, tiles[t], dflt), c.on[t])
                    << "rule " << c.rule << " tile " << tiles[t] << " default " << dflt;
    for (int rule : {0, 9, -1})
        for (int t = 0; t < 4; ++t)
            for (bool dflt : {false, true})
                EXPECT_EQ(vehicle_pass_rule(rule, tiles[t], dflt), dflt) << "rule " << rule << " tile " << tiles[t];
}

TEST_F(Vehicles, ResetClearsEveryPhaseAndTheDefinition) {
    vstate.active = vstate.mounting = vstate.rising = vstate.falling = true;
    vstate.init_dismount = vstate.trigger_cleanup = vstate.ahead = true;
    vstate.id = 2;
    vstate.npc = 7;
    vstate.old_speed = 5;
    vstate.dat.name = "Skiff";
    vstate.dat.elevation = 9;
    EXPECT_TRUE(vehicle_is_busy());
    reset_vehicle_state();
    EXPECT_FALSE(vstate.active);
    EXPECT_FALSE(vehicle_is_busy());
    // No vehicle is -1 and not 0, because 0 is the number of the first vehicle record.
    EXPECT_EQ(vstate.id, -1);
    EXPECT_EQ(vstate.npc, 0);
    EXPECT_EQ(vstate.old_speed, 0);
    EXPECT_EQ(vstate.dat.elevation, 0);
    // A stored speed of 3 stands for 10 pixels a tick; 5 is used as it is.
    EXPECT_EQ(vehicle_walk_speed(3), 10);
    EXPECT_EQ(vehicle_walk_speed(5), 5);
}

TEST_F(Vehicles, MountingWalksOntoTheVehicleThenRunsTheOnMountActionAndRises) {
    VehicleDef balloon;
    balloon.speed = 3;
    balloon.elevation = 20;
    // The mount and dismount actions hold a script as a negative number, whereas the button fields
    // hold theirs as a positive one.
    balloon.on_mount = -12;  // script 12
    balloon.riding_tag = 33;
    SaveVehicle(lumpbase + ".veh", balloon, 0);
    NPCType def;
    // An NPC type names its vehicle by record number plus one, so 1 is the record 0 saved above.
    def.vehicle = 1;
    place_npc(2, add_def(def), 6, 5);
    update_npc_visibility();
    make_party(1);
    stack_party_on(5, 5, 1);
    herowalk[0].speed = 4;
    usenpc(kUseByKey, 2);
    ASSERT_TRUE(vstate.active);
    EXPECT_TRUE(vstate.mounting);
    EXPECT_TRUE(istag(33, 0));
    EXPECT_NE(shadow_of(2), nullptr);
    recorded_triggers.clear();

    // The leader starts at x 100 and the vehicle is at 120. One step of 10 is not enough to
    // arrive, so the mount and its action have to wait for the second tick.
    field_tick();
    EXPECT_EQ(trail.catx[0], 110) << "walking at 10 onto the vehicle";
    EXPECT_TRUE(vstate.mounting);
    EXPECT_TRUE(recorded_triggers.empty());
    field_tick();
    EXPECT_EQ(trail.catx[0], 120) << "near enough: onto the vehicle";
    EXPECT_EQ(npc[2].x, 120);
    EXPECT_FALSE(vstate.mounting);
    ASSERT_EQ(recorded_triggers.size(), 1u);
    // The trigger receives the script number without its sign.
    EXPECT_EQ(recorded_triggers[0].n, 12);
    EXPECT_EQ(recorded_triggers[0].kind, "vehicle on-mount");
    EXPECT_EQ(recorded_triggers[0].reason, "");
    EXPECT_EQ(herowalk[0].speed, 10) << "stored speed 3 rides at 10";
    EXPECT_TRUE(vstate.rising);
    EXPECT_EQ(trail.catz[0], 4) << "the rise starts in the tick of arrival";
}

TEST_F(Vehicles, MountingAcrossTheEdgeOfAWrappingMapGoesTheShorterWay) {
    struct Case {
        bool wraps;
        int32_t xgo;
    };
    // The map is 10 tiles or 200 pixels wide. From x 0 to the vehicle at 180 it is 180 pixels to
    // the right but 20 to the left across the edge. A positive xgo moves left and a negative one
    // right.
    for (const Case& c : {Case{true, 20}, Case{false, -20}}) {
        make_map(10, 10, c.wraps);
        // ride places NPC 1 and adds a definition again, so the leftovers of the previous case go
        // first.
        ClearNPCInsts(npc);
        npcdefs.clear();
        ride(VehicleDef{});
        trail.catx.fill(0);  // tile 0; the vehicle on tile 9
        trail.caty.fill(40);
        npc[1].x = 180;
        npc[1].y = 100;
        vstate.mounting = true;
        herowalk[0].speed = 10;
        update_vehicle();
        EXPECT_EQ(herowalk[0].xgo, c.xgo) << (c.wraps ? "left across the edge" : "right, the long way");
        EXPECT_EQ(herowalk[0].ygo, -20) << "down";
        if (!c.wraps) continue;
        // The vehicle is 60 pixels further down, six ticks at speed 10, and so well within the
        // bound, which is there to end the loop if the mount never completes.
        for (int t = 0; t < 20 && vstate.mounting; ++t) field_tick();
        EXPECT_FALSE(vstate.mounting);
        EXPECT_EQ(trail.catx[0], 180);
        EXPECT_EQ(trail.caty[0], 100);
    }
}

TEST_F(Vehicles, WalkersWithoutAHeroCountAsArrived) {
    ride(VehicleDef{}, 2);
    // The target is x 100, so this walker still has 40 pixels to go and keeps the mount from
    // finishing.
    trail.catx[5] = 60;  // the second walker off the target
    // Off the target too, but if an empty walker were waited for, a party of fewer than four could
    // never finish mounting.
    trail.catx[10] = 0;  // no hero there
    vstate.mounting = true;
    update_vehicle();
    EXPECT_TRUE(vstate.mounting);
    EXPECT_EQ(herowalk[1].xgo, -20);
    EXPECT_EQ(herowalk[2].xgo, 0) << "no hero: left alone";
}

TEST_F(Vehicles, ElevationTwentyRisesAndFallsEasingNearTheTop) {
    VehicleDef balloon;
    balloon.elevation = 20;
    ride(balloon, 4);
    draws = {7};  // the encounter countdown drawn again as the ride ends
    // ride puts the party at full height, so it is lowered again before the rise is asked for.
    trail.catz.fill(0);
    vstate.rising = true;
    std::vector<int32_t> heights;
    while (vstate.rising && heights.size() < 20) {
        update_vehicle();
        heights.push_back(trail.catz[0]);
        for (int w = 1; w < 4; ++w) EXPECT_EQ(trail.catz[size_t(w * 5)], trail.catz[0]) << "walker " << w;
    }
    // The heights fit a step of half the distance to the top, rounded up and kept between 1 and 4:
    // from 12 the gap of 8 gives 4, from 16 the gap of 4 gives 2, and then 1 and 1.
    EXPECT_EQ(heights, (std::vector<int32_t>{4, 8, 12, 16, 18, 19, 20}));

    herowalk[0].xgo = 20;
    start_vehicle_dismount();
    EXPECT_EQ(herowalk[0].xgo, 0) << "the leader stops";
    EXPECT_TRUE(vstate.falling);
    heights.clear();
    while (vstate.active && heights.size() < 20) {
        update_vehicle();
        heights.push_back(trail.catz[0]);
    }
    // The fall measures the same distance to the top, so it starts slowly and speeds up: from 17
    // the gap of 3 gives 2, from 15 the gap of 5 gives 3, and from 12 on it is 4 a tick.
    EXPECT_EQ(heights, (std::vector<int32_t>{19, 18, 17, 15, 12, 8, 4, 0})) << "the landing tick also dismounts";
}

TEST_F(Vehicles, AFallThatOvershootsEndsOnTheGroundAndElevationZeroGoesStraightToTheCheck) {
    VehicleDef hopper;
    hopper.elevation = 9;
    hopper.dismount_to = 1;  // only onto tiles with bit 16: (5, 5) has none
    ride(hopper);
    start_vehicle_dismount();
    std::vector<int32_t> heights;
    while (vstate.falling && heights.size() < 20) {
        update_vehicle();
        heights.push_back(trail.catz[0]);
    }
    // From 4 the gap of 5 gives a step of 3. From 1 the step would be 4 and lead to -3, so the
    // height is held at 0.
    EXPECT_EQ(heights, (std::vector<int32_t>{8, 7, 6, 4, 1, 0}));
    EXPECT_TRUE(vstate.active) << "the tile refuses: still riding";
    EXPECT_TRUE(vstate.rising) << "and going back up";

    VehicleDef raft;
    raft.dismount_to = 1;
    ride(raft);
    start_vehicle_dismount();
    // At elevation 0 there is nothing to fall through, so the check is pending at once and the
    // next update answers it.
    EXPECT_FALSE(vstate.falling);
    EXPECT_TRUE(vstate.init_dismount);
    update_vehicle();
    EXPECT_TRUE(vstate.active);
    EXPECT_FALSE(vehicle_is_busy()) << "refused at elevation 0: riding on, no rise";
    EXPECT_EQ(trail.catz[0], 0);
}

TEST_F(Vehicles, DismountCleanupRestoresTheWalkerAndReleasesTheVehicle) {
    VehicleDef boat;
    boat.riding_tag = 33;
    boat.on_dismount = -21;
    ride(boat, 2);
    draws = {7};  // the encounter countdown drawn again as the ride ends
    // Walker 1 is moved off the leader's tile, so the check of all trail points below can fail if
    // the cleanup does not gather the party.
    trail.catx[5] = 80;  // the follower elsewhere on the trail
    npc[1].xgo = 20;
    start_vehicle_dismount();
    // A single update is enough: with no elevation, the check passes and the cleanup runs within
    // the same call.
    update_vehicle();
    EXPECT_FALSE(vstate.active);
    EXPECT_EQ(vstate.id, -1);
    EXPECT_FALSE(istag(33, 0));
    EXPECT_EQ(herowalk[0].speed, 4) << "the speed from before the ride";
    EXPECT_EQ(herowalk[0].xgo, 0) << "no step off without dismount-ahead";
    // Sixteen points reach from the leader at 0 to the fourth walker at 15, so the whole caravan
    // is brought to the leader's position.
    for (int p = 0; p < 16; ++p) EXPECT_EQ(trail.catx[size_t(p)], 100) << "point " << p;
    EXPECT_EQ(npc[1].xgo, 0) << "the vehicle NPC stops";
    EXPECT_EQ(shadow_of(1), nullptr) << "and loses its shadow";
    EXPECT_EQ(random_battle_countdown, 47) << "100 - 60 + the draw";
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 21);
    EXPECT_TRUE(recorded_triggers[0].double_check);
    EXPECT_EQ(recorded_triggers[0].kind, "vehicle dismount");
    EXPECT_EQ(recorded_triggers[0].reason, "");
}

TEST_F(Vehicles, DismountAheadWithAheadCheckWalksOntoTheTileAheadFirst) {
    VehicleDef boat;
    boat.speed = 5;
    boat.elevation = 4;
    boat.dismount_ahead = boat.ahead_check = true;
    // Rule 1 asks for bit 16. With ahead_check set, it is applied to the tile in front, (6, 5) for
    // a leader at (5, 5) facing right.
    boat.dismount_to = 1;  // the tile ahead has bit 16, the boat's tile not
    boat.on_mount = -8;
    boat.on_dismount = -9;
    ride(boat);
    draws = {7};  // the encounter countdown drawn again as the ride ends
    set_walls(6, 5, 16);
    start_vehicle_dismount();
    // The fall from 4 takes four ticks, 3, 2, 1, 0, and only then does the check start the walk
    // ahead.
    for (int t = 0; t < 10 && !vstate.ahead; ++t) field_tick();
    EXPECT_TRUE(vstate.ahead);
    EXPECT_EQ(trail.catz[0], 0);
    EXPECT_EQ(dismount_target.x, 120);
    EXPECT_EQ(dismount_target.y, 100);
    // Twenty pixels at speed 5 take four ticks.
    for (int t = 0; t < 10 && vstate.ahead; ++t) field_tick();
    EXPECT_FALSE(vstate.ahead);
    EXPECT_EQ(trail.catx[0], 120);
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].kind, "vehicle on-mount") << "arriving runs the on-mount action";
    EXPECT_TRUE(vstate.trigger_cleanup);
    // The arrival asks for a rise just as after mounting. The cleanup has to cancel it, or the
    // party would go up without a vehicle.
    EXPECT_TRUE(vstate.rising) << "asked for by the arrival";
    EXPECT_EQ(npc[1].x, 100) << "the vehicle stays behind";
    field_tick();
    EXPECT_FALSE(vstate.active);
    ASSERT_EQ(recorded_triggers.size(), 2u);
    EXPECT_EQ(recorded_triggers[1].kind, "vehicle dismount");
    for (int p = 0; p < 16; ++p) EXPECT_EQ(trail.catz[size_t(p)], 0) << "the rise is cancelled: point " << p;
    // The leader has already walked onto the tile ahead, so the cleanup adds no further step.
    EXPECT_EQ(herowalk[0].xgo, 0);
    EXPECT_EQ(herowalk[0].speed, 4);
}

TEST_F(Vehicles, DismountAheadWithoutAheadCheckStepsOffByAnOrdinaryStep) {
    VehicleDef boat;
    boat.dismount_ahead = true;
    boat.dismount_to = 1;  // checked on the boat's own tile
    ride(boat);
    draws = {7};  // the encounter countdown drawn again as the ride ends
    // Bit 16 lets the dismount through, while bit 2 blocks the way out. The check looks at the
    // first and the ordinary step runs into the second.
    set_walls(5, 5, 16 | 2);  // and a wall on its right
    start_vehicle_dismount();
    field_tick();  // the check, then the ahead phase arrives at once
    EXPECT_TRUE(vstate.trigger_cleanup);
    // Called without tick, so that the step the cleanup asks for can be seen before the wall takes
    // it away.
    update_vehicle();
    EXPECT_FALSE(vstate.active);
    EXPECT_EQ(herowalk[0].xgo, -20) << "a step to the right";
    tick();
    EXPECT_EQ(herowalk[0].xgo, 0) << "the wall stops it";
    EXPECT_EQ(trail.catx[0], 100);
}

TEST_F(Vehicles, TheKeysDoWhatTheVehicleSays) {
    for (int i = 0; i < 5; ++i) write_test_file(game.folder + "sfx" + std::to_string(i) + ".wav", wav_bytes(3000));
    init_audio();
    gen[genAcceptSFX] = kAcceptSound + 1;
    RecordBytes r(52, 1);
    menu_record(r, 0, "Main");
    r.write(game.folder + "menus.bin");
    menu_item_records({MenuItemBytes{}}).write(game.folder + "menuitem.bin");
    // Both hold the highest number, so 0 stands for one menu and one menu item.
    gen[genMaxMenu] = gen[genMaxMenuItem] = 0;
    ui_hooks.stored_record_size = getbinsize;
    ui_hooks.global_string = read_global_string;

    struct Case {
        int control;
        int action;
        const char* outcome;
    };
    // An action of -2 does nothing, -1 opens the main menu, 0 dismounts and a positive number runs
    // that trigger. Its kind ends in 0 for the use key and in 1 for the cancel key.
    const Case cases[] = {
        {ccUse, -2, "nothing"},        {ccCancel, -2, "nothing"},
        {ccCancel, -1, "main menu"},   {ccUse, -1, "main menu"},
        {ccUse, 0, "dismount"},        {ccCancel, 0, "dismount"},
        {ccUse, 7, "vehicle button 0"}, {ccCancel, 7, "vehicle button 1"},
    };
    for (const Case& c : cases) {
        // The key that is not pressed gets -2, so an outcome can only come from the field under
        // test.
        VehicleDef def;
        def.elevation = 10;
        (c.control == ccUse ? def.use_button : def.menu_button) = c.action;
        (c.control == ccUse ? def.menu_button : def.use_button) = -2;
        ClearNPCInsts(npc);
        ride(def);
        // Menus, triggers and keys left by the previous case would otherwise be counted for this
        // one.
        close_all_menus();
        recorded_triggers.clear();
        controls.fill(0);
        press(c.control);
        update_vehicle();
        const std::string outcome = c.outcome;
        SCOPED_TRACE(outcome + " from control " + std::to_string(c.control));
        EXPECT_EQ(topmenu >= 0, outcome == "main menu");
        if (outcome == "main menu") {
            EXPECT_EQ(menus[size_t(topmenu)].record, 0);
            EXPECT_TRUE(sfx_is_playing(kAcceptSound));
            // Stopped here so that the second main menu case cannot pass on a sound still playing
            // from the first.
            stop_sfx(kAcceptSound);
        }
        // The elevation of 10 makes a dismount show up as a fall; at 0 it would go straight to the
        // check.
        EXPECT_EQ(vstate.falling, outcome == "dismount");
        if (outcome.rfind("vehicle button", 0) == 0) {
            ASSERT_EQ(recorded_triggers.size(), 1u);
            EXPECT_EQ(recorded_triggers[0].n, 7);
            EXPECT_TRUE(recorded_triggers[0].double_check);
            EXPECT_EQ(recorded_triggers[0].kind, outcome);
            EXPECT_EQ(recorded_triggers[0].reason, "");
        } else {
            EXPECT_TRUE(recorded_triggers.empty());
        }
    }
    close_audio();
}

TEST_F(Vehicles, TheKeysWaitForAStillLeaderAndAQuietField) {
    VehicleDef def;
    def.use_button = 0;  // dismount
    def.elevation = 10;
    struct Case {
        const char* what;
        // Run after the key press, so a case can overwrite the key itself as well as the field
        // around it.
        void (*set)();
    };
    // Each entry breaks one condition for taking a key. The case with a running phase also lowers
    // the party, because a rise that is already at full height would have nothing left to do.
    const Case cases[] = {
        {"held, not newly pressed", [] { controls[ccUse] = 1; }},
        {"the leader moving", [] { herowalk[0].xgo = 10; }},
        {"a phase running", [] { vstate.rising = true; trail.catz.fill(0); }},
        {"a text box showing", [] { textbox_state.showing = -1; }},
        {"the player suspended", [] { gen[genSuspendBits] = 1 << suspendPlayer; }},
    };
    for (const Case& c : cases) {
        ride(def);
        // Undoes what the previous case set, so that one condition at a time is broken.
        herowalk[0].xgo = 0;
        textbox_state.showing = 0;
        gen[genSuspendBits] = 0;
        controls.fill(0);
        press(ccUse);
        c.set();
        update_vehicle();
        EXPECT_FALSE(vstate.falling) << c.what;
    }
    textbox_state.showing = 0;
}

TEST_F(Vehicles, UsingAnotherVehicleWhileRidingKeepsTheRide) {
    VehicleDef boat;
    boat.speed = 3;
    boat.elevation = 6;
    boat.riding_tag = 33;
    ride(boat);
    // Record 0 is a plain vehicle without elevation or riding tag. Were it taken over, the
    // elevation of 6 and the NPC number 1 below would change.
    SaveVehicle(lumpbase + ".veh", VehicleDef{}, 0);
    NPCType other;
    other.vehicle = 1;
    place_npc(4, add_def(other), 5, 5);
    usenpc(kUseByScript, 4);
    EXPECT_TRUE(vstate.active);
    EXPECT_EQ(vstate.npc, 1);
    EXPECT_EQ(vstate.dat.elevation, 6);
    EXPECT_EQ(herowalk[0].speed, 10);
    EXPECT_TRUE(istag(33, 0));
}

TEST_F(Vehicles, AForcedDismountEndsTheRideAtOnce) {
    VehicleDef boat;
    boat.elevation = 10;
    boat.riding_tag = 33;
    boat.dismount_ahead = true;
    boat.on_dismount = -5;
    ride(boat, 2);
    draws = {7};  // the encounter countdown drawn again as the ride ends
    trail.catx[5] = 80;
    trail.catd[5] = 3;
    // No update_vehicle follows, so the forced dismount itself has to end the fall and do the
    // whole cleanup.
    vstate.falling = true;  // in any phase
    npc[1].ygo = 20;
    forced_dismount(false);
    EXPECT_FALSE(vstate.active);
    EXPECT_FALSE(vehicle_is_busy());
    EXPECT_FALSE(istag(33, 0));
    EXPECT_EQ(herowalk[0].speed, 4);
    EXPECT_EQ(herowalk[0].xgo, -20) << "dismount-ahead without the check steps off";
    // Heights and positions are set for the whole trail, but the follower keeps its own direction.
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(trail.catz[size_t(p)], 0);
        EXPECT_EQ(trail.catx[size_t(p)], 100);
    }
    EXPECT_EQ(trail.catd[5], 3) << "directions stay";
    EXPECT_EQ(npc[1].ygo, 0) << "the vehicle NPC stops";
    EXPECT_EQ(shadow_of(1), nullptr) << "and loses its shadow";
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].kind, "vehicle dismount");

    clear_standin_calls();
    recorded_triggers.clear();
    // With the ride over, a second call must return without calling anything or running the
    // dismount action again.
    forced_dismount(false);
    EXPECT_TRUE(standin_calls.empty()) << "no vehicle: nothing";
    EXPECT_TRUE(recorded_triggers.empty());
}

}  // namespace
