// spritesets_test.cpp
#include "presentation/spritesets.h"

#include "foundation/gamestate.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/spritecache.h"
#include "presentation/videopages.h"
#include "support/pixels.h"
#include "support/tempdir.h"

namespace {

// Tests sprite sets and the instances that show them: running animation ops, drawing with offsets,
// loading through the sprite cache, and giving memory back. One fixture builds a set by hand and
// steps a single SpriteState tick by tick; the other writes small sprite and palette files, loads
// them, and compares pixels with the formula that generated them. Ownership runs through the Frame
// array's reference count: the array carries a pointer to its set, and the set goes when the array
// does. The last tests repeat load and release cycles and bound the heap growth.
constexpr int kFrames = 8;

// An 8-frame set, frame i filled with colour i + 1, and one instance of it.
class AnimationTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        frames = frame_new(4, 4, kFrames);
        // Colours start at 1, so a drawn frame can be told from the 0 of an empty page.
        for (int i = 0; i < kFrames; ++i) frame_clear(&frames[i], i + 1);
        set = spriteset_attach(frames, kFrames);
        // Built by hand instead of by sprite_load, so the state takes no reference of its own and
        // must not go through sprite_unload; frames stays the one owner.
        state = SpriteState{set, &frames[0], nullptr, 0, nullptr, 0, 0, 0, 0, 0};
    }
    void TearDown() override {
        frame_unload(&frames);  // frees the set too
        TempDirTest::TearDown();
    }
    void add(const std::string& name, std::vector<AnimationOp> ops) {
        set->animations.push_back(Animation{name, std::move(ops)});
    }
    void play(const std::string& name, int32_t loops) { sprite_play_animation(&state, name, loops); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) sprite_animate(&state);
    }
    bool running() const { return state.anim != nullptr; }
    // Checks the number and the pointer because they are separate fields of the state: drawing
    // follows curframe, and the drawing test below moves it without touching frame_num.
    void expect_frame(int n) const {
        EXPECT_EQ(state.frame_num, n);
        EXPECT_EQ(state.curframe, &frames[n]);
    }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }

    Frame* frames = nullptr;
    SpriteSet* set = nullptr;
    SpriteState state{};
};

// A wait of 2 includes the tick that reaches it. Tick 1 sets frame 1 and starts the wait, tick 2
// is spent waiting, and tick 3 goes on to frame 2 and enters the wait of 5, so the animation is
// still running.
TEST_F(AnimationTest, AWaitHoldsItsTicksAndTheNextOpRunsAfter) {
    add("a", {{ANIM_FRAME, 1, 0}, {ANIM_WAIT, 2, 0}, {ANIM_FRAME, 2, 0}, {ANIM_WAIT, 5, 0}});
    play("a", 1);
    ticks(1);
    expect_frame(1);
    ticks(1);
    expect_frame(1);
    ticks(1);
    expect_frame(2);
    EXPECT_TRUE(running());
    EXPECT_EQ(read_log(), "");
}

TEST_F(AnimationTest, LoopCounts) {
    // One step right per tick, for as many loops as asked.
    add("a", {{ANIM_MOVE_OFFSET, 1, 0}, {ANIM_WAIT, 1, 0}});
    struct Case { int32_t loops; bool running; int32_t offset; };
    const Case cases[] = {
        {0, true, 100},   // for ever
        {-5, true, 100},  // so is any count below 1
        {1, false, 1},
        {3, false, 3},
    };
    for (const Case& c : cases) {
        // The state is shared by the cases, so the offset goes back to zero; after that it equals
        // the number of loops that ran.
        state.offset_x = 0;
        play("a", c.loops);
        // One loop takes one tick, so 100 ticks outlast the counts 1 and 3 by far and give an
        // endless animation an offset of exactly 100.
        ticks(100);
        EXPECT_EQ(running(), c.running) << c.loops;
        EXPECT_EQ(state.offset_x, c.offset) << c.loops;
    }
}

