// spritesets_test.cpp
#include "presentation/spritesets.h"

#include "pixels.h"
#include "presentation/drawing.h"
#include "presentation/frame.h"
#include "presentation/palette16.h"
#include "presentation/videopages.h"
#include "support/tempdir.h"

namespace {

constexpr int kFrames = 8;

// An 8-frame set, frame i filled with colour i + 1, and one instance of it.
class AnimationTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        frames = frame_new(4, 4, kFrames);
        for (int i = 0; i < kFrames; ++i) frame_clear(&frames[i], i + 1);
        set = spriteset_attach(frames, kFrames);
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
    void expect_frame(int n) const {
        EXPECT_EQ(state.frame_num, n);
        EXPECT_EQ(state.curframe, &frames[n]);
    }
    bool logged(const std::string& text) const { return read_log().find(text) != std::string::npos; }

    Frame* frames = nullptr;
    SpriteSet* set = nullptr;
    SpriteState state{};
};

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
        state.offset_x = 0;
        play("a", c.loops);
        ticks(100);
        EXPECT_EQ(running(), c.running) << c.loops;
        EXPECT_EQ(state.offset_x, c.offset) << c.loops;
    }
}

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
    for (int i = 0; i < 41; ++i) ops.push_back({ANIM_FRAME, i % kFrames, 0});
    add("a", ops);
    play("a", 0);
    ticks(1);
    EXPECT_FALSE(running());
    expect_frame(39 % kFrames);  // the 41st op never ran
    EXPECT_EQ(read_log(), "");
}

TEST_F(AnimationTest, AFaultyOpEndsTheAnimationAndKeepsTheFrame) {
    struct Case { AnimationOp bad; const char* message; };
    const Case cases[] = {
        {{ANIM_FRAME, 9, 0}, "Animation 'a': illegal frame number 9"},
        {{ANIM_FRAME, 8, 0}, "Animation 'a': illegal frame number 8"},
        {{ANIM_FRAME, -1, 0}, "Animation 'a': illegal frame number -1"},
        {{7, 0, 0}, "bad animation opcode 7 in 'a'"},
        {{-2, 0, 0}, "bad animation opcode -2 in 'a'"},
    };
    for (const Case& c : cases) {
        set->animations.clear();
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
    play("x", 1);
    EXPECT_FALSE(running());
    EXPECT_TRUE(logged("Could not find animation 'x'"));
    ticks(1);
    expect_frame(6);
}

TEST_F(AnimationTest, PlayingAgainStartsFromTheTop) {
    add("a", {{ANIM_FRAME, 1, 0}, {ANIM_WAIT, 3, 0}, {ANIM_FRAME, 2, 0}, {ANIM_WAIT, 3, 0}});
    play("a", 1);
    ticks(5);
    expect_frame(2);
    play("a", 1);
    EXPECT_EQ(state.anim_step, 0);
    EXPECT_EQ(state.anim_wait, 0);
    ticks(1);
    expect_frame(1);
}

TEST_F(AnimationTest, TheSetIsSharedAndDescribed) {
    EXPECT_EQ(frames->sprset, set);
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
    state.curframe = &frames[2];
    state.offset_x = 1;
    state.offset_y = 4;
    sprite_draw(&state, 5, 5, 1, false, p);
    EXPECT_EQ(readpixel(page, 8, 7), 0);
    EXPECT_EQ(readpixel(page, 9, 8), 3);     // 5 + 3 + 1, 5 - 1 + 4
    EXPECT_EQ(readpixel(page, 12, 11), 3);
    EXPECT_EQ(readpixel(page, 13, 12), 0);
    sprite_draw(nullptr, 0, 0, 1, false, p);
    EXPECT_TRUE(logged("sprite_draw null ptr"));
    freepage(p);
    frame_unload(&page);
}

TEST(SpriteSets, FreeingTheFramesFreesTheSet) {
    Frame* frames = frame_new(2, 2, 3);
    SpriteSet* set = spriteset_attach(frames, 3);
    set->animations.push_back(Animation{"a", {{ANIM_WAIT, 1, 0}}});
    Frame* second = frame_reference(frames);
    frame_unload(&second);
    EXPECT_EQ(frames->sprset, set);  // still held
    frame_unload(&frames);            // the leak checker sees the set go
    EXPECT_EQ(frames, nullptr);
}

TEST(SpriteSets, FreeingTheSetFreesItsFrames) {
    Frame* frames = frame_new(2, 2, 3);
    spriteset_free(spriteset_attach(frames, 3));
    spriteset_free(nullptr);
    EXPECT_EQ(spriteset_attach(nullptr, 3), nullptr);
}

}  // namespace
