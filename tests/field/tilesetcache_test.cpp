// tilesetcache_test.cpp - the layers' tilesets taken from gmap, shared
// animation between layers of one tileset, and the tile-animation timeline
#include "field/tilesetcache.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/tags.h"
#include "foundation/gamestate.h"
#include "gamedata/tileanims.h"
#include "gamedata/tilemaps.h"
#include "presentation/frame.h"
#include "support/fieldstate.h"
#include "support/maplumps.h"

namespace {

// Checks how tile animation patterns advance and how the tileset entries of the map layers are
// loaded, shared, stepped and freed. The timeline tests turn short operation lists into patterns
// and step a bare pair of states, with no cache involved. The cache tests save tilesets and
// patterns, write tileset words into gmap, load the layers from them and then animate the entries.
// These tests work on one cache array that starts out null and is freed before the base fixture
// goes down, so a test that puts an entry in two slots has to undo that itself.
struct Op {
    int op, arg;
};

// Slots after the listed operations keep the pattern's defaults, which the timelines below show to
// act as an end: left 2, wait 1 reads -2 tick after tick because the offset returns to 0 before
// left runs again. The list must fit the op and arg arrays.
TileAnimPattern pattern_of(std::vector<Op> ops, int disabletag = 0) {
    TileAnimPattern p;
    p.disabletag = disabletag;
    for (size_t i = 0; i < ops.size(); ++i) {
        p.op[i] = ops[i].op;
        p.arg[i] = ops[i].arg;
    }
    return p;
}

// Pattern 0's offset after each of ticks steps.
std::vector<int32_t> offsets(const TileAnimPattern& p, int ticks) {
    TileAnimState states[2];
    // A tileset has two patterns and both are stepped in one call, so the second is left at its
    // defaults and its state is not read.
    const TileAnimPattern patterns[2] = {p, TileAnimPattern{}};
    std::vector<int32_t> out;
    for (int t = 0; t < ticks; ++t) {
        step_tile_animation(states, patterns);
        out.push_back(states[0].cycle);
    }
    return out;
}

TEST(TileAnimation, Timeline) {
    struct Case {
        const char* what;
        std::vector<Op> ops;
        std::vector<int32_t> seen;
    };
    const Op r1{tileanimRight, 1};
    // A right adds 1 to the offset and a down adds 16, so down 1, wait 1, up 1, wait 1 reads 16,
    // 0, 16, 0. Running past the ninth operation goes back to op 0 but keeps the offset, hence 10,
    // 20, 30, while an end clears it, which is why the first case falls from 2 to 1.
    const Case cases[] = {
        // A wait of 2 holds a value two ticks; the end restarts in the same tick.
        {"right, wait, right, wait, end", {r1, {tileanimWait, 2}, r1, {tileanimWait, 2}, {tileanimEnd, 0}},
         {1, 1, 2, 2, 1, 1, 2, 2}},
        // Ten operations a tick: op 0 runs twice.
        {"nine rights", {r1, r1, r1, r1, r1, r1, r1, r1, r1}, {10, 20, 30}},
        {"a first end never moves", {{tileanimEnd, 0}, r1, {tileanimWait, 1}}, {0, 0, 0}},
        {"down, wait, up, wait", {{tileanimDown, 1}, {tileanimWait, 1}, {tileanimUp, 1}, {tileanimWait, 1}},
         {16, 0, 16, 0}},
        {"left", {{tileanimLeft, 2}, {tileanimWait, 1}}, {-2, -2, -2}},
        {"if a tag that is off", {{tileanimRight, 3}, {tileanimIfTag, 10}, {tileanimWait, 1}}, {0, 0, 0}},
        {"an unknown operation only advances", {{9, 50}, r1, {tileanimWait, 1}}, {1, 1, 1}},
    };
    // The length of seen also sets the number of ticks, so adding expected values is enough to
    // follow a case for longer.
    for (const Case& c : cases) EXPECT_EQ(offsets(pattern_of(c.ops), int(c.seen.size())), c.seen) << c.what;
}

TEST(TileAnimation, BothPatternsStepIndependently) {
    TileAnimState states[2];
    const TileAnimPattern patterns[2] = {pattern_of({{tileanimRight, 1}, {tileanimWait, 1}}),
                                         pattern_of({{tileanimDown, 2}, {tileanimWait, 3}})};
    step_tile_animation(states, patterns);
    EXPECT_EQ(states[0].cycle, 1);
    EXPECT_EQ(states[1].cycle, 32);
    // The tick that meets a wait stores it in full; the countdown begins on the next tick.
    EXPECT_EQ(states[1].skip, 3);
}

TEST(TileAnimation, AnOffsetRunningForeverWrapsInsteadOfOverflowing) {
    TileAnimState states[2];
    states[0].cycle = INT32_MAX - 5;
    const TileAnimPattern patterns[2] = {pattern_of({{tileanimDown, 32767}, {tileanimWait, 1}}), TileAnimPattern{}};
    step_tile_animation(states, patterns);
    // The sum is made in unsigned arithmetic because signed overflow is undefined in C++:
    // 2147483642 + 524272 wraps to -2146959382.
    EXPECT_EQ(states[0].cycle, int32_t(uint32_t(INT32_MAX - 5) + 16u * 32767u));
}

class TilesetCacheTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        write_tilesets(4);
        // The highest tileset number, not the count: four tilesets are numbered 0 to 3.
        gen[genMaxTile] = 3;
        gmap.redim(0, gmapAvoidZone);
        // A zero word means the map's default tileset, and that default is 0 here, so a test that
        // sets nothing gets tileset 0 on all layers.
        std::fill(gmap.items.begin(), gmap.items.end(), 0);
    }
    void TearDown() override {
        free_tileset_cache(cache);
        FieldTest::TearDown();
    }
    TilesetCache cache = {};
};

