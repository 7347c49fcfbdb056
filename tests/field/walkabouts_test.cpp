// walkabouts_test.cpp - the walkabout slices of heroes and NPCs: how one is
// built, the layer it goes under, the caravan's sprites, frames and
// heights, the vehicle's display and shadow, wrapping maps, and the
// messages about missing slices
#include "field/walkabouts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/vehicles.h"
#include "field/mapview.h"
#include "field/party.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/tilemaps.h"
#include "gamedata/uicolors.h"
#include "support/fieldstate.h"
#include "ui/ellipseslices.h"
#include "ui/gameslices.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

namespace {

// Checks the slice tree that draws heroes and NPCs: a container per walker with a sprite, and for
// vehicles a shadow, below it. Some tests build or damage a single walkabout and call the helpers
// on it directly. Others fill in the party, trail, npc and vstate and run update_walkabouts, which
// carries that state over to position, frame, height and visibility. Problems with missing slices
// end up in the log, so several tests finish by reading it, and an empty log is part of the
// expected result.
Slice* sprite_of(Slice* walkabout) { return LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, walkabout); }
Slice* shadow_of(Slice* walkabout) { return LookupSlice(SL_WALKABOUT_SHADOW_COMPONENT, walkabout); }
// Dereferences the lookup without a check, so use it only on a walkabout that has its sprite.
const SpriteSliceData& look_of(Slice* walkabout) { return *GetSpriteSliceData(sprite_of(walkabout)); }

// Fixture with an empty gmap, which stands for no foot offset and separate hero and NPC layers,
// and a map of 40 x 30 tiles or 800 x 600 pixels.
class Walkabouts : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        gmap.redim(0, gmapAvoidZone);
        std::fill(gmap.items.begin(), gmap.items.end(), 0);
        mapsize = {40, 30};
    }
    // The log lines written since the last call.
    std::vector<std::string> new_log_lines() {
        const std::string log = read_log();
        std::vector<std::string> lines;
        // read_log returns the log from its beginning, so seen remembers how far earlier calls
        // have read.
        size_t at = seen;
        while (at < log.size()) {
            const size_t end = log.find('\n', at);
            // When the last line has no newline, end is npos and substr takes whatever is left;
            // the loop then stops because at moves to the end of the log.
            std::string line = log.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            at = end == std::string::npos ? log.size() : end + 1;
        }
        seen = log.size();
        return lines;
    }
    static void put_hero(int slot, int pic, int pal) {
        // A non-zero entry marks the slot as taken; the caravan leaves out slots that hold 0.
        hero[size_t(slot)] = 1;
        herostate[size_t(slot)].walkabout = {pic, pal};
    }
    size_t seen = 0;
};

TEST_F(Walkabouts, AWalkaboutIsAProtectedContainerWithItsSprite) {
    gmap[gmapFootOffset] = 3;
    Slice* w = create_walkabout_slices(SliceTable.NPCLayer);
    EXPECT_EQ(w->Parent, SliceTable.NPCLayer);
    EXPECT_EQ(w->SliceType, slContainer);
    EXPECT_EQ(w->Width, 20);
    EXPECT_EQ(w->Height, 20);
    EXPECT_TRUE(w->Protect);
    Slice* s = sprite_of(w);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Parent, w);
    EXPECT_TRUE(s->Protect);
    EXPECT_EQ(look_of(w).spritetype, 4);
    EXPECT_EQ((std::vector<int32_t>{s->AlignHoriz, s->AnchorHoriz, s->AlignVert, s->AnchorVert}),
              (std::vector<int32_t>{1, 1, 2, 2}))
        << "hung from the container's bottom centre";
    EXPECT_EQ(s->Y, 3) << "gmap(11) lowers it";

    set_walkabout_sprite(w, 6, 2);
    EXPECT_EQ(look_of(w).record, 6);
    EXPECT_EQ(look_of(w).pal, 2);
    // The two arguments have different values for keeping: -1 keeps the picture set, while for the
    // palette -1 is a real choice, the set's default, and so -2 has to mean keep.
    set_walkabout_sprite(w, -1, -2);
    EXPECT_EQ(look_of(w).record, 6) << "-1 keeps the set";
    EXPECT_EQ(look_of(w).pal, 2) << "-2 keeps the palette";
    set_walkabout_sprite(w, 1, -1);
    EXPECT_EQ(look_of(w).record, 1);
    EXPECT_EQ(look_of(w).pal, -1) << "the set's default";
    set_walkabout_frame(w, 3, 1);
    // There are two frames per direction: 3 * 2 + 1 is 7.
    EXPECT_EQ(look_of(w).frame, 7);
    set_walkabout_vis(w, false);
    EXPECT_FALSE(w->Visible);
    DeleteSlice(&w);
    EXPECT_EQ(read_log(), "");
}

