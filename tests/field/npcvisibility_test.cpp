// npcvisibility_test.cpp - NPC instances shown and hidden by their
// definitions' tag conditions and one-time tags
#include "field/npcvisibility.h"

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/tags.h"
#include "field/walkabouts.h"
#include "support/fieldstate.h"
#include "ui/slices.h"
#include "ui/spriteslices.h"

namespace {

using NPCVisibility = FieldTest;

TEST_F(NPCVisibility, TagsAndOneTimeTagsDecide) {
    npcdefs.resize(4);
    npcdefs[0].tag1 = 40;       // on while tag 40 is on
    npcdefs[1].tag2 = -41;      // on while tag 41 is off
    npcdefs[2].usetag = 5;      // until one-time tag 5 is set
    npcdefs[3].picture = 8;
    npcdefs[3].palette = 2;
    for (int i = 0; i < 4; ++i) npc[size_t(i)].id = -(i + 1);  // every one hidden to start with
    npc[4].id = 9;   // beyond the definitions
    npc[5].id = 0;   // a free slot stays free

    update_npc_visibility();
    EXPECT_EQ(npc[0].id, -1);
    EXPECT_EQ(npc[1].id, 2);
    EXPECT_EQ(npc[2].id, 3);
    EXPECT_EQ(npc[3].id, 4);
    EXPECT_EQ(npc[4].id, -9);
    EXPECT_EQ(npc[5].id, 0);
    EXPECT_EQ(npc[0].sl, nullptr);
    ASSERT_NE(npc[3].sl, nullptr);
    EXPECT_EQ(slice_parent(npc[3].sl), npc_layer());
    const SpriteSliceData* look = GetSpriteSliceData(LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, npc[3].sl));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->record, 8) << "a shown instance gets its definition's picture";
    EXPECT_EQ(look->pal, 2);

    set_tag(40, 1);
    set_tag(41, 1);
    set_tag_bit(onetime, 5, 1);
    update_npc_visibility();
    EXPECT_EQ(npc[0].id, 1);
    EXPECT_EQ(npc[1].id, -2);
    EXPECT_EQ(npc[2].id, -3);
    EXPECT_EQ(npc[3].id, 4);
    EXPECT_EQ(npc[1].sl, nullptr) << "hidden: its walkabout goes";
    EXPECT_NE(npc[0].sl, nullptr);
}

}  // namespace
