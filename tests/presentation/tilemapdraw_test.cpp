// tilemapdraw_test.cpp
#include "presentation/tilemapdraw.h"

#include "foundation/gamestate.h"
#include "foundation/randomgen.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/planarpages.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"
#include "support/pagesfixture.h"

namespace {

TileMap map_of(int wide, int high, int layer = 0, int fill = 0) {
    TileMap m;
    m.wide = wide;
    m.high = high;
    m.layer = layer;
    m.data.assign(size_t(wide * high), uint8_t(fill));
    return m;
}

// A strip whose tile t is filled with colour t (tile 0 with colour 200, so
// that it shows on an opaque page).
Frame* solid_strip() {
    // The strip stacks 160 tiles of 20 x 20 pixels, so tile t owns the 400 bytes from t * 400. One
    // colour per tile lets a test read the tile number straight off a page: colour 17 means tile
    // 17.
    Frame* f = frame_new(20, 3200);
    for (int t = 0; t < 160; ++t)
        for (int i = 0; i < 400; ++i) f->image[t * 400 + i] = uint8_t(t == 0 ? 200 : t);
    return f;
}

// The edge tile and the animation offsets outlive a test, so SetUp puts them back to known values.
// An edge tile of -1 makes lookups outside the map wrap.
class TileMapDrawTest : public PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        set_outside_tile(-1);
        set_anim_offsets(0, 0);
        tileset.num = 0;
        tileset.spr = solid_strip();
    }
    void TearDown() override {
        frame_unload(&tileset.spr);
        set_outside_tile(-1);
        PagesTest::TearDown();
    }
    static int at(int page, int x, int y) { return vpages[size_t(page)]->image[y * vpages[size_t(page)]->pitch + x]; }
    TilesetCacheEntry tileset;
};

// The 320 x 200 picture is 16 by 10 tiles. A map whose cell (x, y) holds 16 * y + x puts each tile
// back where it was cut: tile 17 belongs at pixel (20, 20).
TEST_F(TileMapDrawTest, TilesetPictureComesBackPixelForPixel) {
    lumpbase = tmp.path() + "game";
    Frame* picture = frame_new(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture->image[y * 320 + x] = uint8_t((x * 3 + y * 7) % 256);
    storemxs(lumpbase + ".til", 2, picture);
    TilesetCacheEntry ts;
    ts.num = 2;
    ts.spr = tileset_load(2);
    ASSERT_NE(ts.spr, nullptr);
    TileMap m = map_of(16, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x) writeblock(m, x, y, 16 * y + x);
    drawmap(m, 0, 0, &ts, 1);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) wrong += at(1, x, y) != picture->image[y * 320 + x];
    EXPECT_EQ(wrong, 0);
    frame_unload(&picture);
    frame_unload(&ts.spr);
    sprite_empty_cache();
}

TEST_F(TileMapDrawTest, BlocksOutsideTheMapAreLogged) {
    TileMap m = map_of(16, 10);
    writeblock(m, 3, 4, 77);
    EXPECT_EQ(readblock(m, 3, 4), 77);
    EXPECT_EQ(m.data[4 * 16 + 3], 77);
    EXPECT_EQ(readblock(m, 16, 0), 0);
    writeblock(m, -1, 2, 5);
    const std::string log = read_log();
    EXPECT_NE(log.find("illegal readblock call 16 0"), std::string::npos);
    EXPECT_NE(log.find("illegal writeblock call -1 2"), std::string::npos);
    TileMap unloaded;  // no data: every position is outside
    EXPECT_EQ(readblock(unloaded, 0, 0), 0);
}

// With the edge tile at -1 both coordinates are taken modulo the map size, negatives included:
// column -17 becomes 15, row -1 becomes 9 and so does row 29. With an edge tile set, layer 0 gives
// that tile outside the map and layer 1 gives -1.
TEST_F(TileMapDrawTest, LookupWrapsOrShowsTheEdgeTile) {
    TileMap m0 = map_of(16, 10), m1 = map_of(16, 10, 1);
    writeblock(m0, 15, 0, 9);
    writeblock(m0, 0, 9, 8);
    writeblock(m1, 15, 0, 9);
    EXPECT_EQ(maptile_at(m0, -1, 0), 9);
    EXPECT_EQ(maptile_at(m0, -17, 0), 9);
    EXPECT_EQ(maptile_at(m0, 16, -1), 8);
    EXPECT_EQ(maptile_at(m0, 16 * 1000000, 10 * 3 - 1), 8);
    set_outside_tile(5);
    EXPECT_EQ(maptile_at(m0, -1, 0), 5);
    EXPECT_EQ(maptile_at(m1, -1, 0), -1);
    // Mode 2 without a wall map yields nothing, and that wins over the edge tile.
    EXPECT_EQ(maptile_at(m0, -1, 0, 2), -1);
    EXPECT_EQ(maptile_at(m0, 15, 0), 9);
}

