// tilemaps_test.cpp - tile layers in their lumps, live-preview merging and
// the map's save offset
#include "gamedata/tilemaps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/filelayer.h"
#include "gamedata/binsize.h"
#include "gamedata/generaldata.h"
#include "gamedata/lumpnames.h"
#include "support/maplumpfixture.h"
#include "support/maplumps.h"

namespace {

using ::testing::HasSubstr;

// Writes tilemap lumps into a scratch game, runs the load, save, info and merge calls on them, and
// compares layers, file bytes and log text. A lump is an 11-byte header ending in width and
// height, then one byte per tile, row by row and layer after layer. Loaders answer unusable data
// with a blank 16 x 10 layer, while the info call returns false. The merge tests add an old and a
// new lump to a layer in memory, and the last tests read a map's save offset from its general
// record.
class Tilemaps : public MapLumpTest {
protected:
    std::string layer_bytes(const TileMap& t) const { return std::string(t.data.begin(), t.data.end()); }
};

TEST_F(Tilemaps, LayerCountComesFromTheFileLength) {
    struct Case {
        int layers_stored;
        int extra_bytes;
        int layers_loaded;
    };
    // The count is the data length divided by the layer size, rounded down and capped at 8. A
    // layer here is 17 * 11 = 187 bytes, so 3 * 187 + 5 = 566 bytes still give 3.
    const Case cases[] = {
        {3, 0, 3},
        {3, 5, 3},  // trailing bytes short of a layer are ignored
        {1, 0, 1},
        {8, 0, 8},
        {9, 0, 8},  // at most 8
        {12, 7, 8},
    };
    const int w = 17, h = 11;
    for (const Case& c : cases) {
        const std::string tiles = tile_pattern(w, h, c.layers_stored);
        const std::string path = write_map_tilemap(4, "t", w, h, tiles + std::string(size_t(c.extra_bytes), '\x55'));
        // Starts with two layers, so the load has to shrink the vector for one stored layer and
        // grow it for three or more.
        std::vector<TileMap> layers(2);
        LoadTilemaps(layers, path);
        ASSERT_EQ(layers.size(), size_t(c.layers_loaded)) << c.layers_stored << " + " << c.extra_bytes;
        for (int i = 0; i < c.layers_loaded; ++i) {
            EXPECT_EQ(layers[i].wide, w);
            EXPECT_EQ(layers[i].high, h);
            EXPECT_EQ(layers[i].layer, i);
            EXPECT_EQ(layer_bytes(layers[i]), tiles.substr(size_t(i) * w * h, size_t(w) * h)) << "layer " << i;
        }
        TilemapInfo info;
        EXPECT_TRUE(GetTilemapInfo(path, info));
        EXPECT_EQ(info.wide, w);
        EXPECT_EQ(info.high, h);
        EXPECT_EQ(info.layers, c.layers_loaded);

        // The single-layer loader takes the first layer however many the lump stores.
        TileMap first;
        LoadTilemap(first, path);
        EXPECT_EQ(first.layer, 0);
        EXPECT_EQ(layer_bytes(first), tiles.substr(0, size_t(w) * h));
    }
    EXPECT_EQ(read_log(), "");
}

TEST_F(Tilemaps, SizesOutOfRangeAreClampedByTheLoadersAndRefusedByTheInfo) {
    // Width 10 is below the least, 16: the loaders read a 16 x 10 layer.
    const std::string tiles = tile_pattern(16, 10, 1);
    // The data is sized for the clamped width, 16 * 10 = 160 bytes. At the stored width a layer
    // would be 100 bytes and the rows would shift.
    const std::string path = write_map_tilemap(2, "p", 10, 10, tiles);
    TileMap t;
    LoadTilemap(t, path);
    EXPECT_EQ(t.wide, 16);
    EXPECT_EQ(t.high, 10);
    EXPECT_EQ(layer_bytes(t), tiles);
    std::vector<TileMap> layers;
    LoadTilemaps(layers, path);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].wide, 16);

    TilemapInfo info;
    EXPECT_FALSE(GetTilemapInfo(path, info));
    EXPECT_EQ(info.wide, 10);  // the header as stored, for callers that show it
    EXPECT_EQ(info.high, 10);
    EXPECT_EQ(read_log(), "");  // a bad size is answered, not logged
}

