// encounters_test.cpp - the random-encounter count of a completed step,
// the formation picked from a set, and what an encounter leads to: a
// battle and the map entered again, or the map's "instead-of-battle" script
#include "field/encounters.h"

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/mapentry.h"
#include "field/maploading.h"
#include "field/vehicles.h"
#include "field/playstate.h"
#include "field/standins.h"
#include "field/tags.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/formations.h"
#include "presentation/tilemapdraw.h"
#include "support/mapfixture.h"
#include "support/openmap.h"
#include "support/scripteddraws.h"

namespace {

// Saves a set record n with the given frequency and tag. Slots not listed keep FormationSet's
// default, which pick_formation treats as empty: a call with no slots yields -1. A slot is an
// index into fs.formations, so it must lie within that array.
void save_set(int32_t n, int32_t frequency, std::vector<std::pair<int, int32_t>> slots, int32_t tag = 0) {
    FormationSet fs;
    fs.frequency = frequency;
    fs.tag = tag;
    for (auto [slot, formation] : slots) fs.formations[size_t(slot)] = formation;
    SaveFormationSet(fs, n);
}

bool called(const std::string& call) {
    return std::find(standin_calls.begin(), standin_calls.end(), call) != standin_calls.end();
}

bool fought() {
    return std::any_of(standin_calls.begin(), standin_calls.end(),
                       [](const std::string& c) { return c.rfind("battle ", 0) == 0; });
}

class PickFormation : public OpenMapTest {};

TEST_F(PickFormation, TheCursorVisitsOnlyFilledSlots) {
    save_set(1, 10, {{0, 7}, {3, 9}});
    formation_cursor = 0;
    struct Case {
        int32_t spread_draw;  // 0..9: the skip range is 14..23
        int32_t skip_draw;    // skips + 1 cursor steps
        int32_t formation, cursor;
    };
    // The rows run in order and share one cursor, so each starts where the row above left it. With
    // slots 0 and 3 filled, an odd number of steps swaps slots and an even number returns: 23
    // steps from slot 0 end at 3, and 13 more end at 0. Reordering rows changes the expected
    // values.
    const Case cases[] = {
        {5, 0, 9, 3},   // slots 1 and 2 are passed over
        {5, 0, 7, 0},   // from slot 3 round the end to slot 0
        {5, 1, 7, 0},   // two steps: 3, then 0
        {9, 22, 9, 3},  // the widest range, 23 steps
        {0, 12, 7, 0},  // the narrowest range, 14..23; 13 steps
    };
    for (const Case& c : cases) {
        ScriptedDraws draws({c.spread_draw, c.skip_draw});
        EXPECT_EQ(pick_formation(1), c.formation) << c.spread_draw << " " << c.skip_draw;
        EXPECT_EQ(formation_cursor, c.cursor);
        // The first draw, out of 10, widens or narrows the second. A draw of 5 gives 19, 0 gives
        // 14 and 9 gives 23, so a skip of 22 is the largest that the widest range allows.
        const int32_t range = 19 + c.spread_draw - 5;
        EXPECT_EQ(draws.asked, (std::vector<int32_t>{10, range}));
    }
}

// Set 2 is searched from cursor 0, so its first filled slot is 5. Set 1 has nothing after slot 5,
// so the search wraps round the end and finds slot 0.
TEST_F(PickFormation, ACursorLeftByAnotherSetMovesOnFromWhereItIs) {
    save_set(1, 10, {{0, 7}, {3, 9}});
    save_set(2, 10, {{5, 11}, {12, 4}});
    formation_cursor = 0;
    {
        ScriptedDraws draws({5, 0});
        EXPECT_EQ(pick_formation(2), 11);
    }
    EXPECT_EQ(formation_cursor, 5) << "the cursor is shared, never reset";
    ScriptedDraws draws({5, 0});
    EXPECT_EQ(pick_formation(1), 7) << "from slot 5 on, the next filled slot of set 1 is 0";
}

// Set 1 exists but has no filled slot, while 0 is not a valid set number. Both give -1 and leave
// the cursor at 4, but set 0 also logs an error.
TEST_F(PickFormation, AnEmptySetGivesNoFormationAndDrawsNothing) {
    save_set(1, 10, {});
    formation_cursor = 4;
    ScriptedDraws draws;
    EXPECT_EQ(pick_formation(1), -1);
    EXPECT_EQ(pick_formation(0), -1);
    EXPECT_EQ(formation_cursor, 4);
    EXPECT_TRUE(draws.asked.empty());
    EXPECT_NE(read_log().find("LoadFormationSet: invalid formation set 0"), std::string::npos);
}

class EncounterCount : public OpenMapTest {
protected:
    void SetUp() override {
        OpenMapTest::SetUp();
        // Set 1 covers the foe map except for tile 6,6. The leader stands on 3,4, the tile whose
        // value the tests rewrite and whose position the trigger's reason reports.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) writeblock(foemap, x, y, 1);
        writeblock(foemap, 6, 6, 0);
        put_walker(0, 3, 4);
        formation_cursor = 0;
    }
};

// A step subtracts the frequency of the set that applies: 100 - 40 leaves 60, and the vehicle's
// set 2 leaves 75. No row brings the countdown to zero, so nothing should be drawn or fought, and
// the script of draws is empty.
TEST_F(EncounterCount, WhatCountsDown) {
    save_set(1, 40, {{0, 7}});
    save_set(2, 25, {{0, 7}});
    save_set(3, 0, {{0, 7}});
    save_set(4, 40, {{0, 7}}, 5);  // only while tag 5 is on
    struct Case {
        const char* what;
        int32_t tile_set;    // the foe map under the leader
        int32_t vehicle_set; // -1 no vehicle ridden
        bool tag5, pending_fade, suspended;
        int32_t left;
    };
    const Case cases[] = {
        {"the foe map's set", 1, -1, false, false, false, 60},
        {"no encounters on the tile", 0, -1, false, false, false, 100},
        {"the ridden vehicle's set, also on a tile without", 0, 2, false, false, false, 75},
        {"a vehicle without a set leaves the map's", 1, 0, false, false, false, 60},
        {"frequency 0", 3, -1, false, false, false, 100},
        {"the set's tag is off", 4, -1, false, false, false, 100},
        {"the set's tag is on", 4, -1, true, false, false, 60},
        {"the arrival through a door", 1, -1, false, true, false, 100},
        {"random enemies suspended", 1, -1, false, false, true, 100},
    };
    for (const Case& c : cases) {
        writeblock(foemap, 3, 4, c.tile_set);
        // A vehicle_set of 0 means a vehicle is ridden but brings no set of its own, which differs
        // from -1, where none is ridden.
        vstate.active = c.vehicle_set >= 0;
        vstate.dat.random_battles = c.vehicle_set;
        set_tag(5, c.tag5);
        fadein_pending = c.pending_fade;
        setbit(gen, genSuspendBits, suspendRandomEnemies, c.suspended);
        random_battle_countdown = 100;
        ScriptedDraws no_draws;
        encounter_step();
        EXPECT_EQ(random_battle_countdown, c.left) << c.what;
    }
    EXPECT_FALSE(fought());
    EXPECT_EQ(read_log(), "");
}

TEST_F(EncounterCount, OffTheMapThereAreNoEncounters) {
    save_set(1, 40, {{0, 7}});
    random_battle_countdown = 100;
    // These are pixel positions, not tiles. -1 matters because C++ integer division rounds toward
    // zero, which would turn it into tile 0 and make a leader just left of the map look as if he
    // stood on it.
    for (int32_t x : {-20, -1, 200}) {
        trail.catx[0] = x;
        encounter_step();
    }
    EXPECT_EQ(random_battle_countdown, 100);
}

TEST_F(EncounterCount, TheInsteadOfBattleScriptGetsTheFormationAndNoBattleIsFought) {
    save_set(1, 40, {{0, 7}, {3, 9}});
    gmap[gmapInsteadOfBattleScript] = 21;
    random_battle_countdown = 30;
    // The countdown falls from 30 to -10, so an encounter is due. The first draw refills the
    // countdown; the other two pick the formation: 5 gives a range of 19 and 0 gives one step,
    // from slot 0 to slot 3, which holds 9.
    ScriptedDraws draws({0, 5, 0});
    encounter_step();
    ASSERT_EQ(recorded_triggers.size(), 1u);
    const RecordedTrigger& t = recorded_triggers[0];
    EXPECT_EQ(t.n, 21);
    EXPECT_TRUE(t.double_check);
    EXPECT_EQ(t.kind, "instead-of-battle");
    EXPECT_EQ(t.reason, "triggered at 3,4");
    EXPECT_EQ(t.args, (std::vector<std::pair<std::string, int32_t>>{{"formation", 9}, {"formation set", 1}}));
    EXPECT_EQ(random_battle_countdown, 40) << "drawn afresh: 100 + 0 - 60";
    EXPECT_FALSE(fought());
    EXPECT_FALSE(fadein_pending);
}

// An encounter is due at exactly zero: 40 - 40 is enough. The refill is 100 + 119 - 60 = 159, and
// picking from the empty set asks for no further draws, so one scripted value suffices.
TEST_F(EncounterCount, ASetWithNoFormationsOnlyResetsTheCountdown) {
    save_set(1, 40, {});
    random_battle_countdown = 40;
    {
        ScriptedDraws draws({119});
        encounter_step();
    }
    EXPECT_EQ(random_battle_countdown, 159);
    EXPECT_FALSE(fought());
    EXPECT_TRUE(recorded_triggers.empty());

    // With a script set, the empty set still triggers it, passing formation -1, so such a script
    // must be ready for a negative formation.
    gmap[gmapInsteadOfBattleScript] = 21;
    random_battle_countdown = 1;
    ScriptedDraws draws({60});
    encounter_step();
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].args[0], (std::pair<std::string, int32_t>{"formation", -1}));
    EXPECT_EQ(recorded_triggers[0].args[1], (std::pair<std::string, int32_t>{"formation set", 1}));
    EXPECT_FALSE(fought());
}