// With no wait among them, the three ops run in a single tick and the animation ends there. The
// moves add to the offset that was set: x is 5 + 1 - 10 = -4 and y is -3 + 1 + 4 = 2.
TEST_F(AnimationTest, OffsetsAreSetAndMoved) {
    add("a", {{ANIM_SET_OFFSET, 5, -3}, {ANIM_MOVE_OFFSET, 1, 1}, {ANIM_MOVE_OFFSET, -10, 4}});
    play("a", 1);
    ticks(1);
    EXPECT_EQ(state.offset_x, -4);
    EXPECT_EQ(state.offset_y, 2);
    EXPECT_FALSE(running());
}

TEST_F(AnimationTest, FortyOpsWithoutAWaitEndTheAnimation) {
    std::vector<AnimationOp> ops;
    // Op 39, the fortieth, shows frame 39 % 8 = 7 and op 40 would show frame 0, so the final frame
    // tells whether the limit held.
    for (int i = 0; i < 41; ++i) ops.push_back({ANIM_FRAME, i % kFrames, 0});
    add("a", ops);
    // Looping for ever leaves the op limit as the thing that ends this animation, not a loop count
    // running out.
    play("a", 0);
    ticks(1);
    EXPECT_FALSE(running());
    expect_frame(39 % kFrames);  // the 41st op never ran
    EXPECT_EQ(read_log(), "");
}

TEST_F(AnimationTest, AFaultyOpEndsTheAnimationAndKeepsTheFrame) {
    struct Case { AnimationOp bad; const char* message; };
    // A set of 8 frames has numbers 0 to 7, so 8 tests the upper edge and -1 the lower. The
    // messages all differ, so one left in the log by an earlier case cannot satisfy a later one.
    const Case cases[] = {
        {{ANIM_FRAME, 9, 0}, "Animation 'a': illegal frame number 9"},
        {{ANIM_FRAME, 8, 0}, "Animation 'a': illegal frame number 8"},
        {{ANIM_FRAME, -1, 0}, "Animation 'a': illegal frame number -1"},
        {{7, 0, 0}, "bad animation opcode 7 in 'a'"},
        {{-2, 0, 0}, "bad animation opcode -2 in 'a'"},
    };
    for (const Case& c : cases) {
        // Each case reuses the name "a", and lookup is by name, so the previous animation has to
        // go first.
        set->animations.clear();
        // The bad op sits between two good ones: frame 3 must stay on show, and frame 4 would mean
        // that the animation ran on past the fault.
        add("a", {{ANIM_FRAME, 3, 0}, c.bad, {ANIM_FRAME, 4, 0}});
        play("a", 0);
        ticks(1);
        EXPECT_FALSE(running()) << c.message;
        expect_frame(3);
        EXPECT_TRUE(logged(c.message)) << c.message;
        ticks(1);  // an ended animation does nothing
        expect_frame(3);
    }
}

// Looping for ever over no ops must not hang: even with a count of 0 the animation ends, quietly
// and with the frame unchanged.
TEST_F(AnimationTest, AnEmptyAnimationEnds) {
    add("e", {});
    for (int32_t loops : {0, 1, 3}) {
        play("e", loops);
        ticks(2);
        EXPECT_FALSE(running()) << loops;
    }
    expect_frame(0);
    EXPECT_EQ(read_log(), "");
}

TEST_F(AnimationTest, AnimationsAreFoundByExactName) {
    add("walk", {{ANIM_FRAME, 5, 0}, {ANIM_WAIT, 1, 0}});
    add("Walk", {{ANIM_FRAME, 6, 0}, {ANIM_WAIT, 1, 0}});
    play("Walk", 1);
    ticks(1);
    expect_frame(6);
    // Asking for an unknown name leaves no animation running, logs the name, and keeps the frame
    // already on show.
    play("x", 1);
    EXPECT_FALSE(running());
    EXPECT_TRUE(logged("Could not find animation 'x'"));
    ticks(1);
    expect_frame(6);
}