TEST_F(Tilemaps, AHeaderClaimingMoreThanTheFileHoldsGivesOneBlankLayer) {
    struct Case {
        int wide, high;
        size_t data_bytes;
    };
    // After clamping, the data must cover at least half a layer. For 100 x 100 that is 5000 bytes,
    // so 4999 is one too few. The fallback is 16 x 10 rather than the claimed size, which keeps a
    // tiny file from causing a huge allocation.
    const Case cases[] = {
        {32678, 32678, 0},   // 11 bytes claiming a gigabyte
        {-1, -1, 0},         // read as signed: clamped to 16 x 10, still nothing there
        {100, 100, 4999},    // less than half a layer
    };
    for (const Case& c : cases) {
        const std::string path = tmp.file("giant.t");
        write_test_file(path, tilemap_bytes(c.wide, c.high, std::string(c.data_bytes, '\x07')));
        // The message gives the size as stored in the header, before clamping, and the length of
        // the whole file, header included: 4999 + 11 = 5010.
        const std::string line = "tilemap " + path + " (" + std::to_string(c.wide) + "x" + std::to_string(c.high) +
                                 ") bad length or size; " + std::to_string(11 + c.data_bytes) + " bytes";
        std::vector<TileMap> layers(3);
        LoadTilemaps(layers, path);
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].wide, 16);
        EXPECT_EQ(layers[0].high, 10);
        EXPECT_EQ(layer_bytes(layers[0]), std::string(160, '\0'));
        TileMap one;
        LoadTilemap(one, path);
        EXPECT_EQ(one.wide, 16);
        EXPECT_EQ(one.high, 10);
        EXPECT_EQ(layer_bytes(one), std::string(160, '\0'));
        EXPECT_THAT(read_log(), HasSubstr(line));
    }
    TilemapInfo info;
    // The file is still the one from the last case, 100 x 100 with 4999 data bytes.
    EXPECT_FALSE(GetTilemapInfo(tmp.file("giant.t"), info));
    EXPECT_EQ(info.layers, 0);
    EXPECT_THAT(read_log(), HasSubstr("tilemap " + tmp.file("giant.t") + " (100x100) bad length or size; 5010 bytes"));
}

TEST_F(Tilemaps, AFileHoldingHalfALayerOrMoreLoadsZeroFilled) {
    const std::string path = tmp.file("half.t");
    // Exactly half of 10000 tiles, the smallest amount the loaders accept for this size.
    write_test_file(path, tilemap_bytes(100, 100, std::string(5000, '\x09')));
    std::vector<TileMap> layers;
    CreateTilemaps(layers, 100, 100, 2);  // a map of that size already loaded
    // The layer already has the right size, so a loader that reuses its buffer must still clear
    // the second half; otherwise 0x44 would show there instead of zeros.
    std::fill(layers[0].data.begin(), layers[0].data.end(), 0x44);
    LoadTilemaps(layers, path);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].wide, 100);
    EXPECT_EQ(layer_bytes(layers[0]), std::string(5000, '\x09') + std::string(5000, '\0'));
    EXPECT_EQ(read_log(), "");

    // The info does not count a partial layer.
    TilemapInfo info;
    EXPECT_FALSE(GetTilemapInfo(path, info));
    EXPECT_THAT(read_log(), HasSubstr("tilemap " + path + " (100x100) bad length or size; 5011 bytes"));
}

TEST_F(Tilemaps, BytesInMemoryLoadAsTheFileDoes) {
    const std::string cases[] = {
        tilemap_bytes(20, 12, tile_pattern(20, 12, 3)),
        tilemap_bytes(100, 100, std::string(5000, '\x09')),  // half a layer: zero-filled
        tilemap_bytes(32678, 32678, ""),                     // a giant claim: one blank layer
        tilemap_bytes(20, 12, tile_pattern(20, 12, 9)),      // more than 8 layers
        std::string("\0\0\0\0\0", 5),                       // not even a header
    };
    for (const std::string& file : cases) {
        SCOPED_TRACE(file.size());
        const std::string path = tmp.file("mem.t");
        write_test_file(path, file);
        std::vector<TileMap> from_file, from_bytes(2);
        // The log grows through the whole loop, so its length is noted before and between the two
        // loads. The pieces cut at those marks are what each load added, and they must be equal.
        const size_t before = read_log().size();
        LoadTilemaps(from_file, path);
        const size_t middle = read_log().size();
        // The path goes along with the bytes so that a complaint can name the same file as the
        // load from disk does.
        LoadTilemapsFromBytes(from_bytes, file, path);
        const std::string log = read_log();
        ASSERT_EQ(from_bytes.size(), from_file.size());
        for (size_t i = 0; i < from_file.size(); ++i) {
            EXPECT_EQ(from_bytes[i].wide, from_file[i].wide);
            EXPECT_EQ(from_bytes[i].high, from_file[i].high);
            EXPECT_EQ(from_bytes[i].layer, from_file[i].layer);
            EXPECT_EQ(layer_bytes(from_bytes[i]), layer_bytes(from_file[i])) << "layer " << i;
        }
        EXPECT_EQ(log.substr(middle), log.substr(before, middle - before)) << "the same complaint, if any";
    }
}