class EncounterBattle : public MapTest {};

TEST_F(EncounterBattle, TheThirdStepOfACountdownOf100FightsAndReentersTheMap) {
    // The script number goes into the stored map before prepare_map, because the map is entered
    // again after the battle and the after-battle script has to survive that.
    set_map_word(0, gmapAfterBattleScript, 8);
    init_hero_walkabouts();
    prepare_map(false, false);
    recorded_triggers.clear();
    clear_standin_calls();
    // The foe map of map 0 holds set 1 on every tile.
    save_set(1, 40, {{0, 7}, {3, 9}});
    formation_cursor = 0;
    random_battle_countdown = 100;
    npc[0].x = 300;  // a battle leaves the NPCs where they are
    // -1 is neither outcome, so the 0 expected later must have been written by the encounter.
    party_died = -1;
    standin_battle_won = 0;
    // The countdown goes 100, 60, 20, -20, so only the third step draws. The refill is 100 + 50 -
    // 60 = 90, and the single skip step moves from slot 0 to slot 3, formation 9.
    ScriptedDraws draws({50, 5, 0});

    encounter_step();
    encounter_step();
    EXPECT_EQ(random_battle_countdown, 20);
    EXPECT_FALSE(fought());
    EXPECT_EQ(draws.left(), 3u);

    encounter_step();
    EXPECT_TRUE(called("battle 9"));
    EXPECT_EQ(draws.asked, (std::vector<int32_t>{120, 10, 19}));
    EXPECT_EQ(random_battle_countdown, 90);
    EXPECT_EQ(party_died, 0);
    EXPECT_EQ(last_battle_won, 0);
    ASSERT_EQ(recorded_triggers.size(), 1u);
    EXPECT_EQ(recorded_triggers[0].n, 8);
    EXPECT_EQ(recorded_triggers[0].kind, "afterbattle");
    EXPECT_EQ(recorded_triggers[0].args[0], (std::pair<std::string, int32_t>{"wonbattle", 0}));
    EXPECT_EQ(npc[0].x, 300);
    // The map is entered again without rebuilding its slices, but a fade-in is still due, one tick
    // later.
    EXPECT_FALSE(called("recreate_map_slices"));
    EXPECT_TRUE(fadein_pending);
    EXPECT_EQ(fadein_delay, 1);
    EXPECT_EQ(read_log(), "");
}

}  // namespace
