// spritecache_test.cpp
#include "presentation/spritecache.h"

#include <cstdio>

#include "foundation/gamestate.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/planarpages.h"
#include "support/exitguard.h"
#include "support/tempdir.h"

namespace {

// One set takes 32 * 40 * 8 / 2 = 5120 bytes at two pixels a byte. The record offsets in the tests
// below rest on this.
constexpr int kHeroW = 32, kHeroH = 40, kHeroFrames = 8;

// The value stays within 0 to 15, so it fits half a byte. It depends on column, row, frame and
// set, so mixing up any of them shows: pixel (3, 1) of frame 2 in set 1 is 3 + 2 + 2 + 1 = 8.
int hero_pixel(int x, int y, int frame, int set) { return (x + 2 * y + frame + set) % 16; }

// Hero sets laid out as the sprite file has them: frames one after another,
// each column by column, two pixels a byte with the upper one high.
std::string hero_sets(int count, int salt = 0) {
    std::string s;
    // The loop order is the file order, with y innermost and stepping by two. The first byte of
    // set 0 joins pixels (0, 0) = 0 and (0, 1) = 2 into 0x02. A salt shifts the values, so a
    // rewritten file can be told from the old one.
    for (int set = 0; set < count; ++set)
        for (int f = 0; f < kHeroFrames; ++f)
            for (int x = 0; x < kHeroW; ++x)
                for (int y = 0; y < kHeroH; y += 2)
                    s += char(hero_pixel(x, y, f, set + salt) << 4 | hero_pixel(x, y + 1, f, set + salt));
    return s;
}

bool shows_hero(const Frame* frames, int set, int salt = 0) {
    // Rows are found through the frame's own pitch, which need not equal its width. The salt must
    // be the one the file was written with.
    for (int f = 0; f < kHeroFrames; ++f)
        for (int y = 0; y < kHeroH; ++y)
            for (int x = 0; x < kHeroW; ++x)
                if (frames[f].image[y * frames[f].pitch + x] != hero_pixel(x, y, f, set + salt)) return false;
    return true;
}

// A picture whose pixel (x, y) is (x / 20 + 16 * (y / 20) + x + y) mod 256.
int tileset_pixel(int x, int y) { return (x / 20 + 16 * (y / 20) + x + y) % 256; }

std::string planar_picture(int salt = 0) {
    std::string s(kPlanarPageBytes, '\0');
    // Byte k of row y in plane p holds pixel x = 4k + p, so pixel 5 is byte 1 of plane 1. The salt
    // is added to the finished value to mark a changed picture.
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < 200; ++y)
            for (int k = 0; k < 80; ++k) s[size_t(p * 16000 + y * 80 + k)] = char(tileset_pixel(4 * k + p, y) + salt);
    return s;
}

class SpriteCacheTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The tests append extensions such as ".pt0" or ".til" to lumpbase to place the files that
        // the loaders look for.
        lumpbase = tmp.path() + "game";
        workingdir = tmp.path();
        init_sprite_types();
        sprite_cache_init();
        palette16_init_cache();
    }
    void TearDown() override {
        // The caches are emptied while the fixture is still up. The base class takes down its part
        // last.
        sprite_empty_cache();
        palette16_empty_cache();
        TempDirTest::TearDown();
    }
    // A cached Frame of the given size under key, released to the B list.
    static void listed(int key, int w, int h = 1) {
        // The new Frame has one reference and the cache adds its own. Giving back the first leaves
        // only the cache's, and that is what moves the entry to the B list.
        Frame* f = frame_new(w, h);
        sprite_add_cache(key, f);
        frame_unload(&f);
    }
    static bool cached(int key) {
        // A hit hands out a reference, which has to be given back or the entry would stay off the
        // B list. On a miss f is null, and frame_unload has to accept that as well.
        Frame* f = sprite_fetch_cached(key);
        bool found = f != nullptr;
        frame_unload(&f);
        return found;
    }
    static int key_of(void* item) { return static_cast<SpriteCacheEntry*>(item)->key; }
};

TEST_F(SpriteCacheTest, TypeTable) {
    // The table has a slot at index -1, although frame_load refuses -1 as a type.
    EXPECT_EQ(sprite_types.lbound(), -1);
    EXPECT_EQ(sprite_types.ubound(), 10);
    EXPECT_EQ(sprite_types[0].name, "Hero");
    EXPECT_EQ(sprite_types[7].frames, 16);
    EXPECT_EQ(sprite_types[9].countadjust, -1);
    EXPECT_EQ(sprite_types[10].name, "Pixel array");
}