TEST_F(AnimationTest, PlayingAgainStartsFromTheTop) {
    add("a", {{ANIM_FRAME, 1, 0}, {ANIM_WAIT, 3, 0}, {ANIM_FRAME, 2, 0}, {ANIM_WAIT, 3, 0}});
    play("a", 1);
    // Ticks 1 to 3 show frame 1 and ticks 4 to 6 show frame 2, so five ticks stop in the middle of
    // the second wait.
    ticks(5);
    expect_frame(2);
    play("a", 1);
    EXPECT_EQ(state.anim_step, 0);
    // A wait left over from the interrupted run would swallow the next tick and delay frame 1.
    EXPECT_EQ(state.anim_wait, 0);
    ticks(1);
    expect_frame(1);
}

TEST_F(AnimationTest, TheSetIsSharedAndDescribed) {
    EXPECT_EQ(frames->sprset, set);
    // Attaching again hands back the set that the frames already carry, so a second set never
    // competes for the same array.
    EXPECT_EQ(spriteset_attach(frames, kFrames), set);
    EXPECT_EQ(set->frames, frames);
    EXPECT_EQ(set->frame_count, kFrames);
    add("a", {});
    EXPECT_NE(frame_describe(frames).find("spriteset:<8 frames: 0x"), std::string::npos);
    EXPECT_NE(frame_describe(frames).find(",1 animations: 0x"), std::string::npos);
}

TEST_F(AnimationTest, DrawingAddsTheFrameAndStateOffsets) {
    Frame* page = frame_new(20, 20, 1, true);
    const int32_t p = registerpage(page);
    frames[2].offset_x = 3;
    frames[2].offset_y = -1;
    // Sets curframe directly, without an animation. Frame 2 is filled with colour 3, which is what
    // the page must show.
    state.curframe = &frames[2];
    state.offset_x = 1;
    state.offset_y = 4;
    sprite_draw(&state, 5, 5, 1, false, p);
    // The 4x4 frame lands on x 9 to 12 and y 8 to 11. The four reads take its first and last
    // corners and the pixels diagonally just outside them.
    EXPECT_EQ(readpixel(page, 8, 7), 0);
    EXPECT_EQ(readpixel(page, 9, 8), 3);     // 5 + 3 + 1, 5 - 1 + 4
    EXPECT_EQ(readpixel(page, 12, 11), 3);
    EXPECT_EQ(readpixel(page, 13, 12), 0);
    // A null instance is logged and draws nothing.
    sprite_draw(nullptr, 0, 0, 1, false, p);
    EXPECT_TRUE(logged("sprite_draw null ptr"));
    freepage(p);
    frame_unload(&page);
}

TEST(SpriteSets, FreeingTheFramesFreesTheSet) {
    Frame* frames = frame_new(2, 2, 3);
    SpriteSet* set = spriteset_attach(frames, 3);
    set->animations.push_back(Animation{"a", {{ANIM_WAIT, 1, 0}}});
    // The array now has two holders. Unloading one leaves the set attached, and unloading the
    // other frees both and clears the caller's pointer.
    Frame* second = frame_reference(frames);
    frame_unload(&second);
    EXPECT_EQ(frames->sprset, set);  // still held
    frame_unload(&frames);            // the leak checker sees the set go
    EXPECT_EQ(frames, nullptr);
}

TEST(SpriteSets, FreeingTheSetFreesItsFrames) {
    Frame* frames = frame_new(2, 2, 3);
    // Ownership also works from the set's side: freeing it releases the frames, so the local
    // pointer must not be used after this line.
    spriteset_free(spriteset_attach(frames, 3));
    spriteset_free(nullptr);
    EXPECT_EQ(spriteset_attach(nullptr, 3), nullptr);
}

// Sets loaded from a hero sprite file of our own: pixel (x, y) of frame f
// of set s is (x + y + f + s + salt) mod 16.
constexpr int kHeroW = 32, kHeroH = 40;

