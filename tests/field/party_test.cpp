// party_test.cpp - party slots: adding heroes from their definitions, the
// level-MP deal, swapping slots and the slot and rank queries
#include "field/party.h"

#include <climits>
#include <numeric>

#include <gtest/gtest.h>

#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/curves.h"
#include "gamedata/herodefs.h"
#include "gamedata/npcs.h"
#include "field/fieldhooks.h"
#include "field/currentmap.h"
#include "field/standins.h"
#include "support/fieldstate.h"
#include "support/recordlumps.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

namespace {

// Checks the party, whose slots 0 to 3 are active and 4 to 40 the reserve. One slot is spread over
// parallel arrays (hero, names, herostate, eqstuff, bmenu, spell, lmp, learnmask, hmask) that must
// change together. hero holds the hero's number + 1, and 0 marks an empty slot. Some tests go the
// full way, saving a definition with saveherodata and letting addhero build the slot; others write
// the arrays directly. Item 2 is the weapon sample_hero carries, so its record in SetUp decides
// part of what addhero yields.
constexpr int kWeaponItem = 2;

class Party : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        gen[genMaxHero] = 9;
        gen[genMaxItem] = 4;
        gen[genNumElements] = 3;
        // Five records, because genMaxItem 4 is the last item number. The values written to the
        // weapon resurface after addhero: 7 as the first bmenu entry, 11 and 12 as the weapon's
        // look, 4 on top of the HP.
        RecordBytes items = item_records(5);
        items.word(kWeaponItem, 48, 7);  // the weapon's attack + 1
        items.word(kWeaponItem, 52, 11);  // weapon picture and palette
        items.word(kWeaponItem, 53, 12);
        items.word(kWeaponItem, 54, 4);  // HP bonus
        write_items(game, items);
    }
    // Hero n: level 5, every stat from 10 to 285, armed with the weapon item.
    static HeroDef sample_hero(int level = 5) {
        HeroDef h;
        h.name = "Orla";
        h.def_level = level;
        h.def_weapon = kWeaponItem;
        h.stats_at_zero.fill(10);
        h.stats_at_max.fill(285);
        h.sprite = 3;
        h.sprite_pal = 4;
        h.walk_sprite = 5;
        h.walk_sprite_pal = 6;
        h.hand_pos = {HandPoint{1, 2}, HandPoint{3, 4}};
        return h;
    }
    // The sprite set and palette walker k's walkabout shows.
    static std::pair<int32_t, int32_t> walker_look(int k) {
        const SpriteSliceData* d =
            GetSpriteSliceData(LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, herowalk[size_t(k)].sl));
        return d ? std::pair<int32_t, int32_t>{d->record, d->pal} : std::pair<int32_t, int32_t>{-1, -1};
    }
    static void put_hero(int slot, int level) {
        hero[size_t(slot)] = 1;
        herostate[size_t(slot)].lev = level;
    }
};

TEST_F(Party, AddHeroBuildsTheSlotFromTheDefinitionAndItsWeapon) {
    HeroDef h = sample_hero();
    h.list_name[0] = "Magic";
    h.list_name[1] = "Skill";
    h.spell_lists[0][0] = {3, 3};    // learned at level 2: known at 5
    h.spell_lists[0][1] = {9, 0};    // learned some other way: never from the start
    h.spell_lists[1][0] = {12, 7};   // learned at level 6: not yet
    h.elementals[0] = 0.5f;
    h.elementals[5] = 2.0f;          // beyond the game's 3 elements
    setbit(h.bits, 0, heroRenameOnStatus, 1);
    saveherodata(h, 0);

    npc[0].id = 1;  // no definition: the visibility refresh hides it
    addhero(1, 0, -1);

    EXPECT_EQ(hero[0], 1);
    EXPECT_EQ(names[0], "Orla");
    const HeroState& st = herostate[0];
    EXPECT_EQ(st.cur[0], stat_at_level(5, 10, 285) + 4);
    EXPECT_EQ(st.max[0], st.cur[0]);
    EXPECT_EQ(st.cur[1], stat_at_level(5, 10, 285));
    EXPECT_EQ(st.lev, 5);
    EXPECT_EQ(st.exp, 0);
    EXPECT_EQ(st.exp_next, exp_to_next_level(6));
    // The 7 is the weapon's attack word, and -1 and -2 go with spell lists 0 and 1, the two that
    // were given names above.
    EXPECT_EQ((std::array<int32_t, 6>{7, -1, -2, -10, 0, 0}), bmenu[0]);
    EXPECT_EQ(spell[0][0][0], 3);
    EXPECT_EQ(spell[0][0][1], 0);
    EXPECT_EQ(spell[0][1][0], 0);
    EXPECT_EQ((std::array<int32_t, 5>{kWeaponItem + 1, 0, 0, 0, 0}), eqstuff[0]);
    EXPECT_EQ(st.def_wep, kWeaponItem + 1);
    EXPECT_EQ(st.wep.pic, 11);
    EXPECT_EQ(st.wep.pal, 12);
    EXPECT_EQ(st.in_battle.pic, 3);
    EXPECT_EQ(st.in_battle.pal, 4);
    EXPECT_EQ(st.walkabout.pic, 5);
    EXPECT_EQ(st.walkabout.pal, 6);
    EXPECT_EQ(st.hand[1].x, 3);
    EXPECT_EQ(st.hand[1].y, 4);
    EXPECT_EQ(st.rename_on_status, -1);
    EXPECT_FLOAT_EQ(st.elements[0], 0.5f);
    EXPECT_FLOAT_EQ(st.elements[5], 1.0f);
    EXPECT_EQ((std::array<int32_t, 8>{3, 2, 1, 0, 0, 0, 0, 0}), lmp[0]);
    EXPECT_EQ(walker_look(0), (std::pair<int32_t, int32_t>{5, 6})) << "the leader shows the new hero";
    EXPECT_EQ(npc[0].id, -1) << "the NPCs' visibility is refreshed";
}