TEST_F(SpriteCacheTest, HeroSetIsReadOnceAndShared) {
    write_test_file(lumpbase + ".pt0", hero_sets(2));
    Frame* a = frame_load(0, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->arraylen, 8);
    EXPECT_EQ(a->w, 32);
    EXPECT_EQ(a->h, 40);
    EXPECT_TRUE(shows_hero(a, 1));
    EXPECT_EQ(a->refcount, 2);  // the caller's and the cache's
    EXPECT_TRUE(a->flags & FRAME_CACHED);

    // With the file gone, the second load can succeed only from the cache.
    std::remove((lumpbase + ".pt0").c_str());
    Frame* b = frame_load(0, 1);
    EXPECT_EQ(b, a);
    EXPECT_EQ(a->refcount, 3);

    frame_unload(&b);
    frame_unload(&a);
    // frame_unload clears the pointer it is given, so a caller cannot go on using it by accident.
    EXPECT_EQ(a, nullptr);
    SpriteCacheEntry* entry = static_cast<SpriteCacheEntry*>(sprcacheB.first);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->inB);
    // The costs expected in these tests fit pixels / 4096 rounded down, plus 1. Eight frames of 32
    // x 40 are 10240 pixels, which gives 2 + 1 = 3.
    EXPECT_EQ(entry->cost, 3);
    EXPECT_EQ(sprcacheB_used, 3);

    Frame* again = frame_load(0, 1);  // off the B list, the file still gone
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(shows_hero(again, 1));
    // The entry itself survived. It was only taken off the B list, and its cost of 3 was
    // subtracted from the used units.
    EXPECT_FALSE(entry->inB);
    EXPECT_EQ(sprcacheB_used, 0);
    EXPECT_EQ(sprcacheB.count, 0);
    frame_unload(&again);
}

TEST_F(SpriteCacheTest, FileNamesIgnoreLetterCase) {
    write_test_file(tmp.file("GAME.PT0"), hero_sets(1));
    Frame* f = frame_load(0, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(shows_hero(f, 0));
    frame_unload(&f);
}

TEST_F(SpriteCacheTest, RefusedKeysAndMissingFiles) {
    struct Case { int type, record; const char* message; };
    const Case cases[] = {
        {-1, 0, "frame_load: invalid ptno=-1 and rec=0"},
        {0, -3, "frame_load: invalid ptno=0 and rec=-3"},
        {0, 1000000, "frame_load: invalid ptno=0 and rec=1000000"},  // would be type 1's record 0
        {11, 0, "frame_load: invalid ptno=11 and rec=0"},
        {4, 0, "frame_load: can't read "},
    };
    // This file gives record 1000000 of type 0 something to find if it were wrongly taken for type
    // 1's record 0.
    write_test_file(lumpbase + ".pt1", std::string(34 * 17, '\x11'));
    for (const Case& c : cases) {
        EXPECT_EQ(frame_load(c.type, c.record), nullptr) << c.message;
        EXPECT_NE(read_log().find(c.message), std::string::npos) << c.message;
    }
    // A refused key or failed read must not leave an entry behind in the table.
    EXPECT_EQ(sprcache.count, 0);
}

TEST_F(SpriteCacheTest, RecordsPastTheEndReadAsZero) {
    // A column is 40 pixels or 20 bytes, so 300 bytes cover columns 0 to 14 and the rest of the
    // set has to come out as zero.
    write_test_file(lumpbase + ".pt0", hero_sets(1).substr(0, 300));  // 15 columns of frame 0
    Frame* f = frame_load(0, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f[0].image[0], hero_pixel(0, 0, 0, 0));
    EXPECT_EQ(f[0].image[39 * 32 + 14], hero_pixel(14, 39, 0, 0));
    EXPECT_EQ(f[0].image[39 * 32 + 31], 0);
    EXPECT_EQ(f[7].image[5], 0);
    frame_unload(&f);

    // Record 999999 starts at 999999 * 5120 = 5119994880, more than 32 bits can hold. An offset
    // that wrapped around could land inside the file.
    Frame* far = frame_load(0, 999999);  // a 64-bit offset far past the end
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far[3].image[100], 0);
    frame_unload(&far);
}