TEST_F(TilesetCacheTest, LayerTilesetWords) {
    // Layers 0 to 2 sit at 22 + layer and layers 3 to 7 at 23 + layer, because word 25 in between
    // belongs to no layer. Numbers outside 0 to 7 give -1.
    const std::pair<int32_t, int32_t> cases[] = {{0, 22}, {2, 24}, {3, 26}, {7, 30}, {-1, -1}, {8, -1}};
    for (auto [layer, word] : cases) EXPECT_EQ(layer_tileset_gmap_index(layer), word) << "layer " << layer;
}

TEST_F(TilesetCacheTest, EachLayerShowsItsTilesetOrTheMapsDefault) {
    gmap[gmapTileset] = 2;
    // A layer's word holds the tileset number plus one, which leaves 0 free to mean the default.
    gmap[layer_tileset_gmap_index(1)] = 1 + 1;
    gmap[layer_tileset_gmap_index(5)] = 3 + 1;
    // If this word were taken for layer 3, that layer would show tileset 98 instead of the default
    // 2.
    gmap[25] = 99;  // not a layer's word
    load_layer_tilesets(cache, gmap, true);
    const int32_t expected[kTilesetLayers] = {2, 1, 2, 2, 2, 3, 2, 2};
    for (int i = 0; i < kTilesetLayers; ++i) {
        ASSERT_NE(cache[size_t(i)], nullptr) << "layer " << i;
        EXPECT_EQ(cache[size_t(i)]->num, expected[i]) << "layer " << i;
        ASSERT_NE(cache[size_t(i)]->spr, nullptr);
        EXPECT_EQ(cache[size_t(i)]->spr->image[0], expected[i]) << "tile 0 of tileset t has colour t";
    }
    EXPECT_EQ(cache[0]->spr, cache[2]->spr) << "one picture, from the sprite cache";

    // The same tileset keeps its entry; another one replaces it.
    TilesetCacheEntry* kept = cache[0];
    // Layer 1 falls back to the default, tileset 2, so its entry must change while layer 0's stays
    // the same object.
    gmap[layer_tileset_gmap_index(1)] = 0;
    load_layer_tilesets(cache, gmap, false);
    EXPECT_EQ(cache[0], kept);
    EXPECT_EQ(cache[1]->num, 2);
    EXPECT_EQ(cache[1]->spr, cache[0]->spr);
    EXPECT_EQ(read_log(), "");
}

TEST_F(TilesetCacheTest, LayersOfOneTilesetAnimateInStep) {
    // Pattern 0 reads 1, 1, 3 over and over, so after the nine ticks below it stands at 3. That
    // value differs from a fresh start, which lets the later checks tell joining from restarting.
    TileAnimPattern one[2] = {pattern_of({{tileanimRight, 1}, {tileanimWait, 2}, {tileanimRight, 2}, {tileanimWait, 1}}),
                              pattern_of({{tileanimDown, 1}, {tileanimWait, 3}})};
    save_tile_animations(1, one);
    gmap[gmapTileset] = 1;
    gmap[layer_tileset_gmap_index(1)] = 2 + 1;
    load_layer_tilesets(cache, gmap, true);
    for (int tick = 0; tick < 9; ++tick) {
        animate_tilesets(cache);
        for (int i : {2, 7})
            for (int p = 0; p < 2; ++p)
                ASSERT_EQ(cache[size_t(i)]->anim[p].cycle, cache[0]->anim[p].cycle) << "tick " << tick << " layer " << i;
    }
    // Guards the loop above: layers whose offsets all stayed at 0 would also agree with one
    // another.
    EXPECT_NE(cache[0]->anim[1].cycle, 0);
    EXPECT_EQ(cache[1]->anim[0].cycle, 0) << "tileset 2 has no pattern";

    // A layer that takes the tileset later joins the others where they are.
    load_layer_tileset(cache, 1, 1, true);
    EXPECT_EQ(cache[1]->anim[0].cycle, cache[0]->anim[0].cycle);
    EXPECT_EQ(cache[1]->anim[0].pt, cache[0]->anim[0].pt);
    EXPECT_EQ(cache[1]->anim[0].skip, cache[0]->anim[0].skip);
    load_layer_tileset(cache, 1, 1, false);
    EXPECT_EQ(cache[1]->anim[0].cycle, 0) << "without sharing it starts again";
    // reset restarts them all
    load_layer_tilesets(cache, gmap, true);
    for (TilesetCacheEntry* e : cache) EXPECT_EQ(e->anim[0].cycle, 0);
}

