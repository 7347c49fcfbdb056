// mapview_test.cpp - the map's slices: what a layer draws under the camera,
// the order of layers and walkabouts, which layers show, the walkabout
// layers as maps change, and building the map's slices afresh
#include "field/mapview.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "field/currentmap.h"
#include "field/mapentry.h"
#include "field/maploading.h"
#include "field/tilesetcache.h"
#include "field/walkabouts.h"
#include "foundation/bitsets.h"
#include "foundation/gamestate.h"
#include "gamedata/binsize.h"
#include "gamedata/tilemaps.h"
#include "presentation/drawing.h"
#include "presentation/videopages.h"
#include "support/mapfixture.h"
#include "support/maplumps.h"
#include "support/pagesfixture.h"
#include "ui/gameslices.h"
#include "ui/mapslices.h"
#include "ui/slicelayout.h"
#include "ui/slices.h"

namespace {

// This map is written out by the tests themselves, apart from maps 0 and 1, which the prepare_map
// tests enter through curmap.
constexpr int kExtraMap = 2;

// Tests take one of two paths. Either they write map 2 and load its lumps directly, to look at
// layers alone, or they set curmap.id and run prepare_map, to look at what a whole map entry does
// to the slices.
class MapView : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        init_video_state();
    }
    // The pages go before the base fixture's own teardown, the reverse of the order in SetUp.
    void TearDown() override {
        free_test_pages();
        MapTest::TearDown();
    }
    // Map 2: wide x high tiles, layers layers, its general data from words.
    void write_extra_map(int wide, int high, int layers, std::vector<int> words, const std::string& tiles = "") {
        // Callers may pass a short list, even an empty one: the missing words become 0, so a test
        // names only the words it cares about. A list longer than this would be cut off.
        words.resize(size_t(gmapAvoidZone) + 1, 0);
        write_map_record(kExtraMap, words, getbinsize(binMAP));
        write_map_tilemap(kExtraMap, "t", wide, high, tiles.empty() ? tile_pattern(wide, high, layers) : tiles);
        // The passability map has a single layer of zero bytes, whatever the number of tile
        // layers.
        write_map_tilemap(kExtraMap, "p", wide, high, std::string(size_t(wide * high), '\0'));
    }
    // Calls the three loaders and not prepare_map. The tests look at the layer slices straight
    // afterwards, so they rely on these loaders alone to bring the slices up to date.
    static void load_extra_map() {
        loadmap_gmap(kExtraMap);
        loadmap_tilemap(kExtraMap);
        loadmap_passmap(kExtraMap);
    }
    static std::string name_of(const Slice* sl) { return SliceLookupCodeName(sl->Lookup); }
    // The shown children of the map root, in drawing order.
    static std::vector<std::string> shown_order() {
        std::vector<std::string> out;
        // Hidden children are left out because the table can hold more layer slices than the map
        // has layers; those would otherwise appear in the expected orders.
        for (Slice* ch = SliceTable.MapRoot->FirstChild; ch; ch = ch->NextSibling)
            if (ch->Visible) out.push_back(name_of(ch));
        return out;
    }
    static std::vector<std::string> children_of(const Slice* sl) {
        std::vector<std::string> out;
        for (Slice* ch = sl->FirstChild; ch; ch = ch->NextSibling) out.push_back(name_of(ch));
        return out;
    }
    // Moving the root by minus the camera brings the camera's map pixel to the page's corner: at
    // (37, 15) the root stands at (-37, -15). The page is cleared first so that pixels from an
    // earlier camera can't pass for drawn ones.
    static void draw_map_at(XYPair cam) {
        camera = cam;
        SliceTable.MapRoot->X = -camera.x;  // as the frame's drawing places it
        SliceTable.MapRoot->Y = -camera.y;
        clearpage(0);
        DrawSlice(SliceTable.MapRoot, 0);
    }
    // The heroes are drawn over layer 0, so a visible one would put its own colours where the
    // tests expect tile colours.
    static void hide_walkers() {
        for (HeroWalker& w : herowalk) set_walkabout_vis(w.sl, false);
    }
};

// Tile (x, y) of layer 0 is (x * 3 + y * 7) mod 160: no animated tiles.
std::string numbered_tiles(int wide, int high, int layers) {
    std::string tiles;
    // Bytes run by layer, then row, then column. Layers above 0 are filled with tile 0. Numbers
    // above 127 don't fit a signed char, but the conversion keeps the byte, so tile 159 is still
    // 159 in the lump.
    for (int l = 0; l < layers; ++l)
        for (int y = 0; y < high; ++y)
            for (int x = 0; x < wide; ++x) tiles += char(l == 0 ? (x * 3 + y * 7) % 160 : 0);
    return tiles;
}