TEST_F(SpriteCacheTest, OddSizedFramesReadAsOneNibbleStream) {
    // 3 x 3: 9 pixels, column by column, in a record of 4 bytes (4.5 rounds
    // to even), so the ninth pixel lies past the record and reads 0.
    write_test_file(tmp.file("odd.pt"), "\x12\x34\x56\x78\x9a");
    Frame* f = frame_load_uncached(tmp.file("odd.pt"), 0, 1, 3, 3);
    ASSERT_NE(f, nullptr);
    // Column 0 is 1, 2, 3 and column 1 is 4, 5, 6. The third column gets 7 and 8, but the 9 sits
    // in the fifth byte, outside the 4-byte record.
    const int want[3][3] = {{1, 4, 7}, {2, 5, 8}, {3, 6, 0}};  // [y][x]
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(f->image[y * 3 + x], want[y][x]) << x << "," << y;
    // An uncached Frame has just the caller's reference, so the unload below frees it.
    EXPECT_EQ(f->refcount, 1);
    EXPECT_FALSE(f->flags & FRAME_CACHED);
    frame_unload(&f);
}

TEST_F(SpriteCacheTest, BListOrdersByCostAndEvictsFromTheTail) {
    listed(1, 1);             // cost 1
    listed(2, 1);             // cost 1, goes to the head
    listed(3, 64, 64 * 2);    // cost 3: after entries whose costs add up to 3
    EXPECT_EQ(key_of(sprcacheB.first), 2);
    EXPECT_EQ(key_of(sprcacheB.last), 3);
    EXPECT_EQ(sprcacheB_used, 5);

    // The 251 new entries of cost 1 bring the used units to 5 + 251 = 256, exactly the limit, and
    // the count to 3 + 251 = 254. They go in near the head, so key 3 remains the tail.
    for (int k = 10; k < 10 + 251; ++k) listed(k, 1);  // fills the list to 256
    EXPECT_EQ(sprcacheB_used, 256);
    EXPECT_EQ(sprcacheB.count, 254);
    // Two more units would make 258. Dropping the tail, key 3 with cost 3, leaves 253, and the new
    // entry brings that to 255.
    listed(500, 64, 64);  // cost 2: the tail goes
    EXPECT_LE(sprcacheB_used, 256);
    EXPECT_FALSE(cached(3));
    EXPECT_TRUE(cached(500));
    EXPECT_TRUE(cached(2));
}

TEST_F(SpriteCacheTest, OneUnloadTooManyLeavesTheListWhole) {
    Frame* f = frame_new(4, 4);
    sprite_add_cache(21, f);
    // A second pointer is needed because frame_unload clears the one it is given.
    Frame* extra = f;
    frame_unload(&f);      // to the B list
    frame_unload(&extra);  // the cache's own reference: a caller's mistake
    // The entry was already on the B list when its last reference went. It must not be linked in
    // or counted a second time.
    EXPECT_EQ(sprcacheB.count, 1);
    EXPECT_EQ(sprcacheB_used, 1);
    EXPECT_NE(read_log().find("sprite_to_cacheB: 21 is already unreferenced"), std::string::npos);
    static_cast<SpriteCacheEntry*>(sprcacheB.first)->frame->refcount = 1;  // put it right for the clean-up
}

TEST_F(SpriteCacheTest, TooCostlyForTheListIsFreedAtOnce) {
    listed(7, 1);
    // 1200 * 1024 / 4096 + 1 = 301 is more than the whole limit of 256, so no amount of evicting
    // could make room.
    listed(8, 1200, 1024);  // cost 301
    EXPECT_FALSE(cached(8));
    EXPECT_LE(sprcacheB_used, 256);
}

TEST_F(SpriteCacheTest, PurgeSparesHeldFramesUnlessForced) {
    Frame* held = frame_new(4, 4);
    sprite_add_cache(42, held);
    listed(43, 4);
    // Both keys lie in the range. Only 43 is unreferenced, so it goes, while 42 stays with a
    // warning because the last argument does not force it out.
    sprite_purge_cache_range(40, 50, "test ", false);
    EXPECT_FALSE(cached(43));
    EXPECT_EQ(held->refcount, 2);
    EXPECT_NE(read_log().find("warning: test 42 with 2 references"), std::string::npos);
    frame_unload(&held);
    // Once the holder has let go, the same unforced purge removes the entry, and the B list's
    // units go back to zero.
    sprite_purge_cache_range(40, 50, "test ", false);
    EXPECT_EQ(sprcache.count, 0);
    EXPECT_EQ(sprcacheB_used, 0);
}