// The result stays within 0 to 15, so that it fits the four bits a pixel has in the file. For
// example, pixel (5, 3) of frame 0 in set 1 is 5 + 3 + 0 + 1 = 9.
int hero_pixel(int x, int y, int f, int set, int salt) { return (x + y + f + set + salt) % 16; }

// Writes the sets one after another, frame by frame and column by column, with two vertically
// adjacent pixels to a byte and the upper one in the high half. The first byte of set 1 holds
// pixels 1 and 2 and is 0x12. One set takes 8 * 32 * 20 = 5120 bytes.
std::string hero_file(int sets, int salt = 0) {
    std::string bytes;
    for (int set = 0; set < sets; ++set)
        for (int f = 0; f < kFrames; ++f)
            for (int x = 0; x < kHeroW; ++x)
                for (int y = 0; y < kHeroH; y += 2)
                    bytes += char(hero_pixel(x, y, f, set, salt) << 4 | hero_pixel(x, y + 1, f, set, salt));
    return bytes;
}

// A palette lump of three palettes: colour i of palette n is 100 + 16n + i.
std::string palette_file() {
    // The explicit length of 4 keeps the zero byte at the end, which a plain C string would lose.
    // With the padding, 16 bytes come before the first colour.
    std::string bytes = std::string("\x5c\x11\x02\x00", 4) + std::string(12, '\0');
    for (int n = 0; n < 3; ++n)
        for (int i = 0; i < 16; ++i) bytes += char(100 + 16 * n + i);
    return bytes;
}

// Loads sets from files in a temporary directory. Type 0 is the one type with a file, holding sets
// 0 and 1, and the palette file has numbers 0 to 2; tests that want a failed load ask for
// something beyond these.
class SpriteLoadTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The loaders find their files through this global: the base "game" plus an extension
        // gives game.pt0 and game.pal.
        lumpbase = tmp.file("game");
        workingdir = tmp.path();
        init_sprite_types();
        sprite_cache_init();
        palette16_init_cache();
        write_test_file(tmp.file("game.pt0"), hero_file(2));
        write_test_file(tmp.file("game.pal"), palette_file());
    }
    void TearDown() override {
        // The cache keeps its own reference to loaded Frames after a test has released its own, so
        // it has to be emptied here for them to be freed.
        sprite_empty_cache();
        palette16_empty_cache();
        // The paths are globals, and are cleared so that later tests do not inherit this test's
        // directory.
        lumpbase.clear();
        workingdir.clear();
        TempDirTest::TearDown();
    }
    // Compares all 32 x 40 pixels with the formula. Rows are stepped by pitch, since that, and not
    // the width, is the distance between rows in the image.
    static bool shows(const Frame* f, int frame, int set, int salt = 0) {
        for (int y = 0; y < kHeroH; ++y)
            for (int x = 0; x < kHeroW; ++x)
                if (f->image[y * f->pitch + x] != hero_pixel(x, y, frame, set, salt)) return false;
        return true;
    }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }
};

TEST_F(SpriteLoadTest, TwoLoadsShareOneSetAndHoldTwoReferences) {
    SpriteSet* a = spriteset_load(0, 1);
    SpriteSet* b = spriteset_load(0, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->frame_count, kFrames);
    EXPECT_EQ(a->frames->sprset, a);
    EXPECT_EQ(a->frames->refcount, 3);  // the cache's and ours
    EXPECT_TRUE(a->animations.empty());
    for (int f = 0; f < kFrames; ++f) EXPECT_TRUE(shows(&a->frames[f], f, 1)) << f;
    SpriteSet* other = spriteset_load(0, 0);
    EXPECT_NE(other, a);
    // frame_unload clears the pointer it is given, so a copy is passed; passing the set's own
    // field would leave the set without its frames.
    Frame* held = other->frames;
    frame_unload(&held);
    held = a->frames;
    frame_unload(&held);
    held = a->frames;
    frame_unload(&held);
    EXPECT_EQ(a->frames->refcount, 1);
    // The cache still has the Frames, and they still carry their set; the
    // cache's teardown frees both under the leak checker.
    EXPECT_EQ(spriteset_load(0, 1), a);
    held = a->frames;
    frame_unload(&held);
    EXPECT_EQ(read_log(), "");
}