TEST_F(MapView, TheLayerShowsItsTilesUnderTheCamera) {
    write_extra_map(40, 30, 1, {}, numbered_tiles(40, 30, 1));
    load_extra_map();
    hide_walkers();
    // The first camera lies on a tile edge and the second on neither axis's edge, since 37 and 15
    // aren't multiples of 20, so partly visible tiles at the page's borders are checked too. The
    // view ends at pixel (356, 214), well inside the 800 x 600 map.
    for (XYPair cam : {XYPair{0, 0}, XYPair{37, 15}}) {
        draw_map_at(cam);
        // Mismatches are counted so that a broken draw gives one failure per camera, not up to
        // 64,000.
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const int tx = (x + cam.x) / 20, ty = (y + cam.y) / 20;
                wrong += readpixel(x, y, 0) != (tx * 3 + ty * 7) % 160;  // tile k is colour k
            }
        EXPECT_EQ(wrong, 0) << "camera " << cam.x << "," << cam.y;
    }
    // Pixel (2, 4) is map pixel (39, 19), the last one of tile (1, 0), colour 3. One step right is
    // x 40, tile (2, 0), colour 6; one further step down is y 20, tile (2, 1), colour 13. The
    // three reads pin the exact tile edges.
    EXPECT_EQ(readpixel(2, 4, 0), (1 * 3 + 0 * 7)) << "at (37, 15) the page's corner is in tile (1, 0)";
    EXPECT_EQ(readpixel(3, 4, 0), (2 * 3 + 0 * 7));
    EXPECT_EQ(readpixel(3, 5, 0), (2 * 3 + 1 * 7));
    EXPECT_EQ(read_log(), "");
}

TEST_F(MapView, ALayerTilesetTheGameLacksDrawsNothingAndDoesNotCrash) {
    std::vector<int> words(size_t(gmapAvoidZone) + 1, 0);
    words[size_t(gmapLayerVisible)] = 1;
    // The word holds the tileset number plus one, so 201 asks for tileset 200, the number the log
    // names.
    words[size_t(layer_tileset_gmap_index(1))] = 200 + 1;
    write_extra_map(40, 30, 2, words, numbered_tiles(40, 30, 2));
    load_extra_map();
    hide_walkers();
    // The layer stays visible, so the empty result comes from drawing it without a tileset and not
    // from hiding it.
    EXPECT_TRUE(SliceTable.MapLayer[1]->Visible);
    draw_map_at({0, 0});
    // The second camera is one tile to the right, so the corner shows tile (1, 0), colour 3.
    // Drawing twice also gives a message repeated per frame the chance to show up in the log.
    draw_map_at({20, 0});
    EXPECT_EQ(readpixel(0, 0, 0), 3) << "layer 0 shows; layer 1 draws nothing over it";
    const std::string log = read_log();
    const std::string line = "load_layer_tileset: map layer 1 shows tileset 200, which the game does not have";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // The second search starts one character after the first match, so finding nothing means the
    // line occurs once.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "said once, not every frame";
    EXPECT_EQ(log.find("drawmap"), std::string::npos) << log;
}

TEST_F(MapView, LayersBelowTheWalkaboutsByWord31) {
    struct Case {
        int stored;
        int reads;
        std::vector<std::string> order;
    };
    // A stored 0 reads back as 2, so a record that leaves the word empty gets two layers below the
    // walkabouts. The 5 stays 5 in gmap even on a map with three layers; only the placing of the
    // slices is limited.
    const Case cases[] = {
        {0, 2, {"map_layer0", "map_layer1", "walkabout_layer", "map_layer2", "obsolete_overhead"}},
        {1, 1, {"map_layer0", "walkabout_layer", "map_layer1", "map_layer2", "obsolete_overhead"}},
        // Clamped to the layer count: above every layer, under the overhead.
        {5, 5, {"map_layer0", "map_layer1", "map_layer2", "walkabout_layer", "obsolete_overhead"}},
    };
    // The cases share one slice tree, so each later one also checks that layers already sorted for
    // another value are sorted again.
    for (const Case& c : cases) {
        std::vector<int> words(size_t(gmapAvoidZone) + 1, 0);
        words[size_t(gmapLayersBelowWalkabouts)] = c.stored;
        words[size_t(gmapLayerVisible)] = 0x7F;
        write_extra_map(20, 10, 3, words);
        load_extra_map();
        EXPECT_EQ(gmap[gmapLayersBelowWalkabouts], c.reads) << "stored " << c.stored;
        EXPECT_EQ(shown_order(), c.order) << "stored " << c.stored;
    }
    // The map is 20 x 10 tiles of 20 pixels, hence 400 x 200.
    EXPECT_EQ(SliceTable.MapRoot->Width, 400);
    EXPECT_EQ(SliceTable.MapRoot->Height, 200);
    EXPECT_EQ(SliceTable.MapLayer[2]->Width, 400);
    // Addresses are compared, not contents: the slice refers to the loaded tilemap in maptiles and
    // has no copy of its own.
    EXPECT_EQ(GetMapSliceData(SliceTable.MapLayer[2])->tiles, &maptiles[2]);
    EXPECT_EQ(GetMapSliceData(SliceTable.MapLayer[3])->tiles, nullptr) << "beyond the map's layers";
    EXPECT_EQ(SliceTable.MapLayer[3]->Width, 0);
    EXPECT_EQ(GetMapSliceData(SliceTable.ObsoleteOverhead)->tiles, &maptiles[0]);
    EXPECT_EQ(GetMapSliceData(SliceTable.MapLayer[1])->tileset, tilesets[1]);
    EXPECT_EQ(read_log(), "");
}