TEST_F(TileMapDrawTest, EmptyTilesAndOverheadModes) {
    TileMap m0 = map_of(16, 10), m1 = map_of(16, 10, 1), wall = map_of(16, 10);
    writeblock(m0, 1, 0, 4);
    writeblock(m0, 2, 0, 6);
    writeblock(wall, 2, 0, 0x80 | 0x0F);
    writeblock(wall, 1, 0, 0x7F);
    struct Case { const TileMap* map; int x, mode; const TileMap* wall; int want; };
    const Case cases[] = {
        {&m0, 0, 0, nullptr, 0},  // tile 0 draws on the first layer
        {&m1, 0, 0, nullptr, -1}, // and is empty on the others
        {&m0, 1, 1, &wall, 4},    // mode 1 keeps tiles without bit 7
        {&m0, 2, 1, &wall, -1},
        {&m0, 1, 2, &wall, -1},   // mode 2 keeps only those with it
        {&m0, 2, 2, &wall, 6},
        {&m0, 2, 2, nullptr, -1}, // and, without a wall map, nothing
        {&m0, 2, 1, nullptr, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maptile_at(*c.map, c.x, 0, c.mode, c.wall), c.want) << c.x << " mode " << c.mode;
}

// A map pixel lands at its own position minus the scroll, so scroll -5 puts column 0 on page
// pixels 5 to 24 and column 1 from 25 on.
TEST_F(TileMapDrawTest, NegativeScrollPutsColumnZeroAtFive) {
    TileMap m = map_of(16, 10);
    for (int x = 0; x < 16; ++x) writeblock(m, x, 0, x + 1);
    drawmap(m, -5, 0, &tileset, 0);
    EXPECT_EQ(at(0, 4, 0), 16);  // column -1 wraps to column 15, drawn from -15
    EXPECT_EQ(at(0, 5, 0), 1);
    EXPECT_EQ(at(0, 24, 0), 1);
    EXPECT_EQ(at(0, 25, 0), 2);

    set_outside_tile(7);
    drawmap(m, -5, -3, &tileset, 1);
    EXPECT_EQ(at(1, 4, 5), 7);   // the edge tile left of the map
    EXPECT_EQ(at(1, 5, 2), 7);   // and above it
    EXPECT_EQ(at(1, 5, 3), 1);
}

// Tile numbers from 160 belong to pattern 0 and those from 208 to pattern 1. The number within the
// pattern plus the offset (cycle + starttile), modulo 160, picks the strip tile: 170 is number 10,
// and 10 + 3 gives 13.
TEST_F(TileMapDrawTest, AnimatedTilesFollowTheirPattern) {
    TileMap m = map_of(16, 10);
    writeblock(m, 0, 0, 170);
    writeblock(m, 1, 0, 208 + 4);
    tileset.anim[0].cycle = 1;
    tileset.tastuf[0].starttile = 2;  // offset 3
    tileset.anim[1].cycle = -16;      // pattern 1 moved up a row
    drawmap(m, 0, 0, &tileset, 0);
    EXPECT_EQ(at(0, 0, 0), 13);
    EXPECT_EQ(at(0, 20, 0), 148);  // (4 - 16) mod 160
    // 10 - 20 is -10, which wraps to 150 instead of pointing before the strip.
    tileset.anim[0].cycle = -20;
    tileset.tastuf[0].starttile = 0;
    drawmap(m, 0, 0, &tileset, 0);
    EXPECT_EQ(at(0, 0, 0), 150);
    set_anim_offsets(3, 0);
    drawmap_frame(m, 0, 0, tileset.spr, vpages[2], false, 0, nullptr, true);
    EXPECT_EQ(at(2, 0, 0), 0);  // not animated: tile 170 is past the strip and draws nothing
    EXPECT_EQ(animate_tile(170), 13);
}

TEST_F(TileMapDrawTest, BandTransparencyAndFarScroll) {
    TileMap m = map_of(16, 10);
    for (int i = 0; i < 160; ++i) m.data[size_t(i)] = uint8_t(i);
    clearpage(0, 99);
    // The band covers page rows 50 to 79 and the map is laid out from its top, so page row 79
    // shows map pixel row 29. Column 1 of tile row 1 holds tile 16 + 1 = 17.
    drawmap(m, 0, 0, &tileset, 0, false, 0, nullptr, 50, 30);
    EXPECT_EQ(at(0, 0, 49), 99);
    EXPECT_EQ(at(0, 0, 50), 200);  // map row 0 at the band's top
    EXPECT_EQ(at(0, 20, 79), 17);  // band row 29 is map pixel row 29: tile row 1
    EXPECT_EQ(at(0, 0, 80), 99);

    Frame* strip = tileset.spr;
    // A tile row is 20 bytes, an even number, so clearing every second byte empties the even
    // columns of each row. Tile 5 starts at page x 100, which makes 100 see-through and 101 solid.
    for (int i = 0; i < 400; i += 2) strip->image[5 * 400 + i] = 0;  // tile 5 half see-through
    clearpage(1, 99);
    drawmap(m, 0, 0, &tileset, 1, true);
    EXPECT_EQ(at(1, 100, 0), 99);
    EXPECT_EQ(at(1, 101, 0), 5);

    drawmap(m, 0, 0, &tileset, 2);
    // Both scrolls are whole multiples of the map's 320 x 200 pixels, so the result must equal the
    // unscrolled map on page 2.
    drawmap(m, 20 * 16 * 62500, 20 * 10 * 50000, &tileset, 3);  // a million tiles out, wrapped
    int wrong = 0;
    for (int i = 0; i < 64000; ++i) wrong += vpages[2]->image[i] != vpages[3]->image[i];
    EXPECT_EQ(wrong, 0);
}

TEST_F(TileMapDrawTest, MinimapZoomAndLayers) {
    struct Case { int wide, high, zoom; };
    // A zoom of -1 asks for a fitting one, returned through the argument. The expected values are
    // the largest whole zooms that fit 320 x 200, held between 1 and 20: 30 rows allow 6, since 7
    // would need 210 pixels.
    const Case cases[] = {{40, 30, 6}, {500, 500, 1}, {16, 10, 20}, {10, 2, 20}};
    for (const Case& c : cases) {
        std::vector<TileMap> layers{map_of(c.wide, c.high)};
        const TilesetCacheEntry* sets[] = {&tileset};
        int32_t zoom = -1;
        Frame* f = minimap_frame(layers, sets, zoom);
        EXPECT_EQ(zoom, c.zoom) << c.wide << "x" << c.high;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->w, c.wide * c.zoom);
        EXPECT_EQ(f->h, c.high * c.zoom);
        frame_unload(&f);
    }

    // A fixed seed keeps random draws the same from run to run. The tiles used here are one colour
    // each, so the expected pixels hold wherever a tile is sampled.
    seed_mersenne_twister(42);
    std::vector<TileMap> layers{map_of(4, 3), map_of(4, 3, 1)};
    writeblock(layers[0], 0, 0, 3);
    writeblock(layers[0], 1, 0, 4);
    writeblock(layers[1], 1, 0, 9);
    writeblock(layers[0], 2, 0, 170);
    // Each layer takes the tileset at its own index. Only this copy is animated, and it is not
    // unloaded here because the strip stays with the fixture.
    TilesetCacheEntry animated = tileset;
    animated.anim[0].cycle = -20;
    const TilesetCacheEntry* sets[] = {&animated, &tileset};
    int32_t zoom = 3;
    Frame* f = minimap_frame(layers, sets, zoom);
    ASSERT_NE(f, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(f->image[y * 12 + x], 3);       // layer 1's tile 0 is skipped
            EXPECT_EQ(f->image[y * 12 + 3 + x], 9);   // the higher layer wins
            EXPECT_EQ(f->image[y * 12 + 6 + x], 150); // animated with a negative offset
        }
    frame_unload(&f);

    int32_t one = 2;
    Frame* single = minimap_frame_one(layers[1], &tileset, one);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->image[0], 0);  // tile 0 of layer 1 shows nothing
    EXPECT_EQ(single->image[2], 9);
    frame_unload(&single);
}

TEST_F(TileMapDrawTest, MinimapSamplesStayInsideTheTile) {
    // Column 19 and row 19 of tile 1 differ from the rest: a sample past
    // the tile would read tile 2's first row instead.
    Frame* strip = tileset.spr;
    // Tile 1 starts at strip row 20, so its last row is 39.
    for (int y = 0; y < 20; ++y) strip->image[(20 + y) * 20 + 19] = 50;
    for (int x = 0; x < 20; ++x) strip->image[39 * 20 + x] = 50;
    std::vector<TileMap> layers{map_of(1, 1, 0, 1)};
    const TilesetCacheEntry* sets[] = {&tileset};
    for (int zoom = 1; zoom <= 20; ++zoom) {
        int32_t z = zoom;
        Frame* f = minimap_frame(layers, sets, z);
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < zoom * zoom; ++i) EXPECT_TRUE(f->image[i] == 1 || f->image[i] == 50) << zoom;
        frame_unload(&f);
    }
}

}  // namespace
