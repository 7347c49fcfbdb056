// npcactivation_test.cpp - the NPC the use key addresses, and what using an
// NPC does
#include "field/npcactivation.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "ui/slices.h"
#include "ui/spriteslices.h"

#include "field/currentmap.h"
#include "field/fieldhooks.h"
#include "field/vehicles.h"
#include "field/npcvisibility.h"
#include "field/standins.h"
#include "field/tags.h"
#include "field/textboxes.h"
#include "field/walkabouts.h"
#include "foundation/gamestate.h"
#include "gamedata/textboxes.h"
#include "gamedata/vehicles.h"
#include "support/walkfixture.h"

namespace {

// Stages a leader and a few NPCs, then checks which slot find_npc_ahead picks and what usenpc,
// reloadnpc and the picture and palette setters leave behind. Effects outside the field code are
// caught in records: items land here through record_items, scripts in recorded_triggers. SetUp has
// to empty this vector for each test, because it outlives the fixture. Tiles are 20 pixels wide,
// directions run 0 up, 1 right, 2 down, 3 left, and x - xgo and y - ygo give the spot where a step
// ends.
std::vector<std::pair<int32_t, int32_t>> items_given;

void record_items(int32_t item_plus_one, int32_t count) { items_given.emplace_back(item_plus_one, count); }

class NPCActivation : public WalkTest {
protected:
    void SetUp() override {
        WalkTest::SetUp();
        items_given.clear();
        field_menu_hooks.add_inventory_items = record_items;
    }
    bool called(const std::string& call) const {
        return std::find(standin_calls.begin(), standin_calls.end(), call) != standin_calls.end();
    }
};

TEST_F(NPCActivation, TheNPCAheadStandingArrivingOrLeaving) {
    const int32_t k = add_def(NPCType{});
    stack_party_on(5, 5, 1);  // the tile ahead is (6, 5)
    EXPECT_EQ(find_npc_ahead(), -1);

    NPCInst& standing = place_npc(4, k, 6, 5);
    EXPECT_EQ(find_npc_ahead(), 4);
    standing.suspend_use = true;
    EXPECT_EQ(find_npc_ahead(), -1) << "not usable";
    standing.id = 0;

    NPCInst& arriving = place_npc(7, k, 6, 4);
    // At y 88 with 12 pixels still to go the step ends at 88 + 12 = 100, which is row 5, so the
    // NPC counts as ahead although most of it is still in row 4.
    arriving.y = 88;
    arriving.ygo = -12;  // walking down onto (6, 5)
    EXPECT_EQ(find_npc_ahead(), 7);
    arriving.id = 0;

    NPCInst& leaving = place_npc(9, k, 6, 5);
    // It has covered 8 of its 20 pixels towards (7, 5). Finding it turns the step round, from 12
    // onward to 8 back, so 128 - 8 = 120 lands it on the addressed tile. The search therefore
    // changes the NPC it returns.
    leaving.x = 128;
    leaving.xgo = -12;  // walking right off (6, 5)
    EXPECT_EQ(find_npc_ahead(), 9);
    EXPECT_EQ(leaving.xgo, 8) << "sent back onto the tile";
    EXPECT_EQ(leaving.x - leaving.xgo, 120);
}

TEST_F(NPCActivation, TheTileAheadWrapsOnAWrappingMap) {
    make_map(10, 6, true);
    place_npc(0, add_def(NPCType{}), 9, 2);
    // Facing left from column 0 gives column -1, which has to become 9 on this ten-column map.
    stack_party_on(0, 2, 3);
    EXPECT_EQ(find_npc_ahead(), 0);
}

TEST_F(NPCActivation, StepOnNPCsAndTheRiddenVehicleAreNotAddressed) {
    NPCType stepon;
    stepon.activation = 2;
    place_npc(0, add_def(stepon), 6, 5);
    // This definition can be used by the key, so only the riding state set below keeps slot 1 from
    // being found.
    place_npc(1, add_def(NPCType{}), 6, 5);
    stack_party_on(5, 5, 1);
    vstate.active = true;
    vstate.npc = 1;
    EXPECT_EQ(find_npc_ahead(), -1);
}

TEST_F(NPCActivation, UsingAnNPCDoesEverythingInOrder) {
    NPCType def;
    def.item = 6;  // item 5
    def.usetag = 30;
    def.script = 11;
    def.scriptarg = -4;
    def.textbox = 8;
    // This filler takes definition 0, so the tested one is 1 and the reason text can't confuse it
    // with the slot, 12, or the instance's id, 2.
    add_def(NPCType{});
    const int32_t k = add_def(def);
    NPCInst& inst = place_npc(12, k, 6, 5, 2);
    stack_party_on(5, 5, 1);
    TextBox box;
    box.text[0] = "Fine weather";
    SaveTextBox(box, 8);
    usenpc(kUseByKey, 12);
    EXPECT_EQ(items_given, (std::vector<std::pair<int32_t, int32_t>>{{6, 1}}));
    EXPECT_EQ(inst.d, 3) << "faces the leader";
    EXPECT_EQ(textbox_state.old_dir, 2);
    EXPECT_TRUE(read_tag_bit(onetime, 30, 0));
    ASSERT_EQ(recorded_triggers.size(), 1u);
    const RecordedTrigger& t = recorded_triggers[0];
    EXPECT_EQ(t.n, 11);
    EXPECT_TRUE(t.double_check);
    EXPECT_EQ(t.kind, "NPC");
    EXPECT_EQ(t.reason, "NPC ID 1 at 120,100");
    ASSERT_EQ(t.args.size(), 2u);
    EXPECT_EQ(t.args[0], (std::pair<std::string, int32_t>{"arg", -4}));
    // The reference to an NPC is negative and one off, so that slot 0 stays distinct from zero:
    // slot 12 gives -(12 + 1) = -13.
    EXPECT_EQ(t.args[1], (std::pair<std::string, int32_t>{"npcref", -13}));
    EXPECT_EQ(textbox_state.sayer, 12);
    EXPECT_EQ(textbox_state.id, 8);
    EXPECT_TRUE(textbox_state.showing);
}

TEST_F(NPCActivation, FacingTwoAndScriptsLeaveTheDirection) {
    NPCType keeps;
    keeps.facetype = 2;
    NPCInst& a = place_npc(0, add_def(keeps), 6, 5, 0);
    NPCInst& b = place_npc(1, add_def(NPCType{}), 6, 6, 0);
    b.suspend_use = true;
    stack_party_on(5, 5, 1);
    usenpc(kUseByKey, 0);
    EXPECT_EQ(a.d, 0);
    EXPECT_EQ(textbox_state.old_dir, -1);

    NPCType scripted;
    scripted.script = 3;
    npcdefs[1] = scripted;
    usenpc(kUseByKey, 1);
    EXPECT_TRUE(recorded_triggers.empty()) << "not usable by the key";
    usenpc(kUseByScript, 1);
    EXPECT_EQ(recorded_triggers.size(), 1u) << "a script uses it anyway";
    EXPECT_EQ(b.d, 0) << "and it does not turn";
}

TEST_F(NPCActivation, BadInstancesDoNothing) {
    NPCType def;
    def.script = 3;
    def.item = 2;
    // Slot 0 is the one valid NPC, with an item and a script that would leave a record if a bad
    // number were led to it.
    place_npc(0, add_def(def), 6, 5);
    npc[1].id = 0;
    place_npc(2, 0, 7, 5).id = 9;  // a definition the map does not have
    for (int32_t n : {-1, 300, 1 << 30, 1, 2}) usenpc(kUseByScript, n);
    EXPECT_TRUE(recorded_triggers.empty());
    EXPECT_TRUE(items_given.empty());
    EXPECT_TRUE(standin_calls.empty());
}

TEST_F(NPCActivation, AVehicleIsMountedWhereItsRuleAllows) {
    VehicleDef boat;
    boat.riding_tag = 44;
    boat.elevation = 6;
    boat.mount_from = 1;  // only from tiles with vehicle bit 16
    SaveVehicle(lumpbase + ".veh", VehicleDef{}, 0);
    SaveVehicle(lumpbase + ".veh", boat, 1);
    NPCType def;
    // The vehicle is held as its number + 1, so 2 means the boat saved as record 1.
    def.vehicle = 2;
    NPCInst& inst = place_npc(3, add_def(def), 6, 5);
    (void)inst;
    stack_party_on(5, 5, 1);
    herowalk[0].speed = 4;
    usenpc(kUseByKey, 3);
    EXPECT_FALSE(vstate.active) << "the leader's tile has no bit 16";
    EXPECT_EQ(vstate.id, 1) << "loaded all the same";
    EXPECT_EQ(vstate.dat.riding_tag, 44);

    set_walls(5, 5, 16);
    usenpc(kUseByKey, 3);
    EXPECT_TRUE(vstate.active);
    EXPECT_TRUE(vstate.mounting);
    EXPECT_EQ(vstate.npc, 3);
    // The walking speed is put aside while mounting runs at 10; without old_speed the leader's 4
    // would be lost.
    EXPECT_EQ(vstate.old_speed, 4);
    EXPECT_EQ(herowalk[0].speed, 10);
    EXPECT_TRUE(istag(44, 0));
    EXPECT_NE(LookupSlice(SL_WALKABOUT_SHADOW_COMPONENT, npc[3].sl), nullptr) << "the vehicle gets a shadow";
}

TEST_F(NPCActivation, ReloadingThePicturesSkipsAndLogsAMissingDefinition) {
    NPCType def;
    def.picture = 5;
    def.palette = 3;
    place_npc(0, add_def(def), 1, 1).sl = create_walkabout_slices(npc_layer());
    // Id 4 means definition 3, while the map has only definition 0; reloadnpc has to log this one
    // and still dress slot 0.
    place_npc(1, 0, 2, 2).id = 4;
    place_npc(2, 0, 3, 3).id = -1;  // hidden
    reloadnpc();
    EXPECT_NE(read_log().find("reloadnpc: ignore npc 1 because npc def 3 is out of range (>0)"), std::string::npos);
    const auto look = [] { return *GetSpriteSliceData(LookupSlice(SL_WALKABOUT_SPRITE_COMPONENT, npc[0].sl)); };
    EXPECT_EQ(look().record, 5);
    EXPECT_EQ(look().pal, 3);

    set_npcdef_picture(0, 9);
    EXPECT_EQ(look().record, 9);
    EXPECT_EQ(look().pal, 3) << "the palette kept";
    set_npcdef_palette(0, 7);
    EXPECT_EQ(look().record, 9);
    EXPECT_EQ(look().pal, 7);
    set_npcdef_palette(-1, 7);
    EXPECT_EQ(npcdefs[0].picture, 5) << "the definition stays";
}

}  // namespace