TEST_F(Walkabouts, TheLayersByWalkaboutLayering) {
    EXPECT_EQ(hero_layer(), SliceTable.HeroLayer);
    EXPECT_EQ(npc_layer(), SliceTable.NPCLayer);
    // With 2, heroes and NPCs share one layer; with 0 or 1 they have a layer each.
    gmap[gmapWalkaboutLayering] = 2;
    EXPECT_EQ(hero_layer(), SliceTable.WalkaboutLayer);
    EXPECT_EQ(npc_layer(), SliceTable.WalkaboutLayer);
    gmap[gmapWalkaboutLayering] = 1;
    orphan_hero_slices();  // the walkers must not go with their layer
    DeleteSlice(&SliceTable.HeroLayer);
    DeleteSlice(&SliceTable.NPCLayer);
    // Asking for a deleted layer gives null and one warning, which callers have to be ready for.
    EXPECT_EQ(hero_layer(), nullptr);
    EXPECT_EQ(npc_layer(), nullptr);
    EXPECT_EQ(new_log_lines(), (std::vector<std::string>{"Warning: null hero layer, gmap(16)=1",
                                                         "Warning: null npc layer, gmap(16)=1"}));
}

TEST_F(Walkabouts, MissingSlicesAreReportedWithTheirMessages) {
    Slice* bare = NewSliceByType(slContainer, SliceTable.NPCLayer);  // no sprite, no shadow
    struct Case {
        // A plain function pointer, so lambdas without captures and the shadow functions
        // themselves both fit.
        void (*call)(Slice*);
        Slice* walkabout;
        std::string line;
    };
    // A missing container and a missing sprite have separate messages. The position message names
    // the slice by its address as a number, so the expected text is put together at run time.
    const Case cases[] = {
        {[](Slice* w) { set_walkabout_sprite(w, 1, 1); }, nullptr, "null container slice in set_walkabout_sprite"},
        {[](Slice* w) { set_walkabout_sprite(w, 1, 1); }, bare, "null sprite slice in set_walkabout_sprite"},
        {[](Slice* w) { set_walkabout_frame(w, 1, 0); }, nullptr, "null container slice in set_walkabout_frame"},
        {[](Slice* w) { set_walkabout_frame(w, 1, 0); }, bare, "null sprite slice in set_walkabout_frame"},
        {[](Slice* w) { set_walkabout_vis(w, true); }, nullptr, "null container slice in set_walkabout_vis"},
        {create_walkabout_shadow, nullptr, "create_walkabout_shadow: null walkabout container"},
        {create_walkabout_shadow, bare, "create_walkabout_shadow: null walkabout sprite"},
        {delete_walkabout_shadow, nullptr, "delete_walkabout_shadow: null walkabout container"},
        {delete_walkabout_shadow, bare, "delete_walkabout_shadow: no shadow to delete"},
        {[](Slice* w) { update_walkabout_pos(w, 1, 2, 0); }, bare,
         "update_walkabout_pos: null sprite slice for walkabout slice " +
             std::to_string(reinterpret_cast<uintptr_t>(bare))},
    };
    for (const Case& c : cases) {
        c.call(c.walkabout);
        // Compares the whole list, so a second message from the same call would fail as well.
        EXPECT_EQ(new_log_lines(), std::vector<std::string>{c.line});
    }
    // Unlike the other helpers, this one accepts null without a message. update_walkabouts relies
    // on it for an NPC that has no walkabout.
    update_walkabout_pos(nullptr, 1, 2, 0);
    EXPECT_TRUE(new_log_lines().empty()) << "a null walkabout is left alone";
    // The last case above set this X, although it reported the missing sprite.
    EXPECT_EQ(bare->X, 1) << "the container is placed all the same";
    DeleteSlice(&bare);
}