TEST_F(SpriteLoadTest, FreeingACachedSetLeavesItsFramesToTheCache) {
    SpriteSet* set = spriteset_load(0, 1);
    // Taken before the set is freed, because set cannot be read afterwards.
    Frame* frames = set->frames;
    spriteset_free(set);
    // The cached Frames outlive the set, so their link to it must be cleared, or the next load
    // would pick up a freed set.
    EXPECT_EQ(frames->sprset, nullptr);
    EXPECT_TRUE(shows(&frames[2], 2, 1));
    frame_unload(&frames);
    SpriteSet* again = spriteset_load(0, 1);  // a fresh set on the cached Frames
    EXPECT_TRUE(shows(&again->frames[2], 2, 1));
    frames = again->frames;
    frame_unload(&frames);
    EXPECT_EQ(read_log(), "");
}

TEST_F(SpriteLoadTest, SetsThatCannotBeLoaded) {
    EXPECT_EQ(spriteset_load(1, 0), nullptr);  // no small-enemy file
    EXPECT_TRUE(logged("frame_load: can't read"));
    EXPECT_EQ(spriteset_load(-1, 0), nullptr);
    EXPECT_EQ(sprite_load(1, 0, -1), nullptr);
}

TEST_F(SpriteLoadTest, AnInstanceShowsFrameZeroThroughItsPalette) {
    SpriteState* s = sprite_load(0, 1, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->curframe, s->set->frames);
    EXPECT_EQ(s->frame_num, 0);
    EXPECT_EQ(s->anim, nullptr);
    ASSERT_NE(s->pal, nullptr);
    // Palette 2 starts at 100 + 16 * 2 = 132, so its colour 5 is 137.
    EXPECT_EQ(s->pal->col[5], 100 + 32 + 5);
    EXPECT_EQ(s->set->frames->refcount, 2);

    Frame* page = frame_new(64, 64, 1, true);
    const int32_t p = registerpage(page);
    s->offset_x = 2;
    sprite_draw(s, 3, 4, 1, false, p);
    // Drawn at (3, 4) with an x offset of 2, the sprite's corner lands on (5, 4). Page pixel (10,
    // 7) is therefore sprite pixel (5, 3), whose value 9 comes out as 132 + 9 = 141.
    EXPECT_EQ(readpixel(page, 5, 4), 100 + 32 + hero_pixel(0, 0, 0, 1, 0));
    EXPECT_EQ(readpixel(page, 10, 7), 100 + 32 + hero_pixel(5, 3, 0, 1, 0));
    freepage(p);
    frame_unload(&page);

    // Kept aside because sprite_unload clears s, and the count is read after that.
    Frame* frames = s->set->frames;
    sprite_unload(&s);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(frames->refcount, 1);  // back with the cache alone
    // A pointer that is already null is accepted without a log entry.
    sprite_unload(&s);
    EXPECT_EQ(read_log(), "");
}

TEST_F(SpriteLoadTest, TheDefaultPaletteAndAMissingOne) {
    SpriteState* s = sprite_load(0, 0);
    ASSERT_NE(s, nullptr);
    sprite_unload(&s);
    EXPECT_FALSE(logged("failed to load palette"));
    // The file has three palettes, so 7 does not exist. The load still succeeds, with a null
    // palette and a log entry.
    s = sprite_load(0, 0, 7);
    ASSERT_NE(s, nullptr);  // drawn unpaletted, but there
    EXPECT_EQ(s->pal, nullptr);
    EXPECT_TRUE(logged("failed to load palette 7"));
    sprite_unload(&s);
}