TEST_F(SpriteCacheTest, EmptyCacheReportsLeaks) {
    Frame* held = frame_new(4, 4);
    // The test keeps its reference, so together with the cache's the leak report has to say 2.
    sprite_add_cache(5000000, held);
    sprite_empty_cache();
    const std::string log = read_log();
    EXPECT_NE(log.find("warning: leaked sprite 5000000 with 2 references"), std::string::npos);
    // A held entry is not on the B list. The used units are therefore 0 while one item is still in
    // the table, and this mismatch is reported.
    EXPECT_NE(log.find("sprite_empty_cache: corruption: sprcacheB_used=0 items=1"), std::string::npos);
    frame_unload(&held);
}

TEST_F(SpriteCacheTest, DebugDumpListsTableAndBList) {
    Frame* held = frame_new(4, 4);
    sprite_add_cache(11, held);
    // Key 11 is still held and so appears in the table only, while key 12 was released and counts
    // for the one used unit.
    listed(12, 4);
    sprite_debug_cache();
    const std::string log = read_log();
    const size_t table = log.find("==sprcache==");
    const size_t blist = log.find("==sprcacheB== (used units = 1/256)");
    ASSERT_NE(table, std::string::npos);
    ASSERT_NE(blist, std::string::npos);
    // Searching from the heading's position makes sure the entry is listed under that heading and
    // not earlier in the log.
    EXPECT_NE(log.find("11 cost=1 : '(0x", table), std::string::npos);
    EXPECT_NE(log.find("12 cost=1 : ", blist), std::string::npos);
    frame_unload(&held);
}

TEST_F(SpriteCacheTest, InvalidFrameLeavesTheCache) {
    expect_logged_errors();  // the invalid Frame is logged
    Frame* f = frame_new(2, 2);
    sprite_add_cache(9, f);
    f->pitch = 1;  // narrower than the width: invalid
    // The check has a side effect: finding the Frame invalid also takes it out of the cache and
    // clears its link to the entry.
    EXPECT_FALSE(frame_is_valid(f));
    EXPECT_EQ(sprcache.count, 0);
    EXPECT_EQ(f->cacheentry, nullptr);
    // The pitch is put right before the unloads, so that they work on a valid Frame again.
    f->pitch = 2;
    EXPECT_EQ(f->refcount, 2);  // no longer cached: the cache's reference is the holder's to give back
    Frame* second = f;
    frame_unload(&f);
    frame_unload(&second);
}

TEST_F(SpriteCacheTest, UpdateReloadsInPlace) {
    write_test_file(lumpbase + ".pt0", hero_sets(2));
    Frame* held = frame_load(0, 1);
    Frame* other = frame_load(0, 0);
    frame_unload(&other);  // only the cache holds set 0
    ASSERT_NE(held, nullptr);
    // The mask is there to show that a reload renews masks along with the pixels.
    frame_add_mask(&held[2]);
    // The salt of 5 changes the file behind the cache's back; the pixels in memory are still the
    // old ones until the update runs.
    write_test_file(lumpbase + ".pt0", hero_sets(2, 5));
    sprite_update_cache_pt(0);
    EXPECT_TRUE(shows_hero(held, 1, 5));  // the same pointer sees the new pixels
    EXPECT_EQ(held->refcount, 2);
    EXPECT_TRUE(held->flags & FRAME_CACHED);
    ASSERT_NE(held[2].mask, nullptr);
    // Pixel (1, 0) of frame 2 was 1 + 2 + 1 = 4 and is now 1 + 2 + 1 + 5 = 9, so a mask left over
    // from before the update would not match.
    EXPECT_EQ(held[2].mask[1], held[2].image[1]);
    EXPECT_FALSE(cached(0));  // the unheld set was dropped, to be read on demand
    // The reload replaces the contents but not the Frame's place in the cache, so the entry has to
    // point at the address the holder knows.
    EXPECT_EQ(held->cacheentry->frame, held);

    std::remove((lumpbase + ".pt0").c_str());
    sprite_update_cache_pt(0);  // a failed read keeps the pixels
    EXPECT_TRUE(shows_hero(held, 1, 5));
    EXPECT_NE(read_log().find("sprite_update_cache: could not reload 1"), std::string::npos);
    frame_unload(&held);
}

TEST_F(SpriteCacheTest, UpdateWithAnotherFrameCountIsFatal) {
    write_test_file(lumpbase + ".pt0", hero_sets(2));
    Frame* held = frame_load(0, 1);
    ASSERT_NE(held, nullptr);
    // The cached set has 8 frames and a reload would now give 4. Replacing it in place would leave
    // holders with pointers to frames that no longer exist, so the program stops instead.
    sprite_types[0].frames = 4;
    EXPECT_PROGRAM_EXIT(sprite_update_cache_pt(0), 1, "wrong number of frames!");
    // The table is shared by the whole program, so the real count is restored before the test goes
    // on.
    sprite_types[0].frames = 8;
    frame_unload(&held);
}

