// walkfixture.h - a blank map for tests of walking: its size, walls, NPC
// definitions and instances set by the test, a caravan of heroes, and the
// field's random draws taken from a script the test writes
#pragma once
#include <cstdint>
#include <deque>

#include "gamedata/npcs.h"
#include "support/fieldstate.h"

class WalkTest : public FieldTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A map of w x h tiles, no walls, no zones; wrapping when asked.
    void make_map(int32_t w, int32_t h, bool wraps = false);
    void set_walls(int32_t x, int32_t y, int32_t bits);
    // A new definition; its index.
    int32_t add_def(const NPCType& def);
    // Instance i of definition def on tile (tx, ty), facing d.
    NPCInst& place_npc(int32_t i, int32_t def, int32_t tx, int32_t ty, int32_t d = 2);
    // Heroes in active slots 0..count-1; more than one shows the caravan.
    void make_party(int count);
    // The whole trail on tile (tx, ty) facing d.
    void stack_party_on(int32_t tx, int32_t ty, int32_t d);
    void tick(int times = 1);  // update_heroes(false), then update_npcs
    // The draws rand_below answers, in order; running out fails the test.
    std::deque<int32_t> draws;
};