TEST_F(Tilemaps, AMissingFileIsLoggedAndGivesABlankLayer) {
    const std::string path = tmp.file("none.t");
    // Filled with values beforehand to show that a missing file leaves the caller's info alone,
    // without a log line. The loader differs: it logs the failure and hands back a blank 16 x 10
    // layer.
    TilemapInfo info{40, 30, 2};
    EXPECT_FALSE(GetTilemapInfo(path, info));
    EXPECT_EQ(info.wide, 40);  // untouched
    EXPECT_EQ(info.layers, 2);
    EXPECT_EQ(read_log(), "");

    TileMap t;
    LoadTilemap(t, path);
    EXPECT_EQ(t.wide, 16);
    EXPECT_EQ(t.data.size(), 160u);
    EXPECT_THAT(read_log(), HasSubstr("LoadTilemap: could not open " + path));
}

TEST_F(Tilemaps, SavedLayersReadBackAndMatchTheLumpLayout) {
    std::vector<TileMap> layers;
    CreateTilemaps(layers, 20, 12, 3);
    ASSERT_EQ(layers.size(), 3u);
    const std::string tiles = tile_pattern(20, 12, 3, 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layers[i].layer, i);
        EXPECT_EQ(layer_bytes(layers[i]), std::string(240, '\0'));
        // Each layer is 20 * 12 = 240 bytes, so layer i begins at i * 240 in the pattern, in the
        // order the saved lump must have.
        std::copy_n(tiles.begin() + i * 240, 240, layers[i].data.begin());
    }
    for (int map : {7, 123}) {  // lump names below and from map 100
        const std::string path = maplumpname(map, "t");
        ASSERT_TRUE(SaveTilemaps(layers, path));
        const std::string bytes = read_test_file(path);
        EXPECT_EQ(bytes, tilemap_bytes(20, 12, tiles));
        EXPECT_EQ(bytes.substr(0, 7), std::string(7, '\0'));
        std::vector<TileMap> back;
        LoadTilemaps(back, path);
        ASSERT_EQ(back.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i].data, layers[i].data) << map << " layer " << i;
    }

    const std::string wall = maplumpname(7, "p");
    // A single layer is saved as a one-layer lump. Its number is not stored: layer 1 goes out here
    // with the same header as any other layer of its size.
    ASSERT_TRUE(SaveTilemap(layers[1], wall));
    EXPECT_EQ(read_test_file(wall), tilemap_bytes(20, 12, tiles.substr(240, 240)));
    TileMap back;
    LoadTilemap(back, wall);
    EXPECT_EQ(back.wide, 20);
    EXPECT_EQ(back.high, 12);
    EXPECT_EQ(back.data, layers[1].data);
    // Saving goes through a file with ".tmp" added to the name, which must be gone once the save
    // succeeds.
    EXPECT_FALSE(test_file_exists(wall + ".tmp"));
    EXPECT_EQ(read_log(), "");
}

TEST_F(Tilemaps, AFailedSaveKeepsThePreviousLump) {
    const std::string path = write_map_tilemap(1, "t", 16, 10, tile_pattern(16, 10, 2));
    const std::string before = read_test_file(path);
    std::vector<TileMap> layers;
    CreateTilemaps(layers, 16, 10, 2);
    // The failure hits the temporary file, so the lump under its real name keeps its old bytes and
    // the partial file is removed. Writing straight into the lump would have left a header without
    // tiles.
    fail_nth_file_write(2);  // the header goes out, the first layer does not
    EXPECT_FALSE(SaveTilemaps(layers, path));
    EXPECT_EQ(read_test_file(path), before);
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    EXPECT_THAT(read_log(), HasSubstr("SaveTilemaps: could not write " + path + ".tmp"));
}