TEST_F(SpriteLoadTest, InstancesKeepTheirSetThroughAReloadInPlace) {
    SpriteState* s = sprite_load(0, 1);
    SpriteState* t = sprite_load(0, 1);
    ASSERT_NE(s, nullptr);
    SpriteSet* old = s->set;
    // The added animation marks this set: it is not in any file, so being able to play it after
    // the reload proves that the instance kept the old set.
    old->animations.push_back(Animation{"a", {{ANIM_FRAME, 3, 0}, {ANIM_WAIT, 5, 0}}});
    // A salt of 7 shifts every pixel value by 7 modulo 16, so pixels left from the first file
    // cannot pass.
    write_test_file(tmp.file("game.pt0"), hero_file(2, 7));
    sprite_update_cache_pt(0);
    // The records were refilled where they were: the instances see the new
    // pixels and can still run their set's animations.
    EXPECT_TRUE(shows(s->curframe, 0, 1, 7));
    sprite_play_animation(s, "a", 1);
    sprite_animate(s);
    EXPECT_EQ(s->frame_num, 3);
    EXPECT_TRUE(shows(s->curframe, 3, 1, 7));
    // A fresh instance gets a set of its own on the same Frames.
    SpriteState* u = sprite_load(0, 1);
    EXPECT_NE(u->set, old);
    EXPECT_EQ(u->set->frames, old->frames);
    sprite_unload(&s);
    sprite_unload(&t);  // the old set goes with its last instance
    // Both references of s and t are gone; the cache's and u's remain.
    EXPECT_EQ(u->set->frames->refcount, 2);
    sprite_unload(&u);
    EXPECT_EQ(read_log(), "");
}

}  // namespace

// Sets go when their Frames or their last instance go: seen in the heap, so
// that a leak fails without a leak checker.
#include "support/heapusage.h"

namespace {

constexpr int kRepeats = 100;
// A set leaked on every repeat grows the heap by at least this much.
constexpr size_t kLeakBound = kRepeats * sizeof(SpriteSet) / 2;

TEST(SpriteSetRelease, FreeingTheFramesFreesTheSet) {
    const size_t growth = heap_growth(kRepeats, [] {
        Frame* f = frame_new(2, 2, 3);
        // The animation gives the set heap memory of its own, which has to be released along with
        // it.
        spriteset_attach(f, 3)->animations.push_back(Animation{"a", {{ANIM_FRAME, 1, 0}}});
        frame_unload(&f);
    });
    EXPECT_LT(growth, kLeakBound);
}

TEST(SpriteSetRelease, FreeingTheSetFreesItsFrames) {
    const size_t growth = heap_growth(kRepeats, [] {
        Frame* frames = frame_new(8, 8, 4);
        spriteset_free(spriteset_attach(frames, 4));
    });
    EXPECT_LT(growth, kLeakBound);
}

// The first half has two instances share one set and expects the heap to stay level; the second
// replaces the set on each repeat.
TEST_F(SpriteLoadTest, InstancesGiveBackWhatTheyTake) {
    const size_t loads = heap_growth(kRepeats, [] {
        SpriteState* s = sprite_load(0, 1);
        SpriteState* t = sprite_load(0, 1);
        sprite_unload(&s);
        sprite_unload(&t);
    });
    EXPECT_LT(loads, kLeakBound);
    // Each reload in place detaches the set from its Frames; it goes with
    // its last instance.
    const size_t reloads = heap_growth(kRepeats, [this] {
        // The reload in the previous repeat took the set off the cached Frames, so this load
        // attaches a new one.
        SpriteState* s = sprite_load(0, 1);
        s->set->animations.push_back(Animation{"a", {{ANIM_FRAME, 3, 0}}});
        // The file has not changed, so the pixels still match with no salt, yet the reload
        // detaches the set all the same.
        sprite_update_cache_pt(0);
        EXPECT_TRUE(shows(s->curframe, 0, 1));
        sprite_unload(&s);
    });
    EXPECT_LT(reloads, kLeakBound);
    EXPECT_EQ(read_log(), "");
}

}  // namespace
