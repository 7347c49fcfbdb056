// frame_test.cpp
#include "presentation/frame.h"

#include <cinttypes>
#include <cstdio>

#include "presentation/drawing.h"
#include "presentation/spritecache.h"
#include "presentation/spritesets.h"
#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

using Rows = std::vector<std::string>;

// Shared fixture for the Frame tests; the base class supplies the log that read_log returns.
class FrameTest : public TempDirTest {
protected:
    void TearDown() override {
        // The sprite cache is global and holds references to Frames, so it is emptied here before
        // the next test can meet old entries.
        sprite_cache_free();
        TempDirTest::TearDown();
    }
};

TEST_F(FrameTest, NewArrayHasTheRecordsOfOneBlock) {
    // The last two arguments ask for cleared pixels and for a mask.
    Frame* f = frame_new(4, 3, 3, true, true);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f[i].w, 4);
        EXPECT_EQ(f[i].h, 3);
        EXPECT_EQ(f[i].pitch, 4);
        EXPECT_EQ(f[i].refcount, 1);
        EXPECT_EQ(f[i].arraylen, 3);
        // The first record is the one that owns the block and may be released. The later ones are
        // marked as elements so that they can be refused.
        EXPECT_EQ(f[i].flags, i > 0 ? FRAME_ARRAYELEM : 0);
        ASSERT_NE(f[i].mask, nullptr);
        EXPECT_EQ(count_colour(&f[i], 0), 12);
    }
    // Unloading the first record releases the whole array and sets the caller's pointer to null.
    frame_unload(&f);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(read_log(), "");
}

