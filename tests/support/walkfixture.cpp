// walkfixture.cpp
#include "support/walkfixture.h"

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/heromovement.h"
#include "field/npcmovement.h"
#include "field/party.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "foundation/randomgen.h"

namespace {

// Runs walking tests on a blank map with every random draw scripted. The draw source is a plain
// function that can't reach the fixture, so this pointer leads it to the running test's draws;
// SetUp sets it before installing the source, and TearDown clears both. Tests then lay walls, NPCs
// and heroes, and tick moves them.
std::deque<int32_t>* scripted_draws = nullptr;

int32_t scripted_draw(int32_t n) {
    if (!scripted_draws || scripted_draws->empty()) {
        // Running out records a failure but doesn't stop the test; the walk goes on with 0.
        ADD_FAILURE() << "a draw below " << n << " was not scripted";
        return 0;
    }
    const int32_t v = scripted_draws->front();
    scripted_draws->pop_front();
    EXPECT_LT(v, n) << "a scripted draw out of the range asked for";
    return v;
}

}  // namespace

void WalkTest::SetUp() {
    FieldTest::SetUp();
    scripted_draws = &draws;
    set_rand_below_source(scripted_draw);
    gen[genSuspendBits] = 0;
    make_map(20, 15);
}

void WalkTest::TearDown() {
    // Leftover draws fail the test too, so a script must match the draws exactly.
    EXPECT_TRUE(draws.empty()) << draws.size() << " scripted draws were not used";
    set_rand_below_source(nullptr);
    scripted_draws = nullptr;
    walk_through_walls = false;
    FieldTest::TearDown();
}

void WalkTest::make_map(int32_t w, int32_t h, bool wraps) {
    mapsize = {w, h};
    passmap = TileMap{w, h, std::vector<uint8_t>(size_t(w) * size_t(h)), 0};
    gmap.redim(0, gmapAvoidZone);
    std::fill(gmap.items.begin(), gmap.items.end(), 0);
    // Set after the fill, which would erase it.
    gmap[gmapEdgeMode] = wraps ? 1 : 0;
    CreateZoneMap(zonemap, w, h);
}

void WalkTest::set_walls(int32_t x, int32_t y, int32_t bits) {
    passmap.data[size_t(y) * size_t(passmap.wide) + size_t(x)] = uint8_t(bits);
}

int32_t WalkTest::add_def(const NPCType& def) {
    npcdefs.push_back(def);
    return int32_t(npcdefs.size()) - 1;
}

NPCInst& WalkTest::place_npc(int32_t i, int32_t def, int32_t tx, int32_t ty, int32_t d) {
    NPCInst& inst = npc[size_t(i)];
    // The id is the definition's index plus one, and positions are in pixels, 20 to a tile: tile
    // (3, 2) is (60, 40).
    inst.id = def + 1;
    inst.x = tx * 20;
    inst.y = ty * 20;
    inst.d = d;
    return inst;
}

void WalkTest::make_party(int count) {
    // Slots from count on keep what they held.
    for (int s = 0; s < count; ++s) hero[size_t(s)] = s + 1;
    setbit(gen, genBits, 1, count > 1);
}

void WalkTest::stack_party_on(int32_t tx, int32_t ty, int32_t d) {
    trail.catx.fill(tx * 20);
    trail.caty.fill(ty * 20);
    trail.catd.fill(d);
}

void WalkTest::tick(int times) {
    for (int t = 0; t < times; ++t) {
        // Heroes go first, so a tick's scripted draws for them come before those for NPCs.
        update_heroes(false);
        update_npcs();
    }
}