TEST_F(Party, AddHeroClearsTheSlotsLockAndLearnMarks) {
    saveherodata(sample_hero(), 0);
    setbit(hmask, 0, 6, 1);
    // learnmask is one flat array with kLearnMaskWords words a slot, so this is word 2 of slot 6.
    // Marks left by an earlier hero would pass to the new one if addhero kept them.
    learnmask[6 * kLearnMaskWords + 2] = 0x55;
    addhero(1, 6, 1);
    EXPECT_EQ(readbit(hmask, 0, 6), 0);
    EXPECT_EQ(learnmask[6 * kLearnMaskWords + 2], 0);
}

TEST_F(Party, TheLevelIsTheArgumentsTheDefinitionsOrTheAverage) {
    struct Case {
        int argument;
        int definition;
        std::vector<int> party;  // levels of heroes already in slots 1, 2, ...
        int level;
    };
    // A negative argument passes the choice to the definition, and a negative definition level
    // passes it to the party average; 0 counts as a real level. The new hero stays out of the
    // average: 3 and 4 give 3.5, while a third hero at 0 would give 2.33 and so level 2.
    const Case cases[] = {
        {7, 5, {}, 7},
        {0, 5, {}, 0},
        {-1, 5, {}, 5},
        {-1, -1, {3, 4}, 4},  // 3.5 goes to the even 4
        {-1, -3, {2, 3}, 2},  // 2.5 goes to the even 2
        {-1, -1, {}, 0},      // no active party
    };
    for (const Case& c : cases) {
        reset_field_state();
        saveherodata(sample_hero(c.definition), 0);
        for (size_t i = 0; i < c.party.size(); ++i) put_hero(int(i) + 1, c.party[i]);
        addhero(1, 0, c.argument);
        EXPECT_EQ(herostate[0].lev, c.level) << c.argument << " / " << c.definition;
    }
}

TEST_F(Party, AddHeroRefusesBadSlotsAndHeroes) {
    saveherodata(sample_hero(), 0);
    addhero(1, 41, 1);
    addhero(1, -1, 1);
    // The hero is passed as its number + 1, so 0 asks for hero -1 and 11 for hero 10, one past the
    // limit of 9.
    addhero(0, 0, 1);
    addhero(11, 0, 1);  // beyond gen(genMaxHero)
    EXPECT_EQ(count_party_heroes(kLastPartySlot), 0);
    const std::string log = read_log();
    EXPECT_NE(log.find("addhero: invalid slot 41"), std::string::npos);
    EXPECT_NE(log.find("addhero: invalid slot -1"), std::string::npos);
    EXPECT_NE(log.find("addhero: no hero -1"), std::string::npos);
    EXPECT_NE(log.find("addhero: no hero 10"), std::string::npos);
}

TEST_F(Party, AHeroThatAsksToBeNamedIsRenamedWithoutCancel) {
    HeroDef h = sample_hero();
    setbit(h.bits, 0, heroRenameOnAdd, 1);
    saveherodata(h, 0);
    // A lambda without captures can use this vector only because it is static, and a static keeps
    // its contents if the test runs again, hence the clear.
    static std::vector<std::pair<int32_t, bool>> renames;
    renames.clear();
    field_menu_hooks.rename_hero = [](int32_t slot, bool can_cancel) { renames.emplace_back(slot, can_cancel); };
    addhero(1, 2, 1);
    EXPECT_EQ(renames, (std::vector<std::pair<int32_t, bool>>{{2, false}}));
}