TEST_F(Walkabouts, TheShadowLiesUnderTheSprite) {
    gmap[gmapFootOffset] = 4;
    uicolors[kShadowUIColour] = 77;
    Slice* w = create_walkabout_slices(SliceTable.NPCLayer);
    create_walkabout_shadow(w);
    Slice* sh = shadow_of(w);
    ASSERT_NE(sh, nullptr);
    EXPECT_EQ(w->FirstChild, sh);
    EXPECT_EQ(sh->NextSibling, sprite_of(w)) << "drawn before the sprite";
    EXPECT_EQ(sh->SliceType, slEllipse);
    EXPECT_EQ(sh->Width, 12);
    EXPECT_EQ(sh->Height, 6);
    // The shadow takes the same foot offset as the sprite, so both stand on the same ground line.
    EXPECT_EQ(sh->Y, 4);
    EXPECT_EQ((std::vector<int32_t>{sh->AlignHoriz, sh->AnchorHoriz, sh->AlignVert, sh->AnchorVert}),
              (std::vector<int32_t>{1, 1, 2, 2}));
    // A new shadow starts hidden; update_walkabouts shows it while the vehicle is up.
    EXPECT_FALSE(sh->Visible);
    EXPECT_EQ(GetEllipseSliceData(sh)->bordercol, 77);
    EXPECT_EQ(GetEllipseSliceData(sh)->fillcol, 77);
    create_walkabout_shadow(w);
    EXPECT_EQ(w->NumChildren, 2) << "one shadow at most";
    delete_walkabout_shadow(w);
    EXPECT_EQ(shadow_of(w), nullptr);
    EXPECT_EQ(w->NumChildren, 1);
    DeleteSlice(&w);
    // uicolors is global, so the colour changed above is put back for the tests that follow.
    DefaultUIColors(uicolors);
    EXPECT_EQ(read_log(), "");
}

