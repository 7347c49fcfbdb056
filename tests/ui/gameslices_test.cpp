// gameslices_test.cpp - the game's slice tree as it is built, and the map
// layers built again
#include "ui/gameslices.h"

#include <gtest/gtest.h>

#include "support/slicetypesfixture.h"
#include "ui/mapslices.h"
#include "ui/spriteslices.h"

namespace {

using GameSlicesTest = SliceTypesTest;

// Builds the game's slice tree and compares it with a full printout, then checks the table that
// points into it. SetupGameSlices makes the tree and fills SliceTable, which the tests read as
// shared state. SetupMapSlices rebuilds just the part under the map root, so that root has to
// exist before it is called. Wrong use is checked through the lines it leaves in the log.
TEST_F(GameSlicesTest, TheTreeAsBuiltMatchesItsPrintout) {
    SetupGameSlices();
    PrintSliceTree(SliceTable.Root);
    std::string log = read_log();
    // Carriage returns are dropped so that the expected text can be written with plain \n line
    // ends.
    std::erase(log, '\r');
    EXPECT_EQ(log,
              "Root (P) lookup: handle:0 pos:0,0 size:320x200\n"
              " Container (P) lookup:maproot handle:0 pos:0,0 size:0x0\n"
              "  Map (P) lookup:map_layer0 handle:0 pos:0,0 size:0x0\n"
              "  Map (P) lookup:map_layer1 handle:0 pos:0,0 size:0x0\n"
              "  Map (P) lookup:map_layer2 handle:0 pos:0,0 size:0x0\n"
              "  Map (P) lookup:map_layer3 handle:0 pos:0,0 size:0x0\n"
              "  Map (P) lookup:map_layer4 handle:0 pos:0,0 size:0x0\n"
              "  Map (P) lookup:map_layer5 handle:0 pos:0,0 size:0x0\n"
              "  Map (P) lookup:map_layer6 handle:0 pos:0,0 size:0x0\n"
              "  Map (P) lookup:map_layer7 handle:0 pos:0,0 size:0x0\n"
              "  Map (P) lookup:obsolete_overhead handle:0 pos:0,0 size:0x0\n"
              "  Container (P) lookup:walkabout_layer handle:0 pos:0,0 size:0x0\n"
              "   Container (P) lookup:hero_layer handle:0 pos:0,0 size:0x0\n"
              "   Container (P) lookup:npc_layer handle:0 pos:0,0 size:0x0\n"
              " Sprite (P) lookup:backdrop handle:0 pos:0,0 size:320x200\n"
              " Special (P) lookup:script_layer handle:0 pos:0,0 size:320x200\n"
              " Special (P) lookup:textbox_layer handle:0 pos:0,0 size:320x200\n"
              " Special (P) lookup:string_layer handle:0 pos:0,0 size:0x0\n");
}

TEST_F(GameSlicesTest, TheTableNamesEachFixedSliceWithItsSettings) {
    SetupGameSlices();
    for (int i = 0; i < 8; ++i) {
        Slice* layer = SliceTable.MapLayer[i];
        ASSERT_NE(layer, nullptr);
        // The lookup codes run downwards from layer 0: layer 3 is found under SL_MAP_LAYER0 - 3.
        EXPECT_EQ(layer, LookupSlice(SL_MAP_LAYER0 - i));
        // Layer 0 is the bottom one and opaque; the layers above it are transparent, marked by -1.
        EXPECT_EQ(GetMapSliceData(layer)->transparent, i > 0 ? -1 : 0) << i;
        EXPECT_EQ(GetMapSliceData(layer)->overlay, 0);
    }
    EXPECT_EQ(GetMapSliceData(SliceTable.ObsoleteOverhead)->overlay, 2);
    EXPECT_EQ(GetMapSliceData(SliceTable.ObsoleteOverhead)->transparent, 0);
    EXPECT_EQ(SliceTable.HeroLayer->AutoSort, 2);
    EXPECT_EQ(SliceTable.NPCLayer->AutoSort, 1);
    EXPECT_TRUE(SliceTable.WalkaboutLayer->Fill);
    EXPECT_EQ(GetSpriteSliceData(SliceTable.Backdrop)->spritetype, 9);
    EXPECT_FALSE(GetSpriteSliceData(SliceTable.Backdrop)->paletted);
    EXPECT_TRUE(SliceTable.ScriptLayer->Fill);
    EXPECT_FALSE(SliceTable.StringLayer->Fill);
    EXPECT_EQ(SliceTable.MapRoot, LookupSlice(SL_MAPROOT));
    EXPECT_EQ(SliceTable.TextboxLayer, LookupSlice(SL_TEXTBOX_LAYER));
}

TEST_F(GameSlicesTest, MapLayersBuiltAgainUpToTheHighestNumber) {
    SetupGameSlices();
    DeleteSliceChildren(SliceTable.MapRoot);
    // The map slices were just deleted, so their table entries are set to null while the surviving
    // slices keep theirs. The values are given by position and must follow the order of
    // SliceTableType's members.
    SliceTable = SliceTableType{SliceTable.Root, SliceTable.MapRoot, {}, nullptr, SliceTable.Backdrop, nullptr,
                                nullptr, nullptr, SliceTable.ScriptLayer, SliceTable.TextboxLayer,
                                SliceTable.StringLayer};
    SetupMapSlices(2);
    // Layers 0, 1 and 2, plus the obsolete overhead and the walkabout layer. The hero and NPC
    // layers hang below the walkabout layer and are not counted here.
    EXPECT_EQ(SliceTable.MapRoot->NumChildren, 3 + 2);
    EXPECT_NE(SliceTable.MapLayer[2], nullptr);
    EXPECT_EQ(SliceTable.MapLayer[3], nullptr);
    EXPECT_EQ(read_log(), "");

    DeleteSliceChildren(SliceTable.MapRoot);
    SetupMapSlices(12);
    // A request for 12 stops at layer 7, which gives eight layers and the same two extra children.
    EXPECT_EQ(SliceTable.MapRoot->NumChildren, 8 + 2) << "cut to layer 7";
    EXPECT_EQ(lines_with(read_log(), "SetupMapSlices: map layer 12 is beyond the last, 7").size(), 1u);
}

TEST_F(GameSlicesTest, BuildingItTwiceReplacesTheFirst) {
    SetupGameSlices();
    // This child marks the first tree. Finding no child in the script layer after the second setup
    // shows that the layer is a new one.
    NewSliceByType(slContainer, SliceTable.ScriptLayer);
    SetupGameSlices();
    EXPECT_NE(SliceTable.Root, nullptr);
    EXPECT_EQ(SliceTable.ScriptLayer->NumChildren, 0);
    EXPECT_EQ(lines_with(read_log(), "SetupGameSlices: the game's slice tree already exists").size(), 1u);

    // Destroying the tree takes the map root away, so the next call can only log its complaint.
    DestroyGameSlices(0);
    SetupMapSlices(3);
    EXPECT_EQ(lines_with(read_log(), "SetupMapSlices: the game's slice tree has no map root").size(), 1u);
}

}  // namespace
