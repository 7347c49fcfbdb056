// mapslices_test.cpp - Map slices: the size of the map shown, the keep flag,
// and drawing the layer where the slice is
#include "ui/mapslices.h"

#include <gtest/gtest.h>

#include "presentation/tilemap.h"
#include "presentation/tilemapdraw.h"
#include "support/slicetypesfixture.h"

namespace {

// Checks what a map slice stores and what it draws, using one small tile layer and a tileset of
// plain colours built for each test. ChangeMapSlice sets the layer and with it the slice's size,
// ChangeMapSliceTileset sets the tiles, and DrawSlice needs both before anything appears. The
// drawing is compared with a direct drawmap call on another page.
class MapSliceTest : public SliceTypesTest {
protected:
    void SetUp() override {
        SliceTypesTest::SetUp();
        // The outside tile is shared by the whole program, so it is put back in TearDown.
        saved_outside = outside_tile();
        set_outside_tile(0);
        layer.wide = 64;
        layer.high = 40;
        layer.data.resize(64 * 40);
        // A row is 64 tiles and 64 % 7 is 1, so each row starts one tile further on. A shift by
        // one tile across or down therefore changes the picture.
        for (size_t i = 0; i < layer.data.size(); ++i) layer.data[i] = static_cast<uint8_t>(i % 7);
        // Tile t of the strip is colour t + 1, with one dark pixel to show its corner.
        tileset.num = 0;
        // 160 tiles of 20 x 20 stacked in one strip make it 3200 high.
        tileset.spr = frame_new(20, 3200, 1, true);
        for (int t = 0; t < 160; ++t) {
            rectangle(tileset.spr, 0, 20 * t, 20, 20, t + 1);
            putpixel(tileset.spr, 0, 20 * t, 0);
        }
    }
    void TearDown() override {
        frame_unload(&tileset.spr);
        set_outside_tile(saved_outside);
        SliceTypesTest::TearDown();
    }
    TileMap layer;
    TilesetCacheEntry tileset;
    int32_t saved_outside = 0;
};

TEST_F(MapSliceTest, TakesTheSizeOfTheMapItShows) {
    Slice* sl = tree(slMap);
    EXPECT_TRUE(sl->Protect);
    ChangeMapSlice(sl, &layer, nullptr);
    // 64 tiles of 20 pixels are 1280 across, and 40 of them are 800 down.
    EXPECT_EQ(sl->Width, 1280);
    EXPECT_EQ(sl->Height, 800);
    EXPECT_EQ(GetMapSliceData(sl)->tiles, &layer);

    // With the keep flag the null layer is ignored, but the two settings before it are still
    // applied.
    ChangeMapSlice(sl, nullptr, nullptr, -1, 1, kKeepMapTiles);
    EXPECT_EQ(GetMapSliceData(sl)->tiles, &layer) << "kept";
    EXPECT_EQ(sl->Width, 1280);
    EXPECT_EQ(GetMapSliceData(sl)->transparent, -1);
    EXPECT_EQ(GetMapSliceData(sl)->overlay, 1);

    // Without the flag a null layer is taken literally: the slice lets go of the map and shrinks
    // to nothing.
    ChangeMapSlice(sl, nullptr, nullptr);
    EXPECT_EQ(GetMapSliceData(sl)->tiles, nullptr);
    EXPECT_EQ(sl->Width, 0);
    EXPECT_EQ(sl->Height, 0);
    EXPECT_EQ(GetMapSliceData(sl)->transparent, -1) << "-2 keeps";
    EXPECT_EQ(GetMapSliceData(sl)->overlay, 1) << "-1 keeps";
    ChangeMapSlice(sl, nullptr, nullptr, 5, 3);
    EXPECT_EQ(GetMapSliceData(sl)->transparent, -1) << "any nonzero value is true";
    EXPECT_EQ(GetMapSliceData(sl)->overlay, 1) << "3 is no overhead mode";
}

TEST_F(MapSliceTest, DrawsTheLayerWithItsCornerAtTheSlicesPosition) {
    Slice* sl = tree(slMap);
    sl->X = -37;
    sl->Y = 15;
    ChangeMapSlice(sl, &layer, nullptr);
    DrawSlice(sl, 0);  // no tileset yet: nothing
    EXPECT_EQ(count_colour(page(0), 0), 320 * 200);

    ChangeMapSliceTileset(sl, &tileset);
    DrawSlice(sl, 0);
    // drawmap takes the map position at the page's corner, so the slice's position goes in with
    // its signs turned: -37, 15 becomes 37, -15.
    drawmap(layer, 37, -15, &tileset, 1);
    EXPECT_EQ(pixels_of(page(0)), pixels_of(page(1)));
    EXPECT_EQ(readpixel(page(0), 3, 15), 0) << "the corner of the tile under the page's column 3";
}

TEST_F(MapSliceTest, ChangeChecksTheType) {
    Slice* box = tree(slGrid);
    ChangeMapSlice(box, &layer, nullptr);
    ChangeMapSliceTileset(box, &tileset);
    ChangeMapSlice(nullptr, &layer, nullptr);
    ChangeMapSliceTileset(nullptr, &tileset);
    // Only the two calls on the grid slice are reported; the null calls just leave a line each in
    // the log.
    ASSERT_EQ(slice_reports().size(), 2u);
    EXPECT_EQ(slice_reports()[0].text, "Attempt to use Grid slice " + slice_address_text(box) + " as a map");
    const std::string log = read_log();
    EXPECT_EQ(lines_with(log, "ChangeMapSlice null ptr").size(), 1u);
    EXPECT_EQ(lines_with(log, "ChangeMapSliceTileset null ptr").size(), 1u);
}

}  // namespace