TEST_F(Tilemaps, ALayerOfAnotherSizeIsSavedAtTheHeaderSize) {
    std::vector<TileMap> layers;
    CreateTilemaps(layers, 16, 10, 2);
    // The header takes its size from layer 0, and readers find layers by that size alone. The 16 x
    // 5 layer has 80 bytes, so 80 zeros follow it to fill the 160 a 16 x 10 layer takes; without
    // them, anything after it would be read from the wrong place.
    CreateTilemap(layers[1], 16, 5, 1);
    std::fill(layers[1].data.begin(), layers[1].data.end(), 3);
    const std::string path = tmp.file("mixed.t");
    ASSERT_TRUE(SaveTilemaps(layers, path));
    EXPECT_EQ(read_test_file(path), tilemap_bytes(16, 10, std::string(160, '\0') + std::string(80, '\3') +
                                                              std::string(80, '\0')));
    EXPECT_THAT(read_log(), HasSubstr("SaveTilemaps: layer 1 is 16x5, not 16x10"));
}

// Sets up a three-way merge: the old lump, the new lump and a live layer. A tile that differs
// between old and new takes the new value; elsewhere the live value stays.
class MergeTilemaps : public Tilemaps {
protected:
    // Old and new versions of a 16 x 10 layer lump; the editor changed (5, 5).
    void SetUp() override {
        Tilemaps::SetUp();
        old_tiles = tile_pattern(16, 10, 2);
        new_tiles = old_tiles;
        // Tile (x, y) is at y * 16 + x, so (5, 5) is byte 85 of layer 0 and byte 160 + 85 = 245 of
        // the lump for layer 1. The two layers get different values, so a merge that mixed up
        // layers would be noticed.
        new_tiles[5 * 16 + 5] = char(200);
        new_tiles[160 + 5 * 16 + 5] = char(201);
        oldpath = tmp.file("mapbackup.t");
        newpath = write_map_tilemap(0, "t", 16, 10, new_tiles);
        write_test_file(oldpath, tilemap_bytes(16, 10, old_tiles));
    }
    std::string old_tiles, new_tiles, oldpath, newpath;
};

TEST_F(MergeTilemaps, TheLiveLayerKeepsTheGamesChangesAndTakesTheEditors) {
    TileMap live;
    LoadTilemap(live, oldpath);
    live.data[6 * 16 + 6] = 99;  // the game changed (6, 6)
    // A lone layer is merged with the lump layer of its own number, here 0. The lumps having two
    // layers is no mismatch for it.
    MergeTilemap(live, newpath, oldpath);
    std::string expect = old_tiles.substr(0, 160);
    expect[5 * 16 + 5] = char(200);
    expect[6 * 16 + 6] = char(99);
    EXPECT_EQ(layer_bytes(live), expect);

    std::vector<TileMap> all;
    LoadTilemaps(all, oldpath);
    all[1].data[6 * 16 + 6] = 98;
    // The vector form merges each layer with its own part of the lumps. Layer 0 gets only the new
    // tile, while layer 1 also keeps the game's 98.
    MergeTilemap(all, newpath, oldpath);
    std::string expect0 = old_tiles.substr(0, 160);
    expect0[5 * 16 + 5] = char(200);
    EXPECT_EQ(layer_bytes(all[0]), expect0);
    std::string expect1 = old_tiles.substr(160);
    expect1[5 * 16 + 5] = char(201);
    expect1[6 * 16 + 6] = char(98);
    EXPECT_EQ(layer_bytes(all[1]), expect1);
    EXPECT_EQ(read_log(), "");
}