TEST_F(MapView, Word19ShowsLayersOneToSevenLayerZeroAlways) {
    struct Case {
        int layers, bits;
        std::vector<bool> shown;
    };
    // Bit n stands for layer n + 1, as layer 0 has no bit. So 0b1010100, with bits 2, 4 and 6 set,
    // shows layers 3, 5 and 7 besides layer 0.
    const Case cases[] = {
        {8, 0, {true, false, false, false, false, false, false, false}},
        {8, 0b1, {true, true, false, false, false, false, false, false}},
        {8, 0b1010100, {true, false, false, true, false, true, false, true}},
        {8, 0x7F, {true, true, true, true, true, true, true, true}},
        {3, 0x7F, {true, true, true, false, false, false, false, false}},  // no layer beyond the map's
    };
    for (const Case& c : cases) {
        std::vector<int> words(size_t(gmapAvoidZone) + 1, 0);
        words[size_t(gmapLayerVisible)] = c.bits;
        write_extra_map(16, 10, c.layers, words);
        load_extra_map();
        std::vector<bool> shown;
        // This reads through every slot of MapLayer, so the slots past a three-layer map's end
        // must still hold slices here, merely hidden ones.
        for (Slice* sl : SliceTable.MapLayer) shown.push_back(sl->Visible != 0);
        EXPECT_EQ(shown, c.shown) << c.layers << " layers, bits " << c.bits;
    }
}

TEST_F(MapView, WalkaboutLayeringChangesBetweenMaps) {
    // Map 0 uses one shared layer and map 1 separate ones, so going from one to the other forces
    // the walkabouts to change parents.
    set_map_word(0, gmapWalkaboutLayering, 2);
    init_hero_walkabouts();
    prepare_map(false, false);
    EXPECT_EQ(SliceTable.HeroLayer, nullptr);
    EXPECT_EQ(SliceTable.NPCLayer, nullptr);
    EXPECT_EQ(SliceTable.WalkaboutLayer->AutoSort, 2) << "heroes and NPCs sorted by Y together";
    for (const HeroWalker& w : herowalk) EXPECT_EQ(w.sl->Parent, SliceTable.WalkaboutLayer);
    EXPECT_EQ(npc[1].sl->Parent, SliceTable.WalkaboutLayer);

    // The first pass goes from the shared layer to separate ones; the second enters map 1 again
    // with the order swapped. Children are drawn in list order, so with layering 1 the NPCs come
    // out above the heroes.
    for (int layering : {0, 1}) {
        set_map_word(1, gmapWalkaboutLayering, layering);
        curmap.id = 1;
        prepare_map(false, false);
        ASSERT_NE(SliceTable.HeroLayer, nullptr);
        ASSERT_NE(SliceTable.NPCLayer, nullptr);
        EXPECT_EQ(SliceTable.WalkaboutLayer->AutoSort, 0);
        EXPECT_EQ(children_of(SliceTable.WalkaboutLayer),
                  layering == 1 ? (std::vector<std::string>{"hero_layer", "npc_layer"})
                                : (std::vector<std::string>{"npc_layer", "hero_layer"}))
            << "layering " << layering;
        for (Slice* layer : {SliceTable.HeroLayer, SliceTable.NPCLayer}) {
            EXPECT_TRUE(layer->Fill);
            EXPECT_TRUE(layer->Protect);
        }
        EXPECT_EQ(SliceTable.HeroLayer->AutoSort, 2);
        EXPECT_EQ(SliceTable.NPCLayer->AutoSort, 1);
        for (const HeroWalker& w : herowalk) EXPECT_EQ(w.sl->Parent, SliceTable.HeroLayer);
        EXPECT_EQ(npc[0].sl->Parent, SliceTable.NPCLayer);
        EXPECT_EQ(npc[1].sl->Parent, SliceTable.NPCLayer);
        EXPECT_EQ(SliceTable.HeroLayer->NumChildren, 4);
    }

    // Map 0 still has layering 2. The heroes' slices must be moved out to the shared layer and
    // outlive the separate layer they were in.
    curmap.id = 0;
    prepare_map(false, false);
    EXPECT_EQ(SliceTable.HeroLayer, nullptr);
    EXPECT_EQ(SliceTable.NPCLayer, nullptr);
    for (const HeroWalker& w : herowalk) EXPECT_EQ(w.sl->Parent, SliceTable.WalkaboutLayer);
    EXPECT_EQ(npc[1].sl->Parent, SliceTable.WalkaboutLayer);
    EXPECT_EQ(SliceTable.WalkaboutLayer->NumChildren, 6) << "four heroes and two shown NPCs";
    EXPECT_EQ(read_log(), "");
}