TEST_F(FrameTest, BadSizesAreRefusedAndLogged) {
    struct Case { int32_t w, h, count; const char* message; };
    // The large sizes overflow 32-bit arithmetic: 100000 * 100000 is ten thousand million. The
    // size has to be refused before such a product is used for an allocation.
    const Case cases[] = {
        {-1, 5, 1, "frame_new: invalid size -1x5"},
        {5, -1, 1, "frame_new: invalid size 5x-1"},
        {100000, 100000, 1, "frame_new: invalid size 100000x100000"},
        {2147483647, 2147483647, 1, "frame_new: invalid size"},
        {4, 4, 0, "frame_new: invalid count 0"},
        {4, 4, 2147483647, "frame_new: invalid count 2147483647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_new(c.w, c.h, c.count), nullptr) << c.message;
        EXPECT_NE(read_log().find(c.message), std::string::npos) << c.message;
    }
}

TEST_F(FrameTest, ViewsAreClippedToTheirBase) {
    Frame* base = frame_new(10, 8, 1, true, true);
    // vw, vh and offset are the expected view size and the distance of its first pixel from the
    // base's first one.
    struct Case { int32_t x, y, w, h; int32_t vw, vh; int32_t offset; };
    // A view keeps the overlap of the request with the base. For (-3, -2) with size 5 x 5, columns
    // -3 to 1 and rows -2 to 2 leave 2 x 3 at offset 0. The largest and smallest integers check
    // that adding a position to a size does not overflow.
    const Case cases[] = {
        {-5, 0, 20, 3, 10, 3, 0},      // starts at column 0, no wider than the base
        {2, 3, 4, 2, 4, 2, 3 * 10 + 2},
        {-3, -2, 5, 5, 2, 3, 0},
        {8, 6, 10, 10, 2, 2, 6 * 10 + 8},
        {10, 0, 5, 5, 0, 0, 0},        // at the right edge: empty, on the base's first pixel
        {0, 8, 5, 5, 0, 0, 0},
        {99, 99, 5, 5, 0, 0, 0},
        {3, 3, -4, 2, 0, 0, 0},
        {-20, 0, 5, 5, 0, 0, 0},
        {0, 0, 2147483647, 2147483647, 10, 8, 0},
        {-2147483647 - 1, 0, 2147483647, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Frame* v = frame_new_view(base, c.x, c.y, c.w, c.h);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->w, c.vw) << c.x << "," << c.y;
        EXPECT_EQ(v->h, c.vh) << c.x << "," << c.y;
        // A view has no pixels of its own, so it steps through rows with the base's pitch, however
        // narrow it is.
        EXPECT_EQ(v->pitch, 10);
        EXPECT_EQ(v->image, base->image + c.offset) << c.x << "," << c.y;
        EXPECT_EQ(v->mask, base->mask + c.offset);
        EXPECT_EQ(v->flags, FRAME_VIEW);
        EXPECT_EQ(v->arraylen, 1);
        // A view holds one reference to its base, even when it is empty, and gives it back on
        // unload.
        EXPECT_EQ(base->refcount, 2);
        frame_unload(&v);
        EXPECT_EQ(base->refcount, 1);
    }
    frame_unload(&base);
}

TEST_F(FrameTest, ViewOfAViewSharesTheOutermostBase) {
    Frame* base = frame_new(10, 10, 1, true);
    Frame* outer = frame_new_view(base, 2, 2, 6, 6);
    // The positions add up: (2, 2) plus (1, 1) is (3, 3) in the base, which is byte 3 * 10 + 3 =
    // 33.
    Frame* inner = frame_new_view(outer, 1, 1, 3, 3);
    EXPECT_EQ(inner->base, base);
    EXPECT_EQ(inner->image, base->image + 3 * 10 + 3);
    // Both views refer straight to the base, giving 1 + 2 = 3. The inner one takes no reference on
    // the outer one, so they can be released in either order.
    EXPECT_EQ(base->refcount, 3);
    EXPECT_EQ(outer->refcount, 1);
    frame_unload(&inner);
    EXPECT_EQ(base->refcount, 2);
    putpixel(outer, 0, 0, 7);  // outer still draws into the base
    EXPECT_EQ(base->image[2 * 10 + 2], 7);
    frame_unload(&outer);
    EXPECT_EQ(base->refcount, 1);
    frame_unload(&base);
}

TEST_F(FrameTest, NotRefcountedFramesAreFreedAtUnloadButNotThroughTheirViews) {
    Frame* f = frame_new(4, 4, 1, true);
    // NOREFC marks a Frame whose references are not counted; views and references leave that value
    // as it is.
    f->refcount = NOREFC;
    Frame* v = frame_new_view(f, 1, 1, 2, 2);
    EXPECT_EQ(f->refcount, NOREFC);
    frame_unload(&v);  // took no reference, so must not free f
    EXPECT_EQ(f->refcount, NOREFC);
    // Drawing over the full 4 x 4 area shows that the pixels outlived the view.
    rectangle(f, 0, 0, 4, 4, 3);
    EXPECT_EQ(count_colour(f, 3), 16);

    // The same pointer comes back, so the caller can go on, but the attempt is logged and no
    // reference is recorded.
    EXPECT_EQ(frame_reference(f), f);
    EXPECT_NE(read_log().find("tried to reference a non-refcounted sprite!"), std::string::npos);
    EXPECT_EQ(f->refcount, NOREFC);
    frame_unload(&f);  // frees it (the sanitizer run catches a leak or a double free)
    EXPECT_EQ(f, nullptr);
}

TEST_F(FrameTest, ReferencesAreCounted) {
    Frame* f = frame_new(2, 2);
    Frame* g = frame_reference(f);
    EXPECT_EQ(g, f);
    EXPECT_EQ(f->refcount, 2);
    // Unload clears just the pointer it was given. The Frame lives on through f with one reference
    // left.
    frame_unload(&g);
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(f->refcount, 1);
    EXPECT_EQ(frame_reference(nullptr), nullptr);
    frame_unload(&f);
    // Both levels may be null: the address passed in, and the pointer stored at it.
    Frame** none = nullptr;
    frame_unload(none);
    frame_unload(&f);  // already null: nothing
    EXPECT_EQ(read_log(), "");
}

TEST_F(FrameTest, ASecondReleaseIsReportedNotActedOn) {
    Frame* f = frame_new(3, 3, 2, true);
    // Releases the pixels but leaves the records in memory, so their freed marker can still be
    // read and a second release recognised.
    frame_freemem(f);
    EXPECT_EQ(f[0].refcount, FREEDREFC);
    EXPECT_EQ(f[1].refcount, FREEDREFC);
    EXPECT_EQ(f->image, nullptr);
    // Unload sets the pointer it is given to null even when it refuses, so a copy is passed and f
    // is kept for frame_free below.
    Frame* copy = f;
    frame_unload(&copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_NE(read_log().find("refc=-4321'  already freed!"), std::string::npos);
    // Drawing on the emptied Frame is refused, not a crash.
    rectangle(f, 0, 0, 3, 3, 1);
    EXPECT_NE(read_log().find("rectangle null ptr"), std::string::npos);
    // The records are still allocated after frame_freemem, and this call gives them back.
    frame_free(f);
}

TEST_F(FrameTest, ArrayElementsAreNotReleasedOnTheirOwn) {
    Frame* f = frame_new(2, 2, 3);
    // Elements share one allocation with the first record, so releasing one alone would pull the
    // memory from under the others.
    Frame* elem = &f[1];
    frame_unload(&elem);
    EXPECT_EQ(elem, &f[1]);  // the caller's pointer is left alone
    // The element's count does drop to 0 here, though nothing is freed. That is what makes the
    // final unload of the whole array complain.
    EXPECT_NE(read_log().find("arrayelem with refcount = 0"), std::string::npos);
    frame_freemem(&f[2]);
    EXPECT_NE(read_log().find("can't free arrayelem!"), std::string::npos);
    EXPECT_NE(f[2].image, nullptr);
    frame_free(&f[2]);
    EXPECT_NE(f[2].image, nullptr);
    frame_unload(&f);  // element 1 now has refcount 0
    EXPECT_NE(read_log().find("array elem freed with bad refcount"), std::string::npos);
}

TEST_F(FrameTest, CachedFramesGoBackToTheCache) {
    Frame* f = frame_new(2, 2);
    sprite_add_cache(4242, f);  // the cache's reference, and ours
    // Kept in a local because unloading sets f to null, and the entry is examined after that.
    SpriteCacheEntry* entry = f->cacheentry;
    ASSERT_NE(entry, nullptr);
    // There are now three references: the cache's, f and second.
    Frame* second = frame_reference(f);
    frame_unload(&second);
    EXPECT_FALSE(entry->inB);
    frame_unload(&f);  // the last holder but the cache
    // With just the cache's own reference left, the Frame is not freed. Its entry moves to the B
    // list, where it still holds its pixels.
    EXPECT_TRUE(entry->inB);
    EXPECT_EQ(entry->frame->refcount, 1);
    // This is the only entry in the cache, so the total for B equals its cost.
    EXPECT_EQ(sprcacheB_used, entry->cost);
    EXPECT_EQ(read_log(), "");
}

TEST_F(FrameTest, FreeingReleasesTheSpriteSet) {
    Frame* f = frame_new(2, 2, 4);
    // The set becomes the property of the Frame array. The test keeps no separate hold on it and
    // does not free it.
    SpriteSet* set = spriteset_attach(f, 4);
    ASSERT_NE(set, nullptr);
    const std::string described = frame_describe(f);
    EXPECT_NE(described.find("spriteset:<4 frames: 0x"), std::string::npos) << described;
    EXPECT_NE(described.find(",0 animations: 0x"), std::string::npos) << described;
    frame_unload(&f);  // frees the set with the Frames: the sanitizer run sees any leak
    EXPECT_EQ(read_log(), "");
}

TEST_F(FrameTest, UnloadingTheClipFrameForgetsTheClip) {
    Frame* f = frame_new(8, 8, 1, true);
    Frame* held = frame_reference(f);
    setclip(1, 1, 4, 4, f);
    // f still holds this Frame, yet the clip is dropped. Any unload of the clip's Frame clears it,
    // not just the last one, so a clip has to be set again afterwards.
    frame_unload(&held);
    EXPECT_EQ(cliprect.frame, nullptr);
    setclip(1, 1, 4, 4, f);
    frame_free(f);  // freed outright: forgotten too
    EXPECT_EQ(cliprect.frame, nullptr);
}

TEST_F(FrameTest, FreeingAViewDropsItsBaseReference) {
    Frame* base = frame_new(4, 4, 1, true);
    Frame* v = frame_new_view(base, 0, 0, 2, 2);
    // Freeing a view outright still gives back its reference, taking the base from 2 to 1, and
    // leaves the base's pixels alone.
    frame_free(v);
    EXPECT_EQ(base->refcount, 1);
    EXPECT_NE(base->image, nullptr);
    v = frame_new_view(base, 0, 0, 2, 2);
    frame_freemem(v);  // the pixels are the base's: kept
    EXPECT_NE(base->image, nullptr);
    EXPECT_EQ(v->refcount, FREEDREFC);
    frame_free(v);
    // The view went through both frame_freemem and frame_free, but its one reference was given
    // back once: the base stands at 1, not 0.
    EXPECT_EQ(base->refcount, 1);
    frame_unload(&base);
}

TEST_F(FrameTest, DuplicatePacksAndCopies) {
    Frame* base = frame_of({"12345", "67890", "13579"});
    // Columns 1 to 3 of the last two rows, so "67890" gives "789" and "13579" gives "357".
    Frame* v = frame_new_view(base, 1, 1, 3, 2);
    Frame* d = frame_duplicate(v);
    ASSERT_NE(d, nullptr);
    // The copy packs its rows: its pitch is its own width of 3, not the 5 of the base it was cut
    // from.
    EXPECT_EQ(d->pitch, 3);
    EXPECT_EQ(d->refcount, 1);
    EXPECT_EQ(d->flags, 0);
    EXPECT_EQ(d->base, nullptr);
    EXPECT_EQ(pixels_of(d), (Rows{"789", "357"}));
    EXPECT_EQ(d->mask, nullptr);
    frame_unload(&d);

    // Clearing and adding a mask together give a blank picture with a blank mask.
    d = frame_duplicate(v, true, true);
    EXPECT_EQ(pixels_of(d), (Rows{"...", "..."}));
    ASSERT_NE(d->mask, nullptr);
    EXPECT_EQ(pixels_of(d, true), (Rows{"...", "..."}));
    frame_unload(&d);

    // Without clearing, the new mask starts as a copy of the pixels.
    d = frame_duplicate(v, false, true);
    EXPECT_EQ(pixels_of(d, true), (Rows{"789", "357"}));
    frame_unload(&d);
    EXPECT_EQ(frame_duplicate(nullptr), nullptr);
    frame_unload(&v);

    frame_add_mask(base, true);
    set_pixels(base, {"1.1.1", ".....", "....."}, true);
    // A mask that the source already has is copied without being asked for, and with its own
    // contents, not the pixels.
    d = frame_duplicate(base);
    EXPECT_EQ(pixels_of(d, true), (Rows{"1.1.1", ".....", "....."}));
    frame_unload(&d);
    frame_unload(&base);
}

TEST_F(FrameTest, AddMask) {
    Frame* f = frame_of({"10", "02"});
    // By default the new mask is a copy of the pixels, so colour 0 is empty in both.
    frame_add_mask(f);
    ASSERT_NE(f->mask, nullptr);
    EXPECT_EQ(pixels_of(f, true), (Rows{"1.", ".2"}));
    uint8_t* mask = f->mask;
    // A second call does nothing: the old mask is neither replaced nor blanked, although blank was
    // asked for.
    frame_add_mask(f, true);  // has one already
    EXPECT_EQ(f->mask, mask);
    Frame* g = frame_of({"33"});
    frame_add_mask(g, true);
    EXPECT_EQ(pixels_of(g, true), (Rows{".."}));
    Frame* v = frame_new_view(g, 0, 0, 1, 1);
    // Just our pointer goes. The view still holds a reference, so the Frame lives until v is
    // unloaded at the end.
    frame_unload(&g);
    Frame* base = frame_of({"44", "44"});
    Frame* bv = frame_new_view(base, 0, 0, 1, 2);
    // A view borrows its base's mask and cannot own one, so the call is logged and refused.
    frame_add_mask(bv);
    EXPECT_EQ(bv->mask, nullptr);
    EXPECT_NE(read_log().find("frame_add_mask: can't add a mask to a view"), std::string::npos);
    frame_unload(&bv);
    frame_unload(&base);
    frame_unload(&v);
    frame_unload(&f);
}

TEST_F(FrameTest, ClearFillsOnlyTheFramesOwnPixels) {
    Frame* base = frame_of({"1111", "1111", "1111"});
    frame_add_mask(base);
    Frame* v = frame_new_view(base, 1, 1, 2, 2);
    // The colour goes into the pixels, while the mask is set to 0. The columns on either side of
    // the view belong to the base and must stay as they were, which rules out filling whole rows
    // by pitch.
    frame_clear(v, 5);
    EXPECT_EQ(pixels_of(base), (Rows{"1111", "1551", "1551"}));
    EXPECT_EQ(pixels_of(base, true), (Rows{"1111", "1..1", "1..1"}));
    frame_unload(&v);
    frame_clear(base, 0);
    EXPECT_EQ(count_colour(base, 0), 12);
    frame_unload(&base);
}

TEST_F(FrameTest, Flips) {
    Frame* f = frame_of({"123", "456"});
    frame_add_mask(f);
    // Pixels and mask are turned over together, so they keep matching.
    frame_flip_horiz(f);
    EXPECT_EQ(pixels_of(f), (Rows{"321", "654"}));
    EXPECT_EQ(pixels_of(f, true), (Rows{"321", "654"}));
    frame_flip_vert(f);
    EXPECT_EQ(pixels_of(f), (Rows{"654", "321"}));
    EXPECT_EQ(pixels_of(f, true), (Rows{"654", "321"}));

    // With a second holder, changing the pixels in place would change that holder's picture too.
    // Both flips are logged and leave the Frame as it was.
    Frame* shared = frame_reference(f);
    frame_flip_horiz(f);
    frame_flip_vert(f);
    EXPECT_EQ(pixels_of(f), (Rows{"654", "321"}));
    const std::string log = read_log();
    EXPECT_NE(log.find("illegal hflip on '(0x"), std::string::npos);
    EXPECT_NE(log.find("illegal vflip on '(0x"), std::string::npos);
    frame_unload(&shared);
    frame_unload(&f);

    Frame* base = frame_of({"1234", "5678"});
    // The view sees "23" and "67". The flip must stay inside these two columns while stepping by
    // the base's pitch of 4.
    Frame* v = frame_new_view(base, 1, 0, 2, 2);
    frame_unload(&base);  // the view is now the only holder
    frame_flip_horiz(v);
    EXPECT_EQ(pixels_of(v), (Rows{"32", "76"}));
    frame_unload(&v);
}

TEST_F(FrameTest, QuarterTurns) {
    expect_logged_errors();  // the null Frame is logged
    Frame* f = frame_of({"123", "456"});
    frame_add_mask(f);
    // Turning by 90 goes anticlockwise: the right-hand column, 3 and 6, becomes the top row.
    // Turning by 270 goes clockwise, so the top row is the left column read upwards, 4 and 1. A 3
    // x 2 picture becomes 2 x 3 either way.
    Frame* acw = frame_rotated_90(f);
    Frame* cw = frame_rotated_270(f);
    EXPECT_EQ(pixels_of(acw), (Rows{"36", "25", "14"}));
    EXPECT_EQ(pixels_of(acw, true), (Rows{"36", "25", "14"}));
    EXPECT_EQ(pixels_of(cw), (Rows{"41", "52", "63"}));
    Frame* none = frame_of({"12"});
    // The turned copy has a mask only if the source had one.
    Frame* turned = frame_rotated_90(none);
    EXPECT_EQ(turned->mask, nullptr);
    EXPECT_EQ(frame_rotated_270(nullptr), nullptr);
    // p is a copy of each pointer, so the originals are not set to null and must not be used after
    // this loop.
    for (Frame* p : {f, acw, cw, none, turned}) frame_unload(&p);
}

TEST_F(FrameTest, DescribeFormat) {
    EXPECT_EQ(frame_describe(nullptr), "'(null)'");
    Frame* f = frame_new(5, 7, 2);
    char expect[200];
    // Addresses differ from run to run, so the expected text is built from the live pointers. The
    // size reads as count x width x height, here 2x5x7.
    std::snprintf(expect, sizeof expect,
                  "'(0x%" PRIxPTR ") 2x5x7 img=0x%" PRIxPTR
                  " msk=0x0 pitch=5 cached=0 aelem=0 view=0 base=0x0 refc=1' ",
                  reinterpret_cast<uintptr_t>(f), reinterpret_cast<uintptr_t>(f->image));
    EXPECT_EQ(frame_describe(f), expect);
    EXPECT_NE(frame_describe(&f[1]).find(" aelem=1 "), std::string::npos);
    frame_unload(&f);
}

TEST_F(FrameTest, Validity) {
    Frame* f = frame_new(3, 3);
    EXPECT_TRUE(frame_is_valid(f));
    // The uncounted marker is a legal value, unlike the other odd counts tested below.
    f->refcount = NOREFC;
    EXPECT_TRUE(frame_is_valid(f));
    EXPECT_EQ(read_log(), "");
    struct Case { int32_t refcount, w, pitch; };
    // In turn: no references, an implausibly high count, an already freed Frame, a negative width,
    // and a width of 4 that is larger than the pitch of 3.
    const Case bad[] = {{0, 3, 3}, {100001, 3, 3}, {FREEDREFC, 3, 3}, {1, -1, 3}, {1, 4, 3}};
    int32_t key = 7000;
    for (const Case& c : bad) {
        // A cached Frame found invalid leaves the cache, which must not hand it out again.
        Frame* g = frame_new(3, 3);
        // A new key each time keeps the cases apart in the cache.
        sprite_add_cache(++key, g);
        // Saves the true width and pitch, since the fields are about to be spoiled on a Frame that
        // still has to be released.
        const Frame kept = *g;
        g->refcount = c.refcount;
        g->w = c.w;
        g->pitch = c.pitch;
        // The check has a side effect: besides answering false, it takes the Frame out of the
        // cache, clearing its entry pointer, its flag and its place in the hash table.
        EXPECT_FALSE(frame_is_valid(g)) << c.refcount << " " << c.w;
        EXPECT_EQ(g->cacheentry, nullptr);
        EXPECT_EQ(g->flags & FRAME_CACHED, 0);
        EXPECT_EQ(hash_find(sprcache, uint32_t(key)), nullptr);
        // The cache no longer holds the Frame, so ours is the one reference left. With the fields
        // put right, the unload below can free it normally.
        g->refcount = 1;
        g->w = kept.w;
        g->pitch = kept.pitch;
        frame_unload(&g);
    }
    EXPECT_NE(read_log().find("Invalid sprite '(0x"), std::string::npos);
    EXPECT_FALSE(frame_is_valid(nullptr));
    frame_unload(&f);
}

}  // namespace