TEST_F(SpriteCacheTest, TilesetStripsFromThePicture) {
    // An empty first record makes the picture record 1, so reading the wrong record would give
    // zeros.
    write_test_file(lumpbase + ".til", std::string(kPlanarPageBytes, '\0') + planar_picture());
    Frame* strip = tileset_load(1);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->w, 20);
    EXPECT_EQ(strip->h, 3200);
    bool same = true;
    // The picture has 16 tiles across and 10 down, and the strip stacks them in one column of 160
    // * 20 = 3200 rows. Tile 17 starts at strip row 340 and comes from (20, 20) in the picture.
    for (int t = 0; t < 160; ++t)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                same &= strip->image[(20 * t + y) * 20 + x] == tileset_pixel(20 * (t % 16) + x, 20 * (t / 16) + y);
    EXPECT_TRUE(same);
    Frame* again = tileset_load(1);
    EXPECT_EQ(again, strip);
    // The three references are strip, again and the cache's own.
    EXPECT_EQ(strip->refcount, 3);
    // Tileset 1 has key 100000000 + 1, far above the sprite keys, which are the type times 1000000
    // plus the record. The two kinds cannot collide.
    EXPECT_EQ(strip->cacheentry->key, 100000001);
    // 20 * 3200 = 64000 pixels, and 64000 / 4096 rounded down is 15, plus 1.
    EXPECT_EQ(strip->cacheentry->cost, 16);

    write_test_file(lumpbase + ".til", std::string(kPlanarPageBytes, '\0') + planar_picture(1));
    sprite_update_cache_tilesets();
    EXPECT_EQ(strip->image[0], tileset_pixel(0, 0) + 1);
    // Both references go back before the cache is emptied below, or the strip would count as still
    // held.
    frame_unload(&strip);
    frame_unload(&again);
    EXPECT_EQ(tileset_load(5), nullptr);
    EXPECT_NE(read_log().find("loadpage: wanted page 5"), std::string::npos);
    EXPECT_EQ(tileset_load(-1), nullptr);
    tileset_empty_cache();
    EXPECT_EQ(sprcache.count, 0);
}

TEST_F(SpriteCacheTest, SpriteAndPalette) {
    write_test_file(lumpbase + ".pt0", hero_sets(2));
    // The explicit length keeps the zero byte inside the header. After 16 bytes of header come 32
    // colours, two palettes of 16, so palette 1 starts with 100 + 16 = 116.
    std::string pal = std::string("\x5c\x11\x01\x00", 4) + std::string(12, '\0');
    for (int i = 0; i < 32; ++i) pal += char(100 + i);
    write_test_file(lumpbase + ".pal", pal);
    write_test_file(lumpbase + ".mxs", planar_picture());

    SpriteAndPal holder;
    load_sprite_and_pal(holder, 0, 1, 1);
    ASSERT_NE(holder.sprite, nullptr);
    ASSERT_NE(holder.pal, nullptr);
    EXPECT_EQ(holder.pal->col[0], 116);
    EXPECT_TRUE(shows_hero(holder.sprite, 1));

    // The same holder is used again without unloading it. The load has to give back the hero set
    // and palette it held, or their references would be lost.
    load_sprite_and_pal(holder, 9, 0);  // a backdrop: uncached, no palette
    ASSERT_NE(holder.sprite, nullptr);
    EXPECT_EQ(holder.pal, nullptr);
    EXPECT_EQ(holder.sprite->w, 320);
    EXPECT_EQ(holder.sprite->refcount, 1);
    EXPECT_FALSE(holder.sprite->flags & FRAME_CACHED);
    EXPECT_EQ(holder.sprite->image[5], tileset_pixel(5, 0));
    EXPECT_EQ(sprcacheB_used, 3);  // the hero set went back to the B list

    // A refused type still empties the holder, so no picture from the previous load stays behind
    // looking like the result of this one.
    load_sprite_and_pal(holder, 10, 2, 3);
    EXPECT_EQ(holder.sprite, nullptr);
    EXPECT_NE(read_log().find("load_sprite_and_pal: bad spritetype 10 (index 2 pal 3)"), std::string::npos);
    // The sprite is already null after the refused load, so unloading has to cope with an empty
    // holder.
    unload_sprite_and_pal(holder);
}

}  // namespace