TEST_F(TilesetCacheTest, ADisablingTagFreezesThePatternWhereItIs) {
    TileAnimPattern pats[2] = {
        pattern_of({{tileanimRight, 1}, {tileanimWait, 2}, {tileanimRight, 5}, {tileanimWait, 2}}, 20),
                               TileAnimPattern{}};
    save_tile_animations(0, pats);
    load_layer_tilesets(cache, gmap, true);
    animate_tilesets(cache);
    EXPECT_EQ(cache[0]->anim[0].cycle, 1);
    // The first tick left the offset at 1 and the full wait of 2 in skip. Both must outlast the
    // five frozen ticks, so that one more tick still shows 1 and the next adds 5 to give 6.
    set_tag(20, 1);
    for (int t = 0; t < 5; ++t) animate_tilesets(cache);
    EXPECT_EQ(cache[0]->anim[0].cycle, 1);
    EXPECT_EQ(cache[0]->anim[0].skip, 2) << "the wait does not run down either";
    set_tag(20, 0);
    animate_tilesets(cache);
    EXPECT_EQ(cache[0]->anim[0].cycle, 1);
    animate_tilesets(cache);
    EXPECT_EQ(cache[0]->anim[0].cycle, 6);
}

TEST_F(TilesetCacheTest, AnEntryAtTwoLayersStepsOnce) {
    load_layer_tileset(cache, 0, 0, false);
    cache[0]->tastuf[0] = pattern_of({{tileanimRight, 1}, {tileanimWait, 1}});
    cache[3] = cache[0];
    animate_tilesets(cache);
    EXPECT_EQ(cache[0]->anim[0].cycle, 1);
    // Drops the second pointer to the entry before the teardown, which goes through the whole
    // array and would otherwise meet the same entry twice.
    cache[3] = nullptr;
}

TEST_F(TilesetCacheTest, ReloadedPatternsRestart) {
    load_layer_tilesets(cache, gmap, true);
    // A value no step produced, so that the 0 below can come only from the reload.
    cache[0]->anim[0].cycle = 7;
    TileAnimPattern pats[2] = {TileAnimPattern{}, TileAnimPattern{}};
    pats[1].starttile = 48;
    save_tile_animations(0, pats);
    reload_tile_animations(cache);
    EXPECT_EQ(cache[0]->tastuf[1].starttile, 48);
    EXPECT_EQ(cache[0]->anim[0].cycle, 0);
}

TEST_F(TilesetCacheTest, ATilesetTheGameLacksGivesAnEntryWithoutPicture) {
    gmap[layer_tileset_gmap_index(2)] = 40 + 1;
    // The plus one is taken off negative words too: -5 - 1 is -6.
    gmap[layer_tileset_gmap_index(3)] = -5;  // tileset -6
    // Taking one off this value would overflow, so the number is expected to stay at -2147483648
    // in the message.
    gmap[layer_tileset_gmap_index(4)] = INT32_MIN;  // from a crafted map state
    load_layer_tilesets(cache, gmap, true);
    ASSERT_NE(cache[2], nullptr);
    EXPECT_EQ(cache[2]->num, 40);
    EXPECT_EQ(cache[2]->spr, nullptr);
    EXPECT_EQ(cache[3]->spr, nullptr);
    // Entries without a picture stay in the cache, so stepping them has to work as well.
    animate_tilesets(cache);
    const std::string log = read_log();
    EXPECT_NE(log.find("load_layer_tileset: map layer 2 shows tileset 40, which the game does not have"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("map layer 3 shows tileset -6"), std::string::npos) << log;
    EXPECT_EQ(cache[4]->spr, nullptr);
    EXPECT_NE(log.find("map layer 4 shows tileset -2147483648"), std::string::npos) << log;

    load_layer_tileset(cache, 8, 0, true);
    EXPECT_NE(read_log().find("load_layer_tileset: invalid map layer 8"), std::string::npos);
}

TEST_F(TilesetCacheTest, FreeingLetsGoOfThePicture) {
    load_layer_tilesets(cache, gmap, true);
    Frame* pic = cache[0]->spr;
    const int32_t held = pic->refcount;
    free_tileset_cache_entry(cache[1]);
    EXPECT_EQ(cache[1], nullptr);
    // Layer 0 still holds the same picture, so it outlives the freed entry and its count can be
    // read.
    EXPECT_EQ(pic->refcount, held - 1);
    free_tileset_cache(cache);
    for (TilesetCacheEntry* e : cache) EXPECT_EQ(e, nullptr);
}

}  // namespace