TEST_F(MergeTilemaps, ALargeLayerMergesAcrossItsWholeLength) {
    const int w = 300, h = 300;  // more tiles than are compared at a time
    std::string old_big = tile_pattern(w, h, 2), new_big = old_big;
    // A layer has 90000 tiles. Offsets 65535 and 65536 lie on either side of a 64K boundary, 89999
    // is the last tile of layer 0, and 160000 is tile 70000 of layer 1, so both layers are tested
    // beyond their first 64K.
    for (size_t i : {size_t(0), size_t(65535), size_t(65536), size_t(w * h - 1), size_t(w * h + 70000)})
        new_big[i] = char(new_big[i] + 1);
    write_test_file(tmp.file("big-old.t"), tilemap_bytes(w, h, old_big));
    write_test_file(tmp.file("big-new.t"), tilemap_bytes(w, h, new_big));
    std::vector<TileMap> live;
    // The live layers are zeros, unlike the old lump. Changed tiles must therefore receive the new
    // byte itself, not a difference, and the untouched ones must stay zero.
    CreateTilemaps(live, w, h, 2);
    MergeTilemap(live, tmp.file("big-new.t"), tmp.file("big-old.t"));
    std::string expect(size_t(w) * h * 2, '\0');
    for (size_t i : {size_t(0), size_t(65535), size_t(65536), size_t(w * h - 1), size_t(w * h + 70000)})
        expect[i] = new_big[i];
    EXPECT_EQ(layer_bytes(live[0]) + layer_bytes(live[1]), expect);
    EXPECT_EQ(read_log(), "");
}

TEST_F(MergeTilemaps, EqualVersionsChangeNothing) {
    TileMap live;
    CreateTilemap(live, 16, 10, 0);
    // The live layer differs from the lump here, yet with no change between old and new there is
    // nothing to copy over it.
    live.data[17] = 4;
    const std::string before = layer_bytes(live);
    MergeTilemap(live, oldpath, oldpath);
    EXPECT_EQ(layer_bytes(live), before);
    EXPECT_EQ(read_log(), "");
}

TEST_F(MergeTilemaps, ASizeOrLayerCountMismatchIsLoggedAndChangesNothing) {
    TileMap live;
    CreateTilemap(live, 20, 10, 0);
    // The live layer is 20 wide and the lumps 16, so the same offset would mean different tiles.
    // The merge is refused before a tile changes.
    MergeTilemap(live, newpath, oldpath);
    EXPECT_EQ(layer_bytes(live), std::string(200, '\0'));
    EXPECT_THAT(read_log(), HasSubstr("MergeTilemap: nonmatching map sizes!"));

    std::vector<TileMap> three;
    // Three live layers against two in the lumps: the vector form wants equal counts and leaves
    // even the two matching layers alone.
    CreateTilemaps(three, 16, 10, 3);
    MergeTilemap(three, newpath, oldpath);
    for (const TileMap& t : three) EXPECT_EQ(layer_bytes(t), std::string(160, '\0'));
    EXPECT_THAT(read_log(), HasSubstr("MergeTilemap: nonmatching map sizes/num layers!"));
}

TEST_F(Tilemaps, SaveOffsetIsWordsTwentyAndTwentyOneOfTheMapRecord) {
    std::vector<int> words(34, 0);
    words[gmapSaveOffsetX] = 7;
    words[gmapSaveOffsetY] = -3;
    // Only record 3 is given values, so map 0 must read as zeros; an offset taken from the wrong
    // record would show 7 and -3.
    write_map_record(3, words, getbinsize(binMAP));
    const TileOffset at3 = get_map_save_offset(3);
    EXPECT_EQ(at3.x, 7);
    EXPECT_EQ(at3.y, -3);
    const TileOffset at0 = get_map_save_offset(0);
    EXPECT_EQ(at0.x, 0);
    EXPECT_EQ(at0.y, 0);
    const TileOffset past = get_map_save_offset(9);  // beyond the lump: zeros
    EXPECT_EQ(past.x, 0);
    EXPECT_EQ(read_log(), "");

    const TileOffset bad = get_map_save_offset(-1);
    EXPECT_EQ(bad.x, 0);
    EXPECT_EQ(bad.y, 0);
    EXPECT_THAT(read_log(), HasSubstr("get_map_save_offset: bad map number -1"));
}

TEST_F(Tilemaps, SaveOffsetOfAGameWithoutMapLumpIsZeroAndLogged) {
    const TileOffset at = get_map_save_offset(2);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    EXPECT_THAT(read_log(), HasSubstr("File not found loading record 2 from " + lumpbase + ".map"));
}

TEST_F(Tilemaps, OldRecordSizeWithoutTheOffsetWordsGivesZero) {
    // Words 0 to 19 fit in 40 bytes, while the offset sits in words 20 and 21. Reading them would
    // run past the record, so zeros are returned, with no log line.
    set_binsize(binMAP, 40);  // 20 words: the offset is not stored
    std::vector<int> words(22, 5);
    write_map_record(1, words, 40);
    const TileOffset at = get_map_save_offset(1);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(read_log(), "");
}

}  // namespace