TEST_F(Walkabouts, TheCaravanShowsThePresentHeroesInSlotOrder) {
    setbit(gen, genBits, genbitCaterpillarParty, 1);
    gmap[gmapFootOffset] = 2;
    // Slot 1 stays empty, so slots 0, 2 and 3 move up to walkers 0, 1 and 2.
    put_hero(0, 10, 1);
    put_hero(2, 12, 3);
    put_hero(3, 13, 4);
    refresh_caravan_sprites();
    // The values differ from walker to walker, so data read from the wrong trail point shows up.
    // Walker k takes point k * 5 whatever slot its hero is in.
    for (int r = 0; r < 4; ++r) {
        trail.catx[size_t(r * 5)] = 100 + 20 * r;
        trail.caty[size_t(r * 5)] = 60;
        trail.catd[size_t(r * 5)] = r;
        trail.catz[size_t(r * 5)] = r * 3;
        herowalk[size_t(r)].wtog = r;
    }
    update_walkabouts();
    const int32_t pics[] = {10, 12, 13};
    for (int k = 0; k < 3; ++k) {
        Slice* w = herowalk[size_t(k)].sl;
        EXPECT_TRUE(w->Visible) << "walker " << k;
        EXPECT_EQ(look_of(w).record, pics[k]) << "walker " << k;
        // Walker 2 faces direction 2 with wtog 2, which gives 2 * 2 + 2 / 2 = 5; walker 1 gives 2
        // + 0 = 2, as the division drops the remainder.
        EXPECT_EQ(look_of(w).frame, k * 2 + k / 2) << "direction x 2 + wtog / 2, walker " << k;
        EXPECT_EQ(w->X, 100 + 20 * k);
        EXPECT_EQ(w->Y, 60);
        // Height is taken off the sprite alone, 2, -1 and -4 here, while the container keeps the
        // ground position.
        EXPECT_EQ(sprite_of(w)->Y, 2 - k * 3) << "gmap(11) - height, walker " << k;
    }
    // Walker 1 shows the hero of slot 2 and therefore palette 3.
    EXPECT_EQ(look_of(herowalk[1].sl).pal, 3);
    EXPECT_FALSE(herowalk[3].sl->Visible) << "only three heroes";

    setbit(gen, genBits, genbitCaterpillarParty, 0);
    update_walkabouts();
    EXPECT_TRUE(herowalk[0].sl->Visible);
    for (int k = 1; k < 4; ++k) EXPECT_FALSE(herowalk[size_t(k)].sl->Visible) << "the leader alone, not " << k;
    EXPECT_EQ(herowalk[0].sl->X, 100);
    EXPECT_EQ(read_log(), "");
}