TEST_F(Party, LevelMPDealsLevelPlusOnePoints) {
    struct Case {
        int level;
        std::array<int32_t, 8> lmp;
    };
    // The totals are those of a deal in rounds: the first gives entry 0 a point, the second
    // entries 0 and 1, up to the eighth, which serves all eight; then it starts over. Level 5 has
    // 6 points, 1 + 2 + 3, hence 3, 2, 1. Level 99 has 100: two cycles of 36 leave 28, which is
    // seven more rounds, so entry 0 gets 8 + 8 + 7 = 23 and entry 7 gets 1 + 1 + 0 = 2.
    const Case cases[] = {
        {0, {1, 0, 0, 0, 0, 0, 0, 0}},
        {5, {3, 2, 1, 0, 0, 0, 0, 0}},
        {35, {8, 7, 6, 5, 4, 3, 2, 1}},
        {99, {23, 20, 17, 14, 11, 8, 5, 2}},
        {-1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {INT_MIN, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Slot 3 isn't cleared between cases, so the negative levels also show that the points
        // from level 99 are overwritten with zeros.
        setup_level_mp(3, c.level);
        EXPECT_EQ(lmp[3], c.lmp) << c.level;
    }
    // A level no game reaches is dealt at once, not point by point.
    for (int level : {1000, 1000000, INT_MAX}) {
        setup_level_mp(3, level);
        EXPECT_EQ(std::accumulate(lmp[3].begin(), lmp[3].end(), int64_t(0)), int64_t(level) + 1) << level;
        EXPECT_GE(lmp[3][0], lmp[3][7]) << level;
    }
}

TEST_F(Party, AverageLevelOfTheActivePartyOnly) {
    put_hero(0, 3);
    put_hero(2, 4);
    put_hero(5, 90);  // reserve
    EXPECT_EQ(average_party_level(), 4);
    herostate[0].lev = 2;
    herostate[2].lev = 3;
    EXPECT_EQ(average_party_level(), 2);
}

TEST_F(Party, SwapExchangesEverythingOfTwoSlots) {
    // Each array gets its own value, some of them in the last element, so an array left out of the
    // swap or copied short shows up.
    hero[1] = 4;
    names[1] = "Bram";
    herostate[1].lev = 9;
    eqstuff[1][3] = 7;
    bmenu[1][2] = -3;
    spell[1][3][23] = 5;
    lmp[1][7] = 2;
    learnmask[1 * kLearnMaskWords + 5] = 9;
    setbit(hmask, 0, 1, 1);
    hero[30] = 2;
    names[30] = "Cass";
    herostate[30].walkabout = {9, 3};

    npc[0].id = 1;  // no definition: the visibility refresh hides it
    swap_party_slots(1, 30);

    EXPECT_EQ(hero[30], 4);
    EXPECT_EQ(names[30], "Bram");
    EXPECT_EQ(herostate[30].lev, 9);
    EXPECT_EQ(eqstuff[30][3], 7);
    EXPECT_EQ(bmenu[30][2], -3);
    EXPECT_EQ(spell[30][3][23], 5);
    EXPECT_EQ(lmp[30][7], 2);
    EXPECT_EQ(learnmask[30 * kLearnMaskWords + 5], 9);
    EXPECT_EQ(readbit(hmask, 0, 30), 1);
    EXPECT_EQ(hero[1], 2);
    EXPECT_EQ(names[1], "Cass");
    EXPECT_EQ(readbit(hmask, 0, 1), 0);
    EXPECT_EQ(learnmask[1 * kLearnMaskWords + 5], 0);
    // Slot 0 is empty, so the hero now in slot 1 is the first in the caravan and walker 0 has to
    // show it.
    EXPECT_EQ(walker_look(0), (std::pair<int32_t, int32_t>{9, 3})) << "the caravan's sprites follow the swap";
    EXPECT_EQ(npc[0].id, -1) << "the NPCs' visibility is refreshed";

    swap_party_slots(1, 41);
    EXPECT_NE(read_log().find("swap_party_slots: invalid slot 41"), std::string::npos);
}

TEST_F(Party, SlotAndRankQueries) {
    hero[1] = 3;   // hero id 2
    hero[3] = 8;   // hero id 7
    hero[12] = 3;  // hero id 2 again, in the reserve
    hero[40] = 5;

    // The arguments are what to find, the first slot, the last slot and the step. 0 looks for an
    // empty slot, -1 for any occupied one, and a positive value for a hero's number + 1.
    EXPECT_EQ(find_hero_in_slots(0, 0, 3, 1), 0);     // first empty active slot
    EXPECT_EQ(find_hero_in_slots(-1, 40, 0, -1), 40);  // last occupied slot
    EXPECT_EQ(find_hero_in_slots(3, 2, 40, 1), 12);
    EXPECT_EQ(find_hero_in_slots(3, 11, 0, -1), 1);
    EXPECT_EQ(find_hero_in_slots(8, 0, 2, 1), -1);
    EXPECT_EQ(find_hero_in_slots(-1, -5, 50, 1), 1);  // bounds beyond the party are passed over
    // A step of 0 could never get to the last slot, so the search has to give up with -1.
    EXPECT_EQ(find_hero_in_slots(-1, 0, 40, 0), -1);

    EXPECT_EQ(count_party_heroes(3), 2);
    EXPECT_EQ(count_party_heroes(40), 4);
    EXPECT_EQ(nth_hero_slot(0), 1);
    EXPECT_EQ(nth_hero_slot(2), 12);
    EXPECT_EQ(nth_hero_slot(4), -1);
    EXPECT_EQ(nth_hero_slot(-1), -1);
    // The rank is the number of occupied slots before the given one: slot 3 has only slot 1 before
    // it, slot 13 has 1, 3 and 12. Slot -1 still yields 0, while -2 and 41 are refused with -1.
    EXPECT_EQ(slot_rank(3), 1);
    EXPECT_EQ(slot_rank(13), 3);
    EXPECT_EQ(slot_rank(-1), 0);
    EXPECT_EQ(slot_rank(-2), -1);
    EXPECT_EQ(slot_rank(41), -1);
    EXPECT_EQ(hero_at_rank(0), 2);
    EXPECT_EQ(hero_at_rank(1), 7);
    EXPECT_EQ(hero_at_rank(2), -1);  // in the reserve
    EXPECT_EQ(rank_in_caterpillar(7), 1);
    EXPECT_EQ(rank_in_caterpillar(4), -1);  // hero 40's is in the reserve

    hero[2] = 3;  // hero id 2 at caravan ranks 0 and 1
    EXPECT_EQ(rank_in_caterpillar(2), 1);

    // Without the bit set below the length is 1 however many heroes are active; with it the heroes
    // in slots 1, 2 and 3 count.
    EXPECT_EQ(caterpillar_length(), 1);
    setbit(gen, genBits, 1, 1);
    EXPECT_EQ(caterpillar_length(), 3);
    setbit(gen, genBits, 1, 0);
}

TEST_F(Party, FillActivePartyBringsTheFirstHeroIn) {
    fill_active_party();  // nobody in the party: nothing
    EXPECT_TRUE(standin_calls.empty());
    hero[7] = 2;
    hero[9] = 3;
    fill_active_party();
    // Only one hero moves: slot 7 is emptied into slot 0, and slot 9 stays put though active slots
    // are still free.
    EXPECT_EQ(hero[0], 2);
    EXPECT_EQ(hero[7], 0);
    EXPECT_EQ(hero[9], 3);
}

TEST_F(Party, MoveByDirection) {
    struct Case {
        int direction;
        int32_t x, y;
    };
    const Case cases[] = {{0, 10, 17}, {1, 13, 20}, {2, 10, 23}, {3, 7, 20}, {4, 10, 20}, {-1, 10, 20}};
    for (const Case& c : cases) {
        int32_t x = 10, y = 20;
        move_by_direction(x, y, c.direction, 3);
        EXPECT_EQ(x, c.x) << c.direction;
        EXPECT_EQ(y, c.y) << c.direction;
    }
    int32_t x = INT32_MAX, y = 0;
    move_by_direction(x, y, 1, 1);  // wraps, without undefined behaviour
    EXPECT_EQ(x, INT32_MIN);
}

TEST(PartyWipedOut, OnlyTheActivePartysLivingHeroesCount) {
    struct Hero {
        int32_t slot, hp, max_hp;
    };
    struct Case {
        const char* what;
        std::vector<Hero> heroes;
        bool wiped_out;
    };
    const Case cases[] = {
        {"no hero at all", {}, true},
        {"every active hero at 0 HP", {{0, 0, 20}, {3, 0, 5}}, true},
        {"one active hero alive", {{0, 0, 20}, {2, 1, 20}}, false},
        {"a hero with no maximum HP cannot die", {{1, 0, 0}}, false},
        {"a living reserve hero does not fight", {{0, 0, 20}, {4, 50, 50}}, true},
    };
    for (const Case& c : cases) {
        // This test has no fixture, so it empties the party itself before each case, and once more
        // at the end for whatever runs next.
        clear_party();
        for (const Hero& h : c.heroes) {
            hero[size_t(h.slot)] = 1;
            herostate[size_t(h.slot)].cur[kStatHP] = h.hp;
            herostate[size_t(h.slot)].max[kStatHP] = h.max_hp;
        }
        EXPECT_EQ(party_wiped_out(), c.wiped_out) << c.what;
    }
    clear_party();
}

}  // namespace