TEST_F(MapView, WithOption11EveryMapEntryBuildsTheMapsSlicesAfresh) {
    init_hero_walkabouts();
    prepare_map(false, false);  // map 0, 2 layers
    // Extra0 serves as a mark on this very slice: the value lasts only as long as the slice does,
    // and a newly made one has 0.
    SliceTable.MapLayer[0]->Extra0 = 5;
    curmap.id = 0;
    prepare_map(false, false);
    EXPECT_EQ(SliceTable.MapLayer[0]->Extra0, 5) << "kept without the option";

    setbit(gen, genBits2, genbit2RecreateMapSlices, 1);
    // The NPC's slice is marked as well, since it hangs below the map's slices and has to be
    // replaced along with them.
    npc[1].sl->Extra0 = 6;
    curmap.id = 0;
    prepare_map(false, false);
    EXPECT_EQ(SliceTable.MapLayer[0]->Extra0, 0) << "made again";
    EXPECT_NE(SliceTable.MapLayer[1], nullptr);
    // Slots past the map's last layer are null after a rebuild, unlike the hidden slices kept
    // without the option, so code that walks MapLayer must allow for null.
    EXPECT_EQ(SliceTable.MapLayer[2], nullptr) << "only the map's own layers";
    EXPECT_EQ(children_of(SliceTable.MapRoot),
              (std::vector<std::string>{"map_layer0", "map_layer1", "walkabout_layer", "obsolete_overhead"}));
    EXPECT_EQ(GetMapSliceData(SliceTable.MapLayer[1])->tileset, tilesets[1]);
    EXPECT_EQ(GetMapSliceData(SliceTable.MapLayer[1])->tiles, &maptiles[1]);
    for (const HeroWalker& w : herowalk) EXPECT_EQ(w.sl->Parent, SliceTable.HeroLayer);
    ASSERT_NE(npc[1].sl, nullptr);
    EXPECT_EQ(npc[1].sl->Extra0, 0) << "the NPCs get new walkabouts";
    EXPECT_EQ(npc[1].sl->Parent, SliceTable.NPCLayer);
    EXPECT_EQ(SliceTable.NPCLayer->NumChildren, 2);

    // Going from two layers to one, the rebuild must also clear the slot that map 0 had filled.
    curmap.id = 1;
    prepare_map(false, false);
    EXPECT_EQ(SliceTable.MapLayer[1], nullptr) << "one layer";
    EXPECT_EQ(children_of(SliceTable.MapRoot),
              (std::vector<std::string>{"map_layer0", "walkabout_layer", "obsolete_overhead"}));
    // gen is global, so the option is switched off again before the test ends.
    setbit(gen, genBits2, genbit2RecreateMapSlices, 0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(MapView, MissingLayerSlicesAreReported) {
    init_hero_walkabouts();
    prepare_map(false, false);
    // DeleteSlice takes the address of the pointer and leaves it null, which is the state the
    // refresh is to report.
    DeleteSlice(&SliceTable.MapLayer[1]);
    refresh_map_slice();
    const std::string log = read_log();
    // The refresh meets the null layer twice, once resetting tilesets and once sorting, and
    // carries on after the first message to give the second.
    EXPECT_NE(log.find("NULL SliceTable.MapLayer(1) when reseting tilesets in refresh_map_slice()"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Null map layer 1 when sorting in refresh_map_slice"), std::string::npos) << log;
}

TEST_F(MapView, DeletingEveryWalkaboutEndsTheTree) {
    init_hero_walkabouts();
    prepare_map(false, false);
    delete_all_walkabout_slices();
    // The walkers and NPCs keep pointers of their own to these slices, so those must be cleared
    // too or they would point at freed slices.
    for (const HeroWalker& w : herowalk) EXPECT_EQ(w.sl, nullptr);
    for (const NPCInst& n : npc) EXPECT_EQ(n.sl, nullptr);
    EXPECT_EQ(SliceTable.Root, nullptr);
    EXPECT_EQ(SliceTable.MapRoot, nullptr);
}

}  // namespace