TEST_F(Walkabouts, ARiddenVehicleHidesTheParty) {
    setbit(gen, genBits, genbitCaterpillarParty, 1);
    for (int s = 0; s < 4; ++s) put_hero(s, s, 0);
    struct Case {
        const char* what;
        VehicleState v;
        std::vector<bool> shown;
    };
    // Starts from a default state that is being ridden and lets the caller change one thing, so
    // each case differs from fully mounted in one field.
    auto riding = [](auto set) {
        VehicleState v;
        v.active = true;
        set(v);
        return v;
    };
    // The party is hidden only once it is aboard with no phase of walking on or off running.
    // keep_leader then spares walker 0 and keep_party spares all four.
    const Case cases[] = {
        {"no vehicle", VehicleState{}, {true, true, true, true}},
        {"fully mounted", riding([](VehicleState&) {}), {false, false, false, false}},
        {"still mounting", riding([](VehicleState& v) { v.mounting = true; }), {true, true, true, true}},
        {"in the cleanup", riding([](VehicleState& v) { v.trigger_cleanup = true; }), {true, true, true, true}},
        {"moving ahead", riding([](VehicleState& v) { v.ahead = true; }), {true, true, true, true}},
        {"keep the leader", riding([](VehicleState& v) { v.dat.keep_leader = true; }), {true, false, false, false}},
        {"keep the party", riding([](VehicleState& v) { v.dat.keep_party = true; }), {true, true, true, true}},
    };
    for (const Case& c : cases) {
        vstate = c.v;
        update_walkabouts();
        std::vector<bool> shown;
        for (const HeroWalker& w : herowalk) shown.push_back(w.sl->Visible != 0);
        EXPECT_EQ(shown, c.shown) << c.what;
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(Walkabouts, TheVehiclesShadowShowsWhileItIsUp) {
    npcdefs.resize(1);
    gmap[gmapFootOffset] = 1;
    npc[4].id = 1;
    npc[4].x = 60;
    npc[4].y = 40;
    npc[4].sl = create_walkabout_slices(npc_layer());
    create_walkabout_shadow(npc[4].sl);
    struct Case {
        bool riding;
        int32_t height;
        bool no_shadow;
        bool shadow;
    };
    // The shadow needs three things at once: the NPC is the vehicle being ridden, the leader's
    // height is above 0, and the vehicle does not turn its shadow off.
    const Case cases[] = {
        {true, 0, false, false},
        {true, 1, false, true},
        {true, 12, false, true},
        {true, 12, true, false},
        {false, 12, false, false},  // not ridden: the NPC stays on the ground
    };
    for (const Case& c : cases) {
        vstate = VehicleState{};
        vstate.active = c.riding;
        vstate.npc = 4;
        vstate.dat.no_shadow = c.no_shadow;
        trail.catz[0] = c.height;
        // Hidden by hand before the update, so a shadow left visible by the case before cannot
        // pass for a new one.
        shadow_of(npc[4].sl)->Visible = 0;
        update_walkabouts();
        EXPECT_EQ(shadow_of(npc[4].sl)->Visible != 0, c.shadow) << c.height << (c.no_shadow ? " no shadow" : "");
        // A ridden vehicle goes up with the leader: foot offset 1 less height 12 gives -11. When
        // not ridden it stays at 1, even though the trail says 12.
        EXPECT_EQ(sprite_of(npc[4].sl)->Y, 1 - (c.riding ? c.height : 0));
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(Walkabouts, NPCWalkaboutsFollowTheirInstances) {
    npcdefs.resize(2);
    for (int i : {0, 3, 7}) {
        npc[size_t(i)].id = 1;
        npc[size_t(i)].sl = create_walkabout_slices(npc_layer());
        npc[size_t(i)].x = 20 * i;
        npc[size_t(i)].y = 5;
    }
    npc[3].d = 2;
    npc[3].fr = 3;
    // An NPC with a negative id is not shown, so the update deletes the walkabout it still has,
    // clears the pointer and logs it.
    npc[7].id = -2;  // hidden, yet its walkabout was left
    update_walkabouts();
    EXPECT_EQ(npc[3].sl->X, 60);
    EXPECT_EQ(npc[3].sl->Y, 5);
    EXPECT_EQ(npc[3].sl->Sort, 3) << "the NPC layer sorts by instance";
    EXPECT_EQ(look_of(npc[3].sl).frame, 5) << "direction 2 x 2 + frame 3 / 2";
    EXPECT_EQ(npc[7].sl, nullptr);
    EXPECT_EQ(new_log_lines(),
              std::vector<std::string>{"Sloppy housekeeping: delete npc sl 7 [update_walkabout_npc_slices]"});
    // The opposite mismatch: the NPC is shown but has no slices. One message comes from setting
    // the frame, and placing the null walkabout adds none.
    npc[0].id = 2;
    DeleteSlice(&npc[0].sl);  // shown, yet without a walkabout
    update_walkabouts();
    EXPECT_EQ(new_log_lines(), std::vector<std::string>{"null container slice in set_walkabout_frame"});
}

TEST_F(Walkabouts, OnAWrappingMapTheCopyNearestTheViewIsShown) {
    Slice* w = herowalk[0].sl;
    struct Case {
        int edge;
        XYPair cam;
        int32_t x, y;
        int32_t want_x, want_y;
    };
    // The map is 800 x 600 pixels.
    const Case cases[] = {
        {0, {0, 0}, 780, 590, 780, 590},
        {1, {0, 0}, 780, 590, -20, -10},   // just left of and above the view
        {1, {0, 0}, 100, 40, 100, 40},
        {1, {700, 500}, 20, 10, 820, 610},  // past the right edge, seen from the far corner
        {2, {0, 0}, 780, 590, 780, 590},
    };
    for (const Case& c : cases) {
        gmap[gmapEdgeMode] = c.edge;
        camera = c.cam;
        // The height is 0, as wrapping concerns the container's position and not the sprite's
        // offset in it.
        update_walkabout_pos(w, c.x, c.y, 0);
        EXPECT_EQ(w->X, c.want_x) << "edge " << c.edge << " at " << c.x;
        EXPECT_EQ(w->Y, c.want_y) << "edge " << c.edge << " at " << c.y;
    }
}

}  // namespace
